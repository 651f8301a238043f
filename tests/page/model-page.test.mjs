// Model pieces that meet the page: the assembly-line operand reader, loaded documents, the
// compile information panel, operand placeholders and the CONST picker (with a DOM).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { _importMakeInstruction, normalizeProgramOperands } from '../../page/core/index.js';
import { loadPage } from './load-page.mjs';
import { blocks, setProgram } from './asm-tools.mjs';

test('_importMakeInstruction reads assembly operands into mode, raw operand and base', () => {
  const branches = ['BNE', 'BEQ'];
  const cases = [
    ['LDA', '#%101', 'immediate', '101', 'bin'], ['LDA', '#$ff', 'immediate', 'FF', 'hex'], ['LDA', '#12', 'immediate', '12', 'dec'],
    ['LDA', '#<tbl', 'immediate', '<tbl', 'hex'], ['LDA', '( $fb , x )', 'indirectX', 'FB', 'hex'], ['LDA', '($fb),y', 'indirectY', 'FB', 'hex'],
    ['LDA', '$10,x', 'zeroPageX', '10', 'hex'], ['LDA', '$0010,x', 'absoluteX', '0010', 'hex'], ['LDX', '300,y', 'absoluteY', '300', 'dec'],
    ['BNE', '$10', 'relative', '10', 'hex'], ['LDA', '$10', 'zeroPage', '10', 'hex'], ['LDA', '$1000', 'absolute', '1000', 'hex'],
    ['LDA', '(ptr),y', 'indirectY', 'ptr', 'hex'], ['LDA', 'tbl + 2,x', 'absoluteX', 'tbl+2', 'hex'], ['JMP', '.loop', 'absolute', 'loop', 'hex'],
    ['BNE', '-', 'relative', '-', 'hex'], ['BEQ', '12', 'relative', '12', 'dec'], ['LDA', '255', 'zeroPage', '255', 'dec'],
    ['LDA', '256', 'absolute', '256', 'dec'], ['JMP', '(vector)', 'indirect', 'vector', 'hex'], ['RTS', '', 'implied', '', 'hex'],
  ];
  for (const [mn, text, mode, raw, base] of cases) {
    const b = _importMakeInstruction(mn, text, branches);
    assert.deepEqual([b.addressingMode, b.rawOperand, b.base, b.validationError], [mode, raw, base, ''], `${mn} ${text}`);
  }
  assert.equal(_importMakeInstruction('JMP', '(vector)', branches).operand, '(vector)');
});

test('loaded documents: operands recomputed, branches relative, unknown fields kept', () => {
  const doc = [{ id: 'x', mnemonic: 'LDA', addressingMode: 'immediate', rawOperand: '#5', operand: 'stale', base: 'hex', myOwnField: [1, 2] },
    { id: 'y', mnemonic: 'BNE', addressingMode: 'absolute', rawOperand: 'loop', base: 'hex' }];
  const out = normalizeProgramOperands(doc);
  assert.deepEqual([out[0].operand, out[0].myOwnField, out[1].addressingMode], ['#$05', [1, 2], 'relative']);
  assert.equal(doc[0].operand, 'stale', 'the input is not changed');
});

test('origin preview, run hint and placeholders follow the BASIC SYS option', async () => {
  const page = await loadPage({ dom: true });
  const B = blocks(page);
  page.document.body.insertAdjacentHTML('beforeend',
    '<input type="checkbox" id="basic-sys-toggle" checked><div id="origin-preview"></div><div id="emulator-run-hint"></div>');
  setProgram(page, [B.org('0801'), B.ins('RTS'), B.org('<b>')]);
  page.renderOriginPreview();
  page.renderEmulatorRunHint();
  const preview = page.document.getElementById('origin-preview');
  assert.match(preview.innerHTML, /<code>SYS 2061<\/code>.*Code: \$080D/);
  assert.equal(preview.querySelectorAll('b').length, 0, 'document text is escaped');
  assert.match(page.document.getElementById('emulator-run-hint').textContent, /SYS 2061 \(\$080D\)/);
  page.document.getElementById('basic-sys-toggle').checked = false;
  page.renderOriginPreview();
  page.renderEmulatorRunHint();
  assert.match(preview.textContent, /Auto-switched to \$C000/);
  assert.match(page.document.getElementById('emulator-run-hint').textContent, /loads at \$C000\. Use SYS 49152/);
  const modes = page.addressingModes;
  assert.deepEqual([page.getOperandPlaceholder(modes.immediate, 'hex'), page.getOperandPlaceholder(modes.absolute, 'bin'),
    page.getOperandPlaceholder(modes.zeroPageX, 'hex'), page.getOperandPlaceholder(modes.implied, 'hex')],
  ['for example 01 or $FF', 'for example 1101000000010001', '0-255', 'No operand needed']);
  assert.deepEqual([page.shouldShowBinForBlock(B.make('FILL')), page.shouldShowBinForBlock(B.make('WORD')),
    page.shouldShowBinForBlock(B.raw('LDA', 'immediate', '1')), page.shouldShowBinForBlock(B.raw('LDA', 'absolute', '1'))],
  [true, false, true, false]);
});

test('the CONST picker lists the CONST names and fills the field', async () => {
  const page = await loadPage({ dom: true });
  const B = blocks(page);
  setProgram(page, [B.make('CONST', { constName: 'SCORE' }), B.make('CONST', { constName: '<i>x</i>' }), B.make('CONST', { constName: 'SCORE' })]);
  const doc = page.document;
  const input = doc.createElement('input');
  doc.body.appendChild(input);
  const seen = [];
  input.addEventListener('input', () => seen.push(input.value));
  const { dropdown } = page.setupProgramConstPicker(input);
  assert.equal(input.parentNode.className, 'label-picker-wrap');
  input.dispatchEvent(new page.Event('focus'));
  assert.equal(dropdown.hidden, false);
  const items = [...dropdown.querySelectorAll('.label-picker-item')].map((e) => e.textContent);
  assert.deepEqual(items, ['SCORE', '<i>x</i>']);
  dropdown.firstChild.dispatchEvent(new page.MouseEvent('mousedown', { bubbles: true }));
  assert.deepEqual([input.value, seen, dropdown.hidden], ['SCORE', ['SCORE'], true]);
  input.dispatchEvent(new page.Event('focus'));
  input.dispatchEvent(new page.KeyboardEvent('keydown', { key: 'Escape' }));
  assert.equal(dropdown.hidden, true);
});

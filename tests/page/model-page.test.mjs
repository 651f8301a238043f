// Model pieces that meet the page: the assembly-line operand reader, loaded documents, the
// compile information panel, operand placeholders and the CONST picker (with a DOM).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installDom } from '../support/dom.mjs';
// Every module of the page, as it loads before its start-up: each hands the others what it provides
// (the page's program as the assembler's input).
import '../../page/modules.js';
import * as core from '../../page/core/index.js';
import { _importMakeInstruction, addressingModes, normalizeProgramOperands } from '../../page/core/index.js';
import {
  getOperandPlaceholder, renderEmulatorRunHint, renderOriginPreview, shouldShowBinForBlock,
} from '../../page/asm/autostart.js';
import { BLOCK_RANGES_SCANS, BlockRanges } from '../../page/model/blocks.js';
import { setupProgramConstPicker } from '../../page/model/const-picker.js';
import { blocks, useProgram } from './asm-tools.mjs';

const { document, Event, KeyboardEvent, MouseEvent } = installDom();
const B = blocks(core);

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

test('origin preview, run hint and placeholders follow the BASIC SYS option', () => {
  document.body.insertAdjacentHTML('beforeend',
    '<input type="checkbox" id="basic-sys-toggle" checked><div id="origin-preview"></div><div id="emulator-run-hint"></div>');
  useProgram([B.org('0801'), B.ins('RTS'), B.org('<b>')]);
  renderOriginPreview();
  renderEmulatorRunHint();
  const preview = document.getElementById('origin-preview');
  assert.match(preview.innerHTML, /<code>SYS 2061<\/code>.*Code: \$080D/);
  assert.equal(preview.querySelectorAll('b').length, 0, 'document text is escaped');
  assert.match(document.getElementById('emulator-run-hint').textContent, /SYS 2061 \(\$080D\)/);
  document.getElementById('basic-sys-toggle').checked = false;
  renderOriginPreview();
  renderEmulatorRunHint();
  assert.match(preview.textContent, /Auto-switched to \$C000/);
  assert.match(document.getElementById('emulator-run-hint').textContent, /loads at \$C000\. Use SYS 49152/);
  const modes = addressingModes;
  assert.deepEqual([getOperandPlaceholder(modes.immediate, 'hex'), getOperandPlaceholder(modes.absolute, 'bin'),
    getOperandPlaceholder(modes.zeroPageX, 'hex'), getOperandPlaceholder(modes.implied, 'hex')],
  ['for example 01 or $FF', 'for example 1101000000010001', '0-255', 'No operand needed']);
  assert.deepEqual([shouldShowBinForBlock(B.make('FILL')), shouldShowBinForBlock(B.make('WORD')),
    shouldShowBinForBlock(B.raw('LDA', 'immediate', '1')), shouldShowBinForBlock(B.raw('LDA', 'absolute', '1'))],
  [true, false, true, false]);
});

test('the compile information panel is written again only when its markup changes or another hand changed it', () => {
  const preview = document.getElementById('origin-preview');
  const hint = document.getElementById('emulator-run-hint');
  document.getElementById('basic-sys-toggle').checked = true;
  useProgram([B.org('0801'), B.ins('RTS'), B.org('C000')]);
  renderOriginPreview();
  renderEmulatorRunHint();
  const nodes = () => [...preview.childNodes, ...hint.childNodes];
  const written = nodes();
  const steps = [
    ['the same program', () => {}, true],
    ['another instruction', () => useProgram([B.org('0801'), B.ins('NOP'), B.org('C000')]), true],
    ['a changed origin', () => useProgram([B.org('0801'), B.ins('NOP'), B.org('C100')]), false],
    ['the panel emptied by another hand', () => { preview.textContent = ''; hint.textContent = ''; }, false],
  ];
  for (const [name, change, kept] of steps) {
    change();
    const before = preview.textContent;
    const kept0 = nodes();
    renderOriginPreview();
    renderEmulatorRunHint();
    assert.equal(nodes().every((n, i) => n === kept0[i]) && nodes().length === kept0.length, kept, name);
    if (!kept) assert.notEqual(preview.textContent, before, name);
  }
  assert.match(preview.textContent, /\*= \$C100/);
  assert.match(hint.textContent, /SYS 2061/);
  assert.equal(written.length > 0, true);
});

test('the CONST picker lists the CONST names and fills the field', () => {
  useProgram([B.make('CONST', { constName: 'SCORE' }), B.make('CONST', { constName: '<i>x</i>' }), B.make('CONST', { constName: 'SCORE' })]);
  const input = document.createElement('input');
  document.body.appendChild(input);
  const seen = [];
  input.addEventListener('input', () => seen.push(input.value));
  const { dropdown } = setupProgramConstPicker(input);
  assert.equal(input.parentNode.className, 'label-picker-wrap');
  input.dispatchEvent(new Event('focus'));
  assert.equal(dropdown.hidden, false);
  const items = [...dropdown.querySelectorAll('.label-picker-item')].map((e) => e.textContent);
  assert.deepEqual(items, ['SCORE', '<i>x</i>']);
  dropdown.firstChild.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
  assert.deepEqual([input.value, seen, dropdown.hidden], ['SCORE', ['SCORE'], true]);
  input.dispatchEvent(new Event('focus'));
  input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' }));
  assert.equal(dropdown.hidden, true);
});

test('the listing\'s block ranges answer the same before and after they are indexed, a block of several runs included', () => {
  // runs as the listing adds them: "a" twice apart, "b" extended by the next run, "c" once
  const runs = [['a', 0, 1], ['b', 2, 2], ['b', 3, 5], ['c', 6, 6], ['a', 7, 9]];
  const make = () => {
    const ranges = new BlockRanges(runs.length);
    for (const [key, first, last] of runs) ranges.addLines(key, first, last);
    return ranges;
  };
  const want = { a: { firstLine: 0, lastLine: 9 }, b: { firstLine: 2, lastLine: 5 }, c: { firstLine: 6, lastLine: 6 } };
  const ranges = make();
  // the first look-ups read the runs, the later ones the index: the answers are alike throughout
  for (let round = 0; round < BLOCK_RANGES_SCANS + 2; round++) {
    for (const key of ['a', 'b', 'c']) assert.deepEqual(ranges.get(key), want[key], `${key}, look-up round ${round}`);
    assert.equal(ranges.get('none'), undefined);
    assert.equal(ranges.has('c'), true);
    assert.equal(ranges.has('none'), false);
  }
  assert.deepEqual(Object.fromEntries(make()), want);
  // a set before any look-up keeps the runs of the others
  const changed = make();
  changed.set('d', { firstLine: 10, lastLine: 10 });
  assert.deepEqual(changed.get('a'), want.a);
  assert.equal(changed.size, 4);
});

// The palette, block creation from it and the card list, in the page's own markup.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { toHost } from '../support/host-values.mjs';
import { tass } from './asm-tools.mjs';
import { freshPage } from './page-markup.mjs';
import {
  assembleProgramToPrg, createBlockForPaletteItem, findPaletteItem, getCategoryLabel, makeDefaultOrgBlock,
  mnemonicDescriptionsEn, mnemonicDescriptionsNl,
} from '../../page/core/index.js';
import { languageState } from '../../page/documents/language.js';
import { getBlockDescription, getCategoryTone, getCollapsedOperandText } from '../../page/editor/captions.js';
import { renderProgram } from '../../page/editor/cards.js';
import {
  _fillCategorySelect, _operandSuggestions, getSelectedOutputMode, refreshCategoryOptions, setOutputMode, setupOperandDropdown,
} from '../../page/editor/palette-extras.js';
import {
  addSelectedBlock, collapseLoadedProgram, createBlockFromMnemonic, fitAddressingToOperand, getSelectedMnemonic, handleAddressingChange,
  renderSearchResults, syncAddressingModes, syncMnemonicMenu,
} from '../../page/editor/palette.js';
import { modelState, program, selectedBlockId } from '../../page/model/blocks.js';
import { dragState } from '../../page/model/editing.js';
import { parseUserMacros } from '../../page/model/macros.js';

/** A fresh page whose animation frames run at once, with the palette's categories filled in. */
function palettePage() {
  freshPage();
  globalThis.requestAnimationFrame = (fn) => fn();
  _fillCategorySelect();
}

function choose(category, mnemonic, mode, typed = '') {
  const d = document;
  d.getElementById('category-select').value = category;
  syncMnemonicMenu();
  d.getElementById('mnemonic-select').value = mnemonic;
  syncAddressingModes();
  if (mode) { d.getElementById('addressing-select').value = mode; handleAddressingChange(); }
  d.getElementById('operand-input').value = typed;
}

function listTexts() {
  return [...document.querySelectorAll('#palette-list > *')].map((n) =>
    n.classList.contains('palette-item') ? n.querySelector('.palette-mnemonic').textContent : `# ${n.textContent}`);
}

test('search ranks mnemonic hits and groups them by category runs', async () => {
  palettePage();
  const cases = [
    ['lda', ['# Data movement', 'LDA']],
    ['ld', ['# Data movement', 'LDA', 'LDX', 'LDY', '# System', 'CLD']],
    ['ta', ['# Registers', 'TAX', 'TAY', '# Macros', 'TABLE', '# Data movement', 'STA', '# Macros', 'DATA', 'REU_STASH']],
    ['pha', ['# Stack', 'PHA']],
    ['zzqq', ['# No results.']],
  ];
  for (const [query, expected] of cases) {
    renderSearchResults(query);
    assert.deepEqual(listTexts(), expected, query);
  }
  renderSearchResults('');
  assert.ok(listTexts().length > 0 && !listTexts()[0].startsWith('#'), 'empty query shows the category list');
});

test('search lists a matching user macro after the catalogue entries and its drag names it', async () => {
  palettePage();
  const make = (m, extra = {}) => Object.assign(createBlockForPaletteItem(findPaletteItem(m), {}), extra);
  modelState.program = [make('MACRO', { macroName: 'fill_row' }), make('ENDM')];
  parseUserMacros();
  renderSearchResults('fill');
  const texts = listTexts();
  assert.equal(texts.at(-1), 'INVOKE: fill_row');
  const items = document.querySelectorAll('#palette-list .palette-item');
  items[items.length - 1].dispatchEvent(new MouseEvent('mousedown', { button: 0, bubbles: true }));
  const payload = dragState.payload;
  assert.equal(payload.type, 'palette');
  assert.equal(payload.block.isMacroInvoke, true);
  assert.equal(payload.block.invokeMacroName, 'fill_row');
});

test('blocks from the palette follow the chosen mode, typed text and base', async () => {
  palettePage();
  choose('Ugrasok', 'JSR', 'immediate');
  // JSR does not offer immediate: the first mode it offers is taken.
  const jsr = createBlockFromMnemonic(getSelectedMnemonic());
  assert.equal(jsr.addressingMode, 'absolute');
  choose('Adatmozgas', 'LDA', 'immediate', ' 300 ');
  document.querySelector('input[name="number-base"][value="dec"]').checked = true;
  const lda = createBlockFromMnemonic(getSelectedMnemonic());
  assert.equal(lda.rawOperand, '300');
  assert.equal(lda.base, 'dec');
  assert.notEqual(lda.validationError, '', 'an operand that does not fit is kept with its error');
  assert.match(lda.id, /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/);
});

test('an operand too wide for zero page takes the absolute form, and the palette shows it', async () => {
  palettePage();
  // [category, mnemonic, chosen mode, typed, mode of the block]
  const cases = [
    ['Adatmozgas', 'STA', 'zeroPage', 'd020', 'absolute'],
    ['Adatmozgas', 'STA', 'zeroPage', '$d020', 'absolute'],
    ['Adatmozgas', 'STA', 'zeroPage', '20', 'zeroPage'],
    ['Adatmozgas', 'LDA', 'zeroPageX', 'c000', 'absoluteX'],
    ['Adatmozgas', 'LDX', 'zeroPageY', '1234', 'absoluteY'],
    // STX has no absolute,Y: the mode stays and the block carries the range error
    ['Adatmozgas', 'STX', 'zeroPageY', '1234', 'zeroPageY'],
  ];
  for (const [category, mnemonic, mode, typed, want] of cases) {
    choose(category, mnemonic, mode, typed);
    const what = `${mnemonic} ${mode} ${typed}`;
    const block = createBlockFromMnemonic(getSelectedMnemonic());
    assert.equal(block.addressingMode, want, what);
    assert.equal(block.validationError === '', want !== 'zeroPageY', `${what}: ${block.validationError}`);
    fitAddressingToOperand();
    assert.equal(document.getElementById('addressing-select').value, want, `${what}: the palette's mode`);
  }
});

test('Add inserts after the selected block, selects it and empties the operand field', async () => {
  palettePage();
  modelState.program = [makeDefaultOrgBlock()];
  renderProgram();
  choose('Rendszer', 'NOP');
  addSelectedBlock();
  addSelectedBlock();
  modelState.selectedBlockId = program[1].id;
  choose('Adatmozgas', 'LDA', 'immediate', '$05');
  addSelectedBlock();
  assert.deepEqual(toHost(program.map((b) => b.mnemonic)), ['ORG', 'NOP', 'LDA', 'NOP']);
  assert.equal(selectedBlockId, program[2].id);
  assert.equal(document.getElementById('operand-input').value, '');
  const cards = [...document.querySelectorAll('#program-list .asm-block')];
  assert.deepEqual(cards.map((c) => c.getAttribute('data-index')), ['0', '1', '2', '3']);
  const selected = document.querySelector('.asm-block--selected');
  assert.equal(selected.getAttribute('data-block-id'), program[2].id);
  assert.equal(selected.getAttribute('data-category-tone'), 'data');
});

test('editing the operand on a card refreshes its texts in place and the program assembles', async () => {
  palettePage();
  modelState.program = [makeDefaultOrgBlock()];
  modelState.selectedBlockId = null;
  choose('Adatmozgas', 'LDA', 'immediate', '1');
  addSelectedBlock();
  choose('Adatmozgas', 'STA', 'absolute', 'D020');
  addSelectedBlock();
  choose('Ugrasok', 'RTS');
  addSelectedBlock();
  const card = document.querySelector('.asm-block[data-index="1"]');
  const input = card.querySelector('.block-operand');
  assert.equal(input.value, '1');
  input.value = '07';
  input.dispatchEvent(new Event('input'));
  assert.equal(document.querySelector('.asm-block[data-index="1"]'), card, 'the card is not rebuilt');
  assert.equal(card.querySelector('.collapsed-operand').textContent, '#$07');
  const result = assembleProgramToPrg();
  assert.equal(result.ok, true, result.error);
  const bytes = Array.from(result.bytes);
  // Compare the code after the SYS stub with 64tass.
  const code = tass('* = $080d\nlda #$07\nsta $d020\nrts\n').slice(2);
  assert.deepEqual(bytes.slice(-code.length), code);
});

test('card captions and descriptions', async (t) => {
  palettePage();
  const make = (m, extra = {}) => Object.assign(createBlockForPaletteItem(findPaletteItem(m), {}), extra);
  // The macro table comes from MACRO ... ENDM blocks, as the page builds it.
  modelState.program = [make('MACRO', { macroName: 'one' }), make('NOP'), make('ENDM'),
    make('MACRO', { macroName: 'three' }), make('NOP'), make('INX'), make('RTS'), make('ENDM')];
  parseUserMacros();
  const cases = [
    [make('INVOKE', { invokeMacroName: 'one' }), 'Invokes user-defined macro "one" (1 instruction)'],
    [make('INVOKE', { invokeMacroName: 'three' }), 'Invokes user-defined macro "three" (3 instructions)'],
    [make('INVOKE', { invokeMacroName: '', validationError: 'x' }), 'Invoke macro "?" (not defined yet)'],
    [make('CONST', { rawOperand: 'ZZ', base: 'dec', constName: 'K' }), 'CONST: K = ?'],
    [make('ORG'), '*= $0900'],
    [make('VAR', { varName: 'v', varSize: '300' }), 'VAR: v @ (auto) (255b)'],
    [make('VAR', { varName: 'v', varSize: 'nothing' }), 'VAR: v @ (auto)'],
    [make('VAR', { varName: 'v', _varAddress: 5 }), 'VAR: v @ $05'],
    [make('IF_X', { runtimeIfOp: '!=', rawOperand: '#$10' }), 'IF X != #$10'],
    [make('SET_BORDER', { colorValue: '#$0e' }), 'SET_BORDER: $0E'],
  ];
  for (const [block, text] of cases) assert.equal(getBlockDescription(block), text);
  assert.equal(getCollapsedOperandText(make('BYTE', { rawOperand: '1,2,3,4,5,6,7' })), '1, 2, 3, 4, 5, 6 \u2026');
  assert.equal(getCollapsedOperandText(make('WORD', { rawOperand: '1,2,3,4,5' })), '1, 2, 3, 4 \u2026');
  assert.equal(getCategoryTone('ShiftEsRotate'), 'math');
  assert.equal(getCategoryTone(undefined), 'default');
  const lda = make('LDA', { validationError: '' });
  languageState.currentLanguage = 'hu';
  assert.equal(getBlockDescription(lda), lda.description);
  languageState.currentLanguage = 'nl';
  const dutchLda = mnemonicDescriptionsNl.LDA;
  t.after(() => { mnemonicDescriptionsNl.LDA = dutchLda; });
  mnemonicDescriptionsNl.LDA = undefined;
  assert.equal(getBlockDescription(lda), mnemonicDescriptionsEn.LDA);
});

test('regions: a folded region hides its inner cards and its ENDREGION', async () => {
  palettePage();
  const make = (m, extra = {}) => Object.assign(createBlockForPaletteItem(findPaletteItem(m), {}), extra);
  modelState.program = [make('REGION', { regionName: 'intro' }), make('NOP'), make('ENDREGION'), make('ENDREGION')];
  renderProgram();
  const list = document.getElementById('program-list');
  assert.equal(list.querySelectorAll('.region-wrapper .asm-block').length, 1);
  assert.equal(list.querySelector('.region-endblock .block-operand').value, 'intro');
  const stray = list.querySelectorAll('.region-endblock')[1];
  assert.equal(stray.parentElement, list);
  assert.equal(stray.querySelector('.block-operand').value, '');
  program[0].regionCollapsed = true;
  renderProgram();
  assert.deepEqual([...list.querySelectorAll('.asm-block')].map((c) => c.getAttribute('data-index')), ['0', '3']);
  modelState.program = [];
  renderProgram();
  assert.equal(list.textContent, 'Drag a block here from the palette on the left.');
});

test('card texts from documents stay text', async () => {
  palettePage();
  const b = Object.assign(createBlockForPaletteItem(findPaletteItem('COMMENT'), {}), { rawOperand: '<img src=x onerror=alert(1)>' });
  modelState.program = [b];
  renderProgram();
  assert.equal(document.querySelector('#program-list img'), null);
});

test('JSR offers the KERNAL routines; typing narrows them and Down, Enter takes one', async () => {
  palettePage();
  setupOperandDropdown();
  choose('Ugrasok', 'JSR');
  assert.equal(_operandSuggestions.length, 19);
  const input = document.getElementById('operand-input');
  input.value = 'chr';
  input.dispatchEvent(new Event('input'));
  const rows = [...document.querySelectorAll('#operand-dropdown .operand-dropdown-item')];
  assert.deepEqual(rows.map((r) => r.getAttribute('data-value')), ['$FFD2', '$FFCF']);
  const key = (k) => input.dispatchEvent(new KeyboardEvent('keydown', { key: k, cancelable: true }));
  key('ArrowDown');
  key('Enter');
  assert.equal(input.value, '$FFD2');
  assert.equal(document.getElementById('operand-dropdown').hidden, true);
  choose('Adatmozgas', 'LDA');
  input.value = 'zzz';
  input.dispatchEvent(new Event('input'));
  assert.equal(document.getElementById('operand-dropdown').hidden, true);
});

test('output tabs set the output stack mode', async () => {
  palettePage();
  setOutputMode('monitor');
  assert.equal(getSelectedOutputMode(), 'monitor');
  assert.equal(document.getElementById('output-stack').getAttribute('data-mode'), 'monitor');
  assert.equal(document.querySelector('.view-mode-tab[data-mode="asm"]').getAttribute('aria-selected'), 'false');
});

test('a language change renames the categories and keeps the chosen one', async () => {
  palettePage();
  document.getElementById('category-select').value = 'Stack';
  languageState.currentLanguage = 'de';
  refreshCategoryOptions();
  const select = document.getElementById('category-select');
  assert.equal(select.value, 'Stack');
  assert.equal(select.options[0].textContent, getCategoryLabel(select.options[0].value));
});

test('a loaded sample is folded and its NEXT and ENDF take their loop registers', async () => {
  palettePage();
  const make = (m, extra = {}) => Object.assign(createBlockForPaletteItem(findPaletteItem(m), {}), extra);
  const input = [make('LOOP', { loopLabel: 'l1', loopReg: 'Y' }), make('NEXT', { nextLabel: 'l1', nextReg: 'X' }),
    make('FOR', { loopLabel: 'f1', loopCount: '10' }), make('ENDF', { nextLabel: 'f1', nextCount: '0A' }), make('REGION')];
  const out = toHost(collapseLoadedProgram(input));
  assert.equal(out[1].nextReg, 'Y');
  assert.equal(out[3].nextCount, '10');
  assert.ok(out.every((b) => b.collapsed));
  assert.equal(out[4].regionCollapsed, true);
  assert.equal(input[1].nextReg, 'X', 'the input is not changed');
  assert.deepEqual(toHost(collapseLoadedProgram(undefined)), []);
});

test('operand picker: CONST names only in immediate mode, labels first otherwise; renders leave no pickers behind', async (t) => {
  palettePage();
  const make = (m, extra = {}) => Object.assign(createBlockForPaletteItem(findPaletteItem(m), {}), extra);
  modelState.program = [make('LABEL', { labelName: 'loop' }), make('CONST', { constName: 'K' }),
    make('LDA', { addressingMode: 'immediate', rawOperand: '1' }), make('BNE', { addressingMode: 'relative', rawOperand: 'loop' })];
  let added = 0;
  const d = document;
  const origAdd = d.addEventListener.bind(d);
  const origRemove = d.removeEventListener.bind(d);
  t.after(() => { delete d.addEventListener; delete d.removeEventListener; });
  d.addEventListener = (...a) => { if (a[0] === 'mousedown') added++; return origAdd(...a); };
  d.removeEventListener = (...a) => { if (a[0] === 'mousedown') added--; return origRemove(...a); };
  for (let i = 0; i < 50; i++) renderProgram();
  assert.equal(added, 2, 'one document listener per picker on screen');
  assert.equal(d.querySelectorAll('body > .label-picker-dropdown').length, 2);
  const names = (index) => {
    const input = d.querySelector(`.asm-block[data-index="${index}"] .block-operand`);
    input.dispatchEvent(new Event('focus'));
    const drop = [...d.querySelectorAll('body > .label-picker-dropdown')].find((x) => !x.hidden);
    return drop ? [...drop.querySelectorAll('.label-picker-item')].map((x) => x.textContent) : [];
  };
  assert.deepEqual(names(2), ['K']);
  renderProgram();
  assert.deepEqual(names(3), ['loop', 'K']);
  modelState.program = [];
  renderProgram();
  assert.equal(added, 0);
});

test('region copy and paste: balanced copies with the first free "copy of" name', async () => {
  palettePage();
  const make = (m, extra = {}) => Object.assign(createBlockForPaletteItem(findPaletteItem(m), {}), extra);
  modelState.program = [make('REGION', { regionName: 'intro' }), make('NOP'), make('ENDREGION'), make('REGION', { regionName: 'copy of intro' })];
  renderProgram();
  const click = (index, cls) => document.querySelector(`.asm-block[data-index="${index}"] .${cls}`).click();
  click(0, 'region-copy-btn');
  click(0, 'region-paste-btn');
  const names = () => toHost(program.map((b) => b.regionName || b.mnemonic));
  assert.deepEqual(names(), ['intro', 'NOP', 'ENDREGION', 'copy of intro 2', 'NOP', 'ENDREGION', 'copy of intro']);
  assert.equal(new Set(program.map((b) => b.id)).size, 7);
  // A REGION without its ENDREGION pastes with a new one at the end.
  click(6, 'region-copy-btn');
  click(6, 'region-paste-btn');
  assert.deepEqual(names().slice(7), ['copy of copy of intro', 'ENDREGION']);
});

// Block cards by kind: every palette item's card has the editors its kind lists, and each editor
// writes its field as the card rules say; the format groups convert shown values between bases;
// the context menu actions; and the faults found by trying the editor.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { toHost } from '../support/host-values.mjs';
import { freshPage, win } from './page-markup.mjs';
import { buildAutostartPrgForEmulator } from '../../page/asm/autostart.js';
import {
  assembleProgramToPrg, buildOperandPreview, createBlockForPaletteItem, findPaletteItem, getAllPaletteItems, getBuildLayout,
  getMemoryUsage, isOpcodeMnemonic, makeDefaultOrgBlock, normalizeProgramOperands, translations,
} from '../../page/core/index.js';
import { editorModesState } from '../../page/documents/editor-modes.js';
import { languageState } from '../../page/documents/language.js';
import { renderProgram } from '../../page/editor/cards.js';
import { renderBlockPreview } from '../../page/editor/captions.js';
import { _hideBlockCtxMenu, _showBlockCtxMenu, _updateEditorModeIndicator } from '../../page/editor/context-menu.js';
import { _fieldAddressShown } from '../../page/editor/fields.js';
import { getSelectedOutputMode, renderOutputMode, setOutputMode } from '../../page/editor/palette-extras.js';
import { _docApplyUi } from '../../page/documents/save-load.js';
import {
  _copiedBlock, asmBlockRanges, asmPlainText, modelState, program, selectedBlockId, selectedBlockIds,
} from '../../page/model/blocks.js';
import { _setBlockSelection, insertBlock } from '../../page/model/editing.js';
import { parseUserMacros } from '../../page/model/macros.js';

const make = (m, extra = {}) => Object.assign(createBlockForPaletteItem(findPaletteItem(m), {}), extra);

// One row per editor: [selector, how it is edited, value given, field, value stored].
// "text" and "number" type and raise input; "select" chooses and raises change; "check" ticks.
const EDITS = {
  LDA: [['.block-operand', 'text', '$10', 'rawOperand', '$10']],
  LABEL: [['.block-operand', 'text', 'my label', 'labelName', 'my_label']],
  COMMENT: [['.block-operand', 'text', 'hello', 'rawOperand', 'hello']],
  DEFINE: [['.block-operand', 'text', 'FOO', 'defineSymbol', 'FOO']],
  IF: [['.block-operand', 'text', 'FOO', 'ifCondition', 'FOO']],
  TEXT: [['.block-operand', 'text', 'HI', 'rawOperand', 'HI'], ['.macro-x', 'text', '5', 'textX', 5], ['.macro-y', 'text', '3', 'textY', 3],
    ['.macro-label', 'text', 'msg', 'macroLabel', 'msg'], ['.charset-lower-check', 'check', true, 'textCharset', 'lower']],
  BYTE: [['.block-operand', 'text', '1,2', 'rawOperand', '1,2']],
  WORD: [['.block-operand', 'text', '1,2', 'rawOperand', '1,2']],
  FILL: [['.block-operand', 'text', '8,1', 'rawOperand', '8,1']],
  ALIGN: [['.block-operand', 'text', '128', 'rawOperand', '128']],
  STRING: [['.block-operand', 'text', 'AB', 'rawOperand', 'AB'], ['.macro-address', 'text', 'C100', 'stringAddress', 'C100'],
    ['.macro-label', 'text', 'str', 'macroLabel', 'str'], ['.macro-char-offset', 'text', '80', 'charOffset', '80'],
    ['.charset-lower-check', 'check', true, 'textCharset', 'lower']],
  DATA: [['.block-operand', 'text', '7', 'rawOperand', '7'], ['.macro-address', 'text', 'C200', 'dataAddress', 'C200'],
    ['.macro-label', 'text', 'd', 'macroLabel', 'd']],
  RAWBYTES: [['.macro-address', 'text', 'C300', 'rawBytesAddress', 'C300'], ['.macro-label', 'text', 'r', 'macroLabel', 'r']],
  RAWTEXT: [['.macro-address', 'text', 'C400', 'rawTextAddress', 'C400'], ['.macro-char-offset', 'text', '40', 'charOffset', '40'],
    ['.macro-label', 'text', 't', 'macroLabel', 't'], ['.charset-lower-check', 'check', true, 'textCharset', 'lower']],
  PETSCII: [['.macro-address', 'text', 'C500', 'petsciiAddress', 'C500'], ['.macro-label', 'text', 'p', 'macroLabel', 'p'],
    ['.petscii-null-check', 'check', true, 'petsciiNullTerminated', true], ['.charset-lower-check', 'check', true, 'petsciiCharset', 'lower']],
  PRINT: [['.block-operand', 'text', 'HEY', 'rawOperand', 'HEY'], ['.charset-lower-check', 'check', true, 'printCharset', 'lower']],
  PRINT_CHAR: [['.print-char-value', 'text', '65', 'rawOperand', '65']],
  PRINT_HEX: [['.print-reg', 'select', 'X', 'printReg', 'X'], ['.print-reg', 'select', 'Y', 'rawOperand', 'Y']],
  CHARSET: [['.charset-mode-select', 'select', 'upper', 'charsetMode', 'upper']],
  CHARDEF: [['.chardef-base-input', 'text', '$2000', 'charDefBase', '$2000'], ['.chardef-index-input', 'text', '1', 'charDefIndex', '1'],
    ['.chardef-bytes-input', 'text', '1,2,3,4,5,6,7,8', 'rawOperand', '1,2,3,4,5,6,7,8']],
  LOOP: [['.loop-reg', 'select', 'Y', 'loopReg', 'Y'], ['.loop-count', 'text', '10', 'loopCount', '10'],
    ['.loop-label', 'text', '1 loop', 'loopLabel', '_loop']],
  FOR: [['.loop-reg', 'select', 'Y', 'loopReg', 'Y'], ['.loop-count', 'text', '20', 'loopCount', '20'], ['.loop-label', 'text', 'f', 'loopLabel', 'f']],
  NEXT: [['.next-label', 'text', 'loop9', 'nextLabel', 'loop9']],
  ENDF: [['.next-label', 'text', 'for9', 'nextLabel', 'for9']],
  PUSH: [['.push-regs', 'text', 'xqy', 'pushRegs', 'XY']],
  PULL: [['.pull-regs', 'text', 'ya', 'pullRegs', 'YA']],
  TABLE: [['.table-name', 'text', 'tab', 'tableName', 'tab'], ['.table-address', 'text', 'c100', 'tableAddress', 'C100']],
  ORG: [['.org-address', 'text', '1000', 'orgAddress', '1000']],
  CONST: [['.const-name', 'text', 'K', 'constName', 'K'], ['.const-value', 'text', '0400', 'rawOperand', '0400']],
  VAR: [['.var-name', 'text', 'v', 'varName', 'v'], ['.var-size', 'text', '2', 'varSize', '2']],
  IF_A: [['.rif-op', 'select', '!=', 'runtimeIfOp', '!='], ['.rif-value', 'text', '#$10', 'rawOperand', '#$10']],
  WHILE_X: [['.rif-op', 'select', '<', 'runtimeIfOp', '<'], ['.rif-value', 'text', '#$20', 'rawOperand', '#$20']],
  UNTIL_Y: [['.rif-op', 'select', '>=', 'runtimeIfOp', '>='], ['.rif-value', 'text', '#$30', 'rawOperand', '#$30']],
  MACRO: [['.macro-def-name', 'text', 'my mac', 'macroName', 'my_mac'], ['.macro-def-params', 'text', 'a, b', 'macroParams', 'a, b']],
  INVOKE: [['.invoke-macro-args', 'text', '1, 2', 'invokeArgs', '1, 2']],
  SET_BORDER: [['.color-value', 'text', '2', 'colorValue', '2'], ['.color-value', 'text', '3', 'rawOperand', '3']],
  SET_BG: [['.color-value', 'text', '6', 'colorValue', '6']],
  IRQ_SETUP: [['.irq-handler', 'text', 'my irq', 'irqHandler', 'my_irq'], ['.irq-raster', 'text', '30', 'irqRaster', '30']],
  RAND: [['.rand-seed', 'text', '$FC', 'randSeed', '$FC']],
  DELAY: [['.delay-frames', 'text', '10', 'delayFrames', '10']],
  WAIT_RASTER: [['.raster-line', 'text', '80', 'rasterLine', '80']],
  JOYSTICK: [['.joy-port', 'select', '1', 'joyPort', '1'], ['.joy-sprite-num', 'text', '3', 'joySpriteNum', '3']],
  MOUSE: [['.mouse-port', 'select', '1', 'mousePort', '1'], ['.mouse-sprite-num', 'text', '2', 'mouseSpriteNum', '2'],
    ['.mouse-pot-x-zp', 'text', 'FB', 'mousePotXZP', 'FB'], ['.mouse-pot-y-zp', 'text', 'FC', 'mousePotYZP', 'FC']],
  SPRITE_INIT: [['.sprite-num', 'text', '1', 'spriteNum', '1'], ['.sprite-color', 'text', '2', 'spriteColor', '2'],
    ['.sprite-data-page', 'text', '22', 'spriteDataPage', '22'], ['.sprite-multicolor-check', 'check', true, 'spriteMulticolor', true]],
  SPRITE_POS: [['.sprite-num', 'text', '5', 'spriteNum', '5'], ['.sprite-x', 'text', '200', 'spriteX', '200'], ['.sprite-y', 'text', '50', 'spriteY', '50']],
  SPRITE_COL: [['.col-sprite-num', 'text', '4', 'spriteNum', '4'], ['.col-type', 'select', 'background', 'colType', 'background']],
  SPRITE_ANIM: [['.anim-sprite-num', 'text', '1', 'animSpriteNum', '1'], ['.anim-frame-count', 'text', '6', 'animFrameCount', '6'],
    ['.anim-frame-list-addr', 'text', 'c200', 'animFrameListAddr', 'C200'], ['.anim-frame-zp', 'text', 'fc', 'animFrameZP', 'FC']],
  TURBO_ENABLE: [['.turbo-enable-mode', 'select', 'off', 'turboEnableMode', 'off']],
  TURBO_SET: [['.turbo-speed', 'select', '12', 'turboSpeed', '12'], ['.turbo-badline', 'select', '1', 'turboBadline', '1']],
  MEMCPY: [['.memcpy-src', 'text', 'C100', 'memcpySrc', 'C100'], ['.memcpy-dst', 'text', '0500', 'memcpyDst', '0500'],
    ['.memcpy-size', 'text', '0200', 'memcpySize', '0200']],
  MEMSET: [['.memset-dst', 'text', '0500', 'memsetDst', '0500'], ['.memset-value', 'text', '$21', 'memsetValue', '$21'],
    ['.memset-size', 'text', '0100', 'memsetSize', '0100']],
  MAP_COPY: [['.map-copy-src', 'text', 'c000', 'mapCopySrc', 'C000'], ['.map-copy-dst', 'text', '0800', 'mapCopyDst', '0800'],
    ['.map-copy-size', 'number', '500', 'mapCopySize', 500], ['.map-copy-size', 'number', 'x', 'mapCopySize', 1000],
    ['.map-copy-color-src', 'text', 'd000', 'mapCopyColorSrc', 'D000'], ['.map-copy-color-dst', 'text', 'd900', 'mapCopyColorDst', 'D900'],
    ['.map-copy-combined', 'check', true, 'mapCopyCombined', true]],
  MAP_COPY16X16: [['.map16-src', 'text', '3100', 'map16Src', '3100'], ['.map16-screen-dst', 'text', '0800', 'map16ScreenDst', '0800'],
    ['.map16-col', 'number', '3', 'map16Col', 3], ['.map16-row', 'number', '', 'map16Row', 0],
    ['.map16-color-src', 'text', '4000', 'map16ColorSrc', '4000'], ['.map16-color-dst', 'text', 'd900', 'map16ColorDst', 'D900']],
  SCORE_BCD: [['.score-bcd-addr', 'text', 'c300', 'scoreBcdAddr', 'C300'], ['.score-digits', 'select', '6', 'scoreDigits', 6],
    ['.score-add-points', 'number', '250', 'scoreAddPoints', '250'], ['.score-screen-addr', 'text', '0428', 'scoreScreenAddr', '0428']],
  LOADFILE: [['.loadfile-name', 'text', 'game', 'loadFileName', 'GAME'], ['.loadfile-device', 'text', '9', 'loadFileDevice', '9'],
    ['.loadfile-address', 'text', 'c000', 'loadFileAddress', 'C000'], ['.loadfile-error-label', 'text', 'fail', 'loadFileErrorLabel', 'fail']],
  EXODECRUNCH: [['.exo-depacker-addr', 'text', 'A000', 'exoDepackerAddr', 'A000']],
  REU_STASH: [['.reu-c64-addr', 'text', 'C100', 'reuC64Addr', 'C100'], ['.reu-exp-addr', 'text', '0200', 'reuExpAddr', '0200'],
    ['.reu-bank', 'text', '1', 'reuBank', '1'], ['.reu-length', 'text', '0080', 'reuLength', '0080']],
  BOX_HIT: [['.boxhit-box1-input', 'text', '$F0', 'boxHitBox1ZP', '$F0'], ['.boxhit-box2-input', 'text', '$E0', 'boxHitBox2ZP', '$E0']],
  REGION: [['.block-operand', 'text', 'intro', 'regionName', 'intro']],
};
EDITS.REU_FETCH = EDITS.REU_STASH;
EDITS.REU_SWAP = EDITS.REU_STASH;
EDITS.IF_X = EDITS.IF_Y = EDITS.IF_A;
EDITS.WHILE_A = EDITS.WHILE_Y = EDITS.WHILE_X;
EDITS.UNTIL_A = EDITS.UNTIL_X = EDITS.UNTIL_Y;

// Kinds whose card has no editors at all, and the file-fed kinds whose cards are built elsewhere.
const NO_EDITORS = ['SUPERCPU_DETECT', 'REU_CHECK', 'CLEAR_SCREEN', 'WAIT_KEY', 'END', 'ELSE', 'ENDIF', 'ENDW', 'REPEAT', 'ENDM', 'ENDREGION'];
const FILE_KINDS = ['INCBIN', 'SID', 'INCLUDE'];

function edit(card, [sel, how, value]) {
  const el = card.querySelector(sel);
  assert.ok(el, `${sel} is on the card`);
  if (how === 'check') {
    el.checked = value;
    el.dispatchEvent(new Event('change'));
  } else if (how === 'select') {
    assert.ok([...el.options].some((o) => o.value === value), `${sel} offers ${value}`);
    el.value = value;
    el.dispatchEvent(new Event('change'));
  } else {
    el.value = value;
    el.dispatchEvent(new Event('input'));
  }
}

test('every palette item: the card renders with its editors and each editor writes its field', async () => {
  freshPage();
  const items = toHost(getAllPaletteItems().map((i) => i.mnemonic));
  for (const m of items) {
    const instruction = isOpcodeMnemonic(m);
    const rows = EDITS[m] || (instruction ? [] : null);
    assert.ok(rows || NO_EDITORS.includes(m) || FILE_KINDS.includes(m), `${m} has a row in the table`);
    modelState.program = [makeDefaultOrgBlock(), make(m)];
    parseUserMacros();
    renderProgram();
    const card = () => document.querySelector('#program-list .asm-block[data-index="1"]');
    assert.ok(card(), `${m} card`);
    assert.equal(card().querySelector('.block-mnemonic').textContent, m);
    if (NO_EDITORS.includes(m)) {
      assert.equal(card().querySelector('.macro-grid'), null, `${m} has no extra editors`);
      assert.equal(card().querySelector('.inline-field').hidden, m !== 'ENDREGION', `${m} inline field`);
      continue;
    }
    for (const row of rows || []) {
      edit(card(), row);
      assert.deepEqual(toHost(program[1][row[3]]), row[4], `${m} ${row[0]} -> ${row[3]}`);
    }
  }
});

test('format groups: which kinds show them and with which radios', async () => {
  freshPage();
  const radios = (m, extra) => {
    modelState.program = [make(m, extra)];
    renderProgram();
    return [...document.querySelectorAll('#program-list .block-base')].map((r) => r.value).join(',');
  };
  const cases = [['BYTE', 'hex,dec,bin'], ['DATA', 'hex,dec,bin'], ['RAWBYTES', 'hex,dec,bin'], ['FILL', 'hex,dec,bin'], ['WORD', 'hex,dec'],
    ['ALIGN', 'hex,dec'], ['LOOP', 'hex,dec,bin'], ['FOR', 'hex,dec,bin'], ['TABLE', 'hex,dec'], ['ORG', 'hex,dec'], ['CONST', 'hex,dec,bin'],
    ['MEMCPY', 'hex,dec'], ['MEMSET', 'hex,dec'], ['TEXT', ''], ['NEXT', ''], ['SET_BORDER', ''], ['NOP', ''],
    ['LDA', 'hex,dec,bin', { addressingMode: 'immediate' }], ['LDA', 'hex,dec', { addressingMode: 'absolute' }]];
  for (const [m, want, extra] of cases) assert.equal(radios(m, extra), want, m);
});

/** Renders [ORG 0801, block] and answers the card of the block. */
function oneCard(block) {
  modelState.program = [makeDefaultOrgBlock(), block];
  parseUserMacros();
  renderProgram();
  return document.querySelector('#program-list .asm-block[data-index="1"]');
}

function pickBase(card, base) {
  const r = card.querySelector(`.block-base[value="${base}"]`);
  r.checked = true;
  r.dispatchEvent(new Event('change'));
}

function type(input, text) {
  input.value = text;
  input.dispatchEvent(new Event('input'));
}

test('ORG in DEC shows the decimal address, and a decimal address typed there is stored as hex', async () => {
  freshPage();
  modelState.program = [makeDefaultOrgBlock()];
  renderProgram();
  const card = document.querySelector('#program-list .asm-block[data-index="0"]');
  const input = card.querySelector('.org-address');
  assert.equal(input.value, '0801');
  pickBase(card, 'dec');
  assert.equal(input.value, '2049');
  assert.equal(program[0].orgAddress, '0801');
  type(input, '2304');
  assert.equal(program[0].orgAddress, '0900');
  assert.match(asmPlainText, /\*\s*=\s*\$0900/);
  pickBase(card, 'hex');
  assert.equal(input.value, '0900');
  renderProgram();
  pickBase(document.querySelector('#program-list .asm-block[data-index="0"]'), 'dec');
  assert.equal(document.querySelector('.org-address').value, '2304', 'a re-rendered DEC card shows decimal');
  // A binary display pads to 16 digits.
  assert.deepEqual(toHost(_fieldAddressShown('0801', 'bin', { hex: '', dec: '', bin: 'x' })), ['0000100000000001', 16, 'x']);
});

test('base switches convert the shown values of LOOP, TABLE, MEMSET, CONST and instruction operands', async () => {
  freshPage();
  let card = oneCard(make('LOOP', { loopCount: '0A' }));
  pickBase(card, 'bin');
  assert.equal(card.querySelector('.loop-count').value, '00001010');
  assert.equal(program[1].loopCount, '00001010');
  assert.equal(program[1].base, 'bin');
  card = oneCard(make('LOOP', { loopCount: '300', base: 'dec' }));
  pickBase(card, 'hex');
  assert.equal(card.querySelector('.loop-count').value, '300', 'a count above 255 stays as typed');

  card = oneCard(make('TABLE'));
  pickBase(card, 'dec');
  assert.equal(card.querySelector('.table-address').value, '49152');
  type(card.querySelector('.table-address'), '49408');
  assert.equal(program[1].tableAddress, 'C100');

  card = oneCard(make('MEMSET', { memsetValue: '$20', memsetDst: 'BORDER' }));
  pickBase(card, 'dec');
  assert.equal(card.querySelector('.memset-value').value, '32');
  assert.equal(program[1].memsetValue, '32');
  assert.equal(card.querySelector('.memset-dst').value, 'BORDER', 'a name is not converted');
  // "1000" without "$" read in the old base (hex) is 4096.
  assert.equal(card.querySelector('.memset-size').value, '4096');

  card = oneCard(make('CONST', { rawOperand: '0400' }));
  pickBase(card, 'dec');
  assert.equal(card.querySelector('.const-value').value, '1024');
  assert.equal(program[1].rawOperand, '1024');

  card = oneCard(make('LDA', { addressingMode: 'immediate', rawOperand: '16', base: 'dec' }));
  pickBase(card, 'hex');
  assert.equal(card.querySelector('.block-operand').value, '10');
  assert.equal(program[1].operand, '#$10');
});

test('pickers: NEXT lists LOOP labels, a NEXT without LOOP labels has none, SET_BORDER offers CONST names', async () => {
  freshPage();
  const names = (card, sel) => {
    const input = card.querySelector(sel);
    input.dispatchEvent(new Event('focus'));
    const drop = [...document.querySelectorAll('body > .label-picker-dropdown')].find((x) => !x.hidden);
    const list = drop ? [...drop.querySelectorAll('.label-picker-item')].map((x) => x.textContent) : [];
    input.dispatchEvent(new Event('blur'));
    return list;
  };
  modelState.program = [make('LOOP', { loopLabel: 'outer' }), make('NEXT'), make('CONST', { constName: 'RED' }), make('SET_BORDER')];
  renderProgram();
  const card = (i) => document.querySelector(`#program-list .asm-block[data-index="${i}"]`);
  assert.deepEqual(names(card(1), '.next-label'), ['outer']);
  assert.deepEqual(names(card(3), '.color-value'), ['RED']);
  modelState.program = [make('NEXT')];
  renderProgram();
  assert.equal(card(0).querySelector('.next-label').classList.contains('has-label-picker'), false);
});

test('INVOKE card: the macro selector, its parameter caption, and the empty choice without macros', async () => {
  freshPage();
  let card = oneCard(make('INVOKE'));
  const select = card.querySelector('.invoke-macro-select');
  assert.deepEqual([...select.options].map((o) => [o.value, o.textContent]), [['', 'No macros defined']]);
  modelState.program = [make('MACRO', { macroName: 'fill', macroParams: 'addr, n' }), make('NOP'), make('INX'), make('RTS'),
    make('ENDM'), make('INVOKE', { invokeMacroName: 'fill' })];
  parseUserMacros();
  renderProgram();
  card = document.querySelector('#program-list .asm-block[data-index="5"]');
  assert.equal(card.querySelector('.invoke-macro-select').value, 'fill');
  assert.equal(card.querySelector('.invoke-macro-args').closest('label').textContent.startsWith('Arguments ({addr}, {n})'), true);
  assert.equal(card.querySelector('.block-description').textContent, 'Invokes user-defined macro "fill" (3 instructions)');
});

test('MAP_COPY: the combined check box swaps the colour rows without rebuilding the card', async () => {
  freshPage();
  const card = oneCard(make('MAP_COPY'));
  const row = card.querySelector('.map-copy-color-row');
  const single = card.querySelector('.map-copy-combined-dst-row');
  assert.deepEqual([row.hidden, single.hidden], [false, true]);
  edit(card, ['.map-copy-combined', 'check', true]);
  assert.equal(document.querySelector('#program-list .asm-block[data-index="1"]'), card);
  assert.deepEqual([row.hidden, single.hidden], [true, false]);
});

test('TURBO_SET preselects its speed; MOUSE shows its zero-page fields upper-cased; PRINT_HEX takes x from the operand', async () => {
  freshPage();
  assert.equal(oneCard(make('TURBO_SET', { turboSpeed: 12 })).querySelector('.turbo-speed').selectedOptions[0].textContent, '12=24MHz');
  assert.equal(oneCard(make('TURBO_SET', { turboSpeed: '' })).querySelector('.turbo-speed').selectedOptions[0].textContent, '7=10MHz');
  const mouse = oneCard(make('MOUSE', { mousePotXZP: 'fd' }));
  assert.equal(mouse.querySelector('.mouse-pot-x-zp').value, 'FD');
  const hex = make('PRINT_HEX', { rawOperand: 'x' });
  delete hex.printReg;
  assert.equal(oneCard(hex).querySelector('.print-reg').value, 'X');
});

test('SET_BORDER: the colour typed on the card reaches the generated code', async () => {
  freshPage();
  const card = oneCard(make('SET_BORDER'));
  type(card.querySelector('.color-value'), '2');
  const b = program[1];
  assert.deepEqual([b.colorValue, b.rawOperand], ['2', '2']);
  const r = assembleProgramToPrg();
  assert.equal(r.ok, true, r.error);
  // LDA #$02 / STA $D020
  assert.deepEqual(Array.from(r.bytes).slice(-5), [0xA9, 0x02, 0x8D, 0x20, 0xD0]);
});

test('an unknown mnemonic is marked on its card at once', async () => {
  freshPage();
  const b = make('LDA', { mnemonic: 'LDZ', addressingMode: 'immediate', rawOperand: '1' });
  const card = oneCard(b);
  assert.equal(card.querySelector('.block-description').textContent, 'Unknown mnemonic: LDZ');
  assert.equal(program[1].validationError, 'Unknown mnemonic: LDZ');
  assert.equal(card.classList.contains('asm-block--invalid'), true);
  // A user macro called by its name is no unknown mnemonic.
  const named = oneCard(make('NOP', { mnemonic: 'LDZ' }));
  assert.equal(named.classList.contains('asm-block--invalid'), true);
  modelState.program = [make('MACRO', { macroName: 'LDZ' }), make('NOP'), make('ENDM'), make('NOP', { mnemonic: 'LDZ', validationError: '' })];
  parseUserMacros();
  renderProgram();
  assert.equal(document.querySelector('#program-list .asm-block[data-index="3"] .block-description').textContent,
    'Invokes user-defined macro "LDZ" (1 instruction)');
});

test('normalizeProgramOperands keeps the stored operand when the check fails', async () => {
  freshPage();
  const bad = make('LDA', { addressingMode: 'immediate', rawOperand: '300', base: 'dec', operand: '#$2C' });
  const good = make('LDA', { addressingMode: 'immediate', rawOperand: '44', base: 'dec', operand: '#$00' });
  const noMode = make('LDA', { operand: '#$01' });
  delete noMode.addressingMode;
  const out = toHost(normalizeProgramOperands([bad, good, noMode]));
  assert.equal(out[0].operand, '#$2C');
  assert.notEqual(out[0].validationError, '');
  assert.equal(out[1].operand, buildOperandPreview('immediate', '44', 'dec').operand);
  assert.equal(out[1].validationError, '');
  assert.equal(out[2].operand, '#$01', 'a block without a mode passes through');
});

test('with the BASIC SYS stub on, the listing and the memory map show the addresses of the PRG', async () => {
  freshPage();
  const label = make('LABEL', { labelName: 'loop' });
  modelState.program = [makeDefaultOrgBlock(), label, make('INC', { addressingMode: 'absolute', rawOperand: 'D020' }),
    make('JMP', { addressingMode: 'absolute', rawOperand: 'loop' })];
  parseUserMacros();
  renderProgram();
  const prg = buildAutostartPrgForEmulator();
  const bytes = Array.from(prg.bytes);
  // The stub ends at $080C; the loop starts at $080D and JMP jumps there.
  assert.deepEqual(bytes.slice(-3), [0x4C, 0x0D, 0x08]);
  assert.match(asmPlainText, /\$080D/);
  assert.doesNotMatch(asmPlainText, /; \$0803/);
  const usage = toHost(getMemoryUsage(getBuildLayout()));
  assert.deepEqual(usage.mergedOccupied.map((r) => [r.start, r.end]), [[0x080D, 0x080D + bytes.length - 2 - 12 - 1]]);
  assert.match(document.body.innerHTML, /\$080D - \$0812/);
});

// ---- context menu ----------------------------------------------------------------------------

function menuPage() {
  freshPage();
  const names = ['A', 'B', 'C', 'D', 'E', 'F'];
  modelState.program = names.map((n) => make('COMMENT', { rawOperand: n }));
  renderProgram();
}

const texts = () => toHost(program.map((b) => b.regionName || b.rawOperand || b.mnemonic));

function rightClick(index) {
  const card = document.querySelector(`#program-list .asm-block[data-index="${index}"]`);
  card.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: 20, clientY: 20 }));
  _showBlockCtxMenu({ clientX: 20, clientY: 20 }, index);
  return document.getElementById('block-ctx-menu');
}

function choose(index, action) {
  const menu = rightClick(index);
  menu.querySelector(`[data-action="${action}"]`).dispatchEvent(new MouseEvent('click', { bubbles: true }));
  return menu;
}

test('context menu: labels, disabled paste, copy and paste before and after, duplicate, cut and delete', async () => {
  menuPage();
  let menu = rightClick(2);
  assert.deepEqual([...menu.querySelectorAll('.block-ctx-item')].map((b) => b.textContent.slice(1)),
    ['Copy', 'Cut', 'Paste before', 'Paste after', 'Duplicate', 'Delete']);
  assert.equal(menu.querySelectorAll('.block-ctx-sep').length, 1);
  const paste = menu.querySelector('[data-action="paste-before"]');
  assert.equal(paste.classList.contains('block-ctx-item--disabled'), true);
  paste.dispatchEvent(new MouseEvent('click', { bubbles: true }));
  assert.equal(menu.hidden, false, 'a disabled entry leaves the menu open');
  assert.equal(selectedBlockId, program[2].id, 'the right-clicked card is selected');

  choose(2, 'copy');
  assert.equal(menu.hidden, true);
  choose(0, 'paste-before');
  assert.deepEqual(texts(), ['C', 'A', 'B', 'C', 'D', 'E', 'F']);
  assert.deepEqual(toHost([...selectedBlockIds]), [program[0].id]);
  assert.notEqual(program[0].id, program[3].id);
  choose(6, 'paste-after');
  assert.deepEqual(texts(), ['C', 'A', 'B', 'C', 'D', 'E', 'F', 'C']);

  // Duplicate of the blocks at 2 and 5 inserts both copies together at 6.
  _setBlockSelection([program[2].id, program[5].id], 2);
  choose(2, 'duplicate');
  assert.deepEqual(texts(), ['C', 'A', 'B', 'C', 'D', 'E', 'B', 'E', 'F', 'C']);
  assert.deepEqual(toHost([...selectedBlockIds]), [program[6].id, program[7].id]);

  _setBlockSelection([program[1].id, program[3].id], 1);
  choose(1, 'cut');
  assert.deepEqual(texts(), ['C', 'B', 'D', 'E', 'B', 'E', 'F', 'C']);
  assert.equal(Array.isArray(_copiedBlock) && _copiedBlock.length, 2);
  menu = rightClick(0);
  assert.equal(menu.querySelector('[data-action="paste-after"]').textContent.slice(1), 'Paste region after');
  choose(7, 'delete');
  assert.deepEqual(texts(), ['C', 'B', 'D', 'E', 'B', 'E', 'F']);
  assert.equal(selectedBlockIds.size, 0);
});

test('context menu on a REGION: copy takes its body, paste after lands past its ENDREGION, delete takes the group', async () => {
  freshPage();
  modelState.program = [make('REGION', { regionName: 'intro' }), make('COMMENT', { rawOperand: 'x' }), make('COMMENT', { rawOperand: 'y' }),
    make('ENDREGION'), make('REGION', { regionName: 'copy of intro' }), make('ENDREGION'), make('REGION', { regionName: 'open' })];
  renderProgram();
  const menu = rightClick(0);
  assert.equal(menu.querySelector('[data-action="copy"]').textContent.slice(1), 'Copy region');
  choose(0, 'copy');
  assert.equal(_copiedBlock.length, 4);
  choose(4, 'paste-after');
  assert.deepEqual(texts(), ['intro', 'x', 'y', 'ENDREGION', 'copy of intro', 'ENDREGION', 'copy of intro 2', 'x', 'y', 'ENDREGION', 'open']);
  assert.equal(program[6].regionCollapsed, false);
  choose(6, 'delete');
  assert.deepEqual(texts(), ['intro', 'x', 'y', 'ENDREGION', 'copy of intro', 'ENDREGION', 'open']);
  // A REGION that nothing closes: copy adds a new ENDREGION, delete removes the REGION alone.
  choose(6, 'copy');
  assert.deepEqual(toHost(_copiedBlock.map((b) => b.mnemonic)), ['REGION', 'ENDREGION']);
  choose(6, 'delete');
  assert.deepEqual(texts(), ['intro', 'x', 'y', 'ENDREGION', 'copy of intro', 'ENDREGION']);
  // Duplicate of a lone REGION inserts its whole group after its ENDREGION.
  choose(4, 'duplicate');
  assert.deepEqual(texts(), ['intro', 'x', 'y', 'ENDREGION', 'copy of intro', 'ENDREGION', 'copy of copy of intro', 'ENDREGION']);
});

test('the context menu stays inside the window and speaks Hungarian in Hungarian', async (t) => {
  menuPage();
  languageState.currentLanguage = 'hu';
  const { innerWidth, innerHeight } = win;
  t.after(() => Object.assign(win, { innerWidth, innerHeight }));
  win.innerWidth = 800;
  win.innerHeight = 600;
  _showBlockCtxMenu({ clientX: 790, clientY: 590 }, 1);
  const menu = document.getElementById('block-ctx-menu');
  assert.equal(menu.style.left, `${800 - 8 - 180}px`);
  assert.equal(menu.style.top, `${600 - 8 - 230}px`);
  assert.equal(menu.querySelector('[data-action="delete"]').textContent.slice(1), 'Törlés');
  _hideBlockCtxMenu();
  assert.equal(menu.hidden, true);
});

test('editor-mode label follows the mode and the language', async () => {
  freshPage();
  const el = document.getElementById('editor-mode-indicator');
  _updateEditorModeIndicator();
  assert.equal(el.textContent, 'Block mode');
  editorModesState.expertMode = true;
  languageState.currentLanguage = 'de';
  _updateEditorModeIndicator();
  assert.equal(el.textContent, 'Expertenmodus');
  editorModesState.quendelMode = true;
  _updateEditorModeIndicator();
  assert.equal(el.textContent, translations.de.editorModeQuendel);
});

test('a register or count changed on a LOOP or FOR card reaches its NEXT or ENDF', async () => {
  freshPage();
  modelState.program = [makeDefaultOrgBlock()];
  renderProgram();
  insertBlock(1, make('LOOP'));
  insertBlock(2, make('NEXT'));
  insertBlock(3, make('FOR'));
  insertBlock(4, make('ENDF'));
  const card = (i) => document.querySelector(`#program-list .asm-block[data-index="${i}"]`);
  edit(card(1), ['.loop-reg', 'select', 'Y']);
  edit(card(3), ['.loop-count', 'text', '20']);
  edit(card(3), ['.loop-reg', 'select', 'Y']);
  const [, , next, , endf] = toHost(program);
  assert.deepEqual([next.nextLabel, next.nextReg], ['loop1', 'Y']);
  assert.deepEqual([endf.nextLabel, endf.nextReg, endf.nextCount], ['for1', 'Y', '20']);
  const r = assembleProgramToPrg();
  assert.equal(r.ok, true, r.error);
  // LDY #$0A ... DEY: the loop counts with the register its head names.
  assert.ok(Array.from(r.bytes).includes(0x88), 'a DEY is generated');
});

test('the REGION select button marks the region in the listing and shows the listing view', async () => {
  freshPage();
  modelState.program = [makeDefaultOrgBlock(), make('REGION', { regionName: 'r', collapsed: false }), make('NOP'), make('INX'),
    make('ENDREGION'), make('RTS')];
  renderProgram();
  setOutputMode('monitor');
  document.querySelector('#program-list .asm-block[data-index="1"] .region-select-asm-btn').click();
  assert.equal(getSelectedOutputMode(), 'asm');
  const marked = [...document.querySelectorAll('#asm-output .asm-line-highlight')].map((m) => m.textContent);
  const ranges = new Map(asmBlockRanges);
  assert.equal(marked.length, ranges.get(program[4].id).lastLine - ranges.get(program[1].id).firstLine + 1);
  assert.ok(marked.some((l) => /NOP/.test(l)) && marked.some((l) => /INX/.test(l)) && !marked.some((l) => /RTS/.test(l)));
  assert.equal(ranges.size, asmBlockRanges.size, 'the temporary range is gone');
});

test('a hidden disassembly shows the current program when it is shown again, also after a whole refresh', async () => {
  const edit = () => type(document.querySelector('#program-list .asm-block[data-index="1"] .block-operand'), '2A');
  const refresh = () => { program[1].rawOperand = '2A'; program[1].operand = '#$2A'; renderProgram(); };
  // the settings read at start-up mark the output tab, then the mode is drawn
  const marked = () => { _docApplyUi({ outputMode: 'disasm' }); renderOutputMode(); };
  const cases = [['a field edit', edit, () => setOutputMode('disasm')], ['a whole refresh', refresh, () => setOutputMode('disasm')],
    ['a field edit, the tab marked by the settings', edit, marked]];
  for (const [what, change, show] of cases) {
    freshPage();
    modelState.program = [makeDefaultOrgBlock(), make('LDA', { addressingMode: 'immediate', rawOperand: '01' })];
    setOutputMode('disasm');
    renderProgram();
    const disasm = document.getElementById('disasm-output');
    assert.match(disasm.textContent, /LDA\s+#\$01/, `${what}: the shown view is drawn at once`);
    setOutputMode('asm');
    change();
    assert.match(asmPlainText, /#\$2A/, `${what}: the listing follows`);
    show();
    assert.match(disasm.textContent, /LDA\s+#\$2A/, `${what}: the view shown again`);
  }
});

test('FILL and ALIGN keep their values across a base switch', async () => {
  freshPage();
  const bytesOf = () => { const r = assembleProgramToPrg(0xC000); assert.equal(r.ok, true, r.error); return Array.from(r.bytes); };
  for (const [kind, raw, base, next, want] of [['ALIGN', '64', 'dec', 'hex', '40'], ['ALIGN', '40', 'hex', 'dec', '64'], ['FILL', '256,10', 'dec', 'hex', '256,10']]) {
    modelState.program = [makeDefaultOrgBlock(), make('NOP'), make(kind, { rawOperand: raw, operand: raw, base }), make('NOP')];
    renderProgram();
    const before = bytesOf();
    pickBase(document.querySelector('#program-list .asm-block[data-index="2"]'), next);
    assert.equal(program[2].rawOperand, want, `${kind} ${raw} ${base} -> ${next}`);
    assert.deepEqual(bytesOf(), before, `${kind} assembles the same after the switch`);
  }
});

test('an ENDF counts to its FOR count also when the FOR card is in DEC', async () => {
  freshPage();
  modelState.program = [makeDefaultOrgBlock()];
  renderProgram();
  insertBlock(1, make('FOR'));
  insertBlock(2, make('NOP'));
  insertBlock(3, make('ENDF'));
  const card = document.querySelector('#program-list .asm-block[data-index="1"]');
  pickBase(card, 'dec');
  edit(document.querySelector('#program-list .asm-block[data-index="1"]'), ['.loop-count', 'text', '20']);
  assert.deepEqual(toHost([program[3].nextCount, program[3].base]), ['20', 'dec']);
  const r = assembleProgramToPrg();
  assert.equal(r.ok, true, r.error);
  const bytes = Array.from(r.bytes);
  const cpx = bytes.findIndex((v, i) => v === 0xE0 && i > 2);
  assert.equal(bytes[cpx + 1], 20, 'CPX #20');
});

test('a card\'s texts follow its block and are left as they are when they do not change', async () => {
  freshPage();
  const card = oneCard(make('LDA', { addressingMode: 'immediate', rawOperand: '10' }));
  const comment = card.querySelector('.block-inline-comment');
  const operand = card.querySelector('.collapsed-operand');
  const shown = () => [operand.textContent, comment.textContent, comment.hidden, comment.getAttribute('title')];
  const steps = [
    ['an inline comment', { inlineComment: ' wait ' }, ['#$10', '; wait', false, 'wait']],
    ['another operand', { rawOperand: '20', operand: '#$20' }, ['#$20', '; wait', false, 'wait']],
    ['the comment emptied', { inlineComment: '  ' }, ['#$20', '', true, null]],
  ];
  for (const [what, fields, expected] of steps) {
    Object.assign(program[1], fields);
    renderBlockPreview(1);
    assert.deepEqual(shown(), expected, what);
  }
  const text = operand.firstChild;
  renderBlockPreview(1);
  assert.equal(operand.firstChild, text, 'an unchanged text is not written again');
});

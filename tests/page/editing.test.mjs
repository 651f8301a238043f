// Block-list editing: insert with loop labels, move, delete, field updates, selection,
// clipboard with fresh copies, and pointer drag and drop in a page DOM.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { installDom } from '../support/dom.mjs';
// Every module of the page, as it loads before its start-up: each hands the others what it provides
// (the tab bar's dirty mark, the block list's redraw).
import '../../page/modules.js';
import * as core from '../../page/core/index.js';
import { createBlockForPaletteItem, findPaletteItem, t, tf } from '../../page/core/index.js';
import { editorModesState } from '../../page/documents/editor-modes.js';
import { _getActiveTab, _tabCreate, tabState, tabs } from '../../page/documents/tab-list.js';
import { markTabClean } from '../../page/documents/tabs.js';
import { renderProgram } from '../../page/editor/cards.js';
import {
  _copiedBlock, modelState, program, selectedBlockId, selectedBlockIds, selectionAnchorIndex, userMacros,
} from '../../page/model/blocks.js';
import {
  _copySelectedBlocks, _duplicateSelectedBlocks, _pasteCopiedBlocks, _selectBlockFromPointer, _setBlockSelection,
  clearBlockSelection, deleteBlock, dragState, expandAllBlocks, insertBlock, moveBlock, reorderBlock, setupMouseDnd,
  startMouseDnd, toggleBlockCollapsed, toggleRegionCollapsed, updateProgramBlock,
} from '../../page/model/editing.js';
import { toHost } from '../support/host-values.mjs';
import { addElements } from './page-elements.mjs';
import { blocks, useProgram } from './asm-tools.mjs';

// The page with its block list and one tab, whose dirty mark the edits set.
const { document: doc, HTMLElement, MouseEvent } = installDom();
const { 'program-list': list } = addElements({ 'program-list': 'div' });
const B = blocks(core);
tabs.push(_tabCreate());
tabState.activeTabId = tabs[0].id;
// Whether each step marks the tab as changed (it starts each step clean).
const marks = (...steps) => steps.map((step) => { markTabClean(); step(); return _getActiveTab().dirty; });
const cards = () => list.querySelectorAll('.asm-block[data-index]').length;

beforeEach(() => {
  useProgram([]);
  clearBlockSelection();
  modelState._copiedBlock = null;
});

const ids = () => toHost(program.map((b) => b.id));
const field = (name) => toHost(program.map((b) => b[name] ?? null));

test('inserted loops get the free labels; closing blocks take the nearest head above', () => {
  const inserts = [[0, B.make('LOOP')], [1, B.make('LOOP', { loopReg: 'Y' })], [2, B.make('NEXT')], [0, B.make('NEXT')],
    [9, B.make('LOOP', { loopLabel: 'for1' })], [9, B.make('FOR', { loopReg: 'Y', loopCount: '20' })], [9, B.make('ENDF')]];
  // each insert marks the tab and draws the list again
  const steps = inserts.map(([at, block]) => { list.textContent = ''; return [marks(() => insertBlock(at, block))[0], cards()]; });
  assert.deepEqual(steps, inserts.map((_, i) => [true, i + 1]));
  assert.deepEqual(field('mnemonic'), ['NEXT', 'LOOP', 'LOOP', 'NEXT', 'LOOP', 'FOR', 'ENDF']);
  assert.deepEqual(field('loopLabel').filter(Boolean), ['loop1', 'loop2', 'for1', 'for2']);
  assert.deepEqual([program[0].nextLabel, program[3].nextLabel, program[3].nextReg], ['', 'loop2', 'Y']);
  assert.deepEqual([program[6].nextLabel, program[6].nextReg, program[6].nextCount], ['for2', 'Y', '20']);
});

test('an inserted ENDW is linked to its WHILE', () => {
  const loop = createBlockForPaletteItem(findPaletteItem('WHILE_X'), {});
  insertBlock(0, loop);
  insertBlock(5, createBlockForPaletteItem(findPaletteItem('ENDW'), {}));
  assert.equal(program[1].whileEndLabel, loop.whileEndLabel);
});

test('move swaps neighbours without marking the tab; delete marks it', () => {
  useProgram([B.ins('NOP'), B.ins('RTS'), B.ins('BRK')]);
  assert.deepEqual(marks(() => moveBlock(0, 1), () => moveBlock(2, 1), () => moveBlock(0, -1)), [false, false, false]);
  assert.deepEqual(field('mnemonic'), ['RTS', 'NOP', 'BRK']);
  assert.deepEqual(marks(() => deleteBlock(1), () => deleteBlock(7)), [true, false]);
  assert.deepEqual(field('mnemonic'), ['RTS', 'BRK']);
});

test('reordering by drop index', () => {
  const cases = [[0, 0, 'ABCD'], [0, 1, 'ABCD'], [0, 3, 'BCAD'], [3, 0, 'DABC'], [1, 4, 'ACDB'], [2, 3, 'ABCD']];
  for (const [from, drop, want] of cases) {
    useProgram(['A', 'B', 'C', 'D'].map((n) => B.label(n)));
    reorderBlock(from, drop);
    assert.equal(field('labelName').join(''), want, `${from} -> ${drop}`);
  }
});

test('field updates of instructions: base and mode changes rewrite the operand', () => {
  useProgram([B.raw('STA', 'absolute', 'D020'), B.raw('LDA', 'immediate', '1010', 'bin'), B.raw('LDA', 'immediate', '#5')]);
  const changed = marks(
    () => updateProgramBlock(0, 'base', 'bin'),
    () => updateProgramBlock(1, 'addressingMode', 'zeroPage'),
    () => updateProgramBlock(2, 'base', 'dec'),
  );
  assert.deepEqual([program[0].rawOperand, program[0].operand], ['1101000000100000', '%1101000000100000']);
  assert.deepEqual([program[1].base, program[1].rawOperand, program[1].operand], ['hex', 'A', '$0A']);
  assert.deepEqual([program[2].rawOperand, program[2].operand], ['5', '#5']);
  changed.push(...marks(() => updateProgramBlock(2, 'rawOperand', '300')));
  assert.equal(program[2].validationError, t('thisModeExpectsAValueBetween0And255'));
  assert.deepEqual(changed, [true, true, true, true]);
});

test('field updates of kinds', () => {
  const make = (mn, fields) => B.make(mn, fields);
  const cases = [
    // block, field, value, expected fields
    [make('ORG'), 'orgAddress', 'c0', { orgAddress: 'C0' }],
    [make('ORG', { orgAddress: '1000' }), 'orgAddress', 'xyz', { orgAddress: '1000' }],
    [make('ORG', { orgAddress: '1000' }), 'orgAddress', '', { orgAddress: '0900' }],
    [make('ORG', { base: 'dec' }), 'orgAddress', '49152', { orgAddress: 'C000' }],
    [make('ORG', { base: 'bin' }), 'orgAddress', '1111', { orgAddress: '000F' }],
    [make('TABLE', { base: 'dec' }), 'tableAddress', '1024', { tableAddress: '0400', validationError: '' }],
    [make('TABLE'), 'tableAddress', '$12345', { tableAddress: '1234' }],
    [make('TABLE'), 'tableName', '9 lives', { tableName: '_lives' }],
    [make('PUSH'), 'pushRegs', 'x,q,a,y,x', { pushRegs: 'XAYX' }],
    [make('PULL'), 'pullRegs', 'q', { pullRegs: 'A' }],
    [make('LOADFILE'), 'loadFileName', 'my:file*name\u00e9,is/very long', { loadFileName: 'MYFILENAMEISVERY' }],
    [make('CHARSET'), 'charsetMode', 'UPPER', { charsetMode: 'lower' }],
    [make('SET_BORDER'), 'rawOperand', ' 0E ', { rawOperand: '0E', colorValue: '0E', operand: '0E', validationError: '' }],
    [make('SET_BG'), 'colorValue', '10', { colorValue: '10', validationError: t('colorMustBe015') }],
    [make('BYTE', { rawOperand: '10,255', base: 'dec' }), 'base', 'hex', { rawOperand: '0A,FF', operand: '0A,FF', validationError: '' }],
    [make('WORD', { rawOperand: '1000,65535', base: 'dec' }), 'base', 'hex', { rawOperand: '3E8,FFFF', validationError: '' }],
    [make('CONST', { rawOperand: '0100' }), 'base', 'bin', { rawOperand: '0000000100000000', constValue: 256 }],
    [make('CONST', { rawOperand: '$20', base: 'dec' }), 'base', 'hex', { rawOperand: '0020', constValue: 32 }],
    [make('PRINT_HEX'), 'rawOperand', ' x ', { operand: 'x', printReg: 'X' }],
    [make('DEFINE'), 'rawOperand', ' A, 1B ', { defineSymbol: 'A, 1B', validationError: tf('invalidIdentifier', { name: '1B' }) }],
    [make('TEXT'), 'textX', '38', { textX: 38, validationError: t('textMacroWouldRunPastTheRightEdgeOfTheRo') }],
    [make('TEXT'), 'textY', '2.5', { textY: 0 }],
    [make('VAR'), 'varName', 'my var', { varName: 'my_var' }],
    [make('INCLUDE'), 'includeAddress', '$c0:00', { includeAddress: 'C000' }],
    [make('REGION'), 'regionName', 'my region!', { regionName: 'my region!', operand: 'my region!', rawOperand: 'my region!' }],
    [make('STRING'), 'stringAddress', '#1', { validationError: t('stringMacroNeedsAValidStartAddressForExa') }],
    [make('INCBIN'), 'incBinFileName', 'a.bin', { validationError: '' }],
  ];
  for (const [block, name, value, want] of cases) {
    useProgram([block]);
    updateProgramBlock(0, name, value);
    const got = Object.fromEntries(Object.keys(want).map((k) => [k, program[0][k]]));
    assert.deepEqual(got, want, `${block.mnemonic}.${name} = ${JSON.stringify(value)}`);
  }
});

test('renaming a CONST renames exact operands only', () => {
  useProgram([B.make('CONST', { constName: 'SPEED' }), B.raw('LDA', 'immediate', 'SPEED'), B.raw('LDA', 'immediate', 'SPEED+1'),
    B.make('SET_BORDER', { rawOperand: 'SPEED', colorValue: 'SPEED' })]);
  updateProgramBlock(0, 'constName', 'DELAY');
  assert.deepEqual(field('rawOperand').slice(1), ['DELAY', 'SPEED+1', 'DELAY']);
  assert.deepEqual([program[1].operand, program[3].colorValue, program[3].operand], ['#DELAY', 'DELAY', 'DELAY']);
});

test('macro names: INVOKE errors and the table follow the edits', () => {
  useProgram([B.make('MACRO', { macroName: 'fx' }), B.make('ENDM'), B.make('INVOKE', { invokeMacroName: 'fx' })]);
  updateProgramBlock(2, 'invokeMacroName', 'nope');
  assert.equal(program[2].validationError, 'Macro not found: nope');
  updateProgramBlock(0, 'macroName', 'my fx');
  assert.deepEqual([program[0].rawOperand, Object.keys(userMacros)], ['my_fx', ['my_fx']]);
  updateProgramBlock(2, 'invokeMacroName', 'my_fx');
  assert.equal(program[2].validationError, '');
});

test('selection by pointer: plain, Ctrl and Shift', () => {
  useProgram(['A', 'B', 'C', 'D'].map((n) => B.label(n)));
  const [a, b, c, d] = ids();
  const sel = () => [...selectedBlockIds];
  _selectBlockFromPointer(c, { shiftKey: true });
  assert.deepEqual([sel(), selectionAnchorIndex], [[c], 2]);
  _selectBlockFromPointer(a, { shiftKey: true });
  assert.deepEqual([sel(), selectionAnchorIndex, selectedBlockId], [[a, b, c], 2, a]);
  _selectBlockFromPointer(d, { ctrlKey: true });
  _selectBlockFromPointer(b, { metaKey: true });
  assert.deepEqual([sel(), selectionAnchorIndex], [[a, c, d], 1]);
  _selectBlockFromPointer('unknown', {});
  assert.deepEqual(sel(), [a, c, d]);
  clearBlockSelection();
  assert.deepEqual([sel(), selectedBlockId, selectionAnchorIndex], [[], null, -1]);
});

test('copy and paste: regions get fresh names, copies keep the clipboard', () => {
  useProgram([B.make('REGION', { regionName: 'intro', regionCollapsed: true, collapsed: true }),
    Object.assign(B.ins('NOP'), { _later: { kept: [1, 'x'] } }), B.make('ENDREGION'), B.ins('RTS')]);
  _setBlockSelection([program[0].id], 0);
  const changed = marks(() => _copySelectedBlocks(false));
  assert.equal(_copiedBlock.length, 3);
  _setBlockSelection([program[3].id], 3);
  changed.push(...marks(() => _pasteCopiedBlocks(), () => _pasteCopiedBlocks()));
  assert.deepEqual(changed, [false, true, true], 'a copy changes nothing, each paste does');
  assert.deepEqual(field('regionName').filter(Boolean), ['intro', 'copy of intro', 'copy of intro 2']);
  assert.deepEqual(field('mnemonic'), ['REGION', 'NOP', 'ENDREGION', 'RTS', 'REGION', 'NOP', 'ENDREGION', 'REGION', 'NOP', 'ENDREGION']);
  assert.equal(new Set(ids()).size, 10);
  assert.deepEqual(toHost(program[8]._later), { kept: [1, 'x'] }, 'fields of other versions travel with the copy');
  assert.deepEqual([program[7].regionCollapsed, program[7].collapsed], [false, false]);
  assert.deepEqual([[...selectedBlockIds], selectionAnchorIndex], [ids().slice(7), 7]);
});

test('a REGION that nothing closes is copied alone; a single block is the clipboard itself', () => {
  useProgram([B.make('REGION'), B.ins('NOP')]);
  _setBlockSelection([program[0].id], 0);
  _copySelectedBlocks(false);
  assert.deepEqual(toHost(_copiedBlock.map((b) => b.mnemonic)), ['REGION']);
  _setBlockSelection([program[1].id], 1);
  _copySelectedBlocks(false);
  assert.equal(_copiedBlock.mnemonic, 'NOP');
});

test('cut removes the selection; nothing happens in the text modes', () => {
  useProgram([B.ins('NOP'), B.ins('RTS'), B.ins('BRK')]);
  _setBlockSelection([program[2].id, program[0].id], 0);
  editorModesState.expertMode = true;
  _copySelectedBlocks(true);
  editorModesState.expertMode = false;
  assert.equal(_copiedBlock, null);
  _copySelectedBlocks(true);
  assert.deepEqual(toHost([_copiedBlock.map((b) => b.mnemonic), field('mnemonic'), selectedBlockIds.size]), [['NOP', 'BRK'], ['RTS'], 0]);
  _pasteCopiedBlocks();
  assert.deepEqual(field('mnemonic'), ['RTS', 'NOP', 'BRK']);
});

test('pasted and duplicated structures get labels of their own', () => {
  const loop = B.make('LOOP', { loopLabel: 'loop1' });
  const next = B.make('NEXT', { nextLabel: 'loop1' });
  const rif = createBlockForPaletteItem(findPaletteItem('IF_A'), {});
  useProgram([loop, next, rif]);
  _setBlockSelection([loop.id, next.id], 0);
  _copySelectedBlocks(false);
  _pasteCopiedBlocks();
  const [, , copyLoop, copyNext] = program;
  assert.notEqual(copyLoop.loopLabel, 'loop1');
  assert.equal(copyNext.nextLabel, copyLoop.loopLabel);
  clearBlockSelection();
  const copies = _duplicateSelectedBlocks(4);
  assert.equal(program[5], copies[0]);
  assert.notEqual(copies[0].runtimeIfEndLabel, rif.runtimeIfEndLabel);
  assert.equal(copies[0].runtimeIfEndLabel, '_if_end_' + copies[0].id.replace(/-/g, '').slice(0, 8));
});

test('duplicate puts the copies one past the last selected block, a region past its end', () => {
  useProgram(['A', 'B', 'C', 'D', 'E', 'F'].map((n) => B.label(n)));
  _setBlockSelection([program[2].id, program[5].id], 2);
  _duplicateSelectedBlocks(2);
  assert.deepEqual(field('labelName').join(''), 'ABCDEFCF');
  useProgram([B.make('REGION', { regionName: 'r' }), B.ins('NOP'), B.make('ENDREGION'), B.ins('RTS')]);
  _setBlockSelection([program[0].id], 0);
  _duplicateSelectedBlocks(0);
  assert.deepEqual(field('mnemonic'), ['REGION', 'NOP', 'ENDREGION', 'REGION', 'NOP', 'ENDREGION', 'RTS']);
  assert.equal(program[3].regionName, 'copy of r');
});

// ---- in the page DOM ---------------------------------------------------------------------

// The page's own cards in the block list, laid out as jsdom does not: each card 40 pixels below
// the one before it.
function domPage() {
  const proto = HTMLElement.prototype;
  if (!proto.getBoundingClientRect.laidOut) {
    const none = proto.getBoundingClientRect;
    proto.getBoundingClientRect = Object.assign(function () {
      if (!this.matches('.asm-block[data-index]')) return none.call(this);
      const top = Number(this.getAttribute('data-index')) * 40;
      return { top, bottom: top + 40, height: 40, left: 0, right: 300, width: 300, x: 0, y: top };
    }, { laidOut: true });
  }
  setupMouseDnd();
}

function pointer(target, type, x, y) {
  target.dispatchEvent(new MouseEvent(type, { clientX: x, clientY: y, button: 0, bubbles: true }));
}

test('drag and drop: a short move is a click, a card dropped below itself stays, a palette block is inserted', async () => {
  domPage();
  useProgram(['A', 'B', 'C'].map((n) => B.label(n)));
  renderProgram();
  const names = () => program.map((b) => b.labelName).join('');
  const card = () => list.children[0];
  startMouseDnd({ button: 0, clientX: 10, clientY: 10, preventDefault() {} }, card(), { type: 'program', index: 0 }, 'LABEL');
  pointer(card(), 'pointermove', 14, 14);
  assert.equal(doc.querySelector('.dnd-ghost'), null);
  pointer(card(), 'pointerup', 14, 100);
  assert.equal(names(), 'ABC');

  startMouseDnd({ button: 0, clientX: 10, clientY: 10, preventDefault() {} }, card(), { type: 'program', index: 0 }, 'LABEL');
  pointer(list.children[1], 'pointermove', 10, 50);
  assert.equal(doc.querySelector('.dnd-ghost').textContent, 'LABEL');
  assert.deepEqual([doc.body.classList.contains('dnd-active'), card().classList.contains('dragging')], [true, true]);
  assert.equal(list.querySelector('.drop-after'), list.children[0]);
  pointer(list.children[1], 'pointerup', 10, 50);
  assert.equal(names(), 'ABC');
  assert.equal(doc.querySelector('.dnd-ghost, .drop-after, .dragging'), null);

  startMouseDnd({ button: 0, clientX: 10, clientY: 10, preventDefault() {} }, card(), { type: 'program', index: 0 }, 'LABEL');
  pointer(list.children[2], 'pointermove', 10, 130);
  pointer(list.children[2], 'pointerup', 10, 130);
  assert.equal(names(), 'BCA');

  const block = B.label('P');
  startMouseDnd({ button: 0, clientX: 0, clientY: 0, preventDefault() {} }, doc.body, { type: 'palette', block }, 'LABEL');
  pointer(list.children[0], 'pointermove', 10, 5);
  assert.ok(list.children[0].classList.contains('drop-before'));
  pointer(list.children[0], 'pointerup', 10, 5);
  assert.equal(names(), 'PBCA');
  assert.notEqual(program[0].id, block.id);

  startMouseDnd({ button: 2, clientX: 0, clientY: 0, preventDefault() {} }, card(), { type: 'program', index: 0 }, 'X');
  assert.equal(dragState, null);
});

test('folding updates the card in place without marking the tab', async () => {
  domPage();
  useProgram([B.ins('NOP'), B.make('REGION', { regionName: 'r' }), B.make('ENDREGION')]);
  renderProgram();
  const card = list.children[0];
  const changed = marks(() => toggleBlockCollapsed(0));
  assert.equal(list.children[0], card, 'the same card');
  const toggle = card.querySelector('.collapse-toggle');
  assert.deepEqual([list.children[0].getAttribute('data-collapsed'), toggle.textContent, toggle.getAttribute('aria-label')],
    [String(program[0].collapsed), program[0].collapsed ? '\u25B8' : '\u25BE', program[0].collapsed ? 'Expand' : 'Collapse']);
  changed.push(...marks(() => toggleRegionCollapsed(1)));
  assert.deepEqual([program[1].regionCollapsed, program[1].collapsed], [true, true]);
  changed.push(...marks(() => expandAllBlocks()));
  assert.deepEqual(toHost(program.map((b) => [b.collapsed, b.regionCollapsed ?? null])), [[false, null], [false, false], [false, null]]);
  assert.deepEqual(changed, [false, false, false]);
  _setBlockSelection([program[2].id], 2);
  assert.deepEqual([...list.querySelectorAll('.asm-block--selected')].map((c) => c.getAttribute('data-index')), ['2']);
});

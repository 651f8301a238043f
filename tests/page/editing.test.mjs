// Block-list editing: insert with loop labels, move, delete, field updates, selection,
// clipboard with fresh copies, and pointer drag and drop in a page DOM.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { toHost } from './load-page.mjs';
import { pageWithElements } from './page-elements.mjs';
import { blocks, setProgram } from './asm-tools.mjs';

// The page with its block list and one tab, whose dirty mark the edits set.
const { dom: page, el: { 'program-list': list } } = await pageWithElements({ 'program-list': 'div' });
const B = blocks(page);
page.tabs.push(page._tabCreate());
page.activeTabId = page.tabs[0].id;
// Whether each step marks the tab as changed (it starts each step clean).
const marks = (...steps) => steps.map((step) => { page.markTabClean(); step(); return page._getActiveTab().dirty; });
const cards = () => list.querySelectorAll('.asm-block[data-index]').length;

beforeEach(() => {
  setProgram(page, []);
  page.clearBlockSelection();
  page._copiedBlock = null;
});

const ids = () => toHost(page.program.map((b) => b.id));
const field = (name) => toHost(page.program.map((b) => b[name] ?? null));

test('inserted loops get the free labels; closing blocks take the nearest head above', () => {
  const inserts = [[0, B.make('LOOP')], [1, B.make('LOOP', { loopReg: 'Y' })], [2, B.make('NEXT')], [0, B.make('NEXT')],
    [9, B.make('LOOP', { loopLabel: 'for1' })], [9, B.make('FOR', { loopReg: 'Y', loopCount: '20' })], [9, B.make('ENDF')]];
  // each insert marks the tab and draws the list again
  const steps = inserts.map(([at, block]) => { list.textContent = ''; return [marks(() => page.insertBlock(at, block))[0], cards()]; });
  assert.deepEqual(steps, inserts.map((_, i) => [true, i + 1]));
  assert.deepEqual(field('mnemonic'), ['NEXT', 'LOOP', 'LOOP', 'NEXT', 'LOOP', 'FOR', 'ENDF']);
  assert.deepEqual(field('loopLabel').filter(Boolean), ['loop1', 'loop2', 'for1', 'for2']);
  assert.deepEqual([page.program[0].nextLabel, page.program[3].nextLabel, page.program[3].nextReg], ['', 'loop2', 'Y']);
  assert.deepEqual([page.program[6].nextLabel, page.program[6].nextReg, page.program[6].nextCount], ['for2', 'Y', '20']);
});

test('an inserted ENDW is linked to its WHILE', () => {
  const loop = page.createBlockForPaletteItem(page.findPaletteItem('WHILE_X'), {});
  page.insertBlock(0, loop);
  page.insertBlock(5, page.createBlockForPaletteItem(page.findPaletteItem('ENDW'), {}));
  assert.equal(page.program[1].whileEndLabel, loop.whileEndLabel);
});

test('move swaps neighbours without marking the tab; delete marks it', () => {
  setProgram(page, [B.ins('NOP'), B.ins('RTS'), B.ins('BRK')]);
  assert.deepEqual(marks(() => page.moveBlock(0, 1), () => page.moveBlock(2, 1), () => page.moveBlock(0, -1)), [false, false, false]);
  assert.deepEqual(field('mnemonic'), ['RTS', 'NOP', 'BRK']);
  assert.deepEqual(marks(() => page.deleteBlock(1), () => page.deleteBlock(7)), [true, false]);
  assert.deepEqual(field('mnemonic'), ['RTS', 'BRK']);
});

test('reordering by drop index', () => {
  const cases = [[0, 0, 'ABCD'], [0, 1, 'ABCD'], [0, 3, 'BCAD'], [3, 0, 'DABC'], [1, 4, 'ACDB'], [2, 3, 'ABCD']];
  for (const [from, drop, want] of cases) {
    setProgram(page, ['A', 'B', 'C', 'D'].map((n) => B.label(n)));
    page.reorderBlock(from, drop);
    assert.equal(field('labelName').join(''), want, `${from} -> ${drop}`);
  }
});

test('field updates of instructions: base and mode changes rewrite the operand', () => {
  setProgram(page, [B.raw('STA', 'absolute', 'D020'), B.raw('LDA', 'immediate', '1010', 'bin'), B.raw('LDA', 'immediate', '#5')]);
  const changed = marks(
    () => page.updateProgramBlock(0, 'base', 'bin'),
    () => page.updateProgramBlock(1, 'addressingMode', 'zeroPage'),
    () => page.updateProgramBlock(2, 'base', 'dec'),
  );
  assert.deepEqual([page.program[0].rawOperand, page.program[0].operand], ['1101000000100000', '%1101000000100000']);
  assert.deepEqual([page.program[1].base, page.program[1].rawOperand, page.program[1].operand], ['hex', 'A', '$0A']);
  assert.deepEqual([page.program[2].rawOperand, page.program[2].operand], ['5', '#5']);
  changed.push(...marks(() => page.updateProgramBlock(2, 'rawOperand', '300')));
  assert.equal(page.program[2].validationError, page.t('thisModeExpectsAValueBetween0And255'));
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
    [make('SET_BG'), 'colorValue', '10', { colorValue: '10', validationError: page.t('colorMustBe015') }],
    [make('BYTE', { rawOperand: '10,255', base: 'dec' }), 'base', 'hex', { rawOperand: '0A,FF', operand: '0A,FF', validationError: '' }],
    [make('WORD', { rawOperand: '1000,65535', base: 'dec' }), 'base', 'hex', { rawOperand: '3E8,FFFF', validationError: '' }],
    [make('CONST', { rawOperand: '0100' }), 'base', 'bin', { rawOperand: '0000000100000000', constValue: 256 }],
    [make('CONST', { rawOperand: '$20', base: 'dec' }), 'base', 'hex', { rawOperand: '0020', constValue: 32 }],
    [make('PRINT_HEX'), 'rawOperand', ' x ', { operand: 'x', printReg: 'X' }],
    [make('DEFINE'), 'rawOperand', ' A, 1B ', { defineSymbol: 'A, 1B', validationError: page.tf('invalidIdentifier', { name: '1B' }) }],
    [make('TEXT'), 'textX', '38', { textX: 38, validationError: page.t('textMacroWouldRunPastTheRightEdgeOfTheRo') }],
    [make('TEXT'), 'textY', '2.5', { textY: 0 }],
    [make('VAR'), 'varName', 'my var', { varName: 'my_var' }],
    [make('INCLUDE'), 'includeAddress', '$c0:00', { includeAddress: 'C000' }],
    [make('REGION'), 'regionName', 'my region!', { regionName: 'my region!', operand: 'my region!', rawOperand: 'my region!' }],
    [make('STRING'), 'stringAddress', '#1', { validationError: page.t('stringMacroNeedsAValidStartAddressForExa') }],
    [make('INCBIN'), 'incBinFileName', 'a.bin', { validationError: '' }],
  ];
  for (const [block, name, value, want] of cases) {
    setProgram(page, [block]);
    page.updateProgramBlock(0, name, value);
    const got = Object.fromEntries(Object.keys(want).map((k) => [k, page.program[0][k]]));
    assert.deepEqual(got, want, `${block.mnemonic}.${name} = ${JSON.stringify(value)}`);
  }
});

test('renaming a CONST renames exact operands only', () => {
  setProgram(page, [B.make('CONST', { constName: 'SPEED' }), B.raw('LDA', 'immediate', 'SPEED'), B.raw('LDA', 'immediate', 'SPEED+1'),
    B.make('SET_BORDER', { rawOperand: 'SPEED', colorValue: 'SPEED' })]);
  page.updateProgramBlock(0, 'constName', 'DELAY');
  assert.deepEqual(field('rawOperand').slice(1), ['DELAY', 'SPEED+1', 'DELAY']);
  assert.deepEqual([page.program[1].operand, page.program[3].colorValue, page.program[3].operand], ['#DELAY', 'DELAY', 'DELAY']);
});

test('macro names: INVOKE errors and the table follow the edits', () => {
  setProgram(page, [B.make('MACRO', { macroName: 'fx' }), B.make('ENDM'), B.make('INVOKE', { invokeMacroName: 'fx' })]);
  page.updateProgramBlock(2, 'invokeMacroName', 'nope');
  assert.equal(page.program[2].validationError, 'Macro not found: nope');
  page.updateProgramBlock(0, 'macroName', 'my fx');
  assert.deepEqual([page.program[0].rawOperand, Object.keys(page.userMacros)], ['my_fx', ['my_fx']]);
  page.updateProgramBlock(2, 'invokeMacroName', 'my_fx');
  assert.equal(page.program[2].validationError, '');
});

test('selection by pointer: plain, Ctrl and Shift', () => {
  setProgram(page, ['A', 'B', 'C', 'D'].map((n) => B.label(n)));
  const [a, b, c, d] = ids();
  const sel = () => [...page.selectedBlockIds];
  page._selectBlockFromPointer(c, { shiftKey: true });
  assert.deepEqual([sel(), page.selectionAnchorIndex], [[c], 2]);
  page._selectBlockFromPointer(a, { shiftKey: true });
  assert.deepEqual([sel(), page.selectionAnchorIndex, page.selectedBlockId], [[a, b, c], 2, a]);
  page._selectBlockFromPointer(d, { ctrlKey: true });
  page._selectBlockFromPointer(b, { metaKey: true });
  assert.deepEqual([sel(), page.selectionAnchorIndex], [[a, c, d], 1]);
  page._selectBlockFromPointer('unknown', {});
  assert.deepEqual(sel(), [a, c, d]);
  page.clearBlockSelection();
  assert.deepEqual([sel(), page.selectedBlockId, page.selectionAnchorIndex], [[], null, -1]);
});

test('copy and paste: regions get fresh names, copies keep the clipboard', () => {
  setProgram(page, [B.make('REGION', { regionName: 'intro', regionCollapsed: true, collapsed: true }),
    Object.assign(B.ins('NOP'), { _later: { kept: [1, 'x'] } }), B.make('ENDREGION'), B.ins('RTS')]);
  page._setBlockSelection([page.program[0].id], 0);
  const changed = marks(() => page._copySelectedBlocks(false));
  assert.equal(page._copiedBlock.length, 3);
  page._setBlockSelection([page.program[3].id], 3);
  changed.push(...marks(() => page._pasteCopiedBlocks(), () => page._pasteCopiedBlocks()));
  assert.deepEqual(changed, [false, true, true], 'a copy changes nothing, each paste does');
  assert.deepEqual(field('regionName').filter(Boolean), ['intro', 'copy of intro', 'copy of intro 2']);
  assert.deepEqual(field('mnemonic'), ['REGION', 'NOP', 'ENDREGION', 'RTS', 'REGION', 'NOP', 'ENDREGION', 'REGION', 'NOP', 'ENDREGION']);
  assert.equal(new Set(ids()).size, 10);
  assert.deepEqual(toHost(page.program[8]._later), { kept: [1, 'x'] }, 'fields of other versions travel with the copy');
  assert.deepEqual([page.program[7].regionCollapsed, page.program[7].collapsed], [false, false]);
  assert.deepEqual([[...page.selectedBlockIds], page.selectionAnchorIndex], [ids().slice(7), 7]);
});

test('a REGION that nothing closes is copied alone; a single block is the clipboard itself', () => {
  setProgram(page, [B.make('REGION'), B.ins('NOP')]);
  page._setBlockSelection([page.program[0].id], 0);
  page._copySelectedBlocks(false);
  assert.deepEqual(toHost(page._copiedBlock.map((b) => b.mnemonic)), ['REGION']);
  page._setBlockSelection([page.program[1].id], 1);
  page._copySelectedBlocks(false);
  assert.equal(page._copiedBlock.mnemonic, 'NOP');
});

test('cut removes the selection; nothing happens in the text modes', () => {
  setProgram(page, [B.ins('NOP'), B.ins('RTS'), B.ins('BRK')]);
  page._setBlockSelection([page.program[2].id, page.program[0].id], 0);
  page.expertMode = true;
  page._copySelectedBlocks(true);
  page.expertMode = false;
  assert.equal(page._copiedBlock, null);
  page._copySelectedBlocks(true);
  assert.deepEqual(toHost([page._copiedBlock.map((b) => b.mnemonic), field('mnemonic'), page.selectedBlockIds.size]), [['NOP', 'BRK'], ['RTS'], 0]);
  page._pasteCopiedBlocks();
  assert.deepEqual(field('mnemonic'), ['RTS', 'NOP', 'BRK']);
});

test('pasted and duplicated structures get labels of their own', () => {
  const loop = B.make('LOOP', { loopLabel: 'loop1' });
  const next = B.make('NEXT', { nextLabel: 'loop1' });
  const rif = page.createBlockForPaletteItem(page.findPaletteItem('IF_A'), {});
  setProgram(page, [loop, next, rif]);
  page._setBlockSelection([loop.id, next.id], 0);
  page._copySelectedBlocks(false);
  page._pasteCopiedBlocks();
  const [, , copyLoop, copyNext] = page.program;
  assert.notEqual(copyLoop.loopLabel, 'loop1');
  assert.equal(copyNext.nextLabel, copyLoop.loopLabel);
  page.clearBlockSelection();
  const copies = page._duplicateSelectedBlocks(4);
  assert.equal(page.program[5], copies[0]);
  assert.notEqual(copies[0].runtimeIfEndLabel, rif.runtimeIfEndLabel);
  assert.equal(copies[0].runtimeIfEndLabel, '_if_end_' + copies[0].id.replace(/-/g, '').slice(0, 8));
});

test('duplicate puts the copies one past the last selected block, a region past its end', () => {
  setProgram(page, ['A', 'B', 'C', 'D', 'E', 'F'].map((n) => B.label(n)));
  page._setBlockSelection([page.program[2].id, page.program[5].id], 2);
  page._duplicateSelectedBlocks(2);
  assert.deepEqual(field('labelName').join(''), 'ABCDEFCF');
  setProgram(page, [B.make('REGION', { regionName: 'r' }), B.ins('NOP'), B.make('ENDREGION'), B.ins('RTS')]);
  page._setBlockSelection([page.program[0].id], 0);
  page._duplicateSelectedBlocks(0);
  assert.deepEqual(field('mnemonic'), ['REGION', 'NOP', 'ENDREGION', 'REGION', 'NOP', 'ENDREGION', 'RTS']);
  assert.equal(page.program[3].regionName, 'copy of r');
});

// ---- in the page DOM ---------------------------------------------------------------------

// The page's own cards in the block list, laid out as jsdom does not: each card 40 pixels below
// the one before it.
function domPage() {
  const proto = page.HTMLElement.prototype;
  if (!proto.getBoundingClientRect.laidOut) {
    const none = proto.getBoundingClientRect;
    proto.getBoundingClientRect = Object.assign(function () {
      if (!this.matches('.asm-block[data-index]')) return none.call(this);
      const top = Number(this.getAttribute('data-index')) * 40;
      return { top, bottom: top + 40, height: 40, left: 0, right: 300, width: 300, x: 0, y: top };
    }, { laidOut: true });
  }
  page.setupMouseDnd();
  return { dom: page, doc: page.document, list, D: B };
}

function pointer(dom, target, type, x, y) {
  target.dispatchEvent(new dom.MouseEvent(type, { clientX: x, clientY: y, button: 0, bubbles: true }));
}

test('drag and drop: a short move is a click, a card dropped below itself stays, a palette block is inserted', async () => {
  const { dom, doc, list, D } = domPage();
  setProgram(dom, ['A', 'B', 'C'].map((n) => D.label(n)));
  dom.renderProgram();
  const names = () => dom.program.map((b) => b.labelName).join('');
  const card = () => list.children[0];
  dom.startMouseDnd({ button: 0, clientX: 10, clientY: 10, preventDefault() {} }, card(), { type: 'program', index: 0 }, 'LABEL');
  pointer(dom, card(), 'pointermove', 14, 14);
  assert.equal(doc.querySelector('.dnd-ghost'), null);
  pointer(dom, card(), 'pointerup', 14, 100);
  assert.equal(names(), 'ABC');

  dom.startMouseDnd({ button: 0, clientX: 10, clientY: 10, preventDefault() {} }, card(), { type: 'program', index: 0 }, 'LABEL');
  pointer(dom, list.children[1], 'pointermove', 10, 50);
  assert.equal(doc.querySelector('.dnd-ghost').textContent, 'LABEL');
  assert.deepEqual([doc.body.classList.contains('dnd-active'), card().classList.contains('dragging')], [true, true]);
  assert.equal(list.querySelector('.drop-after'), list.children[0]);
  pointer(dom, list.children[1], 'pointerup', 10, 50);
  assert.equal(names(), 'ABC');
  assert.equal(doc.querySelector('.dnd-ghost, .drop-after, .dragging'), null);

  dom.startMouseDnd({ button: 0, clientX: 10, clientY: 10, preventDefault() {} }, card(), { type: 'program', index: 0 }, 'LABEL');
  pointer(dom, list.children[2], 'pointermove', 10, 130);
  pointer(dom, list.children[2], 'pointerup', 10, 130);
  assert.equal(names(), 'BCA');

  const block = D.label('P');
  dom.startMouseDnd({ button: 0, clientX: 0, clientY: 0, preventDefault() {} }, doc.body, { type: 'palette', block }, 'LABEL');
  pointer(dom, list.children[0], 'pointermove', 10, 5);
  assert.ok(list.children[0].classList.contains('drop-before'));
  pointer(dom, list.children[0], 'pointerup', 10, 5);
  assert.equal(names(), 'PBCA');
  assert.notEqual(dom.program[0].id, block.id);

  dom.startMouseDnd({ button: 2, clientX: 0, clientY: 0, preventDefault() {} }, card(), { type: 'program', index: 0 }, 'X');
  assert.equal(dom.dragState, null);
});

test('folding updates the card in place without marking the tab', async () => {
  const { dom, list, D } = domPage();
  setProgram(dom, [D.ins('NOP'), D.make('REGION', { regionName: 'r' }), D.make('ENDREGION')]);
  dom.renderProgram();
  const card = list.children[0];
  const changed = marks(() => dom.toggleBlockCollapsed(0));
  assert.equal(list.children[0], card, 'the same card');
  const toggle = card.querySelector('.collapse-toggle');
  assert.deepEqual([list.children[0].getAttribute('data-collapsed'), toggle.textContent, toggle.getAttribute('aria-label')],
    [String(dom.program[0].collapsed), dom.program[0].collapsed ? '\u25B8' : '\u25BE', dom.program[0].collapsed ? 'Expand' : 'Collapse']);
  changed.push(...marks(() => dom.toggleRegionCollapsed(1)));
  assert.deepEqual([dom.program[1].regionCollapsed, dom.program[1].collapsed], [true, true]);
  changed.push(...marks(() => dom.expandAllBlocks()));
  assert.deepEqual(toHost(dom.program.map((b) => [b.collapsed, b.regionCollapsed ?? null])), [[false, null], [false, false], [false, null]]);
  assert.deepEqual(changed, [false, false, false]);
  dom._setBlockSelection([dom.program[2].id], 2);
  assert.deepEqual([...list.querySelectorAll('.asm-block--selected')].map((c) => c.getAttribute('data-index')), ['2']);
});

// Per-tab undo and redo: one step per turn of event handling, whole states, per-tab stacks.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { toHost } from '../support/host-values.mjs';
import { documentPage } from './document-page.mjs';
import { modelState, program } from '../../page/model/blocks.js';
import { parseExpertText } from '../../page/core/expert/reader.js';
import { editorModesState } from '../../page/documents/editor-modes.js';
import { _getActiveTab } from '../../page/documents/tab-list.js';
import { _tabActivate, _tabNew, markTabClean, markTabDirty } from '../../page/documents/tabs.js';
import { updateProgramBlock } from '../../page/model/editing.js';
import {
  _historyChangedState, _historyRedo, _historyResetCurrent, _historyResetCurrentLater, _historySyncCurrent, _historyUndo, documentsHistoryState,
} from '../../page/documents/history.js';
import { _expertSourceText } from '../../page/expert/folding.js';

const mnemonics = () => toHost(program.map((b) => b.mnemonic));

function buttons(doc) {
  return [doc.getElementById('undo-action').disabled, doc.getElementById('redo-action').disabled];
}

test('edits of one turn make one step, edits of separate turns one step each', async () => {
  const h = await documentPage();
  h.edit('NOP'); h.edit('INX'); h.edit('INY');
  await h.clock.advance(0);
  assert.equal(_getActiveTab().undoStack.length, 1);
  for (const m of ['TAX', 'TAY', 'RTS']) { h.edit(m); await h.clock.advance(0); }
  assert.equal(_getActiveTab().undoStack.length, 4);
});

test('undo and redo swap whole states and leave the tab dirty', async () => {
  const h = await documentPage();
  const { doc, clock } = h;
  _historyResetCurrent();
  assert.deepEqual(buttons(doc), [true, true]);
  h.edit('NOP');
  await clock.advance(0);
  h.edit('RTS');
  await clock.advance(0);
  assert.deepEqual(buttons(doc), [false, true]);
  markTabClean();
  _historyUndo();
  assert.deepEqual(mnemonics(), ['ORG', 'NOP']);
  assert.equal(_getActiveTab().dirty, true);
  assert.deepEqual(buttons(doc), [false, false]);
  _historyUndo();
  assert.deepEqual(mnemonics(), ['ORG']);
  await clock.advance(0);
  assert.deepEqual(buttons(doc), [true, false], 'applying a state records nothing');
  _historyRedo();
  _historyRedo();
  assert.deepEqual(mnemonics(), ['ORG', 'NOP', 'RTS']);
  _historyUndo();
  h.edit('BRK');
  await clock.advance(0);
  assert.equal(_getActiveTab().redoStack.length, 0, 'a new edit empties redo');
  assert.deepEqual(buttons(doc), [false, true]);
});

test('a change that changes nothing records nothing; a pending change is recorded before an undo', async () => {
  const h = await documentPage();
  const { clock } = h;
  markTabDirty();
  await clock.advance(0);
  assert.equal(_getActiveTab().undoStack.length, 0);
  h.edit('NOP');
  h.edit('RTS');
  _historyUndo();
  assert.deepEqual(mnemonics(), ['ORG'], 'the undo goes back over the change that was still pending');
  _historyRedo();
  assert.deepEqual(mnemonics(), ['ORG', 'NOP', 'RTS']);
});

test('each tab keeps its own stacks and the buttons follow the active tab', async () => {
  const h = await documentPage();
  const { doc, clock, tabId } = h;
  h.edit('NOP');
  await clock.advance(0);
  _tabNew();
  assert.deepEqual(buttons(doc), [true, true]);
  h.edit('RTS');
  await clock.advance(0);
  _historyUndo();
  assert.deepEqual(buttons(doc), [true, false]);
  _tabActivate(tabId(1));
  assert.deepEqual(buttons(doc), [false, true]);
  _historyUndo();
  assert.deepEqual(mnemonics(), ['ORG']);
  _tabActivate(tabId(2));
  _historyRedo();
  assert.deepEqual(mnemonics(), ['ORG', 'RTS']);
});

test('in expert mode typing is one step per line, each holding the whole text', async () => {
  const h = await documentPage();
  const { doc, clock } = h;
  const editor = doc.createElement('textarea');
  editor.id = 'expert-editor';
  doc.body.appendChild(editor);
  editorModesState.expertMode = true;
  _historySyncCurrent();
  for (const ch of 'lda #\nrts') {
    editor.value += ch;
    markTabDirty();
    await clock.advance(0);
  }
  const tab = _getActiveTab();
  assert.deepEqual(toHost(tab.undoStack), [{ mode: 'expert', text: '' }, { mode: 'expert', text: 'lda #' }]);
  _historyUndo();
  assert.equal(editor.value, 'lda #');
  assert.equal(_expertSourceText, 'lda #');
  _historyUndo();
  assert.equal(editor.value, '');
  _historyRedo();
  _historyRedo();
  assert.equal(editor.value, 'lda #\nrts');
});

test('undo gives back every block as it was written: its id, fields in their order and source line', async () => {
  const h = await documentPage();
  const { clock } = h;
  const read = parseExpertText('* = $0801\n\n\nstart:\n  nop ; wait\n\n  nop\n; end\n');
  const odd = [
    // the id not first, the source line not last, a nested field of the same name, no id at all
    { mnemonic: 'NOP', id: 'late-id', category: 'Vezerles', _srcLine: 9 },
    { id: 'early-line', _srcLine: 10, mnemonic: 'INX', category: 'Vezerles' },
    { id: 'nested', mnemonic: 'INY', category: 'Vezerles', note: { _srcLine: 11 } },
    { id: 'nested-last', mnemonic: 'INY', category: 'Vezerles', note: { _srcLine: 12 }, _srcLine: 12 },
    { mnemonic: 'TAX', category: 'Vezerles', _srcLine: 13 },
    { id: 'line-only', _srcLine: 14 },
  ];
  modelState.program = read.concat(odd);
  const written = program.map((b) => JSON.stringify(b));
  _historyResetCurrent();
  h.edit('RTS');
  await clock.advance(0);
  _historyUndo();
  assert.deepEqual(program.map((b) => JSON.stringify(b)), written);
  // the blank lines are told apart by their ids and lines, though their fields are alike; a
  // field of one, or a field added to it, tells it from the blank line before it
  const changes = [
    ['lines swapped', () => { program[1]._srcLine = 2; program[2]._srcLine = 1; }],
    ['a field changed', () => { program[2].description = 'gap'; }],
    ['a field added', () => { program[2].note = 'gap'; }],
    ['a field made an object', () => { program[2].description = {}; }],
    ['a field moved last', () => { const { base } = program[2]; delete program[2].base; program[2].base = base; }],
  ];
  for (const [name, change] of changes) {
    change();
    markTabDirty();
    await clock.advance(0);
    assert.equal(_getActiveTab().undoStack.length, 1, name);
    _historyUndo();
    assert.deepEqual(program.map((b) => JSON.stringify(b)), written, name);
  }
});

test('a block is written again when a field changes, whether the history wrote it before or undo gave it back', async () => {
  const h = await documentPage();
  const { clock } = h;
  const changes = [
    ['an operand', (b) => { b.rawOperand = '20'; }],
    ['a flag', (b) => { b.collapsed = !b.collapsed; }],
    ['a field emptied', (b) => { b.rawOperand = undefined; }],
    ['a field removed and another added', (b) => { const { rawOperand } = b; delete b.rawOperand; b.zzz = rawOperand; }],
    ['a value inside an object field', (b, blocks) => { blocks[blocks.length - 1].note.count += 1; }],
    ['the id', (b) => { b.id = 'other'; }],
  ];
  for (const [name, change] of changes) {
    modelState.program = parseExpertText('* = $0801\nstart:\n  lda #$10\n  sta $d020\n  lda #$10\n  rts\n');
    const at = program.findIndex((b) => b.mnemonic === 'LDA');
    program[program.length - 1].note = { count: 1 };
    _historyResetCurrent();
    const written = program.map((b) => JSON.stringify(b));
    for (const round of ['written by the history', 'given back by undo']) {
      change(program[at], program);
      markTabDirty();
      await clock.advance(0);
      assert.equal(_getActiveTab().undoStack.length, 1, `${name}, ${round}`);
      _historyUndo();
      assert.deepEqual(program.map((b) => JSON.stringify(b)), written, `${name}, ${round}`);
      _getActiveTab().redoStack = [];
    }
  }
});

test('a long program\'s starting point taken in pieces after it is shown: an edit or undo made before it is done does as with it taken at once', async () => {
  const source = Array.from({ length: 40 }, (_, i) => (i % 3 ? '  nop' : '') + '\n').join('');
  // what the user does right after the program is shown, before the page has taken a turn
  const cases = [
    ['a key, then a block changed in place', (h) => {
      h.doc.dispatchEvent(new h.doc.defaultView.KeyboardEvent('keydown', { key: 'x' }));
      program[4].mnemonic = 'INX';
      markTabDirty();
    }],
    ['a block added without a key', (h) => h.edit('RTS')],
    ['undo at once, then a block added', (h) => { _historyUndo(); h.edit('BRK'); }],
    ['a click, then the program cut short in place', (h) => {
      h.doc.body.dispatchEvent(new h.doc.defaultView.MouseEvent('mousedown', { bubbles: true }));
      program.length = 10;
      markTabDirty();
    }],
  ];
  const written = () => JSON.stringify(program);
  // the two runs read the text into blocks of their own ids
  const withoutIds = () => JSON.stringify(program.map(({ id, ...fields }) => fields));
  for (const [name, act] of cases) {
    const results = [];
    for (const reset of [_historyResetCurrent, _historyResetCurrentLater]) {
      const h = await documentPage();
      documentsHistoryState.HISTORY_TAKING_BLOCKS = 4;
      modelState.program = parseExpertText(source);
      const opened = written();
      reset();
      assert.equal(!!documentsHistoryState._historyTaking, reset === _historyResetCurrentLater, name);
      act(h);
      await h.clock.advance(0);
      const edited = written();
      const shown = withoutIds();
      _historyUndo();
      results.push({ undone: written() === opened, steps: _getActiveTab().undoStack.length, shown });
      _historyRedo();
      assert.equal(written(), edited, `${name}: redo`);
    }
    assert.deepEqual(results[1], results[0], name);
    assert.ok(results[0].undone, name);
  }
  documentsHistoryState.HISTORY_TAKING_BLOCKS = 5000;
});

test('a long program\'s starting point taken in pieces is the one taken at once', async () => {
  const h = await documentPage();
  documentsHistoryState.HISTORY_TAKING_BLOCKS = 4;
  modelState.program = parseExpertText(Array.from({ length: 40 }, (_, i) => (i % 5 ? '  nop' : '; note ' + i) + '\n').join(''));
  _historyResetCurrent();
  const atOnce = toHost(_getActiveTab().historyState);
  _historyResetCurrentLater();
  assert.equal(_getActiveTab().historyState, null);
  await h.clock.advance(0);
  assert.equal(documentsHistoryState._historyTaking, null);
  assert.deepEqual(toHost(_getActiveTab().historyState), atOnce);
  documentsHistoryState.HISTORY_TAKING_BLOCKS = 5000;
});

test('edits that tell the blocks they changed make the undo steps a look at every block makes', async () => {
  // each case: its turns, each [what it does, the indexes it tells (none: it does not tell)]
  const operand = (i, value) => [() => updateProgramBlock(i, 'rawOperand', value)];
  const told = (change, ...indexes) => [change, indexes];
  const cases = [
    ['an operand typed a key at a time', [operand(2, '1'), operand(2, '10'), operand(2, '100'), operand(2, '10')]],
    ['the same value again', [operand(2, '20'), operand(2, '20')]],
    ['a base changed, then the operand', [[() => updateProgramBlock(2, 'base', 'dec')], operand(2, '33')]],
    ['two operands in one turn, then two turns', [
      [() => { updateProgramBlock(2, 'rawOperand', '7'); updateProgramBlock(4, 'rawOperand', '9'); }], operand(4, '8'), operand(2, '6')]],
    ['an operand and a block added in one turn', [operand(2, '1'), [() => { updateProgramBlock(2, 'rawOperand', '2'); program.push({ ...program[5], id: 'added' }); markTabDirty(); }], operand(2, '3')]],
    ['an operand and another block changed untold in one turn', [[() => { updateProgramBlock(2, 'rawOperand', '5'); program[3].mnemonic = 'STY'; markTabDirty(); }], operand(2, '6')]],
    ['a field of a comment (it does not tell), then an operand', [[() => updateProgramBlock(0, 'rawOperand', 'note')], operand(2, '4')]],
    ['a block\'s id and source line told', [told(() => { program[2].id = 'other'; }, 2), told(() => { program[4]._srcLine = 40; }, 4), operand(4, '3')]],
    ['a block put in the place it tells', [told(() => { program[2] = { ...program[3] }; }, 2), operand(2, '1')]],
    ['the program replaced, then an operand', [operand(2, '1'), told(() => { modelState.program = program.map((b) => ({ ...b })); }, 2), operand(2, '2')]],
    ['an operand, undo, an operand', [operand(2, '1'), [() => _historyUndo()], operand(2, '9'), operand(2, '99')]],
  ];
  const source = JSON.stringify(parseExpertText('; start\n  lda #$10\n  ldx #$20\n  sta $d020\n  ldy #$30\n  rts\n'));
  for (const [name, turns] of cases) {
    const runs = [];
    for (const tell of [true, false]) {
      const h = await documentPage();
      modelState.program = JSON.parse(source);
      _historyResetCurrent();
      const tab = _getActiveTab();
      const opened = JSON.stringify(program);
      let fromTold = 0;
      for (const [change, indexes] of turns) {
        change();
        if (indexes) markTabDirty(tell ? indexes : undefined);
        // a look at every block: an edit of the turn that does not tell
        if (!tell) markTabDirty();
        if (_historyChangedState(tab)) fromTold++;
        await h.clock.advance(0);
      }
      const edited = JSON.stringify(program);
      const steps = toHost({ undo: tab.undoStack, redo: tab.redoStack, state: tab.historyState });
      const undone = [];
      while (tab.undoStack.length) { _historyUndo(); undone.push(JSON.stringify(program)); }
      while (tab.redoStack.length) _historyRedo();
      assert.equal(JSON.stringify(program), edited, `${name}: redone`);
      runs.push({ steps, undone, opened, fromTold });
    }
    assert.ok(runs[0].fromTold > 0, `${name}: a step made from the told blocks`);
    assert.equal(runs[1].fromTold, 0, name);
    assert.deepEqual({ ...runs[0], fromTold: 0 }, { ...runs[1], fromTold: 0 }, name);
  }
});

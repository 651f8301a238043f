// Per-tab undo and redo: one step per turn of event handling, whole states, per-tab stacks.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { toHost } from './load-page.mjs';
import { documentPage } from './document-page.mjs';

const mnemonics = (page) => toHost(page.program.map((b) => b.mnemonic));

function buttons(doc) {
  return [doc.getElementById('undo-action').disabled, doc.getElementById('redo-action').disabled];
}

test('edits of one turn make one step, edits of separate turns one step each', async () => {
  const h = await documentPage();
  h.edit('NOP'); h.edit('INX'); h.edit('INY');
  await h.clock.advance(0);
  assert.equal(h.page._getActiveTab().undoStack.length, 1);
  for (const m of ['TAX', 'TAY', 'RTS']) { h.edit(m); await h.clock.advance(0); }
  assert.equal(h.page._getActiveTab().undoStack.length, 4);
});

test('undo and redo swap whole states and leave the tab dirty', async () => {
  const h = await documentPage();
  const { page, doc, clock } = h;
  page._historyResetCurrent();
  assert.deepEqual(buttons(doc), [true, true]);
  h.edit('NOP');
  await clock.advance(0);
  h.edit('RTS');
  await clock.advance(0);
  assert.deepEqual(buttons(doc), [false, true]);
  page.markTabClean();
  page._historyUndo();
  assert.deepEqual(mnemonics(page), ['ORG', 'NOP']);
  assert.equal(page._getActiveTab().dirty, true);
  assert.deepEqual(buttons(doc), [false, false]);
  page._historyUndo();
  assert.deepEqual(mnemonics(page), ['ORG']);
  await clock.advance(0);
  assert.deepEqual(buttons(doc), [true, false], 'applying a state records nothing');
  page._historyRedo();
  page._historyRedo();
  assert.deepEqual(mnemonics(page), ['ORG', 'NOP', 'RTS']);
  page._historyUndo();
  h.edit('BRK');
  await clock.advance(0);
  assert.equal(page._getActiveTab().redoStack.length, 0, 'a new edit empties redo');
  assert.deepEqual(buttons(doc), [false, true]);
});

test('a change that changes nothing records nothing; a pending change is recorded before an undo', async () => {
  const h = await documentPage();
  const { page, clock } = h;
  page.markTabDirty();
  await clock.advance(0);
  assert.equal(page._getActiveTab().undoStack.length, 0);
  h.edit('NOP');
  h.edit('RTS');
  page._historyUndo();
  assert.deepEqual(mnemonics(page), ['ORG'], 'the undo goes back over the change that was still pending');
  page._historyRedo();
  assert.deepEqual(mnemonics(page), ['ORG', 'NOP', 'RTS']);
});

test('each tab keeps its own stacks and the buttons follow the active tab', async () => {
  const h = await documentPage();
  const { page, doc, clock } = h;
  h.edit('NOP');
  await clock.advance(0);
  page._tabNew();
  assert.deepEqual(buttons(doc), [true, true]);
  h.edit('RTS');
  await clock.advance(0);
  page._historyUndo();
  assert.deepEqual(buttons(doc), [true, false]);
  page._tabActivate(1);
  assert.deepEqual(buttons(doc), [false, true]);
  page._historyUndo();
  assert.deepEqual(mnemonics(page), ['ORG']);
  page._tabActivate(2);
  page._historyRedo();
  assert.deepEqual(mnemonics(page), ['ORG', 'RTS']);
});

test('in expert mode typing is one step per line, each holding the whole text', async () => {
  const h = await documentPage();
  const { page, doc, clock } = h;
  const editor = doc.createElement('textarea');
  editor.id = 'expert-editor';
  doc.body.appendChild(editor);
  page.expertMode = true;
  page._historySyncCurrent();
  for (const ch of 'lda #\nrts') {
    editor.value += ch;
    page.markTabDirty();
    await clock.advance(0);
  }
  const tab = page._getActiveTab();
  assert.deepEqual(toHost(tab.undoStack), [{ mode: 'expert', text: '' }, { mode: 'expert', text: 'lda #' }]);
  page._historyUndo();
  assert.equal(editor.value, 'lda #');
  assert.equal(page._expertSourceText, 'lda #');
  page._historyUndo();
  assert.equal(editor.value, '');
  page._historyRedo();
  page._historyRedo();
  assert.equal(editor.value, 'lda #\nrts');
});

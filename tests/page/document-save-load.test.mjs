// "Save program", "Save Program As" and "Load program" through a recording host.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { toHost } from '../support/host-values.mjs';
import { documentPage, historyPath } from './document-page.mjs';
import { settle } from './fake-clock.mjs';
import { bridgeState } from '../../page/bridge.js';
import { blockScale, program } from '../../page/model/blocks.js';
import { editorModesState } from '../../page/documents/editor-modes.js';
import { currentLanguage, languageState } from '../../page/documents/language.js';
import { _getActiveTab, tabs } from '../../page/documents/tab-list.js';
import { markTabDirty } from '../../page/documents/tabs.js';
import { _writeProjectSnapshotEntries } from '../../page/documents/snapshot-store.js';
import { _applyProjectPayload, loadProjectFromFile, saveProjectToFile } from '../../page/documents/save-load.js';
import { runMode } from '../../page/export/run.js';
import { d64ExportState } from '../../page/export/d64-dialog.js';
import { _qdCreateFileTab } from '../../page/quendel/files.js';

const DOC = { app: 'c64-brightloom', program: [{ mnemonic: 'RTS', addressingMode: 'implied', base: 'hex', rawOperand: '' }] };

function saveCalls(calls) {
  return calls.filter(([cmd]) => cmd === 'save_project').map(([, args]) => args.payload);
}

test('the target path and the suggested name of a save', async () => {
  // tab name, tab path, Save As, expected _filePath, expected _defaultName
  const cases = [
    ['demo.json', '/w/demo.json', false, '/w/demo.json', 'demo.json'],
    ['demo.json', '/w/demo.json', true, '', 'demo.json'],
    ['Untitled 2', null, false, '', 'Untitled 2.json'],
    ['demo.c64bl', '/w/demo.c64bl', false, '/w/demo.c64bl', 'demo.json'],
    ['DEMO.C64BL', null, false, '', 'DEMO.json'],
    // After assembly text was opened, Save asks for a document path instead of writing JSON over it.
    ['main.asm', '/w/main.asm', false, '', 'main.asm.json'],
    ['game.qd', '/w/game.qd', false, '', 'game.qd.json'],
  ];
  for (const [name, filePath, saveAs, target, suggested] of cases) {
    const { calls } = await documentPage({ answers: { save_project: () => ({ canceled: true }) } });
    Object.assign(_getActiveTab(), { name, filePath });
    await saveProjectToFile({ forceSaveAs: saveAs });
    const [payload] = saveCalls(calls);
    assert.equal(payload._filePath, target, name);
    assert.equal(payload._defaultName, suggested, name);
    assert.equal(payload.app, 'c64-brightloom');
  }
});

test('a written save: status, tab name and path, window title, clean mark, history moved', async () => {
  const written = '/w/demo.json';
  const { calls, files, status, edit } = await documentPage({
    answers: { save_project: () => ({ ok: true, filePath: written }) },
    files: { '/w/demo.snapshots.json': JSON.stringify([{ id: 'old', kind: 'manual', note: 'there', createdAt: '', payload: {} }]) },
  });
  edit();
  const tab = _getActiveTab();
  await _writeProjectSnapshotEntries(tab, [{ id: 'mine', kind: 'auto', note: '', createdAt: '', payload: {} }]);
  await saveProjectToFile();
  assert.equal(status(), 'Program saved: /w/demo.json');
  assert.equal(tab.name, 'demo.json');
  assert.equal(tab.filePath, written);
  assert.equal(tab.dirty, false);
  assert.deepEqual(calls.filter(([c]) => c === 'set_title').at(-1), ['set_title', { title: 'C64 Brightloom - demo.json' }]);
  assert.deepEqual(JSON.parse(files.get('/w/demo.snapshots.json')).map((e) => e.id), ['mine', 'old'],
    'the untitled history comes first in the document\'s history file');
});

test('a dismissed or failed save leaves the tab as it was', async () => {
  for (const [answer, shown] of [[{ canceled: true }, ''], [{ ok: false, error: 'Permission denied (os error 13)' }, 'Permission denied (os error 13)'],
    [{ ok: false }, 'Saving the program failed.']]) {
    const { status, edit } = await documentPage({ answers: { save_project: () => answer } });
    edit();
    await saveProjectToFile();
    assert.equal(status(), shown);
    assert.equal(_getActiveTab().dirty, true);
    assert.equal(_getActiveTab().filePath, null);
  }
});

test('Quendel mode hands the save over; without the bridge method the save fails visibly', async () => {
  const { calls, doc } = await documentPage({ answers: { save_qd_file: (a) => ({ ok: true, filePath: a.path }) } });
  const editor = doc.createElement('textarea');
  editor.id = 'qd-editor';
  doc.body.appendChild(editor);
  _qdCreateFileTab('/w/game.qd', 'print 1\n');
  editor.value = 'print 2\n';
  await saveProjectToFile();
  await settle();
  assert.deepEqual(calls.filter(([c]) => c === 'save_qd_file'), [['save_qd_file', { path: '/w/game.qd', content: 'print 2\n' }]]);
  assert.equal(saveCalls(calls).length, 0);
  assert.equal(_getActiveTab().qdText, 'print 2\n');

  const bare = await documentPage();
  bridgeState.electronAPI = undefined;
  await saveProjectToFile();
  assert.equal(bare.status(), 'Saving the program failed.');
  assert.equal(await loadProjectFromFile(), undefined);
  assert.equal(bare.status(), 'Loading the program failed.');
});

test('a load over a dirty tab opens a tab of its own: clean, no undo, title and view choices; the dirty tab keeps its work', async () => {
  const project = { ...DOC, ui: { numberBase: 'bin', zoom: 3, runMode: 'tape', language: 'de', outputMode: 'monitor' }, d64: { diskName: 'D', extras: [{ name: 'a', sourcePath: 'a.bin' }] } };
  const { calls, doc, status, edit, clock } = await documentPage({ answers: { load_project: () => ({ ok: true, filePath: '/w/sub/demo.json', project }) } });
  edit();
  await clock.advance(0);
  const worked = _getActiveTab();
  assert.equal(doc.getElementById('undo-action').disabled, false);
  assert.equal(await loadProjectFromFile(), true);
  const tab = _getActiveTab();
  assert.notEqual(tab, worked);
  assert.deepEqual(tabs.map((t) => t.id), [worked.id, tab.id]);
  assert.equal(worked.dirty, true);
  assert.deepEqual(toHost(worked.program.map((b) => b.mnemonic)), ['ORG', 'NOP']);
  assert.equal(worked.undoStack.length, 1);
  assert.equal(status(), 'Program loaded: /w/sub/demo.json');
  assert.deepEqual(toHost(program.map((b) => b.mnemonic)), ['ORG', 'RTS']);
  assert.deepEqual(toHost(tab.program.map((b) => b.mnemonic)), ['ORG', 'RTS']);
  assert.equal(tab.dirty, false);
  assert.equal(tab.name, 'demo.json');
  assert.equal(doc.getElementById('undo-action').disabled, true);
  assert.equal(doc.querySelector('.tab-item--active .tab-dirty-dot'), null);
  assert.deepEqual(calls.filter(([c]) => c === 'set_title').at(-1), ['set_title', { title: 'C64 Brightloom - demo.json' }]);
  assert.equal(doc.querySelector('input[name="number-base"]:checked').value, 'bin');
  assert.equal(doc.querySelector('.view-mode-tab.active').getAttribute('data-mode'), 'monitor');
  assert.equal(blockScale, 1.25);
  assert.equal(runMode, 'prg', 'a run mode outside the four stays unapplied');
  assert.equal(currentLanguage, 'en');
  assert.deepEqual(toHost(d64ExportState._pendingExtras), [{ name: 'a', sourcePath: 'a.bin' }]);
  assert.equal(d64ExportState._pendingExtrasBaseDir, '/w/sub');
  assert.equal(d64ExportState.progName, '');
  // The dirty tab's work goes on to its automatic snapshot; the loaded tab has none.
  await clock.advance(5000);
  const snapshots = calls.filter(([c]) => c === 'save_text_file').map(([, a]) => a.path);
  assert.deepEqual(snapshots, [historyPath('', worked.snapshotId)]);
});

test('a load into a clean tab replaces it', async () => {
  const { status } = await documentPage({ answers: { load_project: () => ({ ok: true, filePath: '/w/demo.json', project: DOC }) } });
  const start = _getActiveTab();
  assert.equal(await loadProjectFromFile(), true);
  assert.equal(status(), 'Program loaded: /w/demo.json');
  assert.deepEqual(tabs, [start]);
  assert.equal(start.name, 'demo.json');
});

test('the failures of a load change nothing', async () => {
  const cases = [
    [{ canceled: true }, undefined, ''],
    [{ ok: false, error: 'Not a valid C64 Brightloom project.' }, undefined, 'Not a valid C64 Brightloom project.'],
    [{ ok: false }, undefined, 'Loading the program failed.'],
    [{ ok: true, filePath: '/w/x.json', project: { app: 'other', program: [] } }, undefined, 'This file is not a valid brightloom project.'],
    // a file the host read but could not take is named, without the JSON reader's own text
    [{ ok: false, error: '[json.exception.parse_error.101] parse error at line 1, column 1', filePath: '/w/notes.txt', notDocument: true },
      undefined, '"notes.txt" is not a C64 Brightloom program.'],
    [{ ok: false, error: 'Not a valid C64 Brightloom project.', filePath: '/w/other.json', notDocument: true },
      undefined, '"other.json" is not a C64 Brightloom program.'],
    [{ ok: false, error: 'Permission denied (os error 13)', filePath: '/w/locked.json', notDocument: false },
      undefined, '"locked.json" could not be read: Permission denied (os error 13)'],
  ];
  for (const [answer, result, shown] of cases) {
    const { status } = await documentPage({ answers: { load_project: () => answer } });
    const before = toHost(program);
    assert.equal(await loadProjectFromFile(), result);
    assert.equal(status(), shown);
    assert.deepEqual(toHost(program), before);
  }
  const { status } = await documentPage({ answers: { load_project: () => ({ ok: false, error: 'x', filePath: '/w/a.txt', notDocument: true }) } });
  languageState.currentLanguage = 'de';
  await loadProjectFromFile();
  assert.equal(status(), '„a.txt“ ist kein C64-Brightloom-Programm.', 'in the user\'s language');
  languageState.currentLanguage = 'en';
  await documentPage();
  assert.equal(await _applyProjectPayload({ app: 'c64-brightloom', program: {} }), false);
});

test('a document\'s expert text: kept in the record in block mode, put into the editor in expert mode', async () => {
  const { doc } = await documentPage();
  await _applyProjectPayload({ ...DOC, expertText: 'rts\n' });
  assert.equal(_getActiveTab().expertText, 'rts\n');
  assert.deepEqual(toHost(program.map((b) => b.mnemonic)), ['ORG', 'RTS']);

  const editor = doc.createElement('textarea');
  editor.id = 'expert-editor';
  doc.body.appendChild(editor);
  editorModesState.expertMode = true;
  let dirtied = 0;
  editor.addEventListener('input', () => { markTabDirty(); dirtied++; });
  await _applyProjectPayload({ ...DOC, expertText: '  lda #1\n' });
  assert.equal(editor.value, '  lda #1\n');
  assert.equal(dirtied, 1, 'the editor\'s input processing ran');
  assert.equal(_getActiveTab().dirty, false, 'and the tab stays clean');
});

test('a tab name or path with markup reaches the tab bar as text', async () => {
  const { doc } = await documentPage({ answers: { load_project: () => ({ ok: true, filePath: '/w/<img src=x onerror=alert(1)>.json', project: DOC }) } });
  await loadProjectFromFile();
  await settle();
  assert.equal(doc.querySelector('.tab-name').textContent, '<img src=x onerror=alert(1)>.json');
  assert.equal(doc.querySelector('.tab-name img'), null);
});

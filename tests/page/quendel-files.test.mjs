// Quendel source files in tabs: New, Open (once per file), Save and Save As, on the page's own
// markup with a recording host; checked in the tabs, the editor, the status bar and the build output.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { toHost } from '../support/host-values.mjs';
import { freshPage } from './page-markup.mjs';
import { bridgeState } from '../../page/bridge.js';
import { modelState, program } from '../../page/model/blocks.js';
import { tabs, activeTabId } from '../../page/documents/tab-list.js';
import { _tabActivate, _tabAddBlank } from '../../page/documents/tabs.js';
import { loadProjectFromFile } from '../../page/documents/save-load.js';
import { editorModesState } from '../../page/documents/editor-modes.js';
import { _qdCreateFileTab, _qdNew, _qdOpen, _qdSave } from '../../page/quendel/files.js';
import { _qdFilePath, _qdSetStatus, quendelSharedState } from '../../page/quendel/panel-state.js';
import { _qdProjectData, quendelProjectState } from '../../page/quendel/project.js';
import { _qdSetBuildOutput } from '../../page/quendel/views.js';
import { QD_DEFAULT_TEXT, setQuendelMode } from '../../page/quendel/panel.js';

function startPage(host = {}) {
  const doc = freshPage();
  quendelSharedState._qdFilePath = '';
  quendelProjectState._qdProjectData = null;
  bridgeState.electronAPI = host;
  editorModesState.quendelMode = false;
  modelState.qdWorkingFolder = '/home/u/qd';
  _tabAddBlank();
  const statusEl = doc.getElementById('qd-status');
  const outputEl = doc.getElementById('qd-build-output');
  return {
    doc,
    editor: doc.getElementById('qd-editor'),
    /** The status bar as the user sees it: [text, shown as an error]. */
    status: () => [statusEl.textContent, statusEl.classList.contains('qd-status--error')],
    output: () => [outputEl.textContent, outputEl.classList.contains('qd-build-output--error')],
    modeOn: () => doc.body.classList.contains('qd-mode') && !doc.getElementById('qd-panel').hidden,
  };
}

test('an opened file gets a Quendel tab of its own; opening it again activates that tab', async () => {
  const { doc, editor, modeOn } = startPage();
  assert.equal(modeOn(), false);
  const tab = _qdCreateFileTab('C:\\games\\space.qd', 'print 1\n');
  assert.equal(tabs.length, 2);
  assert.equal(activeTabId, tab.id);
  assert.deepEqual(
    toHost({ name: tab.name, editorMode: tab.editorMode, qdText: tab.qdText, qdFilePath: tab.qdFilePath, filePath: tab.filePath }),
    { name: 'space.qd', editorMode: 'qd', qdText: 'print 1\n', qdFilePath: 'C:\\games\\space.qd', filePath: 'C:\\games\\space.qd' });
  assert.equal(tab.program.length, 1);
  assert.equal(program[0].id !== undefined, true);
  assert.equal(editor.value, 'print 1\n');
  assert.equal(_qdFilePath, 'C:\\games\\space.qd');
  assert.equal(modeOn(), true);
  assert.match(doc.title, / - space\.qd$/);

  // Unsaved edits stay: the text just read from disk is not used for the open tab.
  editor.value = 'print 2\n';
  _qdCreateFileTab('/other.qd', '');
  assert.equal(_qdCreateFileTab('C:/games/space.qd', 'from disk'), tab);
  assert.equal(tabs.length, 3);
  assert.equal(editor.value, 'print 2\n');
  assert.equal(_qdCreateFileTab('', 'x').name, 'program.qd');
});

test('Open reports failures in the status bar and adds to a new project on request', async () => {
  // [what the file dialog answers, status bar after the Open]
  const cases = [
    [{ canceled: true }, ['Ready', false]],
    [{ ok: false, error: 'stream did not contain valid UTF-8' }, ['stream did not contain valid UTF-8', true]],
    [new Error('invalid args'), ['invalid args', true]],
    [{ ok: false }, ['Open failed', true]],
  ];
  const answers = cases.map(([answer]) => answer).concat({ ok: true, filePath: '/home/u/qd/a.qd', content: 'cls\n' });
  const asked = [];
  const { doc, editor, status } = startPage({
    chooseQdFile: async (folder) => { asked.push(folder); const a = answers.shift(); if (a instanceof Error) throw a; return a; },
  });
  for (const [answer, shown] of cases) {
    await _qdOpen(false);
    assert.deepEqual(status(), shown, JSON.stringify(answer) || String(answer));
  }
  assert.equal(tabs.length, 1);
  await _qdOpen(true);
  assert.deepEqual(status(), ['Loaded', false]);
  assert.deepEqual(asked, Array(5).fill('/home/u/qd'));
  assert.equal(tabs.length, 2);
  assert.equal(editor.value, 'cls\n');
  assert.deepEqual(toHost(_qdProjectData), {
    name: 'New Quendel project', files: [{ type: 'file', name: 'a.qd', path: '/home/u/qd/a.qd' }], startupFile: null, _projPath: null });
  const projectView = doc.getElementById('qd-project-files');
  assert.deepEqual([...projectView.querySelectorAll('.expert-project-name')].map((el) => el.textContent),
    ['New Quendel project', 'a.qd']);
});

test('Save writes the known path, Save As asks, and a failure leaves the tab dirty', async () => {
  const answers = [
    { ok: true, filePath: '/src/a.qd' },
    { ok: true, filePath: '/src/b.qd' },
    { canceled: true },
    { ok: false, error: 'No such file or directory (os error 2)' },
  ];
  const calls = [];
  const { editor, status } = startPage({ saveQdFile: async (path, content) => { calls.push([path, content]); return answers.shift(); } });
  const tab = _qdCreateFileTab('/src/a.qd', 'print 1\n');
  editor.value = 'print 2\n';
  tab.dirty = true;
  assert.equal(await _qdSave(), true);
  assert.deepEqual(toHost({ qdText: tab.qdText, dirty: tab.dirty }), { qdText: 'print 2\n', dirty: false });
  assert.deepEqual(status(), ['Saved ✓', false]);
  editorModesState.quendelMode = true;
  _qdSetStatus('', false);
  assert.equal(await _qdSave(true), true);
  assert.deepEqual(toHost({ name: tab.name, filePath: tab.filePath, qdFilePath: tab.qdFilePath }),
    { name: 'b.qd', filePath: '/src/b.qd', qdFilePath: '/src/b.qd' });
  assert.deepEqual(status(), ['Saved ✓', false]);
  tab.dirty = true;
  _qdSetStatus('', false);
  assert.equal(await _qdSave(true), false);
  assert.deepEqual(status(), ['', false]);
  assert.equal(await _qdSave(), false);
  assert.deepEqual(status(), ['No such file or directory (os error 2)', true]);
  assert.equal(tab.dirty, true);
  assert.deepEqual(calls, [['/src/a.qd', 'print 2\n'], ['', 'print 2\n'], ['', 'print 2\n'], ['/src/b.qd', 'print 2\n']]);
});

test('New opens a Quendel tab holding the starter text, with a ready build output', async () => {
  const { editor, status, output } = startPage();
  setQuendelMode(true);
  editor.value = 'old';
  _qdSetBuildOutput('line 1: the old tab\'s error', true);
  _qdNew();
  assert.equal(tabs.length, 2);
  assert.deepEqual([editor.value, tabs[1].dirty], [QD_DEFAULT_TEXT, false]);
  assert.deepEqual(output(), ['Ready.', false]);
  assert.deepEqual(status(), ['New Quendel source', false]);
});

test('Quendel text typed in a tab holding a program document never takes the document\'s path', async () => {
  const saved = [];
  const { editor } = startPage({
    loadProject: async () => ({ ok: true, filePath: '/w/game.json', project: { app: 'c64-brightloom', program: [] } }),
    saveQdFile: async (path, content) => { saved.push([path, content]); return { ok: true, filePath: '/w/game.qd' }; },
  });
  assert.equal(await loadProjectFromFile(), true);
  const documentTab = tabs[0];
  setQuendelMode(true);
  editor.value = 'print 1\n';
  // away to a tab of its own and back: the document's path is no Quendel file
  _qdNew();
  _tabActivate(documentTab.id);
  assert.equal(editor.value, 'print 1\n');
  assert.equal(_qdFilePath, '');
  assert.equal(await _qdSave(), true);
  assert.deepEqual(saved, [['', 'print 1\n']], 'Save asks for a path');
  assert.deepEqual(toHost({ name: documentTab.name, filePath: documentTab.filePath, qdFilePath: documentTab.qdFilePath }),
    { name: 'game.json', filePath: '/w/game.json', qdFilePath: '/w/game.qd' });
});

// Quendel source files in tabs: New, Open (once per file), Save and Save As, with the page's own
// tab functions and a recording host.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage, toHost } from './load-page.mjs';

async function startPage(host = {}) {
  const page = await loadPage({ dom: true });
  const doc = page.document;
  const editor = doc.createElement('textarea');
  editor.id = 'qd-editor';
  doc.body.appendChild(editor);
  const log = [];
  page.electronAPI = host;
  page._qdSetStatus = (text, error) => log.push(['status', text, !!error]);
  page._qdSetBuildOutput = (text) => log.push(['output', text]);
  page.setQuendelMode = (on) => { log.push(['mode', on]); page.quendelMode = on; };
  page.quendelMode = false;
  page.qdWorkingFolder = '/home/u/qd';
  page._tabAddBlank();
  return { page, editor, log };
}

test('an opened file gets a Quendel tab of its own; opening it again activates that tab', async () => {
  const { page, editor, log } = await startPage();
  const tab = page._qdCreateFileTab('C:\\games\\space.qd', 'print 1\n');
  assert.equal(page.tabs.length, 2);
  assert.equal(page.activeTabId, tab.id);
  assert.deepEqual(
    toHost({ name: tab.name, editorMode: tab.editorMode, qdText: tab.qdText, qdFilePath: tab.qdFilePath, filePath: tab.filePath }),
    { name: 'space.qd', editorMode: 'qd', qdText: 'print 1\n', qdFilePath: 'C:\\games\\space.qd', filePath: 'C:\\games\\space.qd' });
  assert.equal(tab.program.length, 1);
  assert.equal(page.program[0].id !== undefined, true);
  assert.equal(editor.value, 'print 1\n');
  assert.equal(page._qdFilePath, 'C:\\games\\space.qd');
  assert.deepEqual(log.filter((e) => e[0] === 'mode'), [['mode', true]]);
  assert.match(page.document.title, / - space\.qd$/);

  // Unsaved edits stay: the text just read from disk is not used for the open tab.
  editor.value = 'print 2\n';
  page._qdCreateFileTab('/other.qd', '');
  assert.equal(page._qdCreateFileTab('C:/games/space.qd', 'from disk'), tab);
  assert.equal(page.tabs.length, 3);
  assert.equal(editor.value, 'print 2\n');
  assert.equal(page._qdCreateFileTab('', 'x').name, 'program.qd');
});

test('Open reports failures in the status bar and adds to a new project on request', async () => {
  const answers = [
    { canceled: true },
    { ok: false, error: 'stream did not contain valid UTF-8' },
    new Error('invalid args'),
    { ok: false },
    { ok: true, filePath: '/home/u/qd/a.qd', content: 'cls\n' },
  ];
  const asked = [];
  const { page, log } = await startPage({
    chooseQdFile: async (folder) => { asked.push(folder); const a = answers.shift(); if (a instanceof Error) throw a; return a; },
  });
  const added = [];
  page._qdAddProjectFile = (path) => added.push(path);
  for (let i = 0; i < 4; i++) await page._qdOpen(false);
  await page._qdOpen(true);
  assert.deepEqual(asked, Array(5).fill('/home/u/qd'));
  assert.deepEqual(log.filter((e) => e[0] === 'status'), [
    ['status', 'stream did not contain valid UTF-8', true],
    ['status', 'invalid args', true],
    ['status', 'Open failed', true],
    ['status', 'Loaded', false],
  ]);
  assert.equal(page.tabs.length, 2);
  assert.deepEqual(toHost(page._qdProjectData), { name: 'New Quendel project', files: [], startupFile: null, _projPath: null });
  assert.deepEqual(added, ['/home/u/qd/a.qd']);
});

test('Save writes the known path, Save As asks, and a failure leaves the tab dirty', async () => {
  const answers = [
    { ok: true, filePath: '/src/a.qd' },
    { ok: true, filePath: '/src/b.qd' },
    { canceled: true },
    { ok: false, error: 'No such file or directory (os error 2)' },
  ];
  const calls = [];
  const { page, editor, log } = await startPage({ saveQdFile: async (path, content) => { calls.push([path, content]); return answers.shift(); } });
  const tab = page._qdCreateFileTab('/src/a.qd', 'print 1\n');
  editor.value = 'print 2\n';
  tab.dirty = true;
  assert.equal(await page._qdSave(), true);
  assert.deepEqual(toHost({ qdText: tab.qdText, dirty: tab.dirty }), { qdText: 'print 2\n', dirty: false });
  page.quendelMode = true;
  assert.equal(await page._qdSave(true), true);
  assert.deepEqual(toHost({ name: tab.name, filePath: tab.filePath, qdFilePath: tab.qdFilePath }),
    { name: 'b.qd', filePath: '/src/b.qd', qdFilePath: '/src/b.qd' });
  tab.dirty = true;
  assert.equal(await page._qdSave(true), false);
  assert.equal(await page._qdSave(), false);
  assert.equal(tab.dirty, true);
  assert.deepEqual(calls, [['/src/a.qd', 'print 2\n'], ['', 'print 2\n'], ['', 'print 2\n'], ['/src/b.qd', 'print 2\n']]);
  assert.deepEqual(log.filter((e) => e[0] === 'status'), [
    ['status', 'Saved ✓', false], ['status', 'Saved ✓', false], ['status', 'No such file or directory (os error 2)', true]]);
});

test('New opens a Quendel tab holding the starter text, with a ready build output', async () => {
  const { page, editor, log } = await startPage();
  page.quendelMode = true;
  editor.value = 'old';
  page._qdNew();
  assert.equal(page.tabs.length, 2);
  assert.deepEqual([editor.value, page.tabs[1].dirty], [page.QD_DEFAULT_TEXT, false]);
  assert.deepEqual(log.filter((e) => e[0] !== 'mode'), [['output', 'Ready.'], ['status', 'New Quendel source', false]]);
});

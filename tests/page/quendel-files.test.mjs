// Quendel source files in tabs: New, Open (once per file), Save and Save As, on the page's own
// markup with a recording host; checked in the tabs, the editor, the status bar and the build output.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage, toHost } from './load-page.mjs';

async function startPage(host = {}) {
  const page = await loadPage({ dom: true, markup: true });
  const doc = page.document;
  page.electronAPI = host;
  page.quendelMode = false;
  page.qdWorkingFolder = '/home/u/qd';
  page._tabAddBlank();
  const statusEl = doc.getElementById('qd-status');
  const outputEl = doc.getElementById('qd-build-output');
  return {
    page,
    editor: doc.getElementById('qd-editor'),
    /** The status bar as the user sees it: [text, shown as an error]. */
    status: () => [statusEl.textContent, statusEl.classList.contains('qd-status--error')],
    output: () => [outputEl.textContent, outputEl.classList.contains('qd-build-output--error')],
    modeOn: () => doc.body.classList.contains('qd-mode') && !doc.getElementById('qd-panel').hidden,
  };
}

test('an opened file gets a Quendel tab of its own; opening it again activates that tab', async () => {
  const { page, editor, modeOn } = await startPage();
  assert.equal(modeOn(), false);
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
  assert.equal(modeOn(), true);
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
  // [what the file dialog answers, status bar after the Open]
  const cases = [
    [{ canceled: true }, ['Ready', false]],
    [{ ok: false, error: 'stream did not contain valid UTF-8' }, ['stream did not contain valid UTF-8', true]],
    [new Error('invalid args'), ['invalid args', true]],
    [{ ok: false }, ['Open failed', true]],
  ];
  const answers = cases.map(([answer]) => answer).concat({ ok: true, filePath: '/home/u/qd/a.qd', content: 'cls\n' });
  const asked = [];
  const { page, editor, status } = await startPage({
    chooseQdFile: async (folder) => { asked.push(folder); const a = answers.shift(); if (a instanceof Error) throw a; return a; },
  });
  for (const [answer, shown] of cases) {
    await page._qdOpen(false);
    assert.deepEqual(status(), shown, JSON.stringify(answer) || String(answer));
  }
  assert.equal(page.tabs.length, 1);
  await page._qdOpen(true);
  assert.deepEqual(status(), ['Loaded', false]);
  assert.deepEqual(asked, Array(5).fill('/home/u/qd'));
  assert.equal(page.tabs.length, 2);
  assert.equal(editor.value, 'cls\n');
  assert.deepEqual(toHost(page._qdProjectData), {
    name: 'New Quendel project', files: [{ type: 'file', name: 'a.qd', path: '/home/u/qd/a.qd' }], startupFile: null, _projPath: null });
  const projectView = page.document.getElementById('qd-project-files');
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
  const { page, editor, status } = await startPage({ saveQdFile: async (path, content) => { calls.push([path, content]); return answers.shift(); } });
  const tab = page._qdCreateFileTab('/src/a.qd', 'print 1\n');
  editor.value = 'print 2\n';
  tab.dirty = true;
  assert.equal(await page._qdSave(), true);
  assert.deepEqual(toHost({ qdText: tab.qdText, dirty: tab.dirty }), { qdText: 'print 2\n', dirty: false });
  assert.deepEqual(status(), ['Saved ✓', false]);
  page.quendelMode = true;
  page._qdSetStatus('', false);
  assert.equal(await page._qdSave(true), true);
  assert.deepEqual(toHost({ name: tab.name, filePath: tab.filePath, qdFilePath: tab.qdFilePath }),
    { name: 'b.qd', filePath: '/src/b.qd', qdFilePath: '/src/b.qd' });
  assert.deepEqual(status(), ['Saved ✓', false]);
  tab.dirty = true;
  page._qdSetStatus('', false);
  assert.equal(await page._qdSave(true), false);
  assert.deepEqual(status(), ['', false]);
  assert.equal(await page._qdSave(), false);
  assert.deepEqual(status(), ['No such file or directory (os error 2)', true]);
  assert.equal(tab.dirty, true);
  assert.deepEqual(calls, [['/src/a.qd', 'print 2\n'], ['', 'print 2\n'], ['', 'print 2\n'], ['/src/b.qd', 'print 2\n']]);
});

test('New opens a Quendel tab holding the starter text, with a ready build output', async () => {
  const { page, editor, status, output } = await startPage();
  page.setQuendelMode(true);
  editor.value = 'old';
  page._qdSetBuildOutput('line 1: the old tab\'s error', true);
  page._qdNew();
  assert.equal(page.tabs.length, 2);
  assert.deepEqual([editor.value, page.tabs[1].dirty], [page.QD_DEFAULT_TEXT, false]);
  assert.deepEqual(output(), ['Ready.', false]);
  assert.deepEqual(status(), ['New Quendel source', false]);
});

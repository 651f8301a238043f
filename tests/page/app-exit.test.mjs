// Leaving with unsaved work: the host's question answers "close" or "asking", and the page's
// save / discard / cancel choice decides whether it asks the host to quit again.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage } from './load-page.mjs';

async function startedPage(answers = {}) {
  const calls = [];
  const shell = {
    invoke: async (cmd, args) => {
      calls.push(cmd);
      const value = typeof answers[cmd] === 'function' ? answers[cmd](args) : answers[cmd] ?? null;
      return JSON.stringify({ ok: true, value });
    },
  };
  const page = await loadPage({ dom: true, markup: true, globals: { __brightloomShell: shell } });
  page.setupTabBarScrolling();
  page.initPalette();
  return { page, $: (id) => page.document.getElementById(id), calls };
}

const flush = () => new Promise((r) => setTimeout(r, 20));

test('nothing unsaved: the host may close at once; Menu -> Exit asks the host to quit', async () => {
  const { page, $, calls } = await startedPage();
  assert.equal(page.handleWindowCloseRequest(), 'close');
  $('exit-app').click();
  await flush();
  assert.ok(calls.includes('quit_app'));
  page.close();
});

test('an unsaved tab: the page asks once; cancel keeps the window, discard quits and then answers "close"', async () => {
  const { page, $, calls } = await startedPage();
  page.markTabDirty();
  assert.equal(page.handleWindowCloseRequest(), 'asking');
  assert.equal($('exit-confirm-dialog').open, true);
  assert.match($('exit-confirm-text').textContent, /Untitled 1/);
  assert.equal(page.handleWindowCloseRequest(), 'asking', 'a second request opens nothing new');
  $('exit-confirm-cancel').click();
  await flush();
  assert.equal($('exit-confirm-dialog').open, false);
  assert.ok(!calls.includes('quit_app'));
  assert.equal(page.handleWindowCloseRequest(), 'asking', 'still unsaved: asks again');
  $('exit-confirm-discard').click();
  await flush();
  assert.ok(calls.includes('quit_app'));
  assert.equal(page.handleWindowCloseRequest(), 'close');
  page.close();
});

test('save: a cancelled save dialog keeps the window, a save that went through quits', async () => {
  let answer = { canceled: true };
  const { page, $, calls } = await startedPage({ save_project: () => answer, get_project_snapshot_path: () => ({ ok: false }) });
  page.markTabDirty();
  assert.equal(page.handleWindowCloseRequest(), 'asking');
  $('exit-confirm-save').click();
  await flush();
  assert.ok(!calls.includes('quit_app'));
  assert.equal(page.unsavedTabs().length, 1);
  answer = { ok: true, filePath: '/tmp/prog.json' };
  assert.equal(page.handleWindowCloseRequest(), 'asking');
  $('exit-confirm-save').click();
  await flush();
  assert.equal(page.unsavedTabs().length, 0);
  assert.ok(calls.includes('quit_app'));
  assert.equal(page.handleWindowCloseRequest(), 'close');
  page.close();
});

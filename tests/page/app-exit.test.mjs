// Leaving with unsaved work: the host's question answers "close" or "asking", and the page's
// save / discard / cancel choice decides whether it asks the host to quit again.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installDom } from '../support/dom.mjs';
import { fakeClock } from './fake-clock.mjs';
import '../../page/modules.js';
import { _bridgeCreate, bridgeState } from '../../page/bridge.js';
import { tabs } from '../../page/documents/tab-list.js';
import { _tabClearOnly, markTabDirty, setupTabBarScrolling } from '../../page/documents/tabs.js';
import { handleWindowCloseRequest, shellAppExitState, unsavedTabs } from '../../page/shell/app-exit.js';
import { initPalette } from '../../page/shell/startup.js';

const { document } = installDom({ markup: true });
const $ = (id) => document.getElementById(id);
// The page's timers (the splash screen's among them) run when a test moves the clock.
const clock = fakeClock();

// The host of the current test: the commands it was called with, what it answers (a value or a
// function of the arguments).
let host = { calls: [], answers: {} };
bridgeState.electronAPI = _bridgeCreate({
  invoke: async (cmd, args) => {
    const { calls, answers } = host;
    calls.push(cmd);
    const value = typeof answers[cmd] === 'function' ? answers[cmd](args) : answers[cmd] ?? null;
    return JSON.stringify({ ok: true, value });
  },
});
setupTabBarScrolling();
initPalette();

/**
 * Starts a test over: a new host, the start-up's tab cleared as closing the only tab clears it
 * (untitled, clean, no snapshot to come), the page not asking, leaving not chosen yet.
 */
function startedPage(answers = {}) {
  host = { calls: [], answers };
  _tabClearOnly(tabs[0]);
  shellAppExitState._appExitAsking = false;
  shellAppExitState._appExitConfirmed = false;
  return { calls: host.calls };
}

const flush = () => clock.advance(20);

test('nothing unsaved: the host may close at once; Menu -> Exit asks the host to quit', async () => {
  const { calls } = startedPage();
  assert.equal(handleWindowCloseRequest(), 'close');
  $('exit-app').click();
  await flush();
  assert.ok(calls.includes('quit_app'));
});

test('an unsaved tab: the page asks once; cancel keeps the window, discard quits and then answers "close"', async () => {
  // the records of the open tabs the host is asked to keep for the next start
  const records = [];
  const { calls } = startedPage({ keep_open_tabs: (args) => { records.push(args.record); return { ok: true }; } });
  markTabDirty();
  assert.equal(handleWindowCloseRequest(), 'asking');
  assert.equal($('exit-confirm-dialog').open, true);
  assert.match($('exit-confirm-text').textContent, /Untitled 1/);
  assert.equal(handleWindowCloseRequest(), 'asking', 'a second request opens nothing new');
  $('exit-confirm-cancel').click();
  await flush();
  assert.equal($('exit-confirm-dialog').open, false);
  assert.ok(!calls.includes('quit_app'));
  assert.equal(handleWindowCloseRequest(), 'asking', 'still unsaved: asks again');
  assert.deepEqual(records.at(-1).tabs.map((tab) => tab.dirty), [true], 'kept until the user gives it up');
  $('exit-confirm-discard').click();
  await flush();
  assert.ok(calls.includes('quit_app'));
  assert.deepEqual(records.at(-1).tabs, [], 'nothing given up comes back at the next start');
  assert.ok(calls.lastIndexOf('keep_open_tabs') < calls.indexOf('quit_app'));
  assert.equal(handleWindowCloseRequest(), 'close');
});

test('save: a cancelled save dialog keeps the window, a save that went through quits', async () => {
  let answer = { canceled: true };
  const { calls } = startedPage({ save_project: () => answer, get_project_snapshot_path: () => ({ ok: false }) });
  markTabDirty();
  assert.equal(handleWindowCloseRequest(), 'asking');
  $('exit-confirm-save').click();
  await flush();
  assert.ok(!calls.includes('quit_app'));
  assert.equal(unsavedTabs().length, 1);
  answer = { ok: true, filePath: '/tmp/prog.json' };
  assert.equal(handleWindowCloseRequest(), 'asking');
  $('exit-confirm-save').click();
  await flush();
  assert.equal(unsavedTabs().length, 0);
  assert.ok(calls.includes('quit_app'));
  assert.equal(handleWindowCloseRequest(), 'close');
});

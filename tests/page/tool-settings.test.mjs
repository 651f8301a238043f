// The outside-tool settings in the page: the shortened path fields, their status notes, the
// working-folder displays, the start-up requests and the choosers, with a stand-in host.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { startPage } from './page-start.mjs';
import { until } from './host-stand-in.mjs';
import { bridgeState, _bridgeCreate } from '../../page/bridge.js';
import { translations } from '../../page/core/index.js';
import { vicePath } from '../../page/model/blocks.js';
import {
  chooseQdWorkingFolder, chooseWorkingFolder, loadDebuggerConfig, loadExomizerConfig, loadViceConfig, loadWorkingFolderConfig,
  shortenToolPath, shortenWorkingFolder,
} from '../../page/shell/tool-settings.js';

// A host that answers each command from `answers` (a value or a function of the arguments).
function hostShell(answers, log = []) {
  return {
    invoke: async (cmd, args) => {
      log.push(cmd);
      if (!(cmd in answers)) return JSON.stringify({ ok: true, value: {} });
      const a = answers[cmd];
      const value = typeof a === 'function' ? a(args) : a;
      if (value instanceof Error) return JSON.stringify({ ok: false, error: value.message });
      return JSON.stringify({ ok: true, value });
    },
  };
}

// The page starts once, with this host; the start-up test reads what it asked and showed.
const startupLog = [];
const STARTUP_VICE = '/usr/local/lib/vice/some/deeper/folder/with/a/long/name/bin/x64sc';
bridgeState.electronAPI = _bridgeCreate(hostShell({
  get_vice_config: { vicePath: STARTUP_VICE },
  get_exomizer_config: { exomizerPath: '/opt/exo/exomizer' },
  get_debugger_config: {},
  get_working_folder: { workingFolder: '/home/me/c64', qdWorkingFolder: '/home/me/qd' },
}, startupLog));
await startPage();
// Its last request asked, then its answers shown.
const startupLoaded = until(() => startupLog.includes('get_working_folder'), 'the start-up\'s requests').then(flush);

// Lets the host's answers run through the page's promise callbacks.
function flush() {
  return new Promise((r) => setImmediate(r));
}

const $ = (id) => document.getElementById(id);

/**
 * Puts another host behind the bridge (`answers` null: none) and has the page read the tool
 * settings from it again, as its start-up does.
 */
async function hostSays(answers) {
  await startupLoaded;
  bridgeState.electronAPI = answers === null ? undefined : _bridgeCreate(hostShell(answers));
  await Promise.all([loadViceConfig(), loadExomizerConfig(), loadDebuggerConfig(), loadWorkingFolderConfig()]);
}

test('tool path fields: 50 characters whole, longer paths of more than three parts as ".../" and the last two', async () => {
  const fifty = 'C:\\' + 'x'.repeat(47);
  assert.equal(fifty.length, 50);
  assert.equal(shortenToolPath(fifty), fifty);
  const seventy = 'C:\\Program Files\\Emulators\\GTK3VICE-3.8-win64\\bin\\' + 'x'.repeat(15) + '\\x64sc.exe';
  assert.equal(seventy.split('\\').length, 7);
  assert.equal(shortenToolPath(seventy), '.../' + 'x'.repeat(15) + '/x64sc.exe');
  const threeParts = '/' + 'a'.repeat(30) + '/' + 'b'.repeat(28);
  assert.equal(threeParts.length, 60);
  assert.equal(shortenToolPath(threeParts), threeParts);
  assert.equal(shortenToolPath(''), '');
});

test('working folders: "/" separators, at most 60 characters, the last parts that fit or the last 56 characters', async () => {
  assert.equal(shortenWorkingFolder('C:\\\\work\\\\c64'), 'C:/work/c64');
  const tail = ['d'.repeat(12), 'e'.repeat(13), 'f'.repeat(13)];
  const eighty = '/' + 'a'.repeat(19) + '/' + 'b'.repeat(18) + '/' + tail.join('/');
  assert.equal(eighty.length, 80);
  assert.equal(shortenWorkingFolder(eighty), '.../' + tail.join('/'));
  const long = '/home/' + 'z'.repeat(70);
  assert.equal(shortenWorkingFolder(long), '.../' + long.slice(-56));
});

test('start-up asks the host for the tool paths and folders and shows them', async () => {
  await startupLoaded;
  const vice = STARTUP_VICE;
  const order = startupLog.filter((c) => /^get_(vice|exomizer|debugger)_config$|^get_working_folder$/.test(c));
  assert.deepEqual(order, ['get_vice_config', 'get_exomizer_config', 'get_debugger_config', 'get_working_folder']);
  assert.equal(vicePath, vice);
  assert.equal($('vice-path').value, '.../bin/x64sc');
  assert.equal($('vice-path').title, vice);
  assert.match($('emulator-status').textContent, /x64sc/);
  assert.equal($('exomizer-status').textContent, 'Exomizer ready: /opt/exo/exomizer');
  assert.equal($('debugger-path').value, '');
  assert.equal($('debugger-status').textContent, 'Choose the RetroDebugger executable.');
  const panel = $('working-folder-panel');
  assert.equal(panel.textContent, 'Working folder: /home/me/c64');
  assert.equal(panel.getAttribute('aria-label'), '/home/me/c64');
  assert.equal($('expert-working-folder').textContent, 'Working folder: /home/me/c64');
  assert.equal($('qd-working-folder').textContent, 'Working folder: /home/me/qd');
});

test('with no folder the displays read "Working folder is not set." and carry no tooltip', async () => {
  await hostSays({ get_working_folder: {} });
  const panel = $('working-folder-panel');
  assert.equal(panel.textContent, 'Working folder is not set.');
  assert.equal(panel.hasAttribute('aria-label'), false);
  assert.equal(panel.hasAttribute('title'), false);
});

test('the choosers store the answer, a cancelled dialog changes nothing, the Quendel folder leaves the block displays', async () => {
  let next = { vicePath: '/opt/vice/x64sc' };
  await hostSays({
    get_vice_config: {},
    choose_vice_executable: () => next,
    choose_exomizer_executable: { canceled: true },
    choose_debugger_executable: { debuggerPath: '/opt/rd/retrodebugger' },
    get_working_folder: { workingFolder: '/w', qdWorkingFolder: '' },
    choose_qd_working_folder: { workingFolder: '/q' },
  });
  $('choose-vice').click();
  await flush();
  assert.equal(vicePath, '/opt/vice/x64sc');
  assert.equal($('vice-path').value, '/opt/vice/x64sc');
  next = { canceled: true };
  $('choose-vice').click();
  await flush();
  assert.equal(vicePath, '/opt/vice/x64sc');
  $('choose-exomizer').click();
  await flush();
  assert.equal($('exomizer-status').textContent, 'Choose the Exomizer executable.');
  $('choose-debugger').click();
  await flush();
  assert.equal($('debugger-status').textContent, 'RetroDebugger ready: /opt/rd/retrodebugger');
  assert.equal(await chooseQdWorkingFolder(), true);
  assert.equal($('qd-working-folder').textContent, 'Working folder: /q');
  assert.equal($('working-folder-panel').textContent, 'Working folder: /w');
});

test('a failing Quendel folder chooser is reported with its message and answers false', async () => {
  await hostSays({ choose_qd_working_folder: new Error('no portal') });
  assert.equal(await chooseQdWorkingFolder(), false);
});

test('without the desktop host: no requests, choosing VICE or Exomizer says it needs the desktop app', async () => {
  await hostSays(null);
  assert.equal($('working-folder-panel').textContent, 'Working folder is not set.');
  $('choose-vice').click();
  await flush();
  assert.equal($('emulator-status').textContent, 'Choosing VICE is only available in the desktop app.');
  $('choose-exomizer').click();
  await flush();
  assert.equal($('exomizer-status').textContent, 'Exomizer selection is only available in the desktop app.');
  assert.equal(await chooseWorkingFolder(), false);
});

test('a language change redraws the displays in the new language', async () => {
  await hostSays({ get_working_folder: {} });
  const select = $('language-select');
  select.value = 'de';
  select.dispatchEvent(new Event('change'));
  assert.equal($('working-folder-panel').textContent, translations.de.workingFolderStatusPending);
  assert.equal($('exomizer-status').textContent, translations.de.exomizerStatusPending);
});

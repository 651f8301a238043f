// Run modes and the Run button: the mode menu, the run PRG of the current mode with its Exomizer
// step, the VICE run, and the device and D64 run paths up to the host call.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { exportPage, finish, quendelEditor, settle } from './export-fixtures.mjs';
import { toHost } from '../support/host-values.mjs';
import { parseExpertText } from '../../page/core/index.js';
import { tabState } from '../../page/documents/tab-list.js';
import { d64ExportState, setupD64ExportDialog } from '../../page/export/d64-dialog.js';
import { showWorkProgress } from '../../page/export/dialogs.js';
import { buildRunPrgForCurrentMode } from '../../page/export/run-prg.js';
import { getRunModeLabel, runCurrentMode, runInEmulator, runMode, runOnUltimate, runUltimateD64, runViaD64, setRunMode, setupRunModeDropdown } from '../../page/export/run.js';
import { exportUltimateState } from '../../page/export/ultimate.js';
import { modelState, vicePath } from '../../page/model/blocks.js';
import { quendelProjectState } from '../../page/quendel/project.js';

// "10 SYS2061" and RTS: the program below with the BASIC SYS stub.
const RUNNABLE = '* = $0801\n  rts';
const PRG = { ok: true, bytes: [0x01, 0x08, 0x0B, 0x08, 0x0A, 0x00, 0x9E, 0x32, 0x30, 0x36, 0x31, 0x00, 0x00, 0x00, 0x60], sysAddress: 2061 };
const BROKEN = '* = $0801\n  jmp nowhere';
const BROKEN_TEXT = '[P002] $080D  JMP nowhere — Cannot run: the operand for JMP cannot be resolved to an address or value.';

async function runPage({ answers, program = RUNNABLE, storage, vice = '/usr/bin/x64sc', host = '' } = {}) {
  const ctx = await exportPage({ answers, storage, program });
  modelState.vicePath = vice;
  exportUltimateState.ultimateHost = host;
  return ctx;
}

/** Records every change inside the element from now on; `taken()` answers how many there were. */
function watch(el, options = { attributes: true, childList: true, characterData: true, subtree: true }) {
  const observer = new MutationObserver(() => {});
  observer.observe(el, options);
  return { taken: () => observer.takeRecords().length };
}

test('the stored run mode is restored only when it is one of the four', async () => {
  for (const [stored, mode, label] of [['ultimate-d64', 'ultimate-d64', 'D64 on hardware'], ['d64', 'd64', 'Run via D64'],
    ['vice', 'prg', ''], [null, 'prg', '']]) {
    const { $ } = await runPage({ storage: stored === null ? {} : { runMode: stored } });
    setupRunModeDropdown();
    assert.equal(runMode, mode, String(stored));
    assert.equal($('run-emulator').querySelector('.run-label').textContent, label, String(stored));
  }
});

test('the mode menu: the arrow toggles it, an item sets the mode and closes it once', async () => {
  const { $ } = await runPage();
  setupRunModeDropdown();
  const menu = $('run-mode-menu');
  $('run-mode-arrow').click();
  assert.equal(menu.hidden, false);
  assert.equal($('run-mode-arrow').getAttribute('aria-expanded'), 'true');
  // Every open and close sets the arrow's state once.
  const closings = watch($('run-mode-arrow'), { attributeFilter: ['aria-expanded'] });
  $('run-ultimate-mode').click();
  assert.equal(menu.hidden, true);
  assert.equal(closings.taken(), 1, 'the document click finds the menu closed');
  assert.equal(runMode, 'ultimate');
  assert.equal(localStorage.getItem('runMode'), 'ultimate');
  assert.equal($('run-emulator').getAttribute('aria-label'), 'Run on hardware');
  assert.ok($('run-ultimate-mode').classList.contains('active'));
  assert.ok(!$('run-prg-mode').classList.contains('active'));
  $('run-mode-arrow').click();
  document.body.click();
  assert.equal(menu.hidden, true);
  assert.equal(getRunModeLabel('other'), 'Run');
});

test('in Quendel mode every mode goes to the Quendel run with the current mode', async () => {
  const cases = [
    ['prg', 'Running in VICE ✓', (calls) => assert.equal(calls[1][0], 'launchVice')],
    ['d64', 'D64 ready', (calls) => assert.equal(d64ExportState.runMode, true)],
    ['ultimate', 'Running on Ultimate ✓', (calls) => assert.deepEqual(calls[1], ['runOnUltimate', '10.0.0.5', null, [1, 8, 96]])],
    ['ultimate-d64', 'Ultimate D64 ready', (calls) => assert.equal(d64ExportState.runMode, 'ultimate')],
  ];
  for (const [mode, status, check] of cases) {
    const { calls, clock, $ } = await runPage({ host: '10.0.0.5', answers: {
      compileQuendel: () => ({ ok: true, prg: [1, 8, 96], map: { loadAddress: 2049 } }),
      launchVice: () => ({ ok: true }), runOnUltimate: () => ({ ok: true }), runD64: () => ({ ok: true }),
    } });
    quendelEditor('print 1');
    setRunMode(mode);
    await finish(runCurrentMode(), clock);
    assert.equal(calls[0][0], 'compileQuendel', mode);
    assert.equal($('qd-status').textContent, status, mode);
    check(calls);
    assert.equal(d64ExportState.runMode !== false, $('d64-export-dialog').hasAttribute('open'), mode);
  }
});

test('the run PRG: Exomizer off passes the autostart result; on it is crunched or fails', async () => {
  const crunched = [0x01, 0x08, 9, 9];
  const cases = [
    { name: 'off', on: false, want: PRG },
    { name: 'no path', on: true, path: '', want: { ok: false, error: 'Exomizer is not configured. Select it in the menu first.' } },
    { name: 'no bridge', on: true, answers: {}, want: { ok: false, error: 'Exomizer launch not available.' } },
    { name: 'crunched', on: true, answers: { buildExomizerPrg: () => ({ ok: true, bytes: crunched, exomizerPath: '/e', filePath: '/t/x.prg' }) },
      want: { ok: true, bytes: crunched, exomizerPath: '/e', filePath: '/t/x.prg', sysAddress: 2061 } },
    { name: 'host error', on: true, answers: { buildExomizerPrg: () => ({ ok: false, error: 'exit 1' }) }, want: { ok: false, error: 'exit 1' } },
    { name: 'no text', on: true, answers: { buildExomizerPrg: () => ({ ok: false }) }, want: { ok: false, error: 'Launching Exomizer failed.' } },
    { name: 'assembly errors', on: true, program: BROKEN,
      want: { ok: false, error: BROKEN_TEXT, errors: [{ text: BROKEN_TEXT, asmLine: null, sourceLine: 1 }] } },
  ];
  for (const c of cases) {
    const { calls, $ } = await runPage({ answers: c.answers || { buildExomizerPrg: () => ({ ok: true }) }, program: c.program });
    modelState.exomizerEnabled = c.on;
    modelState.exomizerPath = c.path ?? '/usr/bin/exomizer';
    const got = await buildRunPrgForCurrentMode();
    assert.deepEqual(toHost(got), c.want, c.name);
    assert.ok(!$('work-progress-dialog').hasAttribute('open'), `${c.name}: the progress it opened is closed`);
    if (calls.length) {
      assert.deepEqual(calls[0][1].bytes, PRG.bytes, c.name);
      assert.match(calls[0][1].fileName, /^c64-brightloom-\d+\.prg$/);
    }
  }
});

test('the Exomizer step inside an open progress only switches it to the moving bar', async () => {
  const { $ } = await runPage({ answers: { buildExomizerPrg: () => ({ ok: true, bytes: [1, 8] }) } });
  modelState.exomizerEnabled = true;
  modelState.exomizerPath = '/usr/bin/exomizer';
  await showWorkProgress('workProgressRun');
  await buildRunPrgForCurrentMode();
  assert.ok($('work-progress-dialog').hasAttribute('open'));
  assert.equal($('work-progress-subtitle').textContent, 'Exomizer compression in progress...');
  assert.ok($('work-progress-bar').classList.contains('work-progress-bar--indeterminate'));
  assert.equal($('work-progress-bar').style.width, '');
});

test('the Quendel run PRG: blank source, the startup tab, a failed build', async () => {
  const { calls, $ } = await runPage({ answers: {
    compileQuendel: (source) => (source === 'print 1' ? { ok: true, prg: [1, 8, 96], map: { loadAddress: 2061 } } : { ok: false, error: 'line 1: what?' }),
  } });
  const editor = quendelEditor('  \n');
  assert.deepEqual(JSON.parse(JSON.stringify(await buildRunPrgForCurrentMode())), { ok: false, error: 'Nothing to run' });
  assert.equal(calls.length, 0);
  tabState.tabs = [{ id: 1, name: 'main.qd', qdText: 'print 1', qdFilePath: '/q/main.qd' }, { id: 2, name: 'lib.qd' }];
  tabState.activeTabId = 2;
  quendelProjectState._qdStartupTabId = 1;
  const got = await buildRunPrgForCurrentMode();
  assert.deepEqual(calls, [['compileQuendel', 'print 1', '/q/main.qd', false]]);
  assert.equal($('qd-status').textContent, 'main.qd: build successful — 3 PRG bytes', 'built under the tab\'s name');
  assert.deepEqual(JSON.parse(JSON.stringify(got)), { ok: true, bytes: [1, 8, 96], sidecars: null, sysAddress: 2061 });
  tabState.activeTabId = 1;
  editor.value = 'print 2';
  assert.deepEqual(JSON.parse(JSON.stringify(await buildRunPrgForCurrentMode())), { ok: false });
  assert.deepEqual(calls[1].slice(0, 2), ['compileQuendel', 'print 2']);
});

test('VICE run: refusals before any progress', async () => {
  const cases = [
    { name: 'empty', program: '* = $0801', toast: 'Nothing to run — add some instructions first.' },
    // a text whose every code line was not read is no empty program: the lines are named
    { name: 'nothing read', program: '* = $0801\n!source "a"\n; note\ntimeh: !byte 1', toast: 'Lines not read (2): 2, 4' },
    { name: 'nothing read, no origin', program: '!source "a"', toast: 'Lines not read (1): 1' },
    { name: 'no VICE', vice: '', toast: 'VICE is not configured. Select it in the menu first.' },
    { name: 'no bridge', answers: {}, toast: 'VICE launch is not available.' },
  ];
  for (const c of cases) {
    const { $, calls } = await runPage({ vice: c.vice, program: c.program, answers: c.answers ?? { launchVice: () => ({ ok: true }) } });
    await runInEmulator();
    assert.equal($('vice-toast-text').textContent, c.toast, c.name);
    assert.equal($('vice-toast').getAttribute('data-error'), '1');
    assert.ok(!$('work-progress-dialog').hasAttribute('open'));
    assert.equal(calls.length, 0);
  }
});

test('VICE run: the payload, the adopted VICE path and the success toast', async () => {
  const { calls, clock, $ } = await runPage({
    vice: '/usr/local/bin/x64sc',
    answers: { launchVice: () => ({ ok: true, vicePath: '/usr/bin/x64sc', filePath: 'C:\\Temp\\c64-brightloom\\run.prg' }) },
  });
  await finish(runInEmulator(), clock);
  assert.equal(calls.length, 1);
  const [, payload] = calls[0];
  assert.deepEqual(payload.bytes, PRG.bytes);
  assert.match(payload.fileName, /^c64-brightloom-\d+\.prg$/);
  assert.equal(payload.sidecars, null);
  assert.equal(vicePath, '/usr/bin/x64sc');
  assert.equal($('vice-toast-text').textContent, 'VICE running — run.prg');
  assert.ok(!$('work-progress-dialog').hasAttribute('open'));
});

test('VICE run: failures', async () => {
  const cases = [
    { name: 'host text', answer: () => ({ ok: false, error: 'VICE nincs beallitva.' }), toast: 'VICE nincs beallitva.' },
    { name: 'no text', answer: () => ({ ok: false }), toast: 'Launching VICE failed.' },
    { name: 'call fails', answer: () => { throw new Error('invalid args'); }, toast: '' },
    { name: 'assembly errors', program: BROKEN, toast: '', dialog: 1 },
    { name: 'build text', exomizer: () => ({ ok: false, error: 'no exomizer' }), toast: '', status: 'no exomizer' },
  ];
  for (const c of cases) {
    const answers = { launchVice: c.answer || (() => ({ ok: true })) };
    if (c.exomizer) answers.buildExomizerPrg = c.exomizer;
    const { $ } = await runPage({ program: c.program, answers });
    modelState.exomizerEnabled = !!c.exomizer;
    modelState.exomizerPath = '/usr/bin/exomizer';
    await runInEmulator();
    assert.equal($('vice-toast-text').textContent, c.toast, c.name);
    assert.ok(!$('work-progress-dialog').hasAttribute('open'), c.name);
    assert.equal($('compile-error-dialog').hasAttribute('open'), !!c.dialog, c.name);
    assert.equal($('compile-error-list').children.length, c.dialog || 0, c.name);
    assert.equal($('emulator-status').textContent, c.status || '', c.name);
  }
});

test('with Exomizer on and no path the run paths stop with the message before any progress', async () => {
  for (const run of [runViaD64, runOnUltimate, runUltimateD64]) {
    const { $ } = await runPage({ host: '192.168.1.64', answers: { launchVice: () => ({}), runD64: () => ({}), runOnUltimate: () => ({}) } });
    modelState.exomizerEnabled = true;
    modelState.exomizerPath = '';
    const progress = watch($('work-progress-dialog'));
    await run();
    assert.equal($('emulator-status').textContent, 'Exomizer is not configured. Select it in the menu first.', run.name);
    assert.equal(progress.taken(), 0, run.name);
  }
});

test('device run: no host, success, failure', async () => {
  const cases = [
    { name: 'no host', host: '', toast: 'C64 Ultimate is not configured. Enter the host IP in Settings.', calls: 0 },
    { name: 'ok', host: ' 10.0.0.5 ', answer: { ok: true }, toast: '', calls: 1 },
    { name: 'host error', host: '10.0.0.5', answer: { ok: false, error: 'HTTP 500: busy' }, toast: 'HTTP 500: busy', calls: 1 },
    { name: 'no text', host: '10.0.0.5', answer: { ok: false }, toast: 'Run failed', calls: 1 },
  ];
  for (const c of cases) {
    const { calls, clock, $ } = await runPage({ host: c.host, answers: { runOnUltimate: () => c.answer } });
    exportUltimateState.ultimatePassword = ' pw ';
    await finish(runOnUltimate(), clock);
    assert.equal($('vice-toast-text').textContent, c.toast, c.name);
    assert.equal(calls.length, c.calls, c.name);
    if (c.calls) assert.deepEqual(calls[0], ['runOnUltimate', '10.0.0.5', 'pw', PRG.bytes]);
    assert.ok(!$('work-progress-dialog').hasAttribute('open'), c.name);
  }
});

test('D64 on the device: an empty host stops before building; without VICE the dialog still opens', async () => {
  // A program that does not assemble: a build would open the compile-error dialog.
  const { $ } = await runPage({ vice: '', program: BROKEN });
  await runUltimateD64();
  assert.ok(!$('compile-error-dialog').hasAttribute('open'), 'not built');
  assert.equal($('vice-toast-text').textContent, 'C64 Ultimate is not configured. Enter the host IP in Settings.');
  modelState.program = parseExpertText(RUNNABLE);
  exportUltimateState.ultimateHost = '10.0.0.5';
  await runUltimateD64();
  await settle();
  assert.ok($('d64-export-dialog').hasAttribute('open'));
  assert.equal($('d64-export-confirm').textContent, 'Run on hardware');
  assert.equal($('d64-export-title').textContent, 'Run via D64');
  assert.equal(d64ExportState.runMode, 'ultimate');
});

test('D64 in VICE opens the dialog in its run state; cancel restores the export state and texts', async () => {
  const { $ } = await runPage({ answers: { runD64: () => ({ ok: true }) } });
  setupD64ExportDialog();
  await runViaD64();
  assert.equal($('d64-export-confirm').textContent, 'Run in VICE');
  assert.equal(d64ExportState.runMode, true);
  assert.deepEqual(Array.from(d64ExportState.prgBytes), PRG.bytes);
  $('d64-export-cancel').click();
  assert.ok(!$('d64-export-dialog').hasAttribute('open'));
  assert.equal(d64ExportState.runMode, false);
  assert.equal(d64ExportState.prgBytes, null);
  assert.equal($('d64-export-confirm').textContent, 'Export');
  assert.equal($('d64-export-title').textContent, 'Build D64');
});

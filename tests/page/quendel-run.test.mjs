// Quendel build, run and debugger flows on the page's own markup against a recording host: what
// the host is sent, and what the status bar, build output, progress and error dialogs show.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { toHost } from '../support/host-values.mjs';
import { freshPage } from './page-markup.mjs';
import { bridgeState } from '../../page/bridge.js';
import { t } from '../../page/core/index.js';
import { uiSettingsState } from '../../page/documents/settings.js';
import { _tabActivate, _tabAddBlank } from '../../page/documents/tabs.js';
import { d64ExportState } from '../../page/export/d64-dialog.js';
import { modelState } from '../../page/model/blocks.js';
import { _getTabBreakpointLines, _qdLastResult, _setBreakpointLine } from '../../page/quendel/build.js';
import { _qdCreateFileTab } from '../../page/quendel/files.js';
import { quendelSharedState } from '../../page/quendel/panel-state.js';
import { quendelProjectState } from '../../page/quendel/project.js';
import { _qdCompile, _qdRun, _qdRunDebugger } from '../../page/quendel/run.js';

const DBG = '    080e,0811,0,1,1,1,1\n    0812,0814,0,2,1,2,1\n';
const HOST_METHODS = ['compileQuendel', 'launchVice', 'runOnUltimate', 'launchDebugger', 'buildExomizerPrg'];

function okResult(extra = {}) {
  return {
    ok: true, errors: [], prg: [1, 8, 0x60], asm: '* = $080D',
    debug: { dbg: DBG, sym: '.label a = $0002', vs: 'al C:0002 .a' },
    map: { loadAddress: 2061, codeSize: 1, labels: [{ name: 'top', address: 0x0812 }] },
    ...extra,
  };
}
const OK_SUMMARY = 'Build successful \u2014 1 code bytes\nLoad: $080D';

/** Sets the page's variables by name, each through the state object of its module. */
function setVariables(values) {
  for (const [name, value] of Object.entries(values)) {
    const owner = [modelState, quendelSharedState, uiSettingsState].find((state) => name in state);
    assert.ok(owner, `${name} is a variable of the page`);
    owner[name] = value;
  }
}

/**
 * A page with a recording host (`answers` by bridge method) and the Quendel source `text` in its
 * editor. `log` holds each host call with its arguments; `seen` what the status bar and the
 * progress bar showed when the host was called.
 */
function startPage({ answers = {}, text = 'print 1\n', settings = {} } = {}) {
  const doc = freshPage();
  quendelProjectState._qdProjectData = null;
  quendelProjectState._qdStartupTabId = null;
  const el = (id) => doc.getElementById(id);
  const view = {
    status: () => [el('qd-status').textContent, el('qd-status').classList.contains('qd-status--error')],
    output: () => [el('qd-build-output').textContent, el('qd-build-output').classList.contains('qd-build-output--error')],
    progress: () => el('work-progress-bar').style.width,
    progressOpen: () => el('work-progress-dialog').hasAttribute('open'),
    progressText: () => [el('work-progress-title').textContent, el('work-progress-subtitle').textContent],
  };
  const log = [];
  const seen = {};
  const host = {};
  for (const method of HOST_METHODS) {
    host[method] = async (...args) => {
      log.push([method, ...toHost(args)]);
      seen[method] = { status: view.status()[0], progress: view.progress() };
      const a = answers[method];
      if (a instanceof Error) throw a;
      return typeof a === 'function' ? a(...args) : a;
    };
  }
  bridgeState.electronAPI = host;
  _tabAddBlank();
  el('qd-editor').value = text;
  setVariables({
    _qdFilePath: '', qdWorkingFolder: '', _qdExplicit: false, vicePath: '/usr/bin/x64sc', debuggerPath: '/opt/rd',
    exomizerEnabled: false, debuggerJmp: true, debuggerWait: false, debuggerWaitMs: 3000, debuggerUnpause: false,
    uiSettings: {}, ...settings,
  });
  return { doc, el, log, seen, ...view };
}

const only = (log, name) => log.filter((e) => e[0] === name).map((e) => e.slice(1));

test('white space alone, or a missing tool, stops before anything is compiled', async () => {
  const cases = [
    ['run prg', { text: ' \n\t' }, () => _qdRun('prg'), 'qdNothingToRun'],
    ['debugger', { text: '\n' }, () => _qdRunDebugger(), 'qdNothingToRun'],
    ['d64 without VICE', { settings: { vicePath: '' } }, () => _qdRun('d64'), 'viceIsNotConfiguredSelectItInTheMenuFirs'],
    ['ultimate without host', {}, () => _qdRun('ultimate'), 'ultimateNotConfigured'],
    ['debugger without path', { settings: { debuggerPath: '' } }, () => _qdRunDebugger(), 'debuggerNotConfiguredMsg'],
  ];
  for (const [name, options, run, key] of cases) {
    const { el, log, status, progressOpen } = startPage(options);
    el('ultimate-host').value = '  ';
    await run();
    assert.deepEqual(status(), [t(key), true], name);
    assert.deepEqual(log, [], name);
    assert.equal(progressOpen(), false, name);
  }
});

test('an unsaved source compiles as program.qd in the working folder, with the explicit flag', async () => {
  const { log, status, output } = startPage({ answers: { compileQuendel: okResult() },
    settings: { qdWorkingFolder: 'C:\\work\\', _qdExplicit: true } });
  const result = await _qdCompile();
  assert.deepEqual(only(log, 'compileQuendel'), [['print 1\n', 'C:\\work\\program.qd', true]]);
  assert.equal(_qdLastResult, result);
  assert.deepEqual(output(), [OK_SUMMARY, false]);
  assert.deepEqual(status(), ['Build successful \u2014 3 PRG bytes', false]);
});

test('compile errors fill the output and the dialog and select the first named line', async () => {
  const failed = okResult({ ok: false, errors: ['line 2: unexpected then', 'line 9: more'] });
  const { el, status, output, progressOpen, progressText } = startPage({ answers: { compileQuendel: failed }, text: 'a\nbb\nccc\n' });
  el('qd-disasm-output').textContent = 'stale disassembly';
  el('qd-monitor-output').textContent = 'stale monitor';
  assert.equal(await _qdCompile(true), null);
  assert.equal(_qdLastResult, failed);
  assert.deepEqual([el('qd-disasm-output').textContent, el('qd-monitor-output').textContent],
    ['Build the source to generate disassembly.', 'Build the source to generate monitor output.']);
  assert.deepEqual(output(), ['line 2: unexpected then\nline 9: more', true]);
  assert.deepEqual(status(), ['2 error(s)', true]);
  assert.equal(el('compile-error-dialog').hasAttribute('open'), true);
  assert.deepEqual([...el('compile-error-list').children].map((li) => [li.textContent, li.dataset.sourceLine]),
    [['line 2: unexpected then', '1'], ['line 9: more', '8']]);
  const editor = el('qd-editor');
  assert.deepEqual([editor.selectionStart, editor.selectionEnd], [2, 4]);
  // The progress closes without the success step.
  assert.equal(progressOpen(), false);
  assert.notEqual(progressText()[0], t('workProgressDoneTitle'));
});

test('a rejected compile call is reported as the build failure', async () => {
  const { status, output } = startPage({ answers: { compileQuendel: new Error('invalid args `source`') } });
  assert.equal(await _qdCompile(), null);
  assert.deepEqual(output(), ['invalid args `source`', true]);
  assert.deepEqual(status(), ['invalid args `source`', true]);
});

test('Run in VICE: crunched bytes, progress steps and the outcome in the status bar', async () => {
  const cases = [
    [{ ok: true }, ['Running in VICE \u2713', false], ['100%', 'qdRunProgressDone']],
    [{ ok: false, error: 'no x64sc' }, ['no x64sc', true], ['', 'qdRunProgress']],
  ];
  for (const [vice, shown, [endProgress, endKey]] of cases) {
    const { log, seen, status, progress, progressOpen, progressText } = startPage({
      answers: { compileQuendel: okResult(), buildExomizerPrg: { ok: true, bytes: [1, 8, 7], filePath: '/t/q.prg' }, launchVice: vice },
      settings: { exomizerEnabled: true, _qdFilePath: '/src/My Game.qd', uiSettings: { qdAsmSidecar: true } },
    });
    await _qdRun('prg');
    assert.match(only(log, 'buildExomizerPrg')[0][0].fileName, /^My-Game-\d+\.prg$/);
    const [payload] = only(log, 'launchVice')[0];
    assert.deepEqual(payload.bytes, [1, 8, 7]);
    assert.match(payload.fileName, /^quendel-\d+\.prg$/);
    assert.deepEqual(payload.sidecars, { dbg: null, sym: null, vs: null, asm: '* = $080D' });
    assert.deepEqual(status(), shown);
    assert.deepEqual([seen.compileQuendel.progress, seen.launchVice.progress, progress()], ['18%', '78%', endProgress]);
    assert.deepEqual([progressOpen(), progressText()[1]], [false, t(endKey)]);
  }
});

test('the startup file of another tab is built with its own text, path and label', async () => {
  const { log, seen, status, output, progress, progressText } = startPage({
    answers: { compileQuendel: okResult(), launchDebugger: { ok: true } },
    settings: { exomizerEnabled: true },
  });
  const active = _qdCreateFileTab('/p/other.qd', 'print 1\n');
  const startup = _qdCreateFileTab('/p/main.qd', 'print 2\n');
  _setBreakpointLine('qd', 1);
  _tabActivate(active.id);
  assert.deepEqual(toHost(_getTabBreakpointLines('qd')), []);
  quendelProjectState._qdStartupTabId = startup.id;
  await _qdRunDebugger();
  assert.deepEqual(only(log, 'compileQuendel'), [['print 2\n', '/p/main.qd', false]]);
  assert.deepEqual(only(log, 'buildExomizerPrg'), []);
  assert.deepEqual(output(), ['main.qd\n\n' + OK_SUMMARY, false]);
  const [payload] = only(log, 'launchDebugger')[0];
  assert.deepEqual(payload.bytes, [1, 8, 0x60]);
  assert.deepEqual(payload.breakpoints, [0x0812]);
  assert.deepEqual(payload.symbols, [{ name: 'top', address: 0x0812 }]);
  assert.deepEqual(payload.sidecars, okResult().debug);
  assert.equal(payload.autoJmp, true);
  assert.deepEqual(seen.compileQuendel, { status: 'Building main.qd\u2026', progress: '20%' });
  assert.equal(seen.launchDebugger.progress, '60%');
  assert.deepEqual(status(), [t('debuggerLaunched'), false]);
  assert.deepEqual([progress(), progressText()[1]], ['100%', t('workProgressSuccessDebug')]);
});

test('D64 runs open the export dialog with the load addresses of the source', async () => {
  const cases = [['d64', true, 'D64 ready', 'runD64Title'], ['ultimate-d64', 'ultimate', 'Ultimate D64 ready', 'runD64Title']];
  for (const [mode, form, shown, title] of cases) {
    const { el, status, progressOpen } = startPage({ answers: { compileQuendel: okResult() }, text: 'load "TITLE", $4000\n',
      settings: { vicePath: mode === 'd64' ? '/usr/bin/x64sc' : '' } });
    el('ultimate-host').value = '10.0.0.5';
    d64ExportState.extras = [{ name: 'TITLE', loadAddress: '' }];
    await _qdRun(mode);
    assert.equal(d64ExportState.extras[0].loadAddress, '4000', mode);
    assert.deepEqual(toHost({ prgBytes: d64ExportState.prgBytes, sidecars: d64ExportState.sidecars, runMode: d64ExportState.runMode }),
      { prgBytes: [1, 8, 0x60], sidecars: null, runMode: form }, mode);
    assert.equal(el('d64-export-dialog').hasAttribute('open'), true, mode);
    assert.equal(el('d64-export-title').textContent, t(title), mode);
    assert.deepEqual([...el('d64-export-dialog').querySelectorAll('.d64-extra-addr')].map((input) => input.value), ['4000'], mode);
    assert.deepEqual(status(), [shown, false], mode);
    assert.equal(progressOpen(), false, mode);
  }
});

test('Run on the device sends the PRG with the host and password', async () => {
  const { el, log, status, progressOpen } = startPage({ answers: { compileQuendel: okResult(), runOnUltimate: { ok: false } } });
  el('ultimate-host').value = ' 10.0.0.5 ';
  el('ultimate-password').value = '';
  await _qdRun('ultimate');
  assert.deepEqual(only(log, 'runOnUltimate'), [['10.0.0.5', null, [1, 8, 0x60]]]);
  assert.deepEqual(status(), ['Ultimate run failed', true]);
  assert.equal(progressOpen(), false);
});

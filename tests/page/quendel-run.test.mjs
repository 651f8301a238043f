// Quendel build, run and debugger flows against a recording host and recording panel functions.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage, toHost } from './load-page.mjs';

const SCRIPTS = new Set(['export/dialogs.js', 'quendel/build.js', 'quendel/run.js']);
const DBG = '    080e,0811,0,1,1,1,1\n    0812,0814,0,2,1,2,1\n';

function okResult(extra = {}) {
  return {
    ok: true, errors: [], prg: [1, 8, 0x60], asm: '* = $080D',
    debug: { dbg: DBG, sym: '.label a = $0002', vs: 'al C:0002 .a' },
    map: { loadAddress: 2061, codeSize: 1, labels: [{ name: 'top', address: 0x0812 }] },
    ...extra,
  };
}

// A page with a recording host (`answers` by bridge method) and recording panel functions.
async function startPage({ answers = {}, text = 'print 1\n', settings = {} } = {}) {
  const log = [];
  const host = {};
  for (const method of ['compileQuendel', 'launchVice', 'runOnUltimate', 'launchDebugger', 'buildExomizerPrg']) {
    host[method] = async (...args) => {
      log.push([method, ...toHost(args)]);
      const a = answers[method];
      if (a instanceof Error) throw a;
      return typeof a === 'function' ? a(...args) : a;
    };
  }
  const page = await loadPage({ only: (p) => SCRIPTS.has(p) });
  page.electronAPI = host;
  const record = (name) => (...args) => { log.push([name, ...toHost(args)]); };
  for (const name of ['_qdSetStatus', '_qdSetBuildOutput', 'showWorkProgress', 'setWorkProgress', 'hideWorkProgress',
    'completeWorkProgress', 'showCompileErrorDialog', 'openD64ExportDialog', '_qdRenderDisassembly', '_qdRenderMonitor']) {
    page[name] = record(name);
  }
  page.t = (key) => key;
  page._qdFormatMap = (map) => `summary ${map.codeSize}`;
  page.qdEditor = {
    value: text,
    setSelectionRange(start, end) { log.push(['select', start, end]); },
    focus() {},
  };
  Object.assign(page, {
    _qdFilePath: '', qdWorkingFolder: '', _qdExplicit: false, vicePath: '/usr/bin/x64sc', debuggerPath: '/opt/rd',
    exomizerEnabled: false, debuggerJmp: true, debuggerWait: false, debuggerWaitMs: 3000, debuggerUnpause: false,
    uiSettings: {}, tabs: [], activeTabId: null, _qdStartupTabId: null,
  }, settings);
  return { page, log };
}

const only = (log, name) => log.filter((e) => e[0] === name).map((e) => e.slice(1));

test('white space alone, or a missing tool, stops before anything is compiled', async () => {
  const cases = [
    ['run prg', { text: ' \n\t' }, (p) => p._qdRun('prg'), 'qdNothingToRun'],
    ['debugger', { text: '\n' }, (p) => p._qdRunDebugger(), 'qdNothingToRun'],
    ['d64 without VICE', { settings: { vicePath: '' } }, (p) => p._qdRun('d64'), 'viceIsNotConfiguredSelectItInTheMenuFirs'],
    ['ultimate without host', {}, (p) => p._qdRun('ultimate'), 'ultimateNotConfigured'],
    ['debugger without path', { settings: { debuggerPath: '' } }, (p) => p._qdRunDebugger(), 'debuggerNotConfiguredMsg'],
  ];
  for (const [name, options, run, key] of cases) {
    const { page, log } = await startPage(options);
    page.ultimateReadHost = () => '  ';
    await run(page);
    assert.deepEqual(only(log, '_qdSetStatus'), [[key, true]], name);
    assert.deepEqual(only(log, 'compileQuendel'), [], name);
  }
});

test('an unsaved source compiles as program.qd in the working folder, with the explicit flag', async () => {
  const { page, log } = await startPage({ answers: { compileQuendel: okResult() },
    settings: { qdWorkingFolder: 'C:\\work\\', _qdExplicit: true } });
  const result = await page._qdCompile();
  assert.deepEqual(only(log, 'compileQuendel'), [['print 1\n', 'C:\\work\\program.qd', true]]);
  assert.equal(page._qdLastResult, result);
  assert.deepEqual(only(log, '_qdSetBuildOutput'), [['summary 1', false]]);
  assert.deepEqual(only(log, '_qdSetStatus').at(-1), ['qdBuildSuccessful \u2014 3 PRG bytes', false]);
});

test('compile errors fill the output and the dialog and select the first named line', async () => {
  const failed = okResult({ ok: false, errors: ['line 2: unexpected then', 'line 9: more'] });
  const { page, log } = await startPage({ answers: { compileQuendel: failed }, text: 'a\nbb\nccc\n' });
  assert.equal(await page._qdCompile(true), null);
  assert.equal(page._qdLastResult, failed);
  assert.deepEqual(only(log, '_qdRenderDisassembly'), [[toHost(failed)]]);
  assert.deepEqual(only(log, '_qdSetBuildOutput'), [['line 2: unexpected then\nline 9: more', true]]);
  assert.deepEqual(only(log, '_qdSetStatus').at(-1), ['2 error(s)', true]);
  assert.deepEqual(only(log, 'showCompileErrorDialog'), [[[
    { text: 'line 2: unexpected then', sourceLine: 1 }, { text: 'line 9: more', sourceLine: 8 }]]]);
  assert.deepEqual(only(log, 'select'), [[2, 4]]);
  assert.deepEqual(only(log, 'completeWorkProgress'), []);
});

test('a rejected compile call is reported as the build failure', async () => {
  const { page, log } = await startPage({ answers: { compileQuendel: new Error('invalid args `source`') } });
  assert.equal(await page._qdCompile(), null);
  assert.deepEqual(only(log, '_qdSetBuildOutput'), [['invalid args `source`', true]]);
  assert.deepEqual(only(log, '_qdSetStatus').at(-1), ['invalid args `source`', true]);
});

test('Run in VICE: crunched bytes, progress steps and the outcome in the status bar', async () => {
  for (const [vice, status] of [[{ ok: true }, ['Running in VICE \u2713', false]], [{ ok: false, error: 'no x64sc' }, ['no x64sc', true]]]) {
    const { page, log } = await startPage({
      answers: { compileQuendel: okResult(), buildExomizerPrg: { ok: true, bytes: [1, 8, 7], filePath: '/t/q.prg' }, launchVice: vice },
      settings: { exomizerEnabled: true, _qdFilePath: '/src/My Game.qd', uiSettings: { qdAsmSidecar: true } },
    });
    await page._qdRun('prg');
    assert.match(only(log, 'buildExomizerPrg')[0][0].fileName, /^My-Game-\d+\.prg$/);
    const [payload] = only(log, 'launchVice')[0];
    assert.deepEqual(payload.bytes, [1, 8, 7]);
    assert.match(payload.fileName, /^quendel-\d+\.prg$/);
    assert.deepEqual(payload.sidecars, { dbg: null, sym: null, vs: null, asm: '* = $080D' });
    assert.deepEqual(only(log, '_qdSetStatus').at(-1), status);
    assert.deepEqual(only(log, 'setWorkProgress'), vice.ok ? [[18], [78], [100]] : [[18], [78]]);
    assert.deepEqual(only(log, 'completeWorkProgress'), vice.ok ? [['qdRunProgressDone']] : []);
  }
});

test('the startup file of another tab is built with its own text, path and label', async () => {
  const startup = { id: 7, name: 'main.qd', qdText: 'print 2\n', qdFilePath: '/p/main.qd', qdBreakpointLines: [1] };
  const { page, log } = await startPage({
    answers: { compileQuendel: okResult(), launchDebugger: { ok: true } },
    settings: { tabs: [{ id: 1 }, startup], _qdStartupTabId: 7, activeTabId: 1, exomizerEnabled: true },
  });
  await page._qdRunDebugger();
  assert.deepEqual(only(log, 'compileQuendel'), [['print 2\n', '/p/main.qd', false]]);
  assert.deepEqual(only(log, 'buildExomizerPrg'), []);
  assert.deepEqual(only(log, '_qdSetBuildOutput'), [['main.qd\n\nsummary 1', false]]);
  const [payload] = only(log, 'launchDebugger')[0];
  assert.deepEqual(payload.bytes, [1, 8, 0x60]);
  assert.deepEqual(payload.breakpoints, [0x0812]);
  assert.deepEqual(payload.symbols, [{ name: 'top', address: 0x0812 }]);
  assert.deepEqual(payload.sidecars, okResult().debug);
  assert.equal(payload.autoJmp, true);
  const statuses = only(log, '_qdSetStatus');
  assert.deepEqual(statuses[0], ['Building main.qd\u2026', false]);
  assert.deepEqual(statuses.at(-1), ['debuggerLaunched', false]);
  assert.deepEqual(only(log, 'setWorkProgress'), [[20], [60], [100]]);
});

test('D64 runs open the export dialog with the load addresses of the source', async () => {
  for (const [mode, form, status] of [['d64', true, 'D64 ready'], ['ultimate-d64', 'ultimate', 'Ultimate D64 ready']]) {
    const { page, log } = await startPage({ answers: { compileQuendel: okResult() }, text: 'load "TITLE", $4000\n',
      settings: { vicePath: mode === 'd64' ? '/usr/bin/x64sc' : '' } });
    page.ultimateReadHost = () => '10.0.0.5';
    page.d64ExportState = { extras: [{ name: 'TITLE', loadAddress: '' }] };
    await page._qdRun(mode);
    assert.equal(page.d64ExportState.extras[0].loadAddress, '4000');
    assert.deepEqual(only(log, 'openD64ExportDialog'), [[[1, 8, 0x60], null, form]]);
    assert.deepEqual(only(log, '_qdSetStatus').at(-1), [status, false]);
  }
});

test('Run on the device sends the PRG with the host and password', async () => {
  const { page, log } = await startPage({ answers: { compileQuendel: okResult(), runOnUltimate: { ok: false } } });
  page.ultimateReadHost = () => ' 10.0.0.5 ';
  page.ultimateReadPassword = () => null;
  await page._qdRun('ultimate');
  assert.deepEqual(only(log, 'runOnUltimate'), [['10.0.0.5', null, [1, 8, 0x60]]]);
  assert.deepEqual(only(log, '_qdSetStatus').at(-1), ['Ultimate run failed', true]);
  assert.deepEqual(only(log, 'hideWorkProgress').length, 1);
});

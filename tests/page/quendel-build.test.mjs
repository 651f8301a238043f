// Quendel builds without the editor: source paths, error lines, Exomizer, sidecars, D64 load
// addresses, debugger symbols, breakpoints and start options.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { toHost } from '../support/host-values.mjs';
import { freshPage } from './page-markup.mjs';
import { bridgeState } from '../../page/bridge.js';
import { _importMakeComment, _importMakeInstruction } from '../../page/core/index.js';
import { uiSettingsState } from '../../page/documents/settings.js';
import { _tabAddBlank, markTabClean, renderTabBar } from '../../page/documents/tabs.js';
import { d64ExportState, exportD64DialogState } from '../../page/export/d64-dialog.js';
import { modelState } from '../../page/model/blocks.js';
import {
  _applyExpertBreakpointsToBlocks, _breakpointAddressForSourceLines, _breakpointLinesFromBlocks, _debuggerStartOptions,
  _getTabBreakpointLines, _qdApplyD64LoadAddresses, _qdBreakpointAddresses, _qdBreakpointLines, _qdBuildName,
  _qdBuildSidecars, _qdCompileErrorEntries, _qdCompileSourcePath, _qdDebuggerPayload, _qdDebuggerSymbols,
  _qdExomizerFileName, _qdResultErrors, _qdRunBytes, _qdVicePayload, _setBreakpointLine,
} from '../../page/quendel/build.js';
import { _qdApplyExomizer, _qdCompile } from '../../page/quendel/run.js';

// The segment of a debug-info text: statements at lines 1, 2, 5 (two ranges) and 9, with line 3
// compiled after line 5 in address order (a sub body placed later).
const DBG = [
  '<C64debugger version="1.0">',
  '  <Segment name="Quendel" values="START,END,FILE_IDX,LINE1,COL1,LINE2,COL2">',
  '    080e,0811,0,1,1,1,1',
  '    0812,0814,0,2,1,2,1',
  '    0815,0817,0,5,1,5,1',
  '    0818,081a,0,5,1,5,1',
  '    0820,0825,0,9,1,9,1',
  '    0827,0830,0,3,1,3,1',
  '  </Segment>',
  '</C64debugger>',
].join('\n');

test('the compiler gets the file path, else program.qd in the working folder, else null', async () => {
  const cases = [
    ['', 'C:\\work\\', 'C:\\work\\program.qd'],
    ['', '/home/u/', '/home/u/program.qd'],
    ['', '/home/u//', '/home/u/program.qd'],
    ['', 'D:\\qd', 'D:\\qd\\program.qd'],
    ['', '', null],
    [null, '', null],
    ['/src/game.qd', '/home/u', '/src/game.qd'],
  ];
  for (const [path, folder, expected] of cases) {
    modelState.qdWorkingFolder = folder;
    assert.equal(_qdCompileSourcePath(path), expected, `${path} in ${folder}`);
  }
});

test('error entries carry the line named by "line" or "sor"', async () => {
  const entries = _qdCompileErrorEntries([
    'line 12: unexpected then',
    'Hiba a SOR 3 elején',
    'no number here',
    { text: 'line 0: odd' },
    { message: 'beeline 4' },
    'outline7',
  ]);
  assert.deepEqual(toHost(entries), [
    { text: 'line 12: unexpected then', sourceLine: 11 },
    { text: 'Hiba a SOR 3 elején', sourceLine: 2 },
    { text: 'no number here' },
    { text: 'line 0: odd', sourceLine: 0 },
    { text: 'beeline 4' },
    { text: 'outline7' },
  ]);
  assert.deepEqual(toHost(_qdResultErrors({ ok: false, errors: [] , error: 'host said no' })), ['host said no']);
  assert.deepEqual(toHost(_qdResultErrors({ ok: false })), ['Compilation failed']);
});

test('a failed build lists its errors in line order and marks their lines in the editor until a build succeeds', async () => {
  // the compiler reports by stage: the parser's errors, then the code generator's
  const errors = ['line 5: unexpected then', 'line 9: missing next', 'out of memory', 'line 2: unknown name', 'line 5: not a number'];
  let answer = { ok: false, errors };
  freshPage();
  bridgeState.electronAPI = { compileQuendel: async () => answer };
  modelState.exomizerEnabled = false;
  const el = (id) => document.getElementById(id);
  const editor = el('qd-editor');
  editor.value = Array.from({ length: 10 }, (_, i) => `print ${i + 1}`).join('\n');
  const marked = () => [...el('qd-highlight-code').querySelectorAll('.qd-line')]
    .map((line, i) => (line.classList.contains('expert-err-line') ? i : -1)).filter((i) => i >= 0);

  assert.equal(await _qdCompile(false), null);
  const inOrder = ['line 2: unknown name', 'line 5: unexpected then', 'line 5: not a number', 'line 9: missing next', 'out of memory'];
  assert.deepEqual([...el('compile-error-list').children].map((li) => li.textContent), inOrder);
  assert.equal(el('qd-build-output').textContent, inOrder.join('\n'));
  assert.deepEqual(marked(), [1, 4, 8]);
  assert.equal(editor.value.slice(editor.selectionStart, editor.selectionEnd), 'print 2', 'the first error\'s line is selected');

  answer = { ok: true, prg: [1, 8, 0], map: {} };
  assert.notEqual(await _qdCompile(false), null);
  assert.deepEqual(marked(), []);
});

test('build names and Exomizer file names', async () => {
  assert.equal(_qdExomizerFileName('Demo (final)', 1700), 'Demo-final--1700.prg');
  assert.equal(_qdExomizerFileName('a_b-c', 5), 'a_b-c-5.prg');
  assert.equal(_qdBuildName('C:\\games\\Space.QD'), 'Space');
  assert.equal(_qdBuildName('/x/readme.qd.txt'), 'readme.qd.txt');
  assert.equal(_qdBuildName(''), 'quendel');
});

test('the Exomizer step crunches when enabled and reports a failure once', async () => {
  const calls = [];
  let answer = { ok: true, bytes: [1, 8, 9], filePath: '/tmp/x.prg' };
  const electronAPI = {
    buildExomizerPrg: async (payload) => {
      calls.push(toHost(payload));
      if (answer instanceof Error) throw answer;
      return answer;
    },
  };
  freshPage();
  const el = (id) => document.getElementById(id);
  bridgeState.electronAPI = electronAPI;
  const result = () => ({ ok: true, prg: [1, 8, 0, 0], debug: { sym: 's', dbg: 'd', vs: 'v' } });
  /** The compile-error dialog's entries while it is open, else null; closes it. */
  const dialogEntries = () => {
    const dialog = el('compile-error-dialog');
    const entries = dialog.hasAttribute('open') ? [...el('compile-error-list').children].map((li) => li.textContent) : null;
    dialog.removeAttribute('open');
    el('compile-error-list').textContent = '';
    return entries;
  };
  const shown = () => [el('qd-build-output').textContent, el('qd-status').textContent];

  modelState.exomizerEnabled = false;
  const plain = result();
  assert.equal(await _qdApplyExomizer(plain, 'x'), true);
  assert.equal(calls.length, 0);
  assert.equal(plain.outputPrg, undefined);

  modelState.exomizerEnabled = true;
  const crunched = result();
  assert.equal(await _qdApplyExomizer(crunched, 'Demo (final)'), true);
  assert.match(calls[0].fileName, /^Demo-final--\d+\.prg$/);
  assert.deepEqual(calls[0].bytes, [1, 8, 0, 0]);
  assert.deepEqual(calls[0].sidecars, { sym: 's', dbg: 'd', vs: 'v' });
  assert.deepEqual(toHost(crunched.outputPrg), [1, 8, 9]);
  assert.equal(crunched.exomizerFilePath, '/tmp/x.prg');
  assert.deepEqual(toHost(_qdRunBytes(crunched)), [1, 8, 9]);
  assert.equal(dialogEntries(), null);

  const failures = [[{ ok: false }, 'Exomizer compression failed'], [new Error('boom'), 'boom'], [undefined, 'Exomizer is not available.']];
  for (const [given, message] of failures) {
    answer = given;
    if (given === undefined) bridgeState.electronAPI = {};
    const failed = result();
    assert.equal(await _qdApplyExomizer(failed), false, message);
    assert.equal(failed.outputPrg, undefined, message);
    assert.deepEqual(dialogEntries(), [message]);
    assert.deepEqual(shown(), [message, message]);
  }
});

test('sidecar texts follow the two settings; empty texts are null', async () => {
  const build = { asm: '* = $080D', debug: { dbg: '<x/>', sym: '', vs: 'al C:080d .a' } };
  const cases = [
    [{}, null],
    [{ writeDebugSidecars: true }, { dbg: '<x/>', sym: null, vs: 'al C:080d .a', asm: null }],
    [{ qdAsmSidecar: true }, { dbg: null, sym: null, vs: null, asm: '* = $080D' }],
    [{ writeDebugSidecars: true, qdAsmSidecar: true }, { dbg: '<x/>', sym: null, vs: 'al C:080d .a', asm: '* = $080D' }],
  ];
  for (const [settings, expected] of cases) {
    uiSettingsState.uiSettings = settings;
    assert.deepEqual(toHost(_qdBuildSidecars(build)), expected, JSON.stringify(settings));
  }
});

test('load lines of the source set the D64 extras\' load addresses; the later line wins', async () => {
  exportD64DialogState.d64ExportState = {
    extras: [
      { name: 'TITLE', loadAddress: '' },
      { name: 'MUSIC', loadAddress: 'C000' },
      { name: 'DATA', loadAddress: '1234' },
    ],
  };
  _qdApplyD64LoadAddresses([
    'load "TITLE", $4000',
    '  LOAD "title",2048   # the real one',
    'load "music", 70000',
    'print 1 : load "DATA", $2000',
    'load "data" $3000',
  ].join('\r\n'));
  assert.deepEqual(toHost(d64ExportState.extras.map((e) => e.loadAddress)), ['0800', 'C000', '1234']);
});

test('debugger symbols: first name wins, 16-bit addresses, ordered by address then name', async () => {
  const build = {
    map: {
      labels: [{ name: 'top', address: 0x0820 }, { name: '  ', address: 1 }, { name: 'n', address: 0x0900 }],
      subroutines: [{ name: 'show', address: 0x10820 }, { name: 'top', address: 0x0999 }],
      variables: [{ name: 'n', address: 2 }, { name: 'b', address: 2 }, { name: 'x', address: '3' }],
      arrays: [{ name: 'buf', address: 0xC000 }],
    },
  };
  assert.deepEqual(toHost(_qdDebuggerSymbols(build)), [
    { name: 'b', address: 2 },
    { name: 'show', address: 0x0820 },
    { name: 'top', address: 0x0820 },
    { name: 'n', address: 0x0900 },
    { name: 'buf', address: 0xC000 },
  ]);
  assert.deepEqual(toHost(_qdDebuggerSymbols({})), []);
});

test('breakpoint lines map to the first range of the line, else the first later range in text order', async () => {
  const build = { debug: { dbg: DBG } };
  // 0-based: 4 is line 5's first range; 2 is line 3's own range though it lies last; 3 (line 4)
  // has no code, so the first later line in text order (line 5) answers; 9 lies after every range.
  assert.deepEqual(toHost(_qdBreakpointAddresses(build, [4, 2, 3, 9, 0, 0])), [0x0815, 0x0827, 0x0815, 0x080e, 0x080e]);
  // Line 6 (0-based 5) has no code; the first later range in text order is line 9's at $0820.
  assert.deepEqual(toHost(_qdBreakpointAddresses(build, [5])), [0x0820]);
  assert.deepEqual(toHost(_qdBreakpointAddresses({}, [1])), []);
});

test('expert breakpoints map through the layout, skipping empty and skipped lines', async () => {
  const layout = {
    lines: [
      { address: 0x0801, size: 0, block: { _srcLine: 0 } },
      { address: 0x0810, size: 2, conditionallySkipped: true, block: { _srcLine: 1 } },
      { address: 0x0812, size: 3, block: { _srcLine: 2 } },
      { address: 0x10815, size: 1, block: { _srcLine: 4 } },
    ],
  };
  assert.deepEqual(toHost(_breakpointAddressForSourceLines(layout, [0, 1, 2, 3, 4, 5])), [0x0812, 0x0812, 0x0812, 0x0815, 0x0815]);
});

test('debugger start options', async () => {
  modelState.debuggerJmp = true;
  assert.deepEqual(toHost(_debuggerStartOptions(true, 2061)), { autoJmp: true });
  assert.deepEqual(toHost(_debuggerStartOptions(false, 0xC000)), { autoJmp: false, jmpAddress: 0xC000 });
  assert.deepEqual(toHost(_debuggerStartOptions(true, 2061, false)), { autoJmp: false });
  modelState.debuggerJmp = false;
  assert.deepEqual(toHost(_debuggerStartOptions(false, 0xC000)), { autoJmp: false });
});

test('the debugger payload takes the uncrunched PRG and every debugger text', async () => {
  Object.assign(modelState, { debuggerJmp: true, debuggerWait: true, debuggerWaitMs: 2500, debuggerUnpause: false });
  uiSettingsState.uiSettings = {};
  const build = {
    prg: [1, 8, 0xEA], outputPrg: [9, 9], map: { loadAddress: 2061, labels: [{ name: 'top', address: 0x0815 }] },
    debug: { dbg: DBG, sym: '.label top = $0815', vs: 'al C:0815 .top' },
  };
  assert.deepEqual(toHost(_qdDebuggerPayload(build, [4], 77)), {
    bytes: [1, 8, 0xEA], fileName: 'quendel-77.prg', symbols: [{ name: 'top', address: 0x0815 }],
    breakpoints: [0x0815], sidecars: build.debug, autoJmp: true, waitMs: 2500,
  });
  assert.deepEqual(toHost(_qdVicePayload(build, 78)), { bytes: [9, 9], fileName: 'quendel-78.prg', sidecars: null });
});

test('breakpoint lines toggle per tab, sorted, in the tab and in the editor list', async () => {
  freshPage();
  document.getElementById('auto-snapshot-toggle').checked = false;
  const tab = _tabAddBlank();
  renderTabBar();
  const dirtyShown = () => document.querySelector('#tab-bar .tab-dirty-dot') !== null;
  // [line toggled, the lines after]: every toggle marks the tab changed.
  const steps = [[7, [7]], [2, [2, 7]], [7.5, [2, 7]], [7, [2]]];
  for (const [line, lines] of steps) {
    markTabClean();
    assert.equal(dirtyShown(), false);
    _setBreakpointLine('qd', line);
    assert.deepEqual(toHost(_getTabBreakpointLines('qd')), lines, `toggle ${line}`);
    assert.equal(dirtyShown(), true, `toggle ${line}`);
  }
  assert.deepEqual(toHost(tab.qdBreakpointLines), [2]);
  assert.deepEqual(toHost(_qdBreakpointLines), [2]);
  // The expert list is separate; blocks take their marks from it.
  _setBreakpointLine('expert', 1);
  const blocks = [{ _srcLine: 0, isBreakpoint: true }, { _srcLine: 1 }, { mnemonic: 'NOP', isBreakpoint: true }];
  _applyExpertBreakpointsToBlocks(blocks);
  assert.deepEqual(toHost(blocks), [{ _srcLine: 0 }, { _srcLine: 1, isBreakpoint: true }, { mnemonic: 'NOP' }]);
});

test('expert breakpoint lines of blocks count every line a block writes', async () => {
  const comment = (text, isBreakpoint) => Object.assign(_importMakeComment(text), isBreakpoint ? { isBreakpoint } : {});
  const nop = Object.assign(_importMakeInstruction('NOP', '', []), { isBreakpoint: true });
  const blocks = [comment('a'), comment('b\nc', true), comment(''), nop];
  assert.deepEqual(toHost(_breakpointLinesFromBlocks(blocks)), [1, 4]);
});

// Debugger sidecar texts of an assembler program and the payload of the RetroDebugger launch.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import './page-loaded.mjs';
import { toHost } from '../support/host-values.mjs';
import { blocks } from './asm-tools.mjs';
import { bridgeState } from '../../page/bridge.js';
import * as core from '../../page/core/index.js';
import { uiSettings } from '../../page/documents/settings.js';
import { tabState } from '../../page/documents/tab-list.js';
import { expertModeState } from '../../page/expert/mode.js';
import { buildAutostartPrgForEmulator } from '../../page/asm/autostart.js';
import {
  _buildDebuggerSidecarPayload, _buildDebuggerSidecarTexts, _collectDebuggerSymbols, _getDebuggerCodeOrigin,
  _getDebuggerPrimarySourcePath, runInDebugger,
} from '../../page/export/sidecars.js';
import { modelState, program } from '../../page/model/blocks.js';
import { parseUserMacros } from '../../page/model/macros.js';

const { getProgramLayout } = core;

/** Sets the page's program and rebuilds its macro table. */
function setProgram(list) {
  modelState.program = list;
  parseUserMacros();
}

function sample() {
  const B = blocks(core);
  const inc = B.make('INCLUDE', { includeFile: '/src/lib/util.inc.asm', includeFileName: 'util.inc.asm',
    includedBlocks: [B.ins('NOP'), B.ins('RTS')] });
  const lda = Object.assign(B.ins('LDA', '#$01'), { isBreakpoint: true, _srcLine: 4 });
  setProgram([
    B.org('C000'), B.label('start'), B.label('zed'), B.label('a&b'), lda,
    B.make('CONST', { constName: 'SCREEN', rawOperand: '$0400', constValue: undefined }),
    B.make('CONST', { constName: 'CURSOR', rawOperand: 'start', constValue: 0x0286 }),
    B.make('VAR', { varName: 'counter' }),
    inc, B.org('0900'), B.label('start'), B.ins('INX'),
  ]);
  return getProgramLayout(0xC000);
}

const DBG = `<C64debugger version="1.0">
   <Sources values="INDEX,FILE">
      0,/src/main &amp; co.asm
      1,/src/lib/util.inc.asm
   </Sources>

   <Segment name="Default" dest="" values="START,END,FILE_IDX,LINE1,COL1,LINE2,COL2">
      <Block name="Main">
         $c000,$c001,0,5,1,5,1
      </Block>
      <Block name="util.inc">
         $c002,$c002,1,2,1,2,1
         $c003,$c003,1,2,1,2,1
      </Block>
      <Block name="BASIC Stub">
         $0900,$0900,0,1,1,1,1
      </Block>
   </Segment>

   <Labels values="SEGMENT,ADDRESS,NAME">
      Default,$0002,counter
      Default,$0286,CURSOR
      Default,$0400,SCREEN
      Default,$c000,a&amp;b
      Default,$c000,start
      Default,$c000,zed
   </Labels>
   <Breakpoints values="SEGMENT,ADDRESS,ARGUMENT">
   </Breakpoints>
   <Watchpoints values="SEGMENT,ADDRESS,SIZE,FORMAT">
   </Watchpoints>
</C64debugger>`;

test('the three sidecar texts of a program with an include, a second ORG and shared addresses', async () => {
  const texts = _buildDebuggerSidecarTexts(sample(), 0xC000, '/src/main & co.asm');
  assert.equal(texts.dbg, DBG);
  assert.equal(texts.sym, ['.label counter=$0002', '.label CURSOR=$0286', '.label SCREEN=$0400',
    '.label a&b=$c000', '.label start=$c000', '.label zed=$c000'].join('\n'));
  assert.equal(texts.vs, ['al C:0002 .counter', 'al C:0286 .CURSOR', 'al C:0400 .SCREEN',
    'al C:c000 .a&b', 'al C:c000 .start', 'al C:c000 .zed'].join('\n'));
});

test('the debug-information text is well-formed XML', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'bl-dbg-'));
  try {
    const file = path.join(dir, 'p.dbg');
    const names = sample();
    names.lines.find((l) => l.block.labelName === 'zed').block.labelName = 'q"<x>\'';
    fs.writeFileSync(file, _buildDebuggerSidecarTexts(names, 0xC000, 'C:\\a<b>\\"m".asm').dbg);
    execFileSync('xmllint', ['--noout', file], { stdio: ['ignore', 'ignore', 'pipe'] });
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('symbols: the first definition wins, breakpoints in layout order', async () => {
  const got = toHost(_collectDebuggerSymbols(sample()));
  assert.deepEqual(got.symbols.find((s) => s.name === 'start'), { name: 'start', address: 0xC000 });
  assert.deepEqual(got.breakpoints, [0xC000]);
});

test('a program without symbols gives empty Labels and empty symbol texts', async () => {
  const B = blocks(core);
  setProgram([B.org('C000'), B.ins('RTS')]);
  const texts = _buildDebuggerSidecarTexts(getProgramLayout(), 0xC000, 'x.asm');
  assert.match(texts.dbg, /<Labels values="SEGMENT,ADDRESS,NAME">\n {3}<\/Labels>/);
  assert.equal(texts.sym, '');
  assert.equal(texts.vs, '');
});

test('the primary source path', async () => {
  const cases = [
    [{ expert: '/w/game.S' }, '/w/game.S'],
    [{ tab: { filePath: '/w/game.json', name: 'game.json' } }, '/w/game.asm'],
    [{ tab: { filePath: '/w/noext', name: 'x' } }, '/w/noext'],
    [{ tab: { filePath: '', name: 'demo.c64bl' } }, 'demo.asm'],
    [{ tab: { filePath: '', name: '', untitledName: 'Untitled 2' } }, 'Untitled 2.asm'],
    [{ tab: { name: '.hidden' } }, 'program.asm'],
    [{}, 'program.asm'],
  ];
  for (const [c, want] of cases) {
    expertModeState._expertAsmFilePath = c.expert || '';
    tabState.tabs = c.tab ? [{ id: 1, ...c.tab }] : [];
    tabState.activeTabId = c.tab ? 1 : null;
    assert.equal(_getDebuggerPrimarySourcePath(), want, JSON.stringify(c));
  }
});

test('the code origin: SYS address, else load address, else origin with $0801 turned into $C000', async () => {
  const B = blocks(core);
  setProgram([B.org('0801'), B.ins('RTS')]);
  assert.equal(_getDebuggerCodeOrigin({ sysAddress: 2061, bytes: [0, 0x10] }), 2061);
  assert.equal(_getDebuggerCodeOrigin({ bytes: [0x00, 0x10, 1] }), 0x1000);
  assert.equal(_getDebuggerCodeOrigin({ bytes: [] }), 0xC000);
  setProgram([B.org('2000'), B.ins('RTS')]);
  assert.equal(_getDebuggerCodeOrigin({}), 0x2000);
});

test('the sidecar payload follows the debug-sidecars option; a failure gives null', async (t) => {
  const B = blocks(core);
  setProgram([B.org('C000'), B.label('here'), B.ins('RTS')]);
  const prg = buildAutostartPrgForEmulator(false);
  uiSettings.writeDebugSidecars = false;
  assert.equal(_buildDebuggerSidecarPayload(prg), null);
  assert.equal(toHost(_buildDebuggerSidecarPayload(prg, { force: true })).sym, '.label here=$c000');
  uiSettings.writeDebugSidecars = true;
  const kept = program;
  assert.equal(toHost(_buildDebuggerSidecarPayload(prg)).vs, 'al C:c000 .here');
  assert.equal(program, kept, 'the live program is put back');
  const logged = [];
  t.mock.method(console, 'error', (...a) => logged.push(a.join(' ')));
  assert.equal(_buildDebuggerSidecarPayload(prg, { layout: { lines: [null] } }), null, 'a layout without its line records');
  assert.match(logged[0], /^Debugger sidecar generation failed: TypeError: /);
});

// ---- the RetroDebugger launch ----------------------------------------------------------------

// The launch options start as the page loads them.
const LAUNCH_OPTIONS = { debuggerJmp: modelState.debuggerJmp, debuggerWait: modelState.debuggerWait, debuggerUnpause: modelState.debuggerUnpause };

// Runs the launch (its timers at once) of a program with a breakpoint, after `setup()`; the payload sent.
async function launch(t, setup) {
  document.body.replaceChildren();
  document.body.insertAdjacentHTML('beforeend', '<input type="checkbox" id="basic-sys-toggle" checked>');
  Object.assign(modelState, LAUNCH_OPTIONS);
  const B = blocks(core);
  setProgram([B.org('0801'), Object.assign(B.ins('LDA', '#$01'), { isBreakpoint: true }), B.label('done'), B.ins('RTS')]);
  const sent = [];
  bridgeState.electronAPI = { launchDebugger: async (p) => { sent.push(toHost(p)); return { ok: true }; } };
  modelState.debuggerPath = '/opt/retrodebugger';
  const timers = t.mock.method(globalThis, 'setTimeout', (fn) => fn());
  try {
    setup();
    await runInDebugger();
  } finally {
    timers.mock.restore();
  }
  return sent[0];
}

test('launch options: SYS stub, jump address, no jump, wait and unpause', async (t) => {
  const cases = [
    { name: 'BASIC stub', setup: () => {}, want: { autoJmp: true, waitMs: 0 } },
    { name: 'no stub at $0801', setup: () => { document.getElementById('basic-sys-toggle').checked = false; },
      want: { autoJmp: false, jmpAddress: 0xC000, waitMs: 0 } },
    { name: 'jump off', setup: () => { modelState.debuggerJmp = false; }, want: { autoJmp: false, waitMs: 0 } },
    { name: 'wait and unpause', setup: () => { modelState.debuggerWait = true; modelState.debuggerUnpause = true; },
      want: { autoJmp: true, waitMs: 3000, unpause: true } },
  ];
  for (const c of cases) {
    const p = await launch(t, c.setup);
    const { autoJmp, jmpAddress, waitMs, unpause } = p;
    assert.deepEqual(JSON.parse(JSON.stringify({ autoJmp, jmpAddress, waitMs, unpause })), c.want, c.name);
  }
});

test('the launch carries the PRG, symbols, breakpoints and forced sidecars', async (t) => {
  const p = await launch(t, () => {});
  assert.match(p.fileName, /^c64-brightloom-\d+\.prg$/);
  assert.deepEqual(p.bytes.slice(0, 2), [0x01, 0x08]);
  assert.deepEqual(p.symbols, [{ name: 'done', address: 0x080F }]);
  assert.deepEqual(p.breakpoints, [0x080D]);
  assert.equal(p.sidecars.sym, '.label done=$080f');
});

test('an automatic buffer label names the buffer, not the line that fills it', async () => {
  const layout = { lines: [{ block: { _autoBufferLabel: 'msg_buf', _autoBufferAddress: 0xC100 }, address: 0xC000, size: 3, end: 0xC002 }] };
  assert.deepEqual(toHost(_collectDebuggerSymbols(layout)).symbols, [{ name: 'msg_buf', address: 0xC100 }]);
});

test('control characters in names and paths never reach a sidecar line', async () => {
  const B = blocks(core);
  const names = ['main\nal C:0000 .x', 'cr\rx', 'tab\there', 'nul\u0000x', 'del\u007fx', 'esc\u001bx'];
  setProgram([B.org('C000'), ...names.map((n) => B.label(n)), B.ins('RTS')]);
  const layout = getProgramLayout(0xC000);
  // The names as a loaded document may hold them, whatever the label checks say.
  layout.lines.filter((l) => l.block.isLabel).forEach((l, i) => { l.block.labelName = names[i]; });
  const texts = _buildDebuggerSidecarTexts(layout, 0xC000, '/src/two\nlines.asm');
  const sym = texts.sym.split('\n');
  const vs = texts.vs.split('\n');
  assert.equal(sym.length, names.length);
  assert.equal(vs.length, names.length);
  for (const line of sym) assert.match(line, /^\.label [^\u0000-\u001f\u007f]+=\$c000$/);
  for (const line of vs) assert.match(line, /^al C:c000 \.[^\u0000-\u001f\u007f]+$/);
  assert.ok(vs.includes('al C:c000 .main_al C:0000 .x'));
  assert.ok(!/[\u0000-\u0009\u000b-\u001f\u007f]/.test(texts.dbg));
  assert.match(texts.dbg, /0,\/src\/two_lines\.asm\n/);
  const symbols = toHost(_collectDebuggerSymbols(layout)).symbols;
  assert.ok(symbols.every((s) => !/[\u0000-\u001f\u007f]/.test(s.name)));
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'bl-dbg-'));
  try {
    fs.writeFileSync(path.join(dir, 'p.dbg'), texts.dbg);
    execFileSync('xmllint', ['--noout', path.join(dir, 'p.dbg')], { stdio: ['ignore', 'ignore', 'pipe'] });
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

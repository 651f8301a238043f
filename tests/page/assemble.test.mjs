// The autostart program with its BASIC SYS stub, and the page's build of the expert text and of a
// project's startup file.
import { test } from 'node:test';
import assert from 'node:assert/strict';
// Every module of the page, as it loads before its start-up: each hands the others what it provides
// (the page's program as the assembler's input, the expert text's build).
import '../../page/modules.js';
import * as core from '../../page/core/index.js';
import { _getEmbeddedBasicSysAddress, buildBasicSysStub, makeDefaultOrgBlock } from '../../page/core/index.js';
import { buildAutostartPrgForEmulator } from '../../page/asm/autostart.js';
import { documentsProjectState, _projResolveAbsPath } from '../../page/documents/project.js';
import { editorModesState } from '../../page/documents/editor-modes.js';
import { tabState } from '../../page/documents/tab-list.js';
import { expertFoldingState } from '../../page/expert/folding.js';
import { program, userMacros } from '../../page/model/blocks.js';
import { _normFilePath } from '../../page/model/project-paths.js';
import { toHost } from '../support/host-values.mjs';
import { blocks, useProgram } from './asm-tools.mjs';

const B = blocks(core);
const hex = (s) => s.split(/\s+/).filter(Boolean).map((h) => parseInt(h, 16));

test('autostart: BASIC SYS stub and code start', () => {
  const build = (list, basicSys) => { useProgram(list); return toHost(buildAutostartPrgForEmulator(basicSys)); };
  const def = build([makeDefaultOrgBlock(), B.ins('RTS')]);
  assert.deepEqual(def.bytes, hex('01 08 0B 08 0A 00 9E 32 30 36 31 00 00 00 60'));
  assert.equal(def.sysAddress, 2061);
  assert.deepEqual(toHost(buildBasicSysStub(2061)), hex('01 08 0B 08 0A 00 9E 32 30 36 31 00 00 00'));
  const high = build([B.org('C000'), B.ins('RTS')]);
  assert.equal(high.sysAddress, 49152);
  assert.deepEqual(high.bytes.slice(0, 15), hex('01 08 0C 08 0A 00 9E 34 39 31 35 32 00 00 00'));
  assert.equal(high.bytes.length, 2 + 0xC000 - 0x0801 + 1);
  assert.equal(build([B.org('033C'), B.ins('RTS')]).sysAddress, 2061);
  const second = build([B.org('0801'), B.ins('NOP'), B.org('1000'), B.ins('RTS')], false);
  assert.deepEqual([second.bytes.slice(0, 3), second.bytes[2 + 0xC000 - 0x1000]], [hex('00 10 60'), 0xEA], 'only the origin ORG moves');
  const off = build([B.org('0801'), B.ins('RTS')], false);
  assert.deepEqual([off.bytes, off.sysAddress], [hex('00 C0 60'), undefined]);
  const own = [B.org('0801'), B.make('BYTE', { rawOperand: '$0B,$08,$0A,$00,$9E', base: 'hex' }),
    B.make('BYTE', { rawOperand: '$32,$30,$36,$31,$00', base: 'hex' }), B.make('BYTE', { rawOperand: '$00,$00', base: 'hex' }), B.ins('RTS')];
  const mine = build(own);
  assert.deepEqual([mine.sysAddress, mine.bytes.slice(0, 4)], [2061, hex('01 08 0B 08')]);
  own.splice(1, 0, B.make('DATA', { rawOperand: '1' }));
  assert.deepEqual(build(own).bytes.slice(0, 4), hex('01 08 0B 08'));
  assert.equal(_getEmbeddedBasicSysAddress(own), null);
  // A second ORG below the code start keeps its address; data placed there is refused
  // rather than shifted behind the stub.
  const low = build([B.org('0801'), B.ins('RTS'), B.make('RAWBYTES', { rawOperand: '1', rawBytesAddress: '0340' })]);
  assert.equal(low.ok, false);
  assert.match(low.error, /\$0340/);
  const mid = build([B.org('C000'), B.ins('RTS'), B.make('RAWBYTES', { rawOperand: '5', rawBytesAddress: '0900' })]);
  assert.deepEqual([mid.bytes[2 + 0x0900 - 0x0801], mid.bytes[2 + 0xC000 - 0x0801]], [5, 0x60]);
});

test('a failed build leaves program and macro table as they were', () => {
  const list = [B.org('0801'), B.raw('STA', 'immediate', '1')];
  useProgram(list);
  const macros = userMacros;
  // in expert mode the build assembles the editor's text (here its source, the page has no editor)
  editorModesState.expertMode = true;
  expertFoldingState._expertSourceText = '* = $0801\n    STA #$01';
  try {
    assert.equal(buildAutostartPrgForEmulator().ok, false);
    assert.equal(program, list);
    assert.equal(userMacros, macros);
  } finally {
    editorModesState.expertMode = false;
    expertFoldingState._expertSourceText = '';
  }
});

test('a project build uses the startup file when the active tab belongs to the project', () => {
  const startup = [B.org('C000'), B.ins('INX'), B.ins('RTS')];
  const other = [B.org('C000'), B.ins('DEX'), B.ins('RTS')];
  documentsProjectState._expertProjectData = { name: 'p', files: [{ path: 'main.json' }, { path: 'lib.json' }], startupFile: 'main.json', _projPath: '/proj/p.proj' };
  try {
    assert.deepEqual([_projResolveAbsPath('sub\\a.json'), _projResolveAbsPath('C:\\x\\b.json'), _projResolveAbsPath('/abs/c.json'),
      _projResolveAbsPath(''), _normFilePath('A\\B'), _normFilePath(null)],
    ['/proj/sub/a.json', 'C:/x/b.json', '/abs/c.json', '', 'A/B', '']);
    tabState.tabs = [{ id: 1, filePath: '/proj/main.json', program: startup }, { id: 2, filePath: '/proj/lib.json', program: other },
      { id: 3, filePath: '/samples/demo.json', program: other }];
    tabState.activeTabId = 2;
    useProgram(other);
    const build = () => toHost(buildAutostartPrgForEmulator(false)).bytes;
    assert.deepEqual(build(), hex('00 C0 E8 60'), 'another member builds the startup file');
    assert.equal(program, other, 'the live program is put back');
    tabState.activeTabId = 3;
    assert.deepEqual(build(), hex('00 C0 CA 60'), 'a sample tab builds itself');
  } finally {
    // the other tests build a program that belongs to no project
    documentsProjectState._expertProjectData = null;
    tabState.tabs = [];
    tabState.activeTabId = null;
  }
});

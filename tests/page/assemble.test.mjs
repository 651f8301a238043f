// The autostart program with its BASIC SYS stub, and the page's build of the expert text and of a
// project's startup file.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage, toHost } from './load-page.mjs';
import { blocks, setProgram } from './asm-tools.mjs';

const page = await loadPage();
const B = blocks(page);
const hex = (s) => s.split(/\s+/).filter(Boolean).map((h) => parseInt(h, 16));

test('autostart: BASIC SYS stub and code start', () => {
  const build = (list, basicSys) => { setProgram(page, list); return toHost(page.buildAutostartPrgForEmulator(basicSys)); };
  const def = build([page.makeDefaultOrgBlock(), B.ins('RTS')]);
  assert.deepEqual(def.bytes, hex('01 08 0B 08 0A 00 9E 32 30 36 31 00 00 00 60'));
  assert.equal(def.sysAddress, 2061);
  assert.deepEqual(toHost(page.buildBasicSysStub(2061)), hex('01 08 0B 08 0A 00 9E 32 30 36 31 00 00 00'));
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
  assert.equal(page._getEmbeddedBasicSysAddress(own), null);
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
  setProgram(page, list);
  const macros = page.userMacros;
  // in expert mode the build assembles the editor's text (here its source, the page has no editor)
  page.expertMode = true;
  page._expertSourceText = '* = $0801\n    STA #$01';
  try {
    assert.equal(page.buildAutostartPrgForEmulator().ok, false);
    assert.equal(page.program, list);
    assert.equal(page.userMacros, macros);
  } finally {
    page.expertMode = false;
    page._expertSourceText = '';
  }
});

test('a project build uses the startup file when the active tab belongs to the project', async () => {
  const p = await loadPage();
  const b = blocks(p);
  const startup = [b.org('C000'), b.ins('INX'), b.ins('RTS')];
  const other = [b.org('C000'), b.ins('DEX'), b.ins('RTS')];
  p._expertProjectData = { name: 'p', files: [{ path: 'main.json' }, { path: 'lib.json' }], startupFile: 'main.json', _projPath: '/proj/p.proj' };
  assert.deepEqual([p._projResolveAbsPath('sub\\a.json'), p._projResolveAbsPath('C:\\x\\b.json'), p._projResolveAbsPath('/abs/c.json'),
    p._projResolveAbsPath(''), p._normFilePath('A\\B'), p._normFilePath(null)],
  ['/proj/sub/a.json', 'C:/x/b.json', '/abs/c.json', '', 'A/B', '']);
  p.tabs = [{ id: 1, filePath: '/proj/main.json', program: startup }, { id: 2, filePath: '/proj/lib.json', program: other },
    { id: 3, filePath: '/samples/demo.json', program: other }];
  p.activeTabId = 2;
  setProgram(p, other);
  const build = () => toHost(p.buildAutostartPrgForEmulator(false)).bytes;
  assert.deepEqual(build(), hex('00 C0 E8 60'), 'another member builds the startup file');
  assert.equal(p.program, other, 'the live program is put back');
  p.activeTabId = 3;
  assert.deepEqual(build(), hex('00 C0 CA 60'), 'a sample tab builds itself');
});

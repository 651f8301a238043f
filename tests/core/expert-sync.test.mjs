// Blocks rebuilt from the expert text keep what the text cannot hold: the data of named files,
// matched by name or path, and the tags of tool inserts; an .incbin after an origin goes there.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { core, make, plain } from './expert-support.mjs';

const sid = (fields) => make('SID', { sidFile: '/m/tune.sid', sidFileName: 'tune.sid', sidBytes: [1, 2], sidLoadAddress: 0x1000,
  validationError: '', ...fields });

test('a SID line keeps its tune; its address item wins, a missing one keeps the old address', () => {
  const old = [sid({ sidCustomAddress: '1000' })];
  const rebuilt = (text) => plain(core._expertBlocksOfText(text, old))[0];
  assert.equal(rebuilt('.sid "tune.sid", $2000').sidCustomAddress, '2000');
  assert.equal(rebuilt('.sid "tune.sid"').sidCustomAddress, '1000');
  assert.deepEqual(rebuilt('.sid "tune.sid"').sidBytes, [1, 2]);
  assert.deepEqual(rebuilt('.sid "other.sid"').sidBytes, []);
});

test('an include named hello.asm matches a block holding the full path and the name hello', () => {
  const body = [make('LABEL', { labelName: 'x' })];
  const old = [make('INCLUDE', { includeFile: 'C:/src/hello.asm', includeFileName: 'hello', includedBlocks: body, validationError: '' })];
  const got = plain(core._expertBlocksOfText('.include "hello.asm"', old))[0];
  assert.equal(got.includedBlocks.length, 1);
  assert.equal(got.includeFile, 'C:/src/hello.asm');
});

test('tool-insert tags stay on the lines of the insert while those lines stand unchanged where they were', () => {
  const old = core.parseExpertText('* = $C000\n    NOP\ncurve:\n.byte $01, $02');
  old[2]._cgSource = 'curve-editor';
  old[3]._cgSource = 'curve-editor';
  const text = core._expertTextOfBlocks(old);
  const tags = (t) => core._expertBlocksOfText(t, old).map((b) => b._cgSource ?? '');
  assert.deepEqual(tags(text), ['', '', 'curve-editor', 'curve-editor']);
  assert.deepEqual(tags(text.replace('curve:', 'wave:')), ['', '', '', 'curve-editor']);
  assert.deepEqual(tags('    INX\n' + text), ['', '', '', '', '']);
});

test('an .incbin line without an address places its data at the origin of the "* =" line it follows', () => {
  const cases = [
    ['* = $2000\n.incbin "a.bin"', '$2000'],
    ['* = $2000\n; sprites\nsprites:\n.incbin "a.bin"', '$2000'],
    // elsewhere it stands where its line stands
    ['* = $2000\n    NOP\n.incbin "a.bin"', '*'],
    ['* = $2000\n.incbin "a.bin", $3000', '$3000'],
  ];
  for (const [text, address] of cases) {
    assert.equal(core._expertBlocksOfText(text, []).find((b) => b.isIncBinMacro).incBinAddress, address, text);
  }
});

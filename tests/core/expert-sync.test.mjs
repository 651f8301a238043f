// Blocks rebuilt from the expert text keep what the text cannot hold: the data of named files,
// matched by name or path.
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

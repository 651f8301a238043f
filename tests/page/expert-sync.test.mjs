// Blocks rebuilt from the expert text keep what the text cannot hold: the data of named files,
// matched by name or path; and re-read data merges into the matching blocks.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { toHost } from './load-page.mjs';
import { page, make } from './expert-support.mjs';

const sid = (fields) => make('SID', { sidFile: '/m/tune.sid', sidFileName: 'tune.sid', sidBytes: [1, 2], sidLoadAddress: 0x1000,
  validationError: '', ...fields });

test('a SID line keeps its tune; its address item wins, a missing one keeps the old address', () => {
  const old = [sid({ sidCustomAddress: '1000' })];
  const rebuilt = (text) => toHost(page._expertBuildProgramFromText(text, old))[0];
  assert.equal(rebuilt('.sid "tune.sid", $2000').sidCustomAddress, '2000');
  assert.equal(rebuilt('.sid "tune.sid"').sidCustomAddress, '1000');
  assert.deepEqual(rebuilt('.sid "tune.sid"').sidBytes, [1, 2]);
  assert.deepEqual(rebuilt('.sid "other.sid"').sidBytes, []);
});

test('an include named hello.asm matches a block holding the full path and the name hello', () => {
  const body = [make('LABEL', { labelName: 'x' })];
  const old = [make('INCLUDE', { includeFile: 'C:/src/hello.asm', includeFileName: 'hello', includedBlocks: body, validationError: '' })];
  const got = toHost(page._expertBuildProgramFromText('.include "hello.asm"', old))[0];
  assert.equal(got.includedBlocks.length, 1);
  assert.equal(got.includeFile, 'C:/src/hello.asm');
});

test('identity matches in order: file base, raw name, file stem, name stem', () => {
  const id = page._makeAssetIdentity('incBinFile', 'incBinFileName');
  const match = (a, b) => page._assetIdentityMatches(id(a), id(b));
  assert.equal(match({ incBinFile: '/a/x.bin' }, { incBinFile: 'C:\\b\\x.bin' }), true);
  assert.equal(match({ incBinFileName: 'x' }, { incBinFileName: 'x.bin' }), true);
  assert.equal(match({ incBinFileName: 'x' }, { incBinFile: '/a/x.bin' }), false);
  assert.equal(match({ incBinFileName: 'X.bin' }, { incBinFileName: 'x.bin' }), false);
  assert.equal(match({}, {}), false);
});

test('re-read data merges into the matching blocks; the SID custom address is left alone', () => {
  const target = [make('INCBIN', { incBinFileName: 'a.bin', incBinFile: '', incBinBytes: [] }), sid({ sidBytes: [], sidCustomAddress: '3000' })];
  page._mergeResolvedIncBinBlocks([make('INCBIN', { incBinFile: '/d/a.bin', incBinFileName: 'a.bin', incBinBytes: [5], validationError: '' })], target);
  page._mergeResolvedSidBlocks([sid({ sidBytes: [9], sidTitle: 'T', sidCustomAddress: '4000' })], target);
  assert.deepEqual(toHost(target).map((b) => [b.incBinBytes ?? b.sidBytes, b.incBinFile ?? b.sidCustomAddress, b.validationError]),
    [[[5], '/d/a.bin', ''], [[9], '3000', '']]);
  page._mergeResolvedIncludeBlocks(null, target);
  const named = { incBinFile: '', incBinFileName: 'n.bin' };
  assert.equal(page._normalizeIncBinBlockSource(named), 'n.bin');
  assert.equal(named.incBinFile, 'n.bin');
});

// The files an expert text names: the identity blocks are matched by, and re-read data merged
// into the matching blocks.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  _makeAssetIdentity, _assetIdentityMatches, _mergeResolvedIncBinBlocks, _mergeResolvedSidBlocks, _mergeResolvedIncludeBlocks,
  _normalizeIncBinBlockSource,
} from '../../page/core/index.js';

test('identity matches in order: file base, raw name, file stem, name stem', () => {
  const id = _makeAssetIdentity('incBinFile', 'incBinFileName');
  const match = (a, b) => _assetIdentityMatches(id(a), id(b));
  assert.equal(match({ incBinFile: '/a/x.bin' }, { incBinFile: 'C:\\b\\x.bin' }), true);
  assert.equal(match({ incBinFileName: 'x' }, { incBinFileName: 'x.bin' }), true);
  assert.equal(match({ incBinFileName: 'x' }, { incBinFile: '/a/x.bin' }), false);
  assert.equal(match({ incBinFileName: 'X.bin' }, { incBinFileName: 'x.bin' }), false);
  assert.equal(match({}, {}), false);
});

test('re-read data merges into the matching blocks; the SID custom address is left alone', () => {
  const incbin = (fields) => ({ isIncBinMacro: true, ...fields });
  const sid = (fields) => ({ isSidMacro: true, sidFile: '/m/tune.sid', sidFileName: 'tune.sid', sidBytes: [1, 2],
    sidLoadAddress: 0x1000, validationError: '', ...fields });
  const target = [incbin({ incBinFileName: 'a.bin', incBinFile: '', incBinBytes: [] }), sid({ sidBytes: [], sidCustomAddress: '3000' })];
  _mergeResolvedIncBinBlocks([incbin({ incBinFile: '/d/a.bin', incBinFileName: 'a.bin', incBinBytes: [5], validationError: '' })], target);
  _mergeResolvedSidBlocks([sid({ sidBytes: [9], sidTitle: 'T', sidCustomAddress: '4000' })], target);
  assert.deepEqual(target.map((b) => [b.incBinBytes ?? b.sidBytes, b.incBinFile ?? b.sidCustomAddress, b.validationError]),
    [[[5], '/d/a.bin', ''], [[9], '3000', '']]);
  _mergeResolvedIncludeBlocks(null, target);
  const named = { incBinFile: '', incBinFileName: 'n.bin' };
  assert.equal(_normalizeIncBinBlockSource(named), 'n.bin');
  assert.equal(named.incBinFile, 'n.bin');
});

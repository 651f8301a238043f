// Memory usage: deferred sections, merged ranges, RAM counts and overlaps, from the core's layout.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  _memoryCodeRuns, countRangeBytes, detectMemoryOverlaps, getMemoryUsage, getProgramLayout,
  mergeMemoryRanges,
} from '../../../page/core/index.js';
import { B, useProgram } from './core-program.mjs';

function usage(list) {
  useProgram(list);
  return getMemoryUsage();
}

const ranges = (u) => u.mergedOccupied.map((r) => [r.start.toString(16).toUpperCase(), r.end.toString(16).toUpperCase(), r.type]);
const overlaps = (u) => u.overlaps.map((o) => [o.overlapStart.toString(16).toUpperCase(), o.overlapEnd.toString(16).toUpperCase(), o.bytes, o.regionA.type, o.regionB.type]);

test('an empty program occupies nothing and leaves every RAM byte free', () => {
  const u = usage([]);
  assert.deepEqual([u.occupiedRanges, u.overlaps, u.totalRamBytes, u.freeRamBytes], [[], [], 45056, 45056]);
});

test('deferred sections: addresses, bytes and labels by kind', () => {
  const sid = Array.from({ length: 4096 }, (_, i) => i & 0xFF);
  const cases = [
    // block, [type, address, end], label
    [B.make('PETSCII', { rawOperand: 'AB', petsciiAddress: 'C000', petsciiNullTerminated: true }), ['petscii', 0xC000, 0xC002], 'PETSCII "AB" -> $C000'],
    [B.make('SID', { sidFileName: 'tune.sid', sidLoadAddress: 0x1000, sidBytes: sid }), ['sid', 0x1000, 0x1FFF], 'SID "tune.sid" -> $1000'],
    [B.make('SID', { sidFileName: 't.sid', sidLoadAddress: 0x1000, sidBytes: [1, 2], sidCustomAddress: '$2000' }), ['sid', 0x2000, 0x2001], 'SID "t.sid" -> $2000'],
    [B.make('TEXT', { rawOperand: 'HI', textX: 3, textY: 2 }), ['text', 0x0400 + 83, 0x0400 + 84], 'TEXT "HI" -> screen (3, 2)'],
    [B.make('TEXT', { rawOperand: 'HI', textX: 'nowhere', textY: 1 }), ['text', 0x0428, 0x0429], 'TEXT "HI" -> screen (nowhere, 1)'],
    [B.make('STRING', { rawOperand: 'A', stringAddress: 'nowhere', charOffset: '80' }), ['string', 0xC000, 0xC000], 'STRING "A" -> $C000'],
    [B.make('DATA', { rawOperand: '1,2,3', dataAddress: '$0340' }), ['data', 0x0340, 0x0342], 'DATA 1,2,3 -> $0340'],
    [B.make('INCBIN', { incBinFileName: 'x.bin', incBinBytes: [9, 9], incBinAddress: '' }), ['incbin', 0xC000, 0xC001], 'INCBIN "x.bin" -> $C000'],
  ];
  for (const [block, [type, address, end], label] of cases) {
    const [s] = usage([B.org('0900'), block]).deferredSections;
    assert.deepEqual([s.type, s.address, s.end, s.label], [type, address, end, label], label);
  }
  const [str] = usage([B.make('STRING', { rawOperand: 'A', stringAddress: 'C000', charOffset: '80' })]).deferredSections;
  assert.deepEqual(str.bytes, [0x81]);
  assert.deepEqual(usage([B.make('SID', { sidLoadAddress: 0, sidBytes: [1] })]).deferredSections, []);
});

test('target addresses may name labels of the layout; sections sort by address', () => {
  const u = usage([B.org('C000'), B.ins('RTS'), B.label('buffer'),
    B.make('RAWTEXT', { rawOperand: 'XY', rawTextAddress: 'buffer' }), B.make('RAWBYTES', { rawOperand: '7', rawBytesAddress: '0340' })]);
  assert.deepEqual(u.deferredSections.map((s) => [s.type, s.address]), [['rawbytes', 0x0340], ['rawtext', 0xC001]]);
});

test('occupied ranges merge, RAM bytes count only RAM segments', () => {
  const u = usage([B.org('C000'), B.ins('LDA', '#$01'), B.ins('RTS'),
    B.make('RAWBYTES', { rawOperand: '1,2', rawBytesAddress: 'C003' }), B.make('RAWBYTES', { rawOperand: '1', rawBytesAddress: 'D020' })]);
  assert.deepEqual(ranges(u), [['C000', 'C004', 'code'], ['D020', 'D020', 'rawbytes']]);
  assert.equal(u.occupiedRanges[0].label, 'Kodresz $C000 - $C002');
  assert.deepEqual([u.occupiedRamBytes, u.freeRamBytes], [5, 45051]);
  assert.deepEqual(mergeMemoryRanges([{ start: 5, end: 3 }, { start: NaN, end: 9 }, { start: 10, end: 12, type: 'a' },
    { start: 1, end: 4, type: 'b' }, { start: 13, end: 13 }]),
    [{ start: 1, end: 4, type: 'b', label: undefined }, { start: 10, end: 13, type: 'a', label: undefined }]);
  assert.equal(countRangeBytes([{ start: 0, end: 9 }, { start: 20, end: 29 }], 5, 24), 10);
});

test('overlap cases', () => {
  const cases = [
    ['two RAWTEXT at $C000', [B.make('RAWTEXT', { rawOperand: 'HELLO', rawTextAddress: 'C000' }),
      B.make('RAWTEXT', { rawOperand: 'ABC', rawTextAddress: 'C000' })], [['C000', 'C002', 3, 'rawtext', 'rawtext']]],
    ['code reaching RAWBYTES at $D020', [B.org('D01E'), B.ins('NOP'), B.ins('NOP'), B.ins('NOP'),
      B.make('RAWBYTES', { rawOperand: '1', rawBytesAddress: 'D020' })], [['D020', 'D020', 1, 'code', 'rawbytes']]],
    ['every pair once, earlier region first', [B.org('C000'), B.make('FILL', { rawOperand: '10,0' }),
      B.make('RAWTEXT', { rawOperand: 'HELLO', rawTextAddress: 'C005' }), B.make('PETSCII', { rawOperand: 'ABCDEFGHIJ', petsciiAddress: 'C001' }),
      B.make('RAWBYTES', { rawOperand: '1,2,3', rawBytesAddress: 'C000' })],
    [['C000', 'C002', 3, 'code', 'rawbytes'], ['C001', 'C009', 9, 'code', 'petscii'], ['C005', 'C009', 5, 'code', 'rawtext'],
      ['C001', 'C002', 2, 'rawbytes', 'petscii'], ['C005', 'C009', 5, 'petscii', 'rawtext']]],
    ['ORG back into the code continues the run', [B.org('0801'), B.make('FILL', { rawOperand: '80,0' }), B.org('0851'), B.ins('NOP'),
      B.org('0900'), B.ins('NOP'), B.org('0820'), B.ins('NOP')], []],
    ['TEXT in a branch that is not assembled', [B.org('0400'), B.make('FILL', { rawOperand: '4,0' }), B.make('IF', { ifCondition: 'NOPE', rawOperand: 'NOPE' }),
      B.make('TEXT', { rawOperand: 'HI' }), B.make('ENDIF')], []],
  ];
  for (const [name, list, want] of cases) assert.deepEqual(overlaps(usage(list)), want, name);
  const runs = (list) => { useProgram(list); return detectMemoryOverlaps(getProgramLayout(), []); };
  assert.deepEqual(runs([B.org('C000'), B.ins('NOP'), B.org('C000'), B.ins('NOP')]).length, 0);
  useProgram([B.org('0801'), B.make('FILL', { rawOperand: '80,0' }), B.org('0851'), B.ins('NOP'), B.org('0900'), B.ins('NOP')]);
  assert.deepEqual(_memoryCodeRuns(getProgramLayout()).map((r) => r.label), ['Code $0801\u2013$0851', 'Code $0900\u2013$0900']);
});


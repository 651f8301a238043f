// Line encoding and PRG assembly of the core: instruction bytes, values that do not fit, images
// with gaps and sections, addresses outside memory and the error lines with their listing tags.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  assembleProgramToPrg, buildLabelMap, compileLineBytes, getBlockCheckError, getProgramLayout, translations,
} from '../../../page/core/index.js';
import { B, core, useProgram } from './core-program.mjs';

const en = translations.en;
const checked = (b) => Object.assign(b, { validationError: getBlockCheckError(b) });
const hex = (s) => s.split(/\s+/).filter(Boolean).map((h) => parseInt(h, 16));
const plain = (r) => (r.bytes ? { ...r, bytes: Array.from(r.bytes) } : r);

function prg(list, override) {
  useProgram(list);
  return plain(assembleProgramToPrg(override));
}

function lineBytes(list, index) {
  useProgram(list);
  const layout = getProgramLayout();
  const labels = buildLabelMap(layout);
  return plain(compileLineBytes(layout.lines[index], labels));
}

test('instruction encoding cases', () => {
  const cases = [
    // program (after ORG $C000), line index, expected bytes or error key
    [[B.raw('LDA', 'zeroPageX', '10')], 1, 'B5 10'],
    [[B.ins('JMP', '*')], 1, '4C 00 C0'],
    [[B.ins('BNE', '*')], 1, 'D0 FE'],
    [[B.anon('-'), ...[1, 2, 3, 4, 5].map(() => B.ins('NOP')), B.ins('BNE', '-')], 7, 'D0 F9'],
    [[B.ins('BNE', '-')], 1, 'anonymousLabelNotFound'],
    [[B.raw('BEQ', 'relative', '5', 'dec')], 1, 'F0 05'],
    [[B.org('0800'), B.raw('BEQ', 'relative', '2061', 'dec')], 2, 'F0 0B'],
    [[B.make('CONST', { constName: 'screen', rawOperand: '07FF' }), B.raw('LDA', 'immediate', '<screen+1')], 2, 'A9 00'],
    [[B.make('CONST', { constName: 'screen', rawOperand: '07FF' }), B.raw('LDA', 'absolute', 'screen+1')], 2, 'AD 00 08'],
    [[B.label('screen'), B.raw('LDA', 'absolute', 'Screen+1')], 2, 'operandNotResolvable'],
    [[B.raw('STA', 'immediate', '10')], 1, 'compileUnsupportedMode'],
    [[checked(B.make('BYTE', { rawOperand: '300', base: 'dec' }))], 1, 'compileInvalidOperand'],
    [[B.raw('LDA', 'immediate', '$10', 'dec')], 1, 'A9 10'],
    [[B.raw('LDA', 'absolute', '%1000000000000000', 'dec')], 1, 'AD 00 80'],
    [[B.label('far'), B.org('C100'), B.ins('BNE', 'far')], 3, 'branchLabelTooFar'],
    [[B.label('hi'), B.raw('LDA', 'immediate', '>hi')], 2, 'A9 C0'],
    [[B.label('tbl'), B.raw('LDA', 'immediate', '>(tbl+$100)')], 2, 'A9 C1'],
    [[B.label('tbl'), B.raw('LDA', 'immediate', 'lo(tbl)+2')], 2, 'A9 02'],
    // the same operand text in one program with another base or mode: each line reads its own
    [[B.raw('LDA', 'absolute', '1000'), B.raw('LDA', 'absolute', '1000', 'dec')], 2, 'AD E8 03'],
    [[B.raw('LDA', 'absolute', '1000', 'dec'), B.raw('LDA', 'absolute', '1000')], 2, 'AD 00 10'],
    [[B.raw('LDA', 'absolute', '10'), B.raw('LDA', 'zeroPage', '10')], 2, 'A5 10'],
  ];
  for (const [body, index, expected] of cases) {
    const r = lineBytes([B.org('C000'), ...body], index);
    const what = body.map((b) => `${b.mnemonic} ${b.operand}`).join('; ');
    if (/^[0-9A-F ]+$/.test(expected)) assert.deepEqual(r, { ok: true, bytes: hex(expected) }, what);
    else {
      assert.equal(r.ok, false, what);
      const head = en[expected].split('{')[0];
      assert.ok(r.error.startsWith(head), `${what}: ${r.error}`);
    }
  }
});

test('values that do not fit their operand are line errors, not truncated', () => {
  const big = B.make('CONST', { constName: 'big', rawOperand: '1234' });
  const r1 = lineBytes([B.org('C000'), big, B.raw('LDA', 'zeroPage', 'big')], 2);
  assert.equal(r1.ok, false);
  assert.match(r1.error, /\$1234.*\$FF/);
  const r2 = lineBytes([B.org('C000'), big, B.raw('LDA', 'immediate', 'big*100')], 2);
  assert.equal(r2.ok, false);
  const r3 = lineBytes([B.org('C000'), big, B.raw('LDA', 'absolute', 'big*100')], 2);
  assert.equal(r3.ok, false);
  assert.deepEqual(lineBytes([B.org('C000'), big, B.raw('LDA', 'immediate', '<big')], 2), { ok: true, bytes: [0xA9, 0x34] });
});

test('PRG images', () => {
  assert.deepEqual(prg([]).bytes, [0x01, 0x08]);
  assert.deepEqual(prg([B.org('C000'), B.ins('LDA', '#$01'), B.ins('RTS')]).bytes, hex('00 C0 A9 01 60'));
  const code = Array.from({ length: 16 }, () => B.ins('NOP'));
  const r = prg([B.org('0801'), ...code, B.make('RAWBYTES', { rawOperand: '1,2,3,4', rawBytesAddress: '0900' })]);
  assert.equal(r.bytes.length, 2 + 259);
  assert.deepEqual(r.bytes.slice(0, 2), [0x01, 0x08]);
  assert.ok(r.bytes.slice(2 + 16, 2 + 0xFF).every((b) => b === 0));
  assert.deepEqual(r.bytes.slice(-4), [1, 2, 3, 4]);
  assert.deepEqual(prg([B.org('0801'), B.ins('NOP'), B.make('RAWBYTES', { rawOperand: '9', rawBytesAddress: '0400' })]).bytes.slice(0, 3), [0x00, 0x04, 9]);
  const two = prg([B.org('C000'), B.ins('NOP'), B.org('1000'), B.ins('RTS')]).bytes;
  assert.deepEqual([two[0], two[1], two[2], two.length, two[two.length - 1]], [0x00, 0x10, 0x60, 2 + 0xB001, 0xEA]);
  const table = prg([B.org('C000'), B.ins('NOP'), B.make('TABLE', { tableName: 'tbl', tableAddress: 'C010' }), B.ins('INX'), B.ins('JMP', 'tbl')]).bytes;
  assert.deepEqual(table.slice(-4), hex('E8 4C 10 C0'));
  const cond = prg([B.org('C000'), B.ins('NOP'), B.make('IF', { ifCondition: 'X', rawOperand: 'X' }),
    B.make('RAWBYTES', { rawOperand: '1', rawBytesAddress: 'C100' }), B.make('ENDIF')]).bytes;
  assert.deepEqual(cond, hex('00 C0 EA'));
  const sid = B.make('SID', { sidFile: 't.sid', sidLoadAddress: 0x1000, sidBytes: [7, 8], validationError: '' });
  assert.deepEqual(prg([B.org('1002'), sid]).bytes, hex('00 10 07 08'));
  sid.sidCustomAddress = '$2000';
  assert.deepEqual(prg([B.org('2002'), sid]).bytes, hex('00 20 07 08'));
});

test('addresses far outside memory are an error instead of a huge image', () => {
  const r = prg([B.org('99999999'), B.ins('NOP')]);
  assert.equal(r.ok, false);
  assert.match(r.error, /\$5F5E0FF to \$5F5E0FF/);
  const neg = B.make('CONST', { constName: 'down', rawOperand: '-5', base: 'dec', constValue: -5 });
  assert.equal(prg([neg, B.org('1000'), B.ins('NOP'), B.make('RAWBYTES', { rawOperand: '1', rawBytesAddress: 'down' })]).ok, false);
  assert.deepEqual(prg([B.org('FFFF'), B.ins('NOP'), B.ins('NOP')]).bytes, hex('FF FF EA EA'), 'just past $FFFF is written');
  const huge = prg([B.org('0801'), B.ins('NOP'), B.make('ALIGN', { rawOperand: '4294967296', base: 'dec', validationError: '' })]);
  assert.match(huge.error, /would take 4294965246 bytes/);
});

test('error lines: every failing line, tags, asset check', () => {
  const r = prg([B.org('0801'), B.raw('STA', 'immediate', '1'), B.ins('NOP'), B.raw('LDA', 'indirectY', 'ptr')]);
  assert.equal(r.ok, false);
  assert.equal(r.errors.length, 2);
  assert.equal(r.error, r.errors[0].text);
  assert.equal(r.errors[0].text, '[P002] $0801  STA #$01 \u2014 STA immediate is not wired to the compiler yet.');
  assert.equal(r.errors[1].text, `[P004] $0804  LDA (ptr),Y \u2014 ${en.operandNotResolvable.replace('{mnemonic}', 'LDA')}`);
  const list = [B.org('0801'), B.raw('STA', 'immediate', '1'), B.ins('NOP'), B.raw('LDA', 'indirectY', 'ptr')];
  useProgram(list, { listingRanges: { [list[3].id]: { firstLine: 6, lastLine: 6 } } });
  const tagged = assembleProgramToPrg();
  assert.deepEqual([tagged.errors[1].text.slice(0, 6), tagged.errors[1].asmLine], ['[L007]', 7]);
  const asset = prg([B.make('INCBIN'), B.org('0801'), B.ins('NOP')]);
  assert.deepEqual(asset.errors, [{ text: '[P001] INCBIN \u2014 INCBIN macro needs a file to include.', asmLine: null, sourceLine: null }]);
});

test('an operand that is a name has the reading every rule gives it', () => {
  const modes = ['implied', 'immediate', 'zeroPage', 'zeroPageX', 'absolute', 'absoluteY', 'indirect', 'indirectX', 'indirectY', 'relative', 'odd'];
  for (const rawOperand of ['loop', 'Score_2', '_x', ' spaced ', 'beef', 'a1', 'zz9', 'x10', 'lab+1', '#lab', '<lab', '$10']) {
    for (const addressingMode of modes) {
      for (const base of ['hex', 'dec', 'bin', undefined]) {
        const block = { mnemonic: 'LDA', addressingMode, rawOperand, base };
        const reading = core._readOperandText(block, rawOperand.trim());
        assert.deepEqual(core._readOperand(block), reading, `${rawOperand} ${addressingMode} ${base}`);
        // as the encoder finds it (a kept reading has the next one of its text beside it)
        assert.deepEqual({ ...core._operandReading(block), next: undefined }, reading, `${rawOperand} ${addressingMode} ${base}, found`);
      }
    }
  }
});

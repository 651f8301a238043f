// Differential test: generated programs covering every addressing mode of every mnemonic, with
// labels, anonymous labels, branches, constants, byte selectors and expressions, assembled by the
// core's assembler and, written as source text, by 64tass; the PRG bytes must be equal.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { assembleProgramToPrg, opcodeMap } from '../../../page/core/index.js';
import { tass, tassOperand, TASS_MNEMONIC } from '../../page/asm-tools.mjs';
import { B, useProgram } from './core-program.mjs';

// Operand choices per mode: [raw operand, base, 64tass text].
const CHOICES = {
  immediate: [['12', 'hex', '$12'], ['<fwd', 'hex', '<fwd'], ['>(fwd+1)', 'hex', '>(fwd+1)'], ['c1', 'hex', 'c1'],
    ['(c1*3)&$FF', 'hex', '(c1*3)&$ff'], ['200', 'dec', '200'], ['10101010', 'bin', '%10101010'], ['$10', 'dec', '$10'],
    ['lo(vec)+1', 'hex', '<vec+1']],
  byte: [['zp', 'hex', 'zp'], ['20', 'hex', '$20'], ['zp+1', 'hex', 'zp+1'], ['100', 'dec', '100'], ['%11', 'dec', '%11']],
  word: [['fwd', 'hex', 'fwd'], ['start', 'hex', 'start'], ['vec+2', 'hex', 'vec+2'], ['C000', 'hex', '$c000'],
    ['c2', 'hex', 'c2'], ['fwd-$10', 'hex', 'fwd-$10'], ['49152', 'dec', '49152']],
  indirect: [['vec', 'hex', 'vec'], ['0300', 'hex', '$0300']],
};
const KIND_OF_MODE = {
  immediate: 'immediate', zeroPage: 'byte', zeroPageX: 'byte', zeroPageY: 'byte', indirectX: 'byte', indirectY: 'byte',
  absolute: 'word', absoluteX: 'word', absoluteY: 'word', indirect: 'indirect',
};

function generate(seed) {
  const list = [B.org('1000'),
    B.make('CONST', { constName: 'zp', rawOperand: 'FB', constValue: 0xFB }),
    B.make('CONST', { constName: 'vec', rawOperand: '1234', constValue: 0x1234 }),
    B.make('CONST', { constName: 'c1', rawOperand: '10', base: 'dec', constValue: 10 }),
    B.make('CONST', { constName: 'c2', rawOperand: 'vec+$10', constValue: 0 }),
    B.label('start')];
  const src = ['* = $1000', 'zp = $fb', 'vec = $1234', 'c1 = 10', 'c2 = vec+$10', 'start'];
  let k = seed;
  let n = 0;
  const emit = (block, text) => { list.push(block); src.push(text); };
  for (const [mn, row] of Object.entries(opcodeMap)) {
    const tmn = (TASS_MNEMONIC[mn] || mn).toLowerCase();
    for (const mode of Object.keys(row)) {
      if (mode === 'implied') { emit(B.raw(mn, 'implied'), `  ${tmn}`); continue; }
      if (mode === 'relative') {
        n++;
        switch (k++ % 4) {
          case 0:
            emit(B.label(`b${n}`), `b${n}`);
            emit(B.raw(mn, 'relative', `b${n}`), `  ${tmn} b${n}`);
            break;
          case 1:
            emit(B.raw(mn, 'relative', `f${n}`), `  ${tmn} f${n}`);
            emit(B.raw('NOP', 'implied'), '  nop');
            emit(B.label(`f${n}`), `f${n}`);
            break;
          case 2:
            emit(B.anon('-'), '-');
            emit(B.raw('INX', 'implied'), '  inx');
            emit(B.raw(mn, 'relative', '-'), `  ${tmn} -`);
            break;
          default:
            emit(B.raw(mn, 'relative', '+'), `  ${tmn} +`);
            emit(B.raw('DEX', 'implied'), '  dex');
            emit(B.anon('+'), '+');
        }
        continue;
      }
      const options = CHOICES[KIND_OF_MODE[mode]];
      const [raw, base, text] = options[k++ % options.length];
      emit(B.raw(mn, mode, raw, base), `  ${tmn} ${tassOperand(mode, text)}`);
    }
  }
  emit(B.label('fwd'), 'fwd');
  emit(B.raw('RTS', 'implied'), '  rts');
  return { list, source: src.join('\n') + '\n' };
}

for (const seed of [0, 1, 2, 3, 5, 7]) {
  test(`every mnemonic and mode, operand set ${seed}: same bytes as 64tass`, () => {
    const { list, source } = generate(seed);
    for (const b of list) assert.equal(b.validationError || '', '', `${b.mnemonic} ${b.rawOperand}`);
    useProgram(list);
    const ours = assembleProgramToPrg();
    assert.equal(ours.error, undefined);
    assert.deepEqual(Array.from(ours.bytes), tass(source));
  });
}

test('a branch out of reach is an error that names the distance', () => {
  const filler = Array.from({ length: 130 }, () => B.raw('NOP', 'implied'));
  useProgram([B.org('1000'), B.label('top'), ...filler, B.raw('BNE', 'relative', 'top')]);
  const r = assembleProgramToPrg();
  assert.equal(r.ok, false);
  assert.match(r.errors[0].text, /^\[P133\] \$1082  BNE top — Label top is too far for the BNE branch \(-132 bytes\)\.$/);
  useProgram([B.org('1000'), B.raw('BEQ', 'relative', '1200')]);
  assert.match(assembleProgramToPrg().error, /out of range \(510 bytes\)/);
});

test('macros, INCLUDE at an address, conditional assembly, data kinds and TABLE: same bytes as 64tass', () => {
  const make = B.make;
  const included = [B.org('2000'), B.label('libfn'), B.raw('LDA', 'immediate', '1'), B.raw('RTS', 'implied')];
  const list = [B.org('C000'),
    make('MACRO', { macroName: 'setcol', macroParams: 'col, reg', rawOperand: 'setcol' }),
    B.raw('LDA', 'immediate', '{col}'), B.ins('STA', 'reg'), make('ENDM'),
    make('MACRO', { macroName: 'wait', macroParams: '', rawOperand: 'wait' }),
    B.label('w'), B.raw('DEX', 'implied'), B.raw('BNE', 'relative', 'w'), B.raw('RTS', 'implied'), make('ENDM'),
    B.raw('JSR', 'absolute', 'wait'),
    make('INVOKE', { invokeMacroName: 'setcol', invokeArgs: '2, $D020' }),
    make('INVOKE', { invokeMacroName: 'setcol', invokeArgs: '"5", $D021' }),
    make('DEFINE', { defineSymbol: 'DEBUG', rawOperand: 'DEBUG' }),
    make('IF', { ifCondition: 'DEBUG', rawOperand: 'DEBUG' }), B.raw('INC', 'absolute', 'D020'),
    make('ELSE'), B.raw('DEC', 'absolute', 'D020'), make('ENDIF'),
    make('INCLUDE', { includeFile: 'lib.c64bl', includeFileName: 'lib.c64bl', includedBlocks: included, includeAddress: '9000', validationError: '' }),
    B.raw('JSR', 'absolute', 'libfn'),
    make('BYTE', { rawOperand: '1,2,<libfn', base: 'dec' }),
    make('WORD', { rawOperand: '$1234,65535', base: 'dec' }),
    make('FILL', { rawOperand: '4,i*3', base: 'dec' }),
    make('ALIGN', { rawOperand: '8', base: 'dec' }),
    make('TABLE', { tableName: 't', tableAddress: 'C100' }),
    B.raw('LDA', 'absolute', 't'), B.raw('RTS', 'implied')];
  const source = `* = $c000
wait
w dex
  bne w
  rts
  jsr wait
  lda #2
  sta $d020
  lda #5
  sta $d021
  inc $d020
here = *
* = $9000
libfn lda #1
  rts
* = here
  jsr libfn
  .byte 1,2,<libfn
  .word $1234,65535
  .byte 0,3,6,9
  .align 8
* = $c100
t lda @w t
  rts
`;
  useProgram(list);
  const ours = assembleProgramToPrg();
  assert.equal(ours.error, undefined);
  assert.deepEqual(Array.from(ours.bytes), tass(source));
});

// assemble(program, options) as a plain module: its bytes against 64tass, the image it writes
// into between builds, the runnable build with its BASIC line, and that it leaves the input the
// core reads outside a call as it found it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { assemble } from '../../../page/core/asm/assemble.js';
import { asmInput, useAsmInputOf } from '../../../page/core/asm/input.js';
import { tass } from '../../page/asm-tools.mjs';
import { B } from './core-program.mjs';

const bytesOf = (program, options) => {
  const r = assemble(program, options);
  assert.equal(r.ok, true, r.error);
  return Array.from(r.bytes);
};

// [name, blocks, the same program as 64tass source]
const PROGRAMS = [
  ['code with labels and branches',
    () => [B.org('C000'), B.label('top'), B.ins('LDX', '#$08'), B.label('again'), B.ins('DEX'), B.ins('BNE', 'again'), B.ins('JMP', 'top')],
    '* = $c000\ntop ldx #$08\nagain dex\n bne again\n jmp top\n'],
  ['sections apart: the gap between them is zeros',
    () => [B.org('C000'), B.ins('LDA', '#$01'), B.org('C010'), B.ins('RTS')],
    '* = $c000\n lda #$01\n* = $c010\n rts\n'],
  ['a later section below the first one',
    () => [B.org('C100'), B.ins('NOP'), B.org('C000'), B.ins('INX')],
    '* = $c000\n inx\n* = $c100\n nop\n'],
  ['bytes and words',
    () => [B.org('2000'), B.make('BYTE', { rawOperand: '$01,$02,$FF' }), B.make('WORD', { rawOperand: '$1234,$ABCD' })],
    '* = $2000\n .byte $01,$02,$ff\n .word $1234,$abcd\n'],
];

test('assemble gives the bytes 64tass gives, one program after another', () => {
  // Twice round: each build starts from the image the one before it left.
  for (let round = 0; round < 2; round++) {
    for (const [name, program, source] of PROGRAMS) assert.deepEqual(bytesOf(program()), tass(source), `${name} (round ${round})`);
  }
});

test('a failed build leaves nothing behind for the next one', () => {
  const filled = [B.org('C000'), B.make('FILL', { rawOperand: '32,$EA' })];
  assert.equal(bytesOf(filled).length, 2 + 32);
  const beyond = [B.org('C000'), B.ins('NOP'), B.org('FFFF'), B.make('FILL', { rawOperand: '$10001,$AA' })];
  const r = assemble(beyond);
  assert.equal(r.ok, false);
  assert.match(r.error, /\$FFFF/);
  assert.deepEqual(bytesOf(PROGRAMS[1][1]()), tass(PROGRAMS[1][2]));
});

test('the runnable build: a BASIC SYS line in front, or the code alone at $C000 without it', () => {
  const program = () => [B.org('0801'), B.ins('INC', '$D020'), B.ins('RTS')];
  const code = [0xEE, 0x20, 0xD0, 0x60];
  const withLine = assemble(program(), { run: true });
  assert.deepEqual(Array.from(withLine.bytes), [0x01, 0x08, 0x0B, 0x08, 0x0A, 0x00, 0x9E, 0x32, 0x30, 0x36, 0x31, 0x00, 0x00, 0x00, ...code]);
  assert.equal(withLine.sysAddress, 0x080D);
  const without = assemble(program(), { run: true, basicSys: false });
  assert.deepEqual(Array.from(without.bytes), [0x00, 0xC0, ...code]);
  assert.deepEqual(bytesOf(program()), [0x01, 0x08, ...code]);
});

test('the layout, labels and errors come back with the bytes', () => {
  const r = assemble([B.org('1000'), B.label('start'), B.ins('JMP', 'nowhere')]);
  assert.equal(r.ok, false);
  assert.equal(r.bytes, null);
  assert.match(r.errors[0].text, /nowhere/);
  const ok = assemble([B.org('1000'), B.label('start'), B.ins('JMP', 'start')]);
  assert.equal(ok.labels.start, 0x1000);
  assert.deepEqual(ok.layout.lines.map((l) => [l.address, l.size]), [[0x1000, 0], [0x1000, 0], [0x1000, 3]]);
});

test('assemble reads only its arguments and puts the outside input back, also when the build throws', () => {
  const outside = { program: [B.org('C000'), B.ins('RTS')], macros: {} };
  useAsmInputOf(outside);
  try {
    assert.deepEqual(bytesOf([B.org('2000'), B.ins('NOP')]), [0x00, 0x20, 0xEA]);
    assert.equal(asmInput(), outside);
    const broken = B.ins('NOP');
    Object.defineProperty(broken, 'addressingMode', { get() { throw new Error('unreadable'); } });
    assert.throws(() => assemble([B.org('2000'), broken]), /unreadable/);
    assert.equal(asmInput(), outside);
  } finally {
    useAsmInputOf(null);
  }
});

// Values written in the expert text: number prefixes, byte and word lists, operand expressions.
// Each source line is read as expert text and assembled; the bytes must be those 64tass gives for
// the same line, and a value that cannot be what was written must fail naming its line, never
// assemble to other bytes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { tass } from '../page/asm-tools.mjs';
import * as x from './expert-support.mjs';

const { core } = x;
const ORIGIN = '* = $c000\n';

/** Our PRG bytes of a text, or the "error: ..." text of the assembly. */
function ours(source) {
  return x.assemble(core.parseExpertText(ORIGIN + source));
}

/** 64tass's PRG bytes of a text, or null when 64tass refuses it. */
function theirs(source) {
  try {
    return tass(ORIGIN + source.split('\n').map((l) => (/^\w+:/.test(l) ? l : ` ${l}`)).join('\n') + '\n');
  } catch {
    return null;
  }
}

test('numbers, lists and operand expressions assemble to the bytes 64tass gives', () => {
  const cases = [
    // "%" and "$" keep their radix whatever the list holds
    '.byte %101, $10',
    '.byte %11111111, %0, $ff',
    '.byte $a9, %1010, $0f',
    '.word %101, $10',
    '.word %1111000011110000',
    '.byte 1, 2, 255',
    // byte selectors and expressions in byte lists
    '.byte <msg, >msg, 1+2\nmsg: rts',
    '.byte $10+1, $10*2, $ff',
    '.byte count*2, $ff\ncount = 3',
    // operand expressions in every addressing shape
    'lda $0400+$10',
    'sta $0400+40*2,x',
    'ldx 2*$80,y',
    'lda ($fb+1),y',
    'lda ($fb-1,x)',
    'jmp ($0300+$14)',
    'jmp ( vectors + 2 )\nvectors: .word $1234, $5678',
    'lda screen+$10\nscreen = $0400',
    'lda #$10+1',
    'lda #<(table+$100)\ntable: rts',
    'sta $d000+2*3',
    // a name indexed by a register that STX and STY index only in zero page
    'ptr = $f0\nstx ptr,y\nsty ptr+1,x',
    // the accumulator written as the register name; a small address where there is no zero page
    'lsr a\nasl A\nrol a\nror a',
    'jmp 100',
    'jsr $20',
  ];
  for (const source of cases) {
    const expected = theirs(source);
    assert.ok(Array.isArray(expected), `64tass refuses ${source}`);
    assert.deepEqual(ours(source), expected, source);
  }
});

test('a value that cannot be what was written is an error naming its line', () => {
  // [source, what the message holds]; 64tass refuses these as well unless marked
  const cases = [
    ['.byte %101, $101', 'BYTE 101:'],
    ['.byte 256', 'BYTE 256'],
    ['.byte -1', 'BYTE -1'],
    ['.byte "ABC"', 'BYTE "ABC"'],
    ['.byte %102', 'BYTE %102'],
    ['.byte $1g', 'BYTE $1g:'],
    ['.word $10000', 'WORD 10000'],
    ['stx $1234,y', 'STX'],
    ['ptr = $1234\nstx ptr,y', 'STX'],
    // .data is this system's own directive, unknown to 64tass
    ['.data $c000, $100', 'DATA $100', { ownDirective: true }],
    ['.rawbytes $c100, 1, 256', 'RAWBYTES 256', { ownDirective: true }],
    // a WORD list holds numbers only (64tass takes the label's address); it is refused, not $0000
    ['.word label\nlabel: rts', 'WORD label:', { tassAccepts: true }],
  ];
  for (const [source, holds, opts = {}] of cases) {
    const result = ours(source);
    assert.equal(typeof result, 'string', `${source} assembled to ${result}`);
    assert.match(result, /^error: \[P00[23]\] \$C000 /, source);
    assert.ok(result.includes(holds), `${source}: ${result}`);
    if (!opts.ownDirective) assert.equal(theirs(source) !== null, !!opts.tassAccepts, `64tass on ${source}`);
  }
});

test('a list that mixes bare numbers with "$" or "%" numbers keeps each one\'s value', () => {
  // A bare number is decimal, as in every assembler; "%" numbers stay binary.
  const cases = [
    ['.byte %101, 10', [0x05, 0x0a]],
    ['.byte 10, %11', [0x0a, 0x03]],
    ['.byte 10, $ff', [0x0a, 0xff]],
  ];
  for (const [source, bytes] of cases) assert.deepEqual(ours(source), [0x00, 0xc0, ...bytes], source);
});

test('expression operands and "%" numbers keep their bytes through the text and back', () => {
  const source = ORIGIN + ['lda $0400+$10', 'sta $0400+40*2,x', 'lda ($fb+1),y', 'jmp ($0300+$14)',
    '.byte %101, $10', '.word %101, $10'].join('\n');
  const blocks = core.parseExpertText(source);
  const bytes = x.assemble(blocks);
  assert.ok(Array.isArray(bytes), String(bytes));
  const text = core._expertTextOfBlocks(blocks);
  assert.deepEqual(x.assemble(core.parseExpertText(text)), bytes);
});

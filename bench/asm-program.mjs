// The programs of the assembler and reader benches: 64tass source of a given number of lines, as
// a person writes it (labels, equates over numbers and earlier constants, instructions of every
// size, data lines, a comment now and then), the same text for 64tass and for the page's reader.
// Every name and value comes from a seed: texts of seeds whose last three digits differ share no
// label or constant name and few values, so that no reading or build of one text can make
// another's cheaper.
import { seeded } from '../tests/core/seeded.mjs';

const hex = (v, digits) => '$' + v.toString(16).padStart(digits, '0');

/**
 * 64tass source of `count` lines from `seed`: an origin at $0801, then groups of twelve lines (three
 * labels, four equates, four instructions, a data line; every other group has a comment line in
 * place of its second label), 7 bytes in 12 lines, so that 100,000 lines still fit below $FFFF.
 */
export function programText(count, seed) {
  const { random, pick } = seeded(seed);
  // a name stem of this seed: three letters, then its last three digits (texts whose seeds differ
  // there share no name)
  const stem = Array.from({ length: 3 }, () => String.fromCharCode(97 + Math.floor(random() * 26))).join('') + (seed % 1000);
  const lines = ['* = $0801'];
  for (let n = 0; lines.length < count; n++) {
    const v = Math.floor(random() * 246);
    const name = (k) => `${stem}${k}${n}`;
    lines.push(`${name('l')}`);
    lines.push(`${name('c')} = ${hex(v, 2)}`);
    lines.push(`${name('d')} = ${name('c')} + ${1 + Math.floor(random() * 9)}`);
    lines.push(`${name('e')} = ${hex(0x0400 + Math.floor(random() * 960), 4)}`);
    lines.push(`${name('f')} = ${name('e')} + ${hex(0x28, 2)}`);
    lines.push(`    ${pick(['lda', 'ldx', 'ldy', 'cmp'])} #${name('c')}`);
    lines.push(`    ${pick(['inx', 'iny', 'dex', 'clc', 'sec', 'nop'])}`);
    lines.push(`    ${pick(['bne', 'beq', 'bcc', 'bcs'])} ${name('l')}`);
    if (n % 2) lines.push(`; ${pick(['next', 'again', 'then the colour', 'count down'])}`);
    else lines.push(`${name('m')}`);
    lines.push(`    .byte ${name('d')}`);
    lines.push(`    ${pick(['rts', 'pha', 'pla', 'tax'])}`);
    lines.push(`${name('n')}`);
  }
  return lines.slice(0, count).join('\n');
}

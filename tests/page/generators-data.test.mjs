// Data, text, memory and print generators: exact bytes at fixed addresses (from the generators'
// documented forms, or as 64tass assembles the same instructions), sizes equal to bytes, errors.
import test from 'node:test';
import assert from 'node:assert/strict';
import { checkCases, hex, tass } from './generators-support.mjs';

const zeros = (n) => Array(n).fill('00').join(' ');

// MAP_COPY of 1000 bytes: LDX once, three page loops and one loop of 232.
function mapCopySource(src, dst) {
  const lines = ['ldx #0'];
  for (let p = 0; p < 3; p++) {
    lines.push(`p${src}_${p}: lda @w $${(src + 256 * p).toString(16)},x`, `sta @w $${(dst + 256 * p).toString(16)},x`, 'inx', `bne p${src}_${p}`);
  }
  lines.push(`r${src}: lda $${(src + 768).toString(16)},x`, `sta $${(dst + 768).toString(16)},x`, 'inx', 'cpx #232', `bne r${src}`);
  return lines;
}

test('data and text generators', (t) => {
  checkCases(t, [
    { name: 'TEXT HI at column 1, row 1', flag: 'isTextMacro', fields: { rawOperand: 'HI', textX: 1, textY: 1 },
      hex: 'A9 08 8D 29 04 A9 09 8D 2A 04' },
    { name: 'TEXT empty writes HELLO C64', flag: 'isTextMacro', fields: { rawOperand: '' }, length: 45 },
    { name: 'TEXT lower set, row from a label', flag: 'isTextMacro',
      fields: { rawOperand: 'Ab', textX: '0', textY: 'row', textCharset: 'lower' }, labels: { row: 2 },
      hex: 'A9 41 8D 50 04 A9 02 8D 51 04' },
    { name: 'STRING with offset at a label', flag: 'isStringMacro',
      fields: { rawOperand: 'AB', stringAddress: 'buf', charOffset: '80' }, labels: { buf: 0x2000 },
      hex: 'A9 81 8D 00 20 A9 82 8D 01 20' },
    { name: 'STRING unreadable address is $C000', flag: 'isStringMacro', fields: { rawOperand: 'A', stringAddress: '??' },
      hex: 'A9 01 8D 00 C0' },
    { name: 'BYTE with label bytes', flag: 'isByteMacro',
      fields: { rawOperand: '1, $FF, <tab, >tab', base: 'dec' }, labels: { tab: 0x1234 }, hex: '01 FF 34 12' },
    // An element that does not read, or does not fit a byte, fails the line instead of becoming another value.
    { name: 'BYTE with an unreadable value', flag: 'isByteMacro', fields: { rawOperand: '1, zz', base: 'dec' },
      error: 'BYTE zz: BYTE macro only accepts decimal or hex bytes separated by commas.' },
    { name: 'BYTE over $FF', flag: 'isByteMacro', fields: { rawOperand: '1, 101', base: 'hex' },
      error: 'BYTE 101: Every BYTE macro element must be a byte between 0 and 255.' },
    { name: 'DATA over $FF', flag: 'isDataMacro', fields: { rawOperand: '300', base: 'dec', dataAddress: 'C100' },
      error: 'DATA 300: Every BYTE macro element must be a byte between 0 and 255.' },
    { name: 'RAWBYTES emits nothing inline', flag: 'isRawBytesMacro', fields: { rawOperand: '1,$FF', base: 'hex', rawBytesAddress: 'C100' },
      hex: '' },
    { name: 'RAWBYTES over $FF', flag: 'isRawBytesMacro', fields: { rawOperand: '1,%100000000', base: 'hex', rawBytesAddress: 'C100' },
      error: 'RAWBYTES %100000000: Every BYTE macro element must be a byte between 0 and 255.' },
    { name: 'WORD naming a label', flag: 'isWordMacro', fields: { rawOperand: '1000,tab', base: 'dec' }, labels: { tab: 0x1234 },
      error: 'WORD tab: WORD macro only accepts decimal or hex values separated by commas.' },
    { name: 'DATA', flag: 'isDataMacro', fields: { rawOperand: '1,2', base: 'dec', dataAddress: 'C100' },
      hex: 'A9 01 8D 00 C1 A9 02 8D 01 C1' },
    { name: 'WORD', flag: 'isWordMacro', fields: { rawOperand: '1000,$C000', base: 'dec' }, hex: 'E8 03 00 C0' },
    { name: 'FILL 3,$FF', flag: 'isFillMacro', fields: { rawOperand: '3,$FF', base: 'dec' }, hex: 'FF FF FF' },
    { name: 'FILL $100-i,0 at $00F0', flag: 'isFillMacro', fields: { rawOperand: '$100-i,0', base: 'dec' },
      address: 0x00F0, hex: zeros(16) },
    { name: 'FILL 8, i*2', flag: 'isFillMacro', fields: { rawOperand: '8, i*2', base: 'dec' },
      hex: '00 02 04 06 08 0A 0C 0E' },
    { name: 'FILL count naming a label', flag: 'isFillMacro', fields: { rawOperand: 'n,0', base: 'dec' },
      labels: { n: 4 }, error: 'FILL: invalid operand' },
    { name: 'FILL one part', flag: 'isFillMacro', fields: { rawOperand: '4', base: 'dec' }, error: 'FILL: invalid operand' },
    { name: 'ALIGN $40 at $0841', flag: 'isAlignMacro', fields: { rawOperand: '$40', base: 'hex' }, address: 0x0841,
      hex: zeros(63) },
    { name: 'ALIGN 64 in hex means 100', flag: 'isAlignMacro', fields: { rawOperand: '64', base: 'hex' },
      address: 0x0841, length: 87 },
    { name: 'ALIGN 0', flag: 'isAlignMacro', fields: { rawOperand: '0', base: 'dec' }, error: 'ALIGN: invalid operand' },
    { name: 'CHARSET lower', flag: 'isCharsetMacro', fields: { charsetMode: 'lower' }, hex: 'AD 18 D0 09 02 8D 18 D0' },
    { name: 'CHARSET upper', flag: 'isCharsetMacro', fields: { charsetMode: 'upper' }, hex: 'AD 18 D0 29 FD 8D 18 D0' },
    { name: 'CHARDEF $3800 index 1', flag: 'isCharDefMacro',
      fields: { charDefBase: '$3800', charDefIndex: '1', rawOperand: '$18,$3C,$66,$7E,$66,$66,$66,$00' },
      src: ['lda #$18', 'sta $3808', 'lda #$3c', 'sta $3809', 'lda #$66', 'sta $380a', 'lda #$7e', 'sta $380b',
        'lda #$66', 'sta $380c', 'lda #$66', 'sta $380d', 'lda #$66', 'sta $380e', 'lda #0', 'sta $380f'] },
    { name: 'CHARDEF seven bytes', flag: 'isCharDefMacro', fields: { rawOperand: '1,2,3,4,5,6,7' },
      error: 'CHARDEF needs exactly 8 bytes, got 7' },
    { name: 'CHARDEF index 256', flag: 'isCharDefMacro', fields: { charDefIndex: '256', rawOperand: '0,0,0,0,0,0,0,0' },
      error: 'CHARDEF index must be 0-255' },
    { name: 'CHARDEF beyond $FFF8', flag: 'isCharDefMacro',
      fields: { charDefBase: '$FF00', charDefIndex: '32', rawOperand: '0,0,0,0,0,0,0,0' },
      error: 'CHARDEF target address out of range: $10000' },
    { name: 'CHARDEF bad byte', flag: 'isCharDefMacro', fields: { rawOperand: '0,0,$100,0,0,0,0,0' },
      error: 'CHARDEF byte 3 invalid: $100' },
  ]);
});

test('memory generators', (t) => {
  checkCases(t, [
    { name: 'MAP_COPY 1000 bytes', flag: 'isMapCopyMacro',
      fields: { mapCopySrc: 'C000', mapCopyDst: '0400', mapCopySize: 1000 }, address: 0x0810,
      src: mapCopySource(0xC000, 0x0400) },
    { name: 'MAP_COPY combined colour', flag: 'isMapCopyMacro',
      fields: { mapCopySrc: 'C000', mapCopyDst: '0400', mapCopySize: 1000, mapCopyCombined: true, mapCopyColorDst: 'D800' },
      address: 0x0810, src: [...mapCopySource(0xC000, 0x0400), ...mapCopySource(0xC3E8, 0xD800)] },
    { name: 'MAP_COPY separate colour source', flag: 'isMapCopyMacro',
      fields: { mapCopySize: '256', mapCopyColorSrc: '$E000', mapCopyColorDst: 'D800' },
      hex: 'A2 00 BD 00 C0 9D 00 04 E8 D0 F7 A2 00 BD 00 E0 9D 00 D8 E8 D0 F7' },
    { name: 'MAP_COPY size 0 copies 1000', flag: 'isMapCopyMacro', fields: { mapCopySize: '0' }, length: 40 },
    { name: 'MAP_COPY size -1', flag: 'isMapCopyMacro', fields: { mapCopySize: '-1' },
      error: 'MAP_COPY: size must be 1–65536.' },
    { name: 'MAP_COPY bad source', flag: 'isMapCopyMacro', fields: { mapCopySrc: 'zz' },
      error: 'MAP_COPY: invalid source address.' },
    { name: 'MAP_COPY16X16', flag: 'isMapCopy16Macro', fields: { map16Col: 12, map16Row: 4 }, length: 304,
      check: (b) => assert.equal(hex(b.slice(0, 19)), tass(0xC000, ['ldx #0', 'l: lda $3000,x', 'sta $04ac,x',
        'lda $3100,x', 'sta $d8ac,x', 'inx', 'cpx #16', 'bne l'])) },
    { name: 'MAP_COPY16X16 column 25', flag: 'isMapCopy16Macro', fields: { map16Col: 25 },
      error: 'MAP_COPY16X16: column must be 0-24, row must be 0-9.' },
    { name: 'SCORE_BCD 100 points, 4 digits', flag: 'isScoreBcdMacro',
      fields: { scoreBcdAddr: 'C200', scoreDigits: 4, scoreAddPoints: '100', scoreScreenAddr: '0400' },
      src: ['sed', 'clc', 'lda $c200', 'adc #$00', 'sta $c200', 'lda $c201', 'adc #$01', 'sta $c201', 'cld',
        'lda $c201', 'pha', 'lsr a', 'lsr a', 'lsr a', 'lsr a', 'ora #$30', 'sta $0400', 'pla', 'and #$0f', 'ora #$30', 'sta $0401',
        'lda $c200', 'pha', 'lsr a', 'lsr a', 'lsr a', 'lsr a', 'ora #$30', 'sta $0402', 'pla', 'and #$0f', 'ora #$30', 'sta $0403'] },
    { name: 'SCORE_BCD 6 digits', flag: 'isScoreBcdMacro', fields: { scoreDigits: 6 }, length: 90 },
    { name: 'MEMCPY $0100 bytes', flag: 'isMemCpyMacro', fields: { memcpySrc: 'C000', memcpyDst: '0400', memcpySize: '$0100' },
      hex: 'A2 00 BD 00 C0 9D 00 04 E8 D0 F7' },
    { name: 'MEMCPY 300 bytes (dec) at labels', flag: 'isMemCpyMacro',
      fields: { memcpySrc: 'src', memcpyDst: 'dst', memcpySize: '300', base: 'dec' }, labels: { src: 0x2000, dst: 0x3000 },
      src: ['ldx #0', 'a: lda $2000,x', 'sta $3000,x', 'inx', 'bne a', 'ldx #0', 'b: lda $2100,x', 'sta $3100,x', 'inx',
        'cpx #44', 'bne b'] },
    { name: 'MEMCPY destination over $FFFF', flag: 'isMemCpyMacro', fields: { memcpyDst: '99999', memcpySize: '1' },
      error: 'MEMCPY: invalid src/dst/size' },
    { name: 'MEMCPY size over 65536', flag: 'isMemCpyMacro', fields: { memcpySize: '$10001' },
      error: 'MEMCPY: invalid src/dst/size' },
    { name: 'MEMSET negative size', flag: 'isMemSetMacro', fields: { memsetSize: '-5', base: 'dec' },
      error: 'MEMSET: invalid dst/size' },
    { name: 'MEMCPY size 0', flag: 'isMemCpyMacro', fields: { memcpySize: '0' }, error: 'MEMCPY: invalid src/dst/size' },
    { name: 'MEMCPY size from a label', flag: 'isMemCpyMacro', fields: { memcpySize: 'n' }, labels: { n: 16 },
      error: 'MEMCPY: invalid src/dst/size' },
    { name: 'MEMSET $12C at $0400 with $20', flag: 'isMemSetMacro',
      fields: { memsetDst: '0400', memsetValue: '$20', memsetSize: '$12C' },
      src: ['lda #$20', 'ldx #0', 'a: sta $0400,x', 'inx', 'bne a', 'ldx #0', 'b: sta $0500,x', 'inx', 'cpx #$2c', 'bne b'] },
    { name: 'MEMSET 300 in hex means 768', flag: 'isMemSetMacro', fields: { memsetSize: '300', base: 'hex' }, length: 26 },
    { name: 'MEMSET value 256', flag: 'isMemSetMacro', fields: { memsetSize: '10', memsetValue: '256', base: 'dec' },
      error: 'MEMSET: invalid byte value' },
  ]);
});

test('print and colour generators', (t) => {
  checkCases(t, [
    { name: 'PRINT HI', flag: 'isPrintMacro', fields: { rawOperand: 'HI' }, address: 0x0810,
      src: ['jmp start', '.byte $48, $49, 0', 'start: ldx #0', 'l: lda $0813,x', 'beq done', 'jsr $ffd2', 'inx', 'bne l', 'done:'] },
    { name: 'PRINT empty prints HELLO', flag: 'isPrintMacro', fields: { rawOperand: '' }, length: 22 },
    { name: 'PRINT too long', flag: 'isPrintMacro', fields: { rawOperand: 'x'.repeat(256) },
      error: 'PRINT: text too long (256, max 255)' },
    { name: 'PRINT_CHAR $41', flag: 'isPrintCharMacro', fields: { rawOperand: '$41' }, hex: 'A9 41 20 D2 FF' },
    { name: 'PRINT_CHAR unknown', flag: 'isPrintCharMacro', fields: { rawOperand: 'nope' },
      error: 'PRINT_CHAR: cannot resolve value "nope"' },
    { name: 'PRINT_HEX X', flag: 'isPrintHexMacro', fields: { printReg: 'X' },
      src: ['txa', 'pha', 'lsr a', 'lsr a', 'lsr a', 'lsr a', 'cmp #10', 'bcc s1', 'adc #6', 's1: adc #$30', 'jsr $ffd2',
        'pla', 'and #15', 'cmp #10', 'bcc s2', 'adc #6', 's2: adc #$30', 'jsr $ffd2'] },
    { name: 'PRINT_HEX A', flag: 'isPrintHexMacro', fields: {}, length: 30 },
    { name: 'PRINT_HEX Q', flag: 'isPrintHexMacro', fields: { printReg: 'Q' }, error: 'PRINT_HEX: register must be A, X or Y' },
    { name: 'CLEAR_SCREEN', flag: 'isClearScreenMacro', fields: { isWaitKeyMacro: false }, hex: 'A9 93 20 D2 FF' },
    { name: 'SET_BORDER 0E', flag: 'isSetBorderMacro', fields: { colorValue: '0E', rawOperand: '0E' }, hex: 'A9 0E 8D 20 D0' },
    { name: 'SET_BG 6', flag: 'isSetBgMacro', fields: { mnemonic: 'SET_BG', colorValue: '6' }, hex: 'A9 06 8D 21 D0' },
    { name: 'SET_BORDER 10 is hex 16', flag: 'isSetBorderMacro', fields: { mnemonic: 'SET_BORDER', colorValue: '10' },
      error: 'SET_BORDER: color must be 0-15' },
  ]);
});

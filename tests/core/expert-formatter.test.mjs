// The expert text's formatter and the origin a text starts at.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { _expertFormatLine, _expertFormatText, _expertOriginInfo, _expertOriginOf, _expertOriginScan } from '../../page/core/index.js';

test('the formatter puts labels, origins and directives at column 0 and instructions four spaces in', () => {
  const cases = [
    ['  lda #$00', '    LDA #$00'],
    ['   loop:   inx ; next', 'loop: INX  ; next'],
    ['loop :', 'loop :'],
    ['    .byte 1, 2 ;  data  ', '.byte 1, 2  ;  data'],
    ['*   =    $C000', '* = $C000'],
    ['   ; keep indent  ', '   ; keep indent'],
    ['     ', ''],
    ['  sta ($fb),  y', '    STA ($fb),  y'],
    ['  mymacro 1', '    mymacro 1'],
    ['  rts', '    RTS'],
    ['  lda "a;b"', '    LDA "a;b"'],
    // quoted texts keep their ";" whatever quote or escaped quote they hold
    [".print_char ';'", ".print_char ';'"],
    ['.text 1, 2, "A\\";B" ; note', '.text 1, 2, "A\\";B"  ; note'],
  ];
  for (const [line, out] of cases) assert.equal(_expertFormatLine(line), out, line);
  const text = cases.map((c) => c[0]).join('\n');
  const once = _expertFormatText(text);
  assert.equal(_expertFormatText(once), once);
  assert.equal(once.split('\n').length, cases.length);
});

test('the origin field reads the first origin line and the BASIC stub setting', () => {
  const info = (text, stub) => _expertOriginInfo(_expertOriginOf(text), stub);
  assert.deepEqual(info('lda #1', true), { text: 'SYS 2061 ($080D)', warn: false });
  assert.deepEqual(info('lda #1', false), { text: '* = $0801 (2049) \u26A0 No BASIC SYS', warn: true });
  assert.equal(info('* = $C000', true).text, 'SYS 49152 ($C000)');
  assert.equal(info('* = $0805', true).text, 'SYS 2061 ($080D)');
  assert.equal(info('*=$0900 ; start', true).text, 'SYS 2304 ($0900)');
  assert.equal(info('* = 4096 "costs $5"', false).text, '* = $1000 (4096) \u26A0 No BASIC SYS');
  assert.equal(info('* = $12345\n* = $2000', true).text, 'SYS 8192 ($2000)');
});

test('the origin scan tells how much of the text decided the origin', () => {
  const cases = [
    ['* = $C000\nlda #1', 0xC000, 10],
    ['; note\n* = 4096 ; here\nrts', 4096, 23],
    ['* = $C000', 0xC000, 10],
    ['lda #1\nrts', 0x0801, 11],
    // a commented-out origin, or one after a label or after a lone carriage return, is not one
    ['; * = $1000\nstart * = $2000\nx\r* = $3000\n \t* =\t$ 4000;c', 0x4000, 55],
    ['* = $10g0\n*\u00a0= 12345', 12345, 20],
  ];
  for (const [text, origin, end] of cases) assert.deepEqual(_expertOriginScan(text), { origin, end }, text);
});

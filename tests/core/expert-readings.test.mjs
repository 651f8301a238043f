// The text reader's reading of varied lines, held in tests/core/fixtures/expert-readings.json:
// every block (fields, kind flag, source line, error), the text written back from the blocks and
// the note of lines not understood. Instructions in every spelling, each directive of the expert
// text, the forms of other assemblers, odd spacing and letter case, comments, and texts whose
// lines depend on each other (conditionals, loops, macros, braces, labels defined twice). Block
// ids are numbered, so the labels made from them are the same on every run. A change to how
// lines are read shows here line by line.
//   BL_WRITE_READINGS=1 node --test tests/core/expert-readings.test.mjs   rewrites the file
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { core, plain } from './expert-support.mjs';

const FIXTURE = new URL('./fixtures/expert-readings.json', import.meta.url);

// One text per case; most are one line, so a difference names its line.
const LINES = [
  // instructions
  'lda #$10', 'LDA #$10', '  lda   #$10  ', '\tsta $d020,x', 'sta $d020 , X', 'sta $20,y', 'ldx $20,y', 'stx ptr,y',
  'lda ($fb),y', 'lda ( $fb ) , y', 'jmp ($0314)', 'jmp (vector)', 'lda (157,x)', 'lda (%1001),y', 'lda %10101010',
  'lda %1010101010,x', 'lda #%0101', 'lda #12', 'lda 300', 'lda 12', 'jmp 100', 'bne loop', 'bne $1010', 'beq -', 'bcc +',
  'beq *+4', 'asl', 'asl a', 'ASL A', 'rol A', 'nop', 'rts ; done', 'inx // next', 'lda .local', 'lda label+1,x', 'lda #<text',
  'lda #>text', 'lda #"A"', "lda #'a'", 'xyz #1', 'lda', 'brk', 'jsr $ffd2', 'lda label + 2', 'sta $0400+40*2,x',
  // labels and equates
  'start:', 'start', '  start:', '@local:', '.local', '_under:', 'lab: lda #1', 'lab:lda #1', 'lab: .byte 1,2', 'lab: .word $1000',
  'lab: .fill 10, 0', '-', '+', '- lda #1', '+ rts', 'loop lda #1', 'tab !byte 1', 'count = 5', 'count = $10', 'COUNT=%101',
  'count .equ 7', 'count = 0x1f', 'base = $0400 + 40', 'here = *', 'next = * + 2', 'bad = (', 'bad = 1 +', 'v = name',
  'lda = 5', 'nop = $10',
  // data
  '.byte 1, 2, 3', '.byte $01,$02', '.BYTE %1,%10', '.byte 1,$ff,%1', '.byte <label, >label', '.byte "AB"', '!byte 1,2',
  '.byte', '.byte $01,$02,$03,$04,$05,$06,$07,$08', '.byte 0x1f, $0x12, %101, ab, 0X, $, lab+1, 0a', '.byte %1,%10,0x1',
  '.word 1000, $2000', '!word %101', '.word label', '.fill 256, 0', '.fill $10,$ea', '!fill 3', '.align 256',
  '.align $100', '!align %1000',
  // origins
  '* = $1000', '*=$0801', '* = 4096', '*   =   $c000 "code"', '.pc = $2000', '.PC=49152', '* = base + $10', '* = *+2',
  '* = nowhere', '* = $10000', '.pc = (',
  // directives of the expert text
  '.text 1, 2, "HELLO"', '.text x, y, "A\\"B", lower', '.text 0,0,"x",$40', '.string $c000, "HI"', '.string buf+2, "HI", 40, lower : lbl',
  '.rawtext $c000, "AB"', '.rawtext lab, "AB", 01, lower', '.data $c000, 1,2,3', '.data buf, $01, $02 : tab', '.rawbytes $1000, 1, 2',
  '.petscii $c000, "hi"', '.petscii $c000, "hi", lower, null : msg', '.charset lower', '.CHARSET Upper', '.chardef $3800, 65, $18,$3c',
  '.box_hit $fb, f7', '.table sines', '.table sines $c000', '.loadfile "FILE", 8', '.loadfile "f", dev, $c000, err',
  '.exodecrunch', '.exodecrunch depacker = $b000', '.incbin "data.bin"', '.incbin "data.bin", $2000', '.incbin', '.incbin 5',
  '.sid "tune.sid"', '.sid "tune.sid", $1000', '.sid', '.include "lib.asm"', '.include "lib", $c000', '.include',
  '!bin "f.bin"', '!binary "f.bin", 10', '.loop x, 10, l1', '.loop Y, $0a, l2', '.next l9', '.for x, 5, f1', '.endf f9',
  '.sprite_init 0, 7, $20', '.sprite_init n, c, page, multicolor', '.sprite_init 1, 2, 3, off', '.sprite_pos 0, 100, 50',
  '.delay 5', 'delay 5', 'wait frames = 10', '.wait $10', '.wait_raster $ff', '.wait_raster line', '.turbo_set 4, 1',
  '.supercpu_detect', '.turbo_enable on', '.joystick 2, 0', '.mouse 1, 0, $fb, fc', '.sprite_col 0, background',
  '.map_copy $4000, $0400, 1000', '.map_copy $4000, $0400, 1000, auto, $d800', '.map_copy 4000, 0400, 10, $5000, d800',
  '.map_copy16x16 $4000, 10, 5', '.map_copy16x16 $4000, 10, 5, $0400, $5000, $d800', '.sprite_anim 0, $c000, 4, $fb',
  '.score_bcd $c000, 6, 100, $0400', '.reu_check', '.reu_stash $c000, $0000, 0, $0100', '.reu_fetch c000, 0, 7, 100',
  '.reu_swap $1000, $2000, 1, $10', '.push axy', '.PULL A', '.const N = 5', '.const n = $1f', '.const addr = base + 1',
  '.const z = 0a', '.const bad = (', '.label L = *', '.var ptr', '.var ptr, 2', '.var ptr, $10', '.define DEBUG',
  '.memcpy src=$c000, dst=$0400, size=$100', '.memcpy src = a, dst = b, size = 10', '.memset addr=$0400, value=#$20, size=1000',
  '.memset dst=$d800, value=1, size=ff', '.print "HELLO"', '.print "hi", lower', '.print_char 65', '.print_hex x',
  '.clear_screen', '.wait_key', '.set_border 0', '.set_border $0e', '.set_bg col', '.irq_setup handler=irq, raster=$30',
  '.rand', '.rand $fb', '.rand seed', '.region Main loop', '.endregion', '.endregion anything', '.macro m', '.macro m(a, b)',
  '.macro m a, b', '.endm', '}', '.end', ':m', ':m(1, 2)', '.:m 1', '.invoke m(1)', '.call m 1, 2', 'm(1, 2)', 'lda(1)',
  '.if DEBUG', '.if (DEBUG)', '.if 1 + 2', '.else', '.endif', '.endw', '.until_a == 0', '.if_x < 5', '.while y >= $10',
  '.repeat', '.frobnicate 1', '.Frob', '.', 'what is this', '{', '} else {', 'x {', '"quoted ; not a comment" lda',
  // comments and blank lines
  '', '   ', '; a note', ';', '// slashes', '  ;  spaced  ', 'lda #1 ; with ; two', '.text 1, 2, "a;b" ; c', ".byte ';' ; c",
  'lab: ; c', 'lab: lda #1 ; c', 'bad line here ; c', '.endif ; c',
  // letter case, white space, and words that begin like a directive or are one without its dot
  '.TEXT 1, 2, "A"', '.Loop X, 1, l', '.IF_A == 1', '.WHILE_X != 0', '.Byte 1', '.INCBIN "a"', '.byte\t1,2', '.pc=$1000',
  '.pcx = 1', '.textx 1', '.ifdef X', '.endifx', '.end_', '.printx', '.reu_stashes 1', '.map_copy16 1', '*', '* =', '!to "x"',
  '!BYTE 1', '.delay', 'delayed 5', 'wait_raster 5', 'waiter:', 'delay:', 'Delay = 5', 'call m', 'invoke m', ': m', ':',
  'byte 1', 'word: .word 1', '.word: nop', '.if: nop', 'lda: nop', 'x = y = 1', 'a:b', '1abc', '$1000', '#1', '(', ')',
  'lda #1 ; c ; d', 'sta ($fb) , y', 'LDA ($FB),Y', 'lda $fb,X ; c', '  \t lda #1',
  // the same operand after other mnemonics (a branch, one without a zero-page form)
  'lda 100', 'jmp $10', 'lda $10', 'bne $10', 'stx $10,y', 'lda $10,y',
  // white space after a mnemonic, and an "=" or ".equ" after it (an equate of that name after one space)
  'lda  = 5', 'lda =5', 'lda .equ 5', 'lda  .EQU 5', 'lda\t\t.equ x', 'lda  .equx', 'ldaa', 'ldaaa #1', 'lda\u00a0#1',
  'lda\u000b#1', 'lda\r#1', 'lda \r =5', 'lda\f\f=5', 'ſta #1',
  // lines the reader reads where they stand in the text (names alone, equates, instructions, a .byte
  // of one item, comment lines), beside their neighbours that it reads the long way
  'n\t=\t$ff', 'N = $fAdE', 'n = 0X1F', 'n = 007', 'n = 1 2', 'n = lo(x)', 'n = %2', 'n = $', 'n=*', 'n = * - 1', 'n = a/b',
  'n = 5 ; c', 'n =', 'delay = 3', 'wait = 1', 'frames = 2', 'lda_x = 1', 'name ; c', 'name\r', 'lda #1\r', '_', '_9', 'Ab', 'a',
  'nop1', 'inx ', 'name {', 'lda {', 'lda #name', 'lda #fade', 'bne fade', 'stx name', 'lda name,x', 'name é', 'n = é',
  '.byte fade', '.byte FADE', '.BYTE\t7', '.byte <x', '.byte >x.y', '.byte %101', '.byte 0a', '.byte 12 ', '.byte x ; c',
  '.bytes 1', '.byte\u00a01', '.byte 1é', '; just a note ', '//note', '// ', ';;', ' ; ', '/ x',
  // values told by their characters beside their neighbours read by the patterns
  'n = hi + 1', 'n = x + Lo', 'n = ABS', 'n = min1 + 1', 'n = $ab + 1', 'n = 1 + 2 * x_1 / $Ff', 'n = 1 +  ', 'n = 1+-2',
  'n = 99999999999999999999', 'n = $fffffffffffffffffffff', 'n = $12g', 'n = 12ab', 'n = 0', '.byte name_1', '.byte _', '.byte Ab1',
];

// Texts whose lines depend on each other.
const TEXTS = [
  '.if_a == 1\n  nop\n.else\n  nop\n.endif',
  '.while_x != 0\n  dex\n.endw\n.endw',
  '.repeat\n  inx\n.until_x == 10\n.until_x == 1',
  '.loop y, 4, l\n.next l\n.for x, 3, f\n.endf f\n.next other',
  '.macro lda\n  nop\n.endm\nlda\nlda #1',
  '.macro fill2(a)\n  nop\n.endm\nfill2\nfill2(1)',
  'dup:\ndup:\n.if FLAG\ndup:\n.endif\n.macro m\ndup:\n.endm',
  'BASE = $1000\n* = BASE + $10\nOFF = BASE + 2\n* = OFF\n.const C = 3\n* = C * $1000',
  '.if ON {\n  nop\n} else {\n  inx\n}\n.macro m {\n  nop\n}\nscope {\n  nop\n}\n}',
  '.if_a == 1 {\n  nop\n}',
  '.if (X) {\n}\n} else {\n}',
  '.define A\n.if A\n.else\n.endif\n.endif\n.else',
  '* = $1000\n.incbin "x.bin"\nlab: .incbin "y.bin"',
  'line one\n\n\nlda #1 ; c\n; only\n',
  '.macro foo\n.endm\nfoo\nfoo = 1\nfoo ; c',
  '.macro nop\n.endm\nnop\nnop ; c\nnop #1',
  'x = 1 + y\n.if x\n.endif\ny = 3\n.if y\n.endif\n.if (X)\n.endif',
  'name\nname ; again\nName\nname = 1\r\nname\r\n',
];

// and all the lines as one text, where each line is read after all those before it
const CASES = LINES.concat(TEXTS, [LINES.join('\n')]);

/** What the reader makes of a text: its blocks, the text written from them and the note of unread lines. */
function reading(text) {
  let n = 0;
  core.useBlockIdSource(() => `id-${String(++n).padStart(4, '0')}-0000-4000-8000-000000000000`);
  try {
    const blocks = core.parseExpertText(text);
    core._addSrcLineToBlocks(text, blocks);
    return { text, blocks: plain(blocks), written: core._expertTextOfBlocks(blocks), unread: core._expertUnreadLinesNote(blocks) };
  } finally {
    core.useBlockIdSource(null);
  }
}

if (process.env.BL_WRITE_READINGS) {
  // one case a line, so that a change shows as the lines of the cases it changes
  fs.writeFileSync(FIXTURE, '[\n' + CASES.map((c) => JSON.stringify(reading(c))).join(',\n') + '\n]\n');
}

test('each line and text reads to the blocks, written text and unread note held for it', () => {
  const held = JSON.parse(fs.readFileSync(FIXTURE, 'utf8'));
  assert.deepEqual(held.map((c) => c.text), CASES, 'the held readings are of these cases');
  for (let i = 0; i < CASES.length; i++) assert.deepEqual(reading(CASES[i]), held[i], JSON.stringify(CASES[i]));
  // the fields in the same order too, as a saved document writes them
  const heldLines = fs.readFileSync(FIXTURE, 'utf8').split('\n').slice(1, -2).map((line) => line.replace(/,$/, ''));
  for (let i = 0; i < CASES.length; i++) assert.equal(JSON.stringify(reading(CASES[i])), heldLines[i], JSON.stringify(CASES[i]));
});

test('a line is tried against every form whose pattern matches it', () => {
  // The forms are picked by a line's first word or character and the characters it holds; a form
  // passed over that would have matched would change what the line reads to.
  const lines = CASES.flatMap((text) => text.split('\n')).map((line) => core._splitAsmLineComment(line).code.trim()).filter(Boolean);
  const extra = ['.WAIT 5', 'WAIT 5', '.Pc = 1', '.ENDM', '.Invoke m', '.CALL m', '.: m', '!BIN "a"', '.Include "x"', '.Reu_Swap 1, 2, 3, 4'];
  for (const forms of [core.EXPERT_LINE_FORMS, core.IMPORT_LINE_FORMS]) {
    const picker = core._formPicker(forms);
    for (const line of lines.concat(extra)) {
      const picked = picker.pick(line);
      forms.forEach(([re], i) => {
        if (re.test(line)) assert.ok(picked.includes(i) && picker.fits(i, line), `${re} matches ${JSON.stringify(line)}`);
      });
    }
  }
});

test('the heads and needed characters read from a pattern', () => {
  // needs: one text per set of characters, of which a line must hold one
  const cases = [
    [/^\.text\s+(\d)$/i, ['.text'], ['.']],
    [/^\.?(?:delay|wait)\s+/i, ['.delay', '.wait', 'delay', 'wait'], []],
    [/^(?:\*|\.pc)\s*=\s*(.+)$/i, ['*', '.pc'], ['*.', '=']],
    [/^[.!]byte\s+(.+)$/i, ['.byte', '!byte'], []],
    [/^([-+])\s+x$/, ['-', '+'], []],
    [/^[a-z]+:$/, null, [':']],
    [/^!bin(?:ary)?\s+"([^"]+)"\s*(?:,\s*(.*))?$/i, ['!binary', '!bin'], ['!', '"']],
    [/^\.if(?:_([AXY])\s+|\s+([AXY])\s+)(==|!=)$/i, ['.if_a', '.if_x', '.if_y', '.if'], ['.', '=!']],
    [/^\.end$|^x/, null, []],
    [/^\.(?=a)abc/, ['.'], ['.']],
    [/^a+b/, ['a'], []],
    [/^\.x*y/, ['.'], ['.']],
    [/^\.x{2}=/, ['.'], ['.', '=']],
    [/^[^.]x/, null, []],
    [/^(?<q>"[^"]*")z,/, ['"'], ['"', ',']],
    // a group needs one character of each alternative, when every alternative needs one
    [/^[a-z]+(?:\s*=\s*|\s+\.equ\s+)x/i, null, ['=.']],
    [/^[a-z]+(?:=|b)/, null, []],
    [/^[a-z]+(?:(?:,|;)\s*|:)x/, null, [',;:']],
    [/^[a-z]+(?![:.])(.*)$/, null, []],
    [/^[a-z]{2,4},/, null, [',']],
    [/^[a-z](?:=)?,/, null, [',']],
    // a character beyond ASCII may stand for another of its letter case
    [/^\u00e9t\u00c9,/i, null, [',']],
  ];
  for (const [re, heads, needs] of cases) {
    assert.deepEqual(core._formHeads(re), heads, `heads of ${re}`);
    assert.deepEqual(core._formNeeds(re), needs, `needs of ${re}`);
  }
});

test('a value reads as an expression exactly when the expression grammar reads it', () => {
  // Sums and products of numbers and names are told at a glance; the grammar decides the rest.
  const values = ['$0400 + 40', '$0400+40*2', 'BASE', 'base + 1', 'a - b / c', '1', '$ff', '$FFFF * 2', '12 + $1f - x_1',
    'sin + 1', 'SIN', 'x + Lo', 'lo', 'hi + 1', 'HI', 'abs', 'round * 2', 'max', 'min1 + 1', 'lo_byte', 'sinus',
    '$abs', '$12g', '12ab', '1.5', '1 +', '+ 1', '1 ++ 2', 'a b', '$', '0x10 + 1', '0b101', '%101 + 1', '(1 + 2)', 'lo(x)',
    '1\t+\t2', '1 \u00a0+ 2', 'a+', '_', '_1', '1_', '$0400 + 40 * 2 - base / 4 + $d000 - $0001'];
  for (const v of values) assert.equal(core._importIsExpression(v), core._exprTree(v) !== null, JSON.stringify(v));
});

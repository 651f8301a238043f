// The text reader never drops a line without a word: every line of an imported text is read to
// the bytes it stands for (checked against 64tass where the form is 64tass source), or it is an
// error on its own line that the build refuses, with the line's text kept.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { tass } from '../page/asm-tools.mjs';
import { core, plain, assemble } from './expert-support.mjs';

/** The blocks of a text as Import ASM reads them, and the build of them. */
function importText(text) {
  const blocks = core.parseExpertText(text);
  core._addSrcLineToBlocks(text, blocks);
  const r = core.assemble(blocks);
  return { blocks: plain(blocks), build: { ok: r.ok, bytes: r.ok ? Array.from(r.bytes) : null, error: r.error, errors: plain(r.errors) } };
}

/** 0-based lines that hold an error: a block's error, or a line the build names. */
function errorLines({ blocks, build }) {
  const lines = new Set(blocks.filter((b) => b.validationError).map((b) => b._srcLine));
  if (!build.ok) for (const e of build.errors || []) if (typeof e.sourceLine === 'number') lines.add(e.sourceLine);
  return [...lines].sort((a, b) => a - b);
}

/** Code lines that became nothing but comment blocks without an error: silently dropped code. */
function silentlyDropped(text, blocks) {
  return text.split('\n').map((line, i) => ({ line, i })).filter(({ line, i }) => {
    const code = core._splitAsmLineComment(line).code.trim();
    if (!code) return false;
    const own = blocks.filter((b) => b._srcLine === i);
    return own.every((b) => b.isComment && !b.validationError);
  }).map(({ line }) => line);
}

// Forms read to bytes; "tass" compares with 64tass assembling the same text, else the bytes given.
const READ = [
  ['a label without a colon, alone on its line', '* = $1000\nstart\n  jmp start\nloop\n  bne loop', 'tass'],
  ['an origin given by a constant expression', 'BASE = $1000\n* = BASE + $10\n  nop', 'tass'],
  ['an equate of an expression over names', '* = $1000\nBASE = $0400\nROW = BASE + 40 * 2\n  sta ROW', 'tass'],
  ['an equate of the current address', '* = $1000\n  nop\nhere = *\nnext = * + 2\n  jmp here\n  jmp next', 'tass'],
  ['decimal and hexadecimal origins', '* = 4096\n  inx\n* = $1010\n  iny', 'tass'],
  ['a true .if { } keeps its body, } else { skips the other',
    '* = $1000\n.define DEBUG\n.if (DEBUG) {\n  nop\n} else {\n  inx\n}\n  rts', [0x00, 0x10, 0xEA, 0x60]],
  ['a false .if { } skips its body; its } closes the .if, not a macro',
    '* = $1000\n.if RELEASE {\n  nop\n}\n  rts', [0x00, 0x10, 0x60]],
  ['a .macro with braces and its }', '* = $1000\n.macro twice(r) {\n  inx\n  inx\n}\n  twice(1)\n  rts', [0x00, 0x10, 0xE8, 0xE8, 0x60]],
  ['.if and .macro braces nested', '* = $1000\n.define ON\n.macro m(r) {\n.if ON {\n  inx\n}\n}\n  m(1)\n  rts', [0x00, 0x10, 0xE8, 0x60]],
  ['a lone } ends a .macro written without a brace', '* = $1000\n.macro m(r)\n  iny\n}\n  m(1)\n  rts', [0x00, 0x10, 0xC8, 0x60]],
];

test('forms the reader knows are read right, with no line dropped', () => {
  for (const [what, text, expected] of READ) {
    const read = importText(text);
    assert.deepEqual(silentlyDropped(text, read.blocks), [], what);
    assert.deepEqual(errorLines(read), [], `${what}: ${read.build.error || ''}`);
    assert.deepEqual(read.build.bytes, expected === 'tass' ? tass(text) : expected, what);
  }
});

// Forms the reader does not read: each is an error on its line ([text, error lines, message]).
const REFUSED = [
  ['* = *', [0], /Origin cannot be worked out: \*/],
  ['* = * + 4', [0], /Origin cannot be worked out/],
  ['* = $1000\nstart:\n* = start', [2], /Origin cannot be worked out: start/],
  ['* = $FFFFFFFF', [0], /Origin cannot be worked out/],
  ['* = UNKNOWN + 1', [0], /Origin cannot be worked out/],
  ['* = $1000\ntwice:\n  nop\ntwice:\n  rts', [3], /Label defined twice: twice/],
  ['* = $1000\nptr = "text"', [1], /Value cannot be read/],
  ['* = $1000\n.if (X == 1) {\n  nop\n}', [1, 3], /Condition cannot be evaluated/],
  ['* = $1000\n.if DEBUG && RELEASE', [1], /Condition cannot be evaluated/],
  // Kick Assembler constructs the reader does not support
  ['BasicUpstart2(start)\nstart: rts', [0], /Unknown macro: BasicUpstart2/],
  ['* = $1000\n.var count = 3', [1], /Line not understood: \.var count = 3/],
  ['* = $1000\n.import source "lib.asm"', [1], /Unknown directive: \.import/],
  ['* = $1000\n.import binary "data.bin"', [1], /Unknown directive: \.import/],
  // (the ";" inside its parentheses starts a comment, so its "{" is not seen; its "}" is an ENDM)
  ['* = $1000\n.for (var i = 0; i < 3; i++) {\n  nop\n}', [1], /Line not understood: \.for/],
  ['* = $1000\n.for (var i = 0 : i < 3 : i++) {\n  nop\n}', [1, 3], /Line not understood: \.for/],
  ['* = $1000\n.text "hello"', [1], /Line not understood: \.text "hello"/],
  ['* = $1000\nmusic: {\n  init: rts\n}', [1, 3], /Line not understood: music: \{/],
  ['* = $1000\n  jsr music.init', [1], /invalid operand/],
  ['* = $1000\n#import "lib.asm"', [1], /Line not understood: #import/],
  ['* = $1000\n!:\n  nop', [1], /Line not understood: !:/],
  ['* = $1000\n- nop\n  bne !-', [2], /branch operand for BNE is invalid/],
  ['* = $1000\n{\n  nop\n}', [1, 3], /Line not understood: \{/],
  // ACME constructs
  ['* = $1000\n!source "lib.a"', [1], /Line not understood: !source/],
  ['* = $1000\n!pseudopc $2000 {\n  nop\n}', [1, 3], /Line not understood: !pseudopc/],
  ['* = $1000\n!if DEBUG = 1 {\n  nop\n}', [1, 3], /Line not understood: !if/],
  ['* = $1000\n!text "abc"', [1], /Line not understood: !text/],
  ['* = $1000\n!pet "abc"\n!scr "abc"', [1, 2], /Line not understood: !pet/],
  ['* = $1000\n123 xyz ; note', [1], /Line not understood: 123 xyz/],
  // free text: no mnemonic is split off a word that goes on in letters beyond ASCII, none taken from words of text
  ['* = $1000\nSpätere Änderungen am Source:', [1], /Line not understood: Spätere Änderungen am Source:/],
  ['* = $1000\nAndére Zeilen', [1], /Line not understood: Andére Zeilen/],
  ['* = $1000\nDas DCS-Window wurde implementiert', [1], /Line not understood: Das DCS-Window wurde implementiert/],
  ['* = $1000\nDie Größe', [1], /Line not understood: Die Größe/],
];

test('forms the reader does not read are errors on their lines, the build refuses, the text stays', () => {
  for (const [text, lines, message] of REFUSED) {
    const read = importText(text);
    assert.deepEqual(silentlyDropped(text, read.blocks), [], text);
    assert.deepEqual(errorLines(read), lines, text);
    assert.equal(read.build.ok, false, `${text}: the build refuses`);
    const messages = read.blocks.map((b) => b.validationError).filter(Boolean).concat(read.build.error || []);
    assert.ok(messages.some((m) => message.test(m)), `${text}: ${messages.join(' | ')}`);
    for (const b of read.blocks.filter((x) => x.isComment && x.validationError)) {
      const line = text.split('\n')[b._srcLine].trim();
      assert.ok(line.startsWith(b.rawOperand.split(' ; ')[0]), `${text}: the comment block keeps "${line}"`);
    }
  }
});

test('one text holding every form: each line is read or named, also when written back', () => {
  const text = ['* = $1000'].concat(READ.map(([, t]) => t.replace(/^\* = \S+\n/, '')),
    REFUSED.map(([t]) => t.replace(/^\* = \$1000\n/, ''))).join('\n').replace(/\n {2}rts$/, '');
  const read = importText(text);
  assert.deepEqual(silentlyDropped(text, read.blocks), []);
  assert.equal(read.build.ok, false);
  const fresh = plain(core.parseExpertText(text));
  const unread = new Set(fresh.filter((b) => b.validationError).map((b) => b._srcLine + 1));
  assert.ok(unread.size >= REFUSED.length, 'every refused form has its line');

  // written back as expert text (expert mode after an import, a switch of modes) the lines stay errors
  const written = core.parseExpertText(text).map((b) => core._blockToExpertSourceLine(b)).join('\n');
  const messages = (blocks) => plain(blocks).map((b) => b.validationError).filter(Boolean).sort();
  assert.deepEqual(messages(core.parseExpertText(written)), messages(core.parseExpertText(text)));
});

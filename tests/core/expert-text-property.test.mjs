// Property of the expert text: for random programs, text -> blocks -> text -> blocks gives the
// same blocks. The programs are random choices and orders of lines of every kind (the writer's
// own lines for every block kind, hand-written spellings, comments, blank lines, labels, wrong
// lines), indented at random; a failing case names its seed.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as x from './expert-support.mjs';

const { core } = x;

// A small seeded generator (mulberry32), so a failure can be replayed.
function rng(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const textOf = (blocks) => core._expertTextOfBlocks(blocks);
// Read with no macros defined, so every reading sees the same macro table.
const parse = (text) => core.parseExpertText(text);

// The writer's lines for blocks of every kind, one entry per block.
const WRITTEN = [...x.everyInstruction(), ...x.operandVariety(), ...x.pairedStructures(), ...x.everyKindWithDefaults(),
  ...x.kindVariants()].map((b) => textOf([b]));

// Lines as a person types them.
const TYPED = [
  '* = $C000', '*=$0801', '* = 4096', 'start:', 'loop: inx', '  lda #$01 ; load', '    STA $D020', '  jmp loop', 'lda ($fb),y',
  '  sta $0400,x', '  bne -', '-', '+', '  beq +', '; a comment', '// another', '', '   ', '.byte 1, 2, $ff', '.word $1234, label',
  '.text "HELLO; WORLD"', '.const LIMIT = $10', '.var counter', '.region Main', '.endregion', '.if 1', '.else', '.endif',
  '.fill 4, $ea', '.align $100', '  lda #300', '  frobnicate 7', '.nosuchthing 1', 'label_without_colon', '  lda #<label',
  '  ldx #>label', '  .loop x, $0a', '  .next', '\tlsr', '  rts', 'x = 5',
  // labels spelt with hexadecimal digits only stay labels
  'dead:', '  jmp dead', '  bne dead', 'beef: .byte 0', '  lda beef,x', '  lda #<beef', '.const cafe = $d020', '  sta cafe',
];

const POOL = [...WRITTEN, ...TYPED];

// Lines that assemble whatever stands around them, for programs compared by their bytes.
const CLEAN = [...x.everyInstruction().map((b) => textOf([b])), 'dead:', '  jmp dead', 'beef: .byte 0', '  lda beef,x',
  '  lda #<beef', '.const cafe = $d020', '  sta cafe', '; a comment', '', '.byte 1, 2, $ff', '.word $1234', '.fill 4, $ea',
  '.region Main', '.endregion', '* = $C000'];

function randomProgram(random, pool) {
  const lines = [];
  const count = 1 + Math.floor(random() * 40);
  for (let i = 0; i < count; i++) {
    const line = pool[Math.floor(random() * pool.length)];
    const indent = random() < 0.2 ? ' '.repeat(Math.floor(random() * 6)) : '';
    lines.push(line.split('\n').map((l) => indent + l).join('\n'));
  }
  return lines.join('\n');
}

// A block without what only says where and when it was made.
const plain = (blocks) => JSON.parse(JSON.stringify(blocks, (key, value) =>
  (key === 'id' || key === '_srcLine' || key === '_regionFoldSig' || /^(runtime\w*|while\w*|repeat\w*)Label$/.test(key) ? undefined : value)));

// What a block is, apart from how its numbers are spelt: the writer spells data lists in
// hexadecimal, so `.byte 0` reads back as $00; the values and everything else stay. A line the
// reader did not know stays as a comment, which carries its "Unknown directive" only the first time;
// an anonymous label is written "-" (it is found from both sides).
const NUMBER_SPELLING = new Set(['operand', 'rawOperand', 'base', 'description', 'category']);
const kinds = (blocks) => plain(blocks).map((b) => Object.fromEntries(Object.entries(b)
  .filter(([k]) => !NUMBER_SPELLING.has(k) && !(b.isComment && k === 'validationError') &&
    !(b.isAnonymousLabel && (k === 'labelName' || k === 'operand' || k === 'rawOperand')))));

test('text -> blocks -> text -> blocks gives the same blocks for random programs', () => {
  const runs = 400;
  let assembled = 0;
  for (let seed = 1; seed <= runs; seed++) {
    const text = randomProgram(rng(seed), seed % 2 ? POOL : CLEAN);
    const first = parse(text);
    const read = kinds(first);
    const written = textOf(first);
    const second = parse(written);
    const secondRead = plain(second);
    const why = `seed ${seed}:\n${text}\n--- written ---\n${written}`;
    assert.deepEqual(kinds(second), read, why);
    // a program that assembles gives the same bytes after the text
    const bytes = x.assemble(first);
    if (Array.isArray(bytes)) {
      assembled++;
      assert.deepEqual(x.assemble(second), bytes, why);
    }
    // once written, the text and its blocks stay exactly as they are
    const again = textOf(second);
    assert.equal(again, written, why);
    assert.deepEqual(plain(parse(again)), secondRead, why);
  }
  assert.ok(assembled >= runs / 4, `only ${assembled} programs assembled`);
});

test('an operand naming a label spelt in hexadecimal digits stays the label through the text', () => {
  const text = '* = $C000\ndead:\n    jmp dead\nbeef:\n    lda beef,x\n    bne dead\n.const cafe = $D020\n    sta cafe\n    jmp face';
  const blocks = parse(text);
  const written = textOf(blocks);
  assert.equal(written, '* = $C000\ndead:\n    JMP dead\nbeef:\n    LDA beef,X\n    BNE dead\n.const cafe = $D020\n    STA cafe\n    JMP $FACE');
  assert.deepEqual(x.assemble(parse(written)), x.assemble(blocks));
});

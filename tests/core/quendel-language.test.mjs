// What the Quendel editor knows of the language: highlighting classes, the formatter (idempotent,
// compiled bytes unchanged), autocomplete words, the command reference against the compiler's own
// keyword table.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import * as core from '../../page/core/index.js';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');

/** [token text, class] pairs of one highlighted line ('' for plain text between tokens is dropped). */
function tokens(line) {
  const html = core._qdHighlightSource(line).replace(/\n$/, '');
  return [...html.matchAll(/<span class="([a-z-]+)">([^<]*)<\/span>/g)].map((m) => [m[2].replace(/&amp;/g, '&').replace(/&lt;/g, '<'), m[1]]);
}

test('highlighting: the classes of the edge lines', () => {
  const cases = [
    ['print#1, x', [['print#', 'qd-kw'], ['1', 'qd-number']]],
    ['x = 1 # note', [['1', 'qd-number'], ['# note', 'qd-comment']]],
    ['a$ = "#1"', [['"#1"', 'qd-string']]],
    ['rem all of it', [['rem all of it', 'qd-comment']]],
    ['remark = 2', [['2', 'qd-number']]],
    ['x = getch() + joy(2)', [['getch', 'qd-fn'], ['joy', 'qd-fn'], ['2', 'qd-number']]],
    ['var w: word = $C000 + %101', [['var', 'qd-kw'], ['word', 'qd-type'], ['$C000', 'qd-number'], ['%101', 'qd-number']]],
    ['print str$(x1)', [['print', 'qd-kw'], ['str$', 'qd-fn']]],
    ['label <img src=x onerror=alert()>', [['label', 'qd-kw']]],
  ];
  for (const [line, want] of cases) assert.deepEqual(tokens(line), want, line);
  // markup in the source stays text
  assert.match(core._qdHighlightSource('label <img src=x>'), /&lt;img src=x&gt;/);
  // inside asm { } a mnemonic is a keyword, "#" starts no comment and ";" does
  const asm = core._qdHighlightSource('asm {\n  lda #$01 ; load\n}\nlda = 1').split('\n');
  assert.match(asm[1], /<span class="qd-kw">lda<\/span> #<span class="qd-number">\$01<\/span> <span class="qd-comment">; load<\/span>/);
  assert.doesNotMatch(asm[3], /qd-kw">lda/);
  assert.equal(core._qdHighlightSource('a\nb').split('\n').length, 3, 'a final line break keeps the layer as tall as the text');
});

const UNFORMATTED = [
  'var n = 0',
  'sub show(v)',
  'print v',
  'end',
  'for i = 1 to 3',
  'if i = 2 then',
  'print "two" # a comment with if x then',
  'else',
  'call show(i)',
  'end',
  'next',
  'select n',
  'case 0',
  'print "zero"',
  'case 1',
  'print "one"',
  'end',
  'if n then print 1',
  'asm {',
  'lda #$01 ; if x then',
  'sta $d020',
  '}',
  'repeat',
  'n = n + 1',
  'until n = 3',
].join('\n');

test('formatting: block depth, case and else levels, one-line if, asm blocks; idempotent', () => {
  const out = core._qdFormatText(UNFORMATTED).split('\n');
  const depth = (i) => (out[i].length - out[i].trimStart().length) / 2;
  assert.equal(out.length, UNFORMATTED.split('\n').length);
  assert.deepEqual([2, 3, 5, 6, 7, 8, 9, 10].map(depth), [1, 0, 1, 2, 1, 2, 1, 0], 'sub/for/if/else');
  assert.deepEqual([11, 12, 13, 14, 15, 16].map(depth), [0, 0, 1, 0, 1, 0], 'select: case at the select depth, bodies one in');
  assert.deepEqual([17, 18, 19, 20, 21, 23, 24].map(depth), [0, 0, 1, 1, 0, 1, 0], 'one-line if, asm block, repeat');
  const once = core._qdFormatText(UNFORMATTED);
  assert.equal(core._qdFormatText(once), once);
});

test('formatting keeps the compiled bytes identical', (t) => {
  const quendelc = path.join(process.env.BL_BUILD_DIR || path.join(repoRoot, 'build'), 'src', 'compiler', 'quendelc');
  if (!fs.existsSync(quendelc)) { t.skip('quendelc is not built'); return; }
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'qd-format-'));
  const compile = (name, text) => {
    fs.writeFileSync(path.join(dir, name + '.qd'), text);
    execFileSync(quendelc, [path.join(dir, name + '.qd'), '-o', path.join(dir, name + '.prg')]);
    return fs.readFileSync(path.join(dir, name + '.prg'));
  };
  const source = [
    'var n = 0', 'var i = 0', 'sub show(v)', 'print v', 'end', 'for i = 1 to 3', 'if i == 2 then', 'print "two" # if x then',
    'else', 'call show(i)', 'end', 'next', 'select n', 'case 0', 'print "zero"', 'case 1', 'print "one"', 'end',
    'asm {', 'lda #$01 ; if x then', 'sta $d020', '}', 'repeat', 'n = n + 1', 'until n == 3',
  ].join('\n');
  assert.notEqual(core._qdFormatText(source), source);
  try {
    assert.deepEqual(compile('formatted', core._qdFormatText(source)), compile('plain', source));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('autocomplete: words by prefix in character order, descriptions from the reference', () => {
  assert.deepEqual(core._qdAcCandidates('pr'), ['print', 'print#', 'priority']);
  assert.deepEqual(core._qdAcCandidates('print'), ['print#']);
  assert.deepEqual(core._qdAcCandidates('SPRITE_'), ['sprite_bg_hit', 'sprite_frame', 'sprite_hit', 'sprite_x', 'sprite_y']);
  assert.equal(core._qdAcCandidates('s').length, 12, 'at most twelve words');
  const printAt = core._QD_COMMAND_REFERENCE.find((e) => e[0] === 'print at');
  assert.equal(core._qdAcDescription('print'), printAt[2], 'the last entry that begins with the word');
  assert.equal(core._qdAcDescription('array_word'), 'type');
  assert.equal(core._qdAcDescription('mouse_x_hi'), 'function');
  assert.equal(core._qdAcDescription('erase'), 'keyword');
  assert.equal(core._QD_VOCABULARY.length, 170);
});

test('the command reference covers every keyword of the compiler and every built-in function', () => {
  const ref = core._QD_COMMAND_REFERENCE;
  assert.equal(ref.length, 109);
  const words = new Set(ref.flatMap((e) => `${e[0]} ${e[1]}`.toLowerCase().split(/[^a-z0-9_$#]+/)));
  const kinds = fs.readFileSync(path.join(repoRoot, 'src', 'compiler', 'token_kinds.def'), 'utf8');
  const keywords = [...kinds.matchAll(/^X\(\w+, "([^"]+)"\)/gm)].map((m) => m[1]);
  assert.ok(keywords.length > 80);
  const vocabulary = core._QD_VOCABULARY;
  assert.deepEqual([...keywords, ...vocabulary].filter((w) => !words.has(w)), []);
});

test('the reference view: search by name, syntax or description; hints by the number of syntax lines', () => {
  const matches = (term) => core._qdCommandMatches(term).map((e) => e[0]);
  assert.ok(matches('kernal').includes('print'));
  assert.deepEqual(matches('zzz'), []);
  const lines = (name) => core._QD_COMMAND_REFERENCE.find((e) => e[0] === name)[1].split('\n').length;
  for (const name of ['print', 'poke', 'cls', 'if', 'for']) assert.ok(lines(name) > 1, name);
  for (const name of ['var', 'goto']) assert.equal(lines(name), 1, name);
});

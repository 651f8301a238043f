// What the Quendel editor knows of the language: highlighting classes, the formatter (idempotent,
// compiled bytes unchanged), autocomplete words, the command reference against the compiler's own
// keyword table, project paths and the build summary.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { loadPage, repoRoot, toHost } from './load-page.mjs';

const SCRIPTS = new Set(['shell/i18n.js', 'quendel/language.js', 'quendel/command-help.js', 'quendel/views.js',
  'quendel/project.js', 'model/project-paths.js']);

function startPage() {
  return loadPage({ only: (p) => SCRIPTS.has(p) });
}

/** [token text, class] pairs of one highlighted line ('' for plain text between tokens is dropped). */
function tokens(page, line) {
  const html = page._qdHighlightSource(line).replace(/\n$/, '');
  return [...html.matchAll(/<span class="([a-z-]+)">([^<]*)<\/span>/g)].map((m) => [m[2].replace(/&amp;/g, '&').replace(/&lt;/g, '<'), m[1]]);
}

test('highlighting: the classes of the edge lines', () => {
  const page = startPage();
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
  for (const [line, want] of cases) assert.deepEqual(tokens(page, line), want, line);
  // markup in the source stays text
  assert.match(page._qdHighlightSource('label <img src=x>'), /&lt;img src=x&gt;/);
  // inside asm { } a mnemonic is a keyword, "#" starts no comment and ";" does
  const asm = page._qdHighlightSource('asm {\n  lda #$01 ; load\n}\nlda = 1').split('\n');
  assert.match(asm[1], /<span class="qd-kw">lda<\/span> #<span class="qd-number">\$01<\/span> <span class="qd-comment">; load<\/span>/);
  assert.doesNotMatch(asm[3], /qd-kw">lda/);
  assert.equal(page._qdHighlightSource('a\nb').split('\n').length, 3, 'a final line break keeps the layer as tall as the text');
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
  const page = startPage();
  const out = page._qdFormatText(UNFORMATTED).split('\n');
  const depth = (i) => (out[i].length - out[i].trimStart().length) / 2;
  assert.equal(out.length, UNFORMATTED.split('\n').length);
  assert.deepEqual([2, 3, 5, 6, 7, 8, 9, 10].map(depth), [1, 0, 1, 2, 1, 2, 1, 0], 'sub/for/if/else');
  assert.deepEqual([11, 12, 13, 14, 15, 16].map(depth), [0, 0, 1, 0, 1, 0], 'select: case at the select depth, bodies one in');
  assert.deepEqual([17, 18, 19, 20, 21, 23, 24].map(depth), [0, 0, 1, 1, 0, 1, 0], 'one-line if, asm block, repeat');
  const once = page._qdFormatText(UNFORMATTED);
  assert.equal(page._qdFormatText(once), once);
});

test('formatting keeps the compiled bytes identical', (t) => {
  const quendelc = path.join(process.env.BL_BUILD_DIR || path.join(repoRoot, 'build'), 'src', 'compiler', 'quendelc');
  if (!fs.existsSync(quendelc)) { t.skip('quendelc is not built'); return; }
  const page = startPage();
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
  assert.notEqual(page._qdFormatText(source), source);
  try {
    assert.deepEqual(compile('formatted', page._qdFormatText(source)), compile('plain', source));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('autocomplete: words by prefix in character order, descriptions from the reference', () => {
  const page = startPage();
  assert.deepEqual(toHost(page._qdAcCandidates('pr')), ['print', 'print#', 'priority']);
  assert.deepEqual(toHost(page._qdAcCandidates('print')), ['print#']);
  assert.deepEqual(toHost(page._qdAcCandidates('SPRITE_')), ['sprite_bg_hit', 'sprite_frame', 'sprite_hit', 'sprite_x', 'sprite_y']);
  assert.equal(page._qdAcCandidates('s').length, 12, 'at most twelve words');
  const printAt = page._QD_COMMAND_REFERENCE.find((e) => e[0] === 'print at');
  assert.equal(page._qdAcDescription('print'), printAt[2], 'the last entry that begins with the word');
  assert.equal(page._qdAcDescription('array_word'), 'type');
  assert.equal(page._qdAcDescription('mouse_x_hi'), 'function');
  assert.equal(page._qdAcDescription('erase'), 'keyword');
  assert.equal(page._QD_VOCABULARY.length, 170);
});

test('the command reference covers every keyword of the compiler and every built-in function', () => {
  const page = startPage();
  const ref = toHost(page._QD_COMMAND_REFERENCE);
  assert.equal(ref.length, 109);
  const words = new Set(ref.flatMap((e) => `${e[0]} ${e[1]}`.toLowerCase().split(/[^a-z0-9_$#]+/)));
  const kinds = fs.readFileSync(path.join(repoRoot, 'src', 'compiler', 'token_kinds.def'), 'utf8');
  const keywords = [...kinds.matchAll(/^X\(\w+, "([^"]+)"\)/gm)].map((m) => m[1]);
  assert.ok(keywords.length > 80);
  const vocabulary = toHost(page._QD_VOCABULARY);
  assert.deepEqual([...keywords, ...vocabulary].filter((w) => !words.has(w)), []);
});

test('the reference view: search by name, syntax or description; hints by the number of syntax lines', () => {
  const page = startPage();
  const matches = (term) => toHost(page._qdCommandMatches(term)).map((e) => e[0]);
  assert.ok(matches('kernal').includes('print'));
  assert.deepEqual(matches('zzz'), []);
  const lines = (name) => page._QD_COMMAND_REFERENCE.find((e) => e[0] === name)[1].split('\n').length;
  for (const name of ['print', 'poke', 'cls', 'if', 'for']) assert.ok(lines(name) > 1, name);
  for (const name of ['var', 'goto']) assert.equal(lines(name), 1, name);
});

test('project paths: relative inside the project folder, full paths outside, Windows paths kept', () => {
  const page = startPage();
  page._qdProjectData = { name: 'p', files: [], startupFile: null, _projPath: '/home/u/proj/game.proj' };
  assert.equal(page._qdProjectRelativePath('/home/u/proj/main.qd'), 'main.qd');
  assert.equal(page._qdProjectRelativePath('/home/u/proj/lib/util.qd'), 'lib/util.qd');
  assert.equal(page._qdProjectRelativePath('/home/u/other/x.qd'), '/home/u/other/x.qd');
  assert.equal(page._qdProjectRelativePath('C:\\src\\a.qd'), 'C:/src/a.qd');
  assert.equal(page._qdResolveProjectPath('main.qd'), '/home/u/proj/main.qd');
  assert.equal(page._qdResolveProjectPath('C:\\src\\a.qd'), 'C:\\src\\a.qd');
  page._qdProjectData._projPath = null;
  assert.equal(page._qdResolveProjectPath('a.qd'), 'a.qd');
});

test('the build summary: sizes, names padded to 16, verbose allocations and hex dump', () => {
  const page = startPage();
  const map = {
    codeSize: 20, loadAddress: 0x080D,
    variables: [{ name: 'n', address: 2, type: 'int' }], subroutines: [{ name: 'show', address: 0x0820 }],
    arrays: [{ name: 'buf', address: 0xC000, size: 10 }], labels: [],
    internal: { plotZp: null, lineZp: null, rectZp: null, dataZp: null, sinTableAddress: 0x0900 },
    codeBytes: Array.from({ length: 20 }, (_, i) => i),
  };
  assert.equal(page._qdFormatMap(map), [
    'Build successful — 20 code bytes', 'Load: $080D', '', 'Variables:', '  n                $02  int', '',
    'Subroutines:', '  show             $0820', '', 'Arrays:', '  buf              $C000  10 bytes'].join('\n'));
  page._qdVerbose = true;
  const verbose = page._qdFormatMap(map).split('\n');
  assert.deepEqual(verbose.slice(11), ['', 'Internal allocations:', '  (none)', '  sin table        $0900', '',
    'Code hex dump (20 bytes):', '  $080D  00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F', '  $081D  10 11 12 13']);
});

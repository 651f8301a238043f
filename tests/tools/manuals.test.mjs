// The two manuals: printed PDFs whose text shows their chapters, examples that really assemble and
// compile, and the host commands that open them. open_manual and open_quendel_manual run through
// bl-cmd with a private XDG tree whose default PDF handler is a stand-in script recording what it
// was handed; the Quendel manual's copy in the local data folder is checked by its size.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { waitUntil } from '../browser/window-driver.mjs';
import { _QD_COMMAND_REFERENCE } from '../../page/core/quendel/reference.js';
import { assembleProgramToPrg } from '../../page/core/asm/prg.js';
import { parseExpertText } from '../../page/core/expert/reader.js';
import { modelState, program } from '../../page/model/blocks.js';
// The assembler builds the page's program (this module names where the page keeps it).
import '../../page/asm/page-input.js';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const buildDir = process.env.BL_BUILD_DIR || path.join(repoRoot, 'build');
const blCmd = path.join(buildDir, 'src', 'bl-cmd');
const quendelc = path.join(buildDir, 'src', 'compiler', 'quendelc');
const c64sim = path.join(buildDir, 'tests', 'support', 'c64sim');
const builtQuendelManual = path.join(buildDir, 'src', 'manuals', 'Quendel-MANUAL.pdf');
const assemblerManual = path.join(repoRoot, 'resources', 'docs', 'Brightloom Manual.pdf');
const APP_ID = 'hu.mellowhart.c64brightloom';

let home;
before(() => { home = fs.mkdtempSync(path.join(os.tmpdir(), 'bl-manuals-test-')); });
after(() => fs.rmSync(home, { recursive: true, force: true }));

function pdfText(file) {
  const r = spawnSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' });
  assert.equal(r.status, 0, r.stderr);
  return r.stdout;
}

// The <pre class="KIND"> examples of a manual's source, unescaped.
function examples(name, kind) {
  const html = fs.readFileSync(path.join(repoRoot, 'docs', 'manual', `${name}.html`), 'utf8');
  const out = [];
  const re = new RegExp(`<pre class="${kind}">([\\s\\S]*?)</pre>`, 'g');
  let m;
  while ((m = re.exec(html))) out.push(m[1].replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&'));
  return out;
}

test('the assembler manual is a PDF whose text shows its chapters', () => {
  const bytes = fs.readFileSync(assemblerManual);
  assert.equal(bytes.subarray(0, 5).toString(), '%PDF-');
  const text = pdfText(assemblerManual);
  for (const chapter of ['1. Getting started', '2. Programs and blocks', '3. Block kinds', '4. Operands, numbers and labels',
    '5. The expert text format', '6. Documents, tabs and projects', '7. Export and run', '8. Tools, samples and tutorials']) {
    assert.ok(text.includes(chapter), chapter);
  }
  for (const word of ['SPRITE_INIT', 'LOOP / NEXT', '.incbin', 'D64', 'Magic Desk', 'RetroDebugger']) assert.ok(text.includes(word), word);
});

test('the Quendel manual built into the program is a PDF 1.4 with every chapter and the whole command reference', () => {
  const bytes = fs.readFileSync(builtQuendelManual);
  assert.equal(bytes.subarray(0, 8).toString(), '%PDF-1.4');
  const text = pdfText(builtQuendelManual);
  for (const chapter of ['1. Introduction', '2. Program structure', '3. Variables, types and constants', '4. Expressions and operators',
    '5. Control flow', '6. Subroutines and functions', '7. Text output and input', '8. Memory', '9. Graphics', '10. Sprites',
    '11. Sound and music', '12. Interrupts and timing', '13. Files, assets and inline assembly', '14. Building and running',
    '15. Command reference']) {
    assert.ok(text.includes(chapter), chapter);
  }
  // The reference appendix is the editor's own table, every entry of it.
  const names = _QD_COMMAND_REFERENCE.map((row) => row[0]);
  assert.ok(names.length > 100);
  const flat = text.replace(/\s+/g, ' ');
  for (const name of names) assert.ok(flat.includes(name), name);
});

test('every Quendel example of the manual compiles', () => {
  const dir = fs.mkdtempSync(path.join(home, 'qd-'));
  const list = examples('quendel', 'qd');
  assert.ok(list.length >= 12);
  list.forEach((source, i) => {
    const file = path.join(dir, `example${i}.qd`);
    fs.writeFileSync(file, source + '\n');
    const r = spawnSync(quendelc, [file, '-o', path.join(dir, `example${i}.prg`)], { encoding: 'utf8' });
    assert.equal(r.status, 0, `example ${i}:\n${source}\n${r.stdout}${r.stderr}`);
  });
});

// Runs example i of the Quendel manual in the simulator (options added) and returns its report.
function runExample(dir, list, i, ...options) {
  const source = path.join(dir, `e${i}.qd`);
  const prg = path.join(dir, `e${i}.prg`);
  fs.writeFileSync(source, list[i] + '\n');
  const compiled = spawnSync(quendelc, [source, '-o', prg], { encoding: 'utf8' });
  assert.equal(compiled.status, 0, `example ${i}:\n${list[i]}\n${compiled.stdout}${compiled.stderr}`);
  const r = spawnSync(c64sim, [prg, '--json', ...options], { encoding: 'utf8' });
  assert.ok(r.stdout, r.stderr);
  return JSON.parse(r.stdout);
}

// Bit (x, y) of the hires bitmap dumped from $2000.
function pixel(bitmap, x, y) {
  return (bitmap[(y >> 3) * 320 + (x >> 3) * 8 + (y & 7)] >> (7 - (x & 7))) & 1;
}

// Every example runs in the simulator and does what the manual says: what it prints, and for the
// graphics, sprite, sound, interrupt and assembly examples what the machine shows afterwards.
test('every Quendel example of the manual runs and shows or prints what the manual says', () => {
  const dir = fs.mkdtempSync(path.join(home, 'qd-run-'));
  const list = examples('quendel', 'qd');
  assert.equal(list.length, 15, 'a new example needs its check here');
  // [example, printed text, how it ends: waiting for a key, back in BASIC after bye, or returning]
  const printed = [
    [0, 'HELLO QUENDEL', 'cycle-limit'], [1, '1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n', 'basic'], [2, 'PLAYER 1250\n'], [3, '160\n'],
    [4, '22\n1\nFF\n00000101\n'], [5, '11.50 12.50\nPAST 11\n'],
    [6, 'BIG\n0\n5\n10\n15\n20\nTHREE TIMES\nTHREE TIMES\nTHREE TIMES\nTEN\n'], [7, '42\n'], [9, '1\n'],
  ];
  for (const [i, output, reason = 'rts'] of printed) {
    const run = runExample(dir, list, i, '--max-cycles', '3000000');
    assert.equal(run.reason, reason, `example ${i}: ${run.message}`);
    assert.equal(run.output, output, `example ${i}:\n${list[i]}`);
    if (i === 0) assert.equal(run.screen.split('\n')[10], ' '.repeat(12) + 'HELLO QUENDEL');
  }

  // Text output and input: the answer typed in comes back, the bottom row holds its text.
  const text = runExample(dir, list, 8, '--keys', 'ADA\n');
  assert.equal(text.reason, 'rts', text.message);
  assert.match(text.output, /HI ADA\n$/);
  const rows = text.screen.split('\n');
  assert.match(rows[24] || '', /bottom row/i);
  assert.match(rows[5] || '', /^ {5}/, 'the cursor moved to column 5 of row 5');

  // Graphics: waiting for the key, the bitmap is on screen and holds the drawing.
  const picture = runExample(dir, list, 10, '--max-cycles', '20000000', '--dump', '53265:1', '--dump', '8192:8000');
  assert.equal(picture.reason, 'cycle-limit', 'still waiting for a key');
  assert.equal(picture.dumps[0].bytes[0] & 0x30, 0x30, 'bitmap mode, display on');
  const bitmap = picture.dumps[1].bytes;
  for (const [x, y] of [[0, 0], [319, 199], [160, 100], [20, 20], [120, 80], [210, 100], [10, 10]]) {
    assert.equal(pixel(bitmap, x, y), 1, `pixel ${x}, ${y}`);
  }
  assert.equal(pixel(bitmap, 300, 20), 0, 'outside the drawing');

  // Sprites: sprite 0, white, ends at x 319 (the ninth bit in $D010), y 120.
  const sprite = runExample(dir, list, 11, '--max-cycles', '20000000', '--dump', '53248:2', '--dump', '53264:1',
    '--dump', '53269:1', '--dump', '53287:1');
  assert.equal(sprite.reason, 'rts', sprite.message);
  const [[x, y], [high], [enabled], [colour]] = sprite.dumps.map((d) => d.bytes);
  assert.deepEqual([x, y, high & 1, enabled & 1, colour & 15], [319 & 255, 120, 1, 1, 1]);

  // Sound: volume 15, channel 1 (the second voice, $D407) at frequency 4000 and gated, then silence.
  const sound = runExample(dir, list, 12, '--sid-writes');
  assert.equal(sound.reason, 'rts', sound.message);
  const written = (address) => sound.sidWrites.filter(([a]) => a === address).map(([, value]) => value);
  assert.equal(written(0xD418)[0], 15);
  assert.deepEqual([written(0xD407)[0], written(0xD408)[0], written(0xD40B)[0] & 1], [4000 & 255, 4000 >> 8, 1]);
  assert.equal(written(0xD418).at(-1), 0, 'sid stop silences the chip');

  // Interrupts: the main loop ends within a second or so and prints the frames counted by the handler.
  const irq = runExample(dir, list, 13, '--max-cycles', '3000000', '--dump', '53280:1');
  assert.equal(irq.reason, 'rts', irq.message);
  const frames = Number(/^FRAMES (\d+)\n$/.exec(irq.output)?.[1]);
  assert.ok(frames >= 5 && Math.abs(frames - irq.cycles / (63 * 312)) <= 2, irq.output);
  assert.equal(irq.dumps[0].bytes[0] & 15, frames & 15, 'the border shows the last count');

  // Inline assembly: the border is green.
  const asm = runExample(dir, list, 14, '--dump', '53280:1');
  assert.equal(asm.reason, 'rts', asm.message);
  assert.equal(asm.dumps[0].bytes[0] & 15, 5);
});

test('the expert text example of the assembler manual reads back into blocks, assembles and does what it says', () => {
  const [source] = examples('assembler', 'asm');
  modelState.program = parseExpertText(source);
  const result = assembleProgramToPrg();
  assert.equal(result.ok, true, JSON.stringify(result.errors));
  const kinds = program.map((b) => b.mnemonic);
  assert.deepEqual(kinds.filter((m) => ['ORG', 'CONST', 'TEXT', 'LOOP', 'NEXT'].includes(m)), ['ORG', 'CONST', 'TEXT', 'LOOP', 'NEXT']);
  const prg = path.join(home, 'expert-example.prg');
  fs.writeFileSync(prg, Buffer.from(result.bytes));
  const run = JSON.parse(spawnSync(c64sim, [prg, '--max-cycles', '2000000', '--json', '--dump', '53280:2'], { encoding: 'utf8' }).stdout);
  assert.equal(run.reason, 'rts');
  assert.equal(run.screen.split('\n')[8], ' '.repeat(12) + 'HELLO C64');
  assert.deepEqual(run.dumps[0].bytes.map((b) => b & 15), [10, 0], 'the border flashed ten times; the background is black');
});

// A private XDG tree: the app's data folder, and a default PDF handler that appends its argument to
// a record file.
function handlerTree(name) {
  const root = path.join(home, name);
  const record = path.join(root, 'opened.txt');
  const seen = () => (fs.existsSync(record) ? fs.readFileSync(record, 'utf8').split('\n').filter(Boolean) : []);
  const viewer = path.join(root, 'viewer.sh');
  fs.mkdirSync(path.join(root, 'data', 'applications'), { recursive: true });
  fs.mkdirSync(path.join(root, 'config'), { recursive: true });
  fs.writeFileSync(viewer, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${record}'\n`, { mode: 0o755 });
  fs.writeFileSync(path.join(root, 'data', 'applications', 'bl-stand-in-viewer.desktop'),
    `[Desktop Entry]\nType=Application\nName=Stand-in viewer\nExec=${viewer} %f\nMimeType=application/pdf;\n`);
  fs.writeFileSync(path.join(root, 'config', 'mimeapps.list'), '[Default Applications]\napplication/pdf=bl-stand-in-viewer.desktop\n');
  const env = {
    PATH: process.env.PATH, HOME: root, XDG_DATA_HOME: path.join(root, 'data'), XDG_CONFIG_HOME: path.join(root, 'config'),
    XDG_DATA_DIRS: '/usr/share', XDG_CURRENT_DESKTOP: 'X-Generic',
  };
  return {
    copy: path.join(root, 'data', APP_ID, 'Quendel-MANUAL.pdf'),
    call: (command) => spawnSync(blCmd, [command], { encoding: 'utf8', env }),
    // The paths handed to the viewer so far; opened(count) waits until there are `count` (the
    // viewer runs detached and writes its record later).
    seen,
    opened: (count) => waitUntil(`the viewer to be handed ${count} paths`, () => {
      const lines = seen();
      return lines.length >= count && lines;
    }),
  };
}

test('open_quendel_manual copies the built-in manual once, keeps a copy of the right size, rewrites another size', async () => {
  const tree = handlerTree('quendel');
  const manual = fs.readFileSync(builtQuendelManual);

  let r = tree.call('open_quendel_manual');
  assert.equal(r.status, 0, r.stderr);
  assert.equal(r.stdout.trim(), 'null');
  assert.ok(fs.readFileSync(tree.copy).equals(manual), 'the first call writes the built-in PDF');
  assert.deepEqual(await tree.opened(1), [tree.copy]);

  // A file of the same size is taken as up to date: left as it is, and opened.
  const sameSize = Buffer.alloc(manual.length, 0x41);
  fs.writeFileSync(tree.copy, sameSize);
  r = tree.call('open_quendel_manual');
  assert.equal(r.status, 0, r.stderr);
  assert.ok(fs.readFileSync(tree.copy).equals(sameSize));
  assert.equal((await tree.opened(2)).length, 2);

  // A truncated copy is written again.
  fs.writeFileSync(tree.copy, manual.subarray(0, 1000));
  r = tree.call('open_quendel_manual');
  assert.equal(r.status, 0, r.stderr);
  assert.ok(fs.readFileSync(tree.copy).equals(manual));
  assert.deepEqual(await tree.opened(3), [tree.copy, tree.copy, tree.copy]);
});

test('open_quendel_manual fails with the system text when its folder cannot be made, and opens nothing', async () => {
  const tree = handlerTree('blocked');
  fs.writeFileSync(path.dirname(tree.copy), 'a file where the folder belongs');
  const r = tree.call('open_quendel_manual');
  assert.equal(r.status, 2);
  assert.match(r.stderr, /\(os error \d+\)/);
  // the command failed before it started a viewer: nothing can come later
  assert.deepEqual(tree.seen(), []);
});

test('open_manual hands the installed assembler manual to the default handler', async () => {
  const tree = handlerTree('assembler');
  const r = tree.call('open_manual');
  assert.equal(r.status, 0, r.stderr);
  const opened = await tree.opened(1);
  assert.equal(opened.length, 1);
  assert.equal(fs.realpathSync(opened[0]), fs.realpathSync(assemblerManual));
});

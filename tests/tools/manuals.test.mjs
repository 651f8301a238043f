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
import { loadPage, toHost } from '../page/load-page.mjs';
import { _QD_COMMAND_REFERENCE } from '../../page/core/quendel/reference.js';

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

test('the first Quendel examples print what the manual says when run in the simulator', () => {
  const dir = fs.mkdtempSync(path.join(home, 'qd-run-'));
  const list = examples('quendel', 'qd');
  const expected = [
    [0, 'HELLO QUENDEL'], [1, '1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n'], [2, 'PLAYER 1250\n'], [3, '160\n'],
    [4, '22\n1\nFF\n00000101\n'], [5, '11.50 12.50\nPAST 11\n'],
    [6, 'BIG\n0\n5\n10\n15\n20\nTHREE TIMES\nTHREE TIMES\nTHREE TIMES\nTEN\n'], [7, '42\n'],
  ];
  for (const [i, output] of expected) {
    const source = path.join(dir, `e${i}.qd`);
    const prg = path.join(dir, `e${i}.prg`);
    fs.writeFileSync(source, list[i] + '\n');
    assert.equal(spawnSync(quendelc, [source, '-o', prg]).status, 0);
    const r = spawnSync(c64sim, [prg, '--max-cycles', '3000000', '--json'], { encoding: 'utf8' });
    assert.equal(JSON.parse(r.stdout).output, output, `example ${i}:\n${list[i]}`);
  }
});

test('the expert text example of the assembler manual reads back into blocks, assembles and does what it says', () => {
  const [source] = examples('assembler', 'asm');
  const page = loadPage();
  page.program = page.parseExpertText(source);
  const result = toHost(page.assembleProgramToPrg());
  assert.equal(result.ok, true, JSON.stringify(result.errors));
  const kinds = toHost(page.program).map((b) => b.mnemonic);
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
    // The paths handed to the viewer so far (it runs detached, so wait for the record).
    opened: async (count) => {
      for (let i = 0; i < 100; i++) {
        const lines = fs.existsSync(record) ? fs.readFileSync(record, 'utf8').split('\n').filter(Boolean) : [];
        if (lines.length >= count) return lines;
        await new Promise((r) => setTimeout(r, 50));
      }
      return fs.existsSync(record) ? fs.readFileSync(record, 'utf8').split('\n').filter(Boolean) : [];
    },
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
  assert.deepEqual(await tree.opened(1), []);
});

test('open_manual hands the installed assembler manual to the default handler', async () => {
  const tree = handlerTree('assembler');
  const r = tree.call('open_manual');
  assert.equal(r.status, 0, r.stderr);
  const opened = await tree.opened(1);
  assert.equal(opened.length, 1);
  assert.equal(fs.realpathSync(opened[0]), fs.realpathSync(assemblerManual));
});

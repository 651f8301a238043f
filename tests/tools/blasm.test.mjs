// tools/blasm.mjs: documents in, PRG files or hex out, error lines and exit codes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { DEADLINE_MS } from '../browser/window-driver.mjs';

const tool = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'tools', 'blasm.mjs');
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'blasm-test-'));
test.after(() => fs.rmSync(dir, { recursive: true, force: true }));

function run(program, ...args) {
  const doc = path.join(dir, `doc${Math.random().toString(36).slice(2)}.json`);
  fs.writeFileSync(doc, typeof program === 'string' ? program : JSON.stringify({ app: 'c64-brightloom', program }));
  return spawnSync(process.execPath, [tool, doc, ...args], { encoding: 'utf8' });
}

const ORG = (addr) => ({ mnemonic: 'ORG', isOrgMacro: true, orgAddress: addr });
const ins = (mnemonic, addressingMode = 'implied', rawOperand = '', base = 'hex') => ({ mnemonic, addressingMode, rawOperand, base });

test('builds with the BASIC SYS line by default, without it, and plain', () => {
  const prog = [ORG('0801'), ins('LDA', 'immediate', '01'), ins('RTS')];
  assert.equal(run(prog).stdout, '01 08 0B 08 0A 00 9E 32 30 36 31 00 00 00 A9 01\n60\n');
  assert.equal(run(prog, '--no-basic-sys').stdout, '00 C0 A9 01 60\n');
  assert.equal(run(prog, '--plain').stdout, '01 08 A9 01 60\n');
  const out = path.join(dir, 'out.prg');
  const r = run([ORG('C000'), ins('RTS')], '-o', out, '--plain');
  assert.deepEqual([r.status, r.stdout, [...fs.readFileSync(out)]], [0, '', [0x00, 0xC0, 0x60]]);
});

test('-o into a FIFO or standard output writes into it; a link to a file stays a link', async () => {
  const prog = [ORG('C000'), ins('RTS')];
  const doc = path.join(dir, 'out-doc.json');
  fs.writeFileSync(doc, JSON.stringify({ app: 'c64-brightloom', program: prog }));
  const want = [0x00, 0xC0, 0x60];
  // A FIFO stays a FIFO and its reader gets the bytes.
  const fifo = path.join(dir, 'out.fifo');
  assert.equal(spawnSync('mkfifo', [fifo]).status, 0);
  const writer = spawn(process.execPath, [tool, doc, '--plain', '-o', fifo], { stdio: 'ignore' });
  const exited = new Promise((resolve) => writer.on('exit', resolve));
  const got = fs.readFileSync(fifo);
  assert.equal(await exited, 0);
  assert.deepEqual([...got], want);
  assert.ok(fs.lstatSync(fifo).isFIFO());
  // Standard output as a pipe.
  const r = spawnSync(process.execPath, [tool, doc, '--plain', '-o', '/dev/stdout']);
  assert.equal(r.status, 0, String(r.stderr));
  assert.deepEqual([...r.stdout], want);
  // A link to a regular file: the file gets the bytes, the link stays.
  const real = path.join(dir, 'real.prg');
  fs.writeFileSync(real, 'old');
  const link = path.join(dir, 'link.prg');
  fs.symlinkSync(real, link);
  assert.equal(spawnSync(process.execPath, [tool, doc, '--plain', '-o', link]).status, 0);
  assert.ok(fs.lstatSync(link).isSymbolicLink());
  assert.deepEqual([...fs.readFileSync(real)], want);
});

test('-o over an existing file keeps its mode, also through a link', () => {
  const prog = [ORG('C000'), ins('RTS')];
  for (const mode of [0o600, 0o755, 0o640]) {
    const out = path.join(dir, `mode-${mode.toString(8)}.prg`);
    fs.writeFileSync(out, 'old');
    fs.chmodSync(out, mode);
    const link = `${out}.link`;
    fs.symlinkSync(out, link);
    for (const target of [out, link]) {
      fs.writeFileSync(out, 'old');
      assert.equal(run(prog, '--plain', '-o', target).status, 0);
      assert.deepEqual([...fs.readFileSync(out)], [0x00, 0xC0, 0x60]);
      assert.equal(fs.statSync(out).mode & 0o7777, mode, target);
    }
  }
});

test('an error line holds no line break from the document', () => {
  const r = run([ORG('C000'), { mnemonic: 'INVOKE', isMacroInvoke: true, invokeMacroName: 'a\n[P009] fake', invokeArgs: '' }]);
  assert.equal(r.status, 1);
  assert.equal(r.stderr.split('\n').length, 2, r.stderr);
});

test('assembly errors: every line on standard error, exit 1, nothing written', () => {
  const out = path.join(dir, 'never.prg');
  const r = run([ORG('C000'), ins('STA', 'immediate', '01'), ins('LDA', 'immediate', '1FF')], '-o', out);
  assert.equal(r.status, 1);
  assert.deepEqual(r.stderr.trim().split('\n').map((l) => l.slice(0, 18)), ['[P002] $C000  STA ', '[P003] $C002  LDA ']);
  assert.equal(fs.existsSync(out), false);
});

test('bad input names the file and exits 2', () => {
  const cases = [['{', /not JSON/], [JSON.stringify({ app: 'other', program: [] }), /not a program document/],
    [JSON.stringify({ app: 'c64-brightloom', program: [1] }), /every entry/]];
  for (const [text, re] of cases) {
    const r = run(text);
    assert.equal(r.status, 2);
    assert.match(r.stderr, /doc\w+\.json/);
    assert.match(r.stderr, re);
  }
  assert.equal(spawnSync(process.execPath, [tool, '--bogus'], { encoding: 'utf8' }).status, 2);
});

test('a document that is no regular file, is over 24 MiB or nests too deep is refused at once', () => {
  const fifo = path.join(dir, 'doc.fifo');
  spawnSync('mkfifo', [fifo]);
  const big = path.join(dir, 'big.json');
  fs.writeFileSync(big, JSON.stringify({ app: 'c64-brightloom', program: [], pad: 'x'.repeat(24 * 1024 * 1024) }));
  const deep = path.join(dir, 'deep.json');
  fs.writeFileSync(deep, `{"app":"c64-brightloom","program":[${'['.repeat(5000)}${']'.repeat(5000)}]}`);
  const cases = [[fifo, /not a regular file/], ['/dev/zero', /not a regular file/], [dir, /not a regular file/],
    [big, /larger than 24 MiB/], [deep, /nested more than 256 levels deep/], [path.join(dir, 'missing.json'), /ENOENT/]];
  for (const [file, re] of cases) {
    const r = spawnSync(process.execPath, [tool, file], { encoding: 'utf8', timeout: DEADLINE_MS });
    assert.equal(r.status, 2, `${file}: ${r.stderr}`);
    assert.match(r.stderr, re);
  }
});

// The program saves documents of 10,000 blocks as 2.7-3.5 MB: every document it writes assembles here.
test('a document of several MB, as the program saves 10,000 blocks, is assembled', () => {
  const program = [ORG('1000')];
  for (let i = 0; i < 10000; i++) {
    program.push({ ...ins('LDA', 'immediate', (i & 0xff).toString(16).padStart(2, '0')), id: `block-${i}`, comment: 'x'.repeat(240) });
  }
  const text = JSON.stringify({ app: 'c64-brightloom', program }, null, 2);
  assert.ok(text.length > 3_000_000, `${text.length} bytes`);
  const r = run(text, '--plain');
  assert.equal(r.status, 0, r.stderr);
  const bytes = r.stdout.trim().split(/\s+/);
  assert.equal(bytes.length, 2 + 2 * 10000);
  assert.deepEqual(bytes.slice(0, 6), ['00', '10', 'A9', '00', 'A9', '01']);
});

test('INCLUDE blocks nested too deep: an assembly error, or a refused document past 256 JSON levels', () => {
  const nested = (depth) => '{"mnemonic":"INCLUDE","isIncludeMacro":true,"includeFile":"a.json","includedBlocks":['.repeat(depth) +
    '{"mnemonic":"INX","addressingMode":"implied"}' + ']}'.repeat(depth);
  const doc = (depth) => `{"app":"c64-brightloom","program":[{"mnemonic":"ORG","isOrgMacro":true,"orgAddress":"C000"},${nested(depth)}]}`;
  const deep = run(doc(3000));
  assert.equal(deep.status, 2, deep.stderr);
  assert.match(deep.stderr, /nested more than 256 levels deep/);
  const r = run(doc(40));
  assert.equal(r.status, 1, r.stderr);
  assert.equal(r.stderr, '[P002] INCLUDE \u2014 INCLUDE blocks nest more than 32 levels deep.\n');
});

// Shared fixtures of the macro generator tests: a runner that builds a block of one kind with the
// core's kind table and checks its size against its bytes, Debian's 64tass as the reference assembler
// and the test simulator c64sim for behaviour.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync, spawnSync } from 'node:child_process';
import { asmKindGenerator, asmKindOf, asmKindSize } from '../../page/core/index.js';

export function hex(bytes) {
  return bytes.map((b) => b.toString(16).toUpperCase().padStart(2, '0')).join(' ');
}

export function block(flag, fields = {}) {
  return { id: 'a1b2c3d4-0000-4000-8000-000000000000', [flag]: true, addressingMode: 'implied', base: 'hex', ...fields };
}

// Runs the generator of the block's kind at `address` with `labels`; on success also checks that
// the layout's size for the block equals the number of bytes.
export function generate(b, address = 0xC000, labels = {}) {
  const row = asmKindOf(b);
  assert.ok(row, `no kind row for ${JSON.stringify(b)}`);
  const generator = asmKindGenerator(row);
  const result = generator ? generator({ block: b, address }, labels) : { ok: true, bytes: [] };
  if (result.ok) {
    assert.equal(asmKindSize(row, b, address), result.bytes.length,
      `size of ${row.flag} ${JSON.stringify(b)} at ${address}`);
  }
  return result;
}

const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'bl-generators-'));
process.on('exit', () => fs.rmSync(tmp, { recursive: true, force: true }));
let tmpCount = 0;

function tmpFile(ext) {
  tmpCount += 1;
  return path.join(tmp, `f${tmpCount}${ext}`);
}

// 64tass source lines assembled at `address`; the bytes as hex text. "@w" forces absolute form.
export function tass(address, lines) {
  const src = tmpFile('.s');
  const out = tmpFile('.bin');
  fs.writeFileSync(src, [`* = $${address.toString(16)}`, ...lines].map((l) => ` ${l}`.replace(/^ (\w+:)/, '$1')).join('\n') + '\n');
  execFileSync('64tass', ['--nostart', '-q', '-o', out, src], { stdio: ['ignore', 'ignore', 'inherit'] });
  return hex([...fs.readFileSync(out)]);
}

// Table-driven check of generator cases: each case gives a kind flag and fields, an address
// (default $C000) and labels, and either `hex` (exact bytes), `src` (64tass source lines giving
// the same bytes), `length`, or `error` (the exact message).
export function checkCases(t, cases) {
  for (const c of cases) {
    const address = c.address ?? 0xC000;
    const result = generate(block(c.flag, c.fields), address, c.labels ?? {});
    const where = `${c.name}: ${JSON.stringify(result)}`;
    if (c.error !== undefined) {
      assert.equal(result.ok, false, where);
      assert.equal(result.error, c.error, c.name);
      continue;
    }
    assert.equal(result.ok, true, where);
    if (c.hex !== undefined) assert.equal(hex(result.bytes), c.hex, c.name);
    if (c.src !== undefined) assert.equal(hex(result.bytes), tass(address, c.src), c.name);
    if (c.length !== undefined) assert.equal(result.bytes.length, c.length, c.name);
    if (c.check) c.check(result.bytes, c.name);
  }
}

// ---------------------------------------------------------------------------------------------
// The simulator

// c64sim of the build folder named by BL_BUILD_DIR (default: the repository's build/).
export const simPath = (() => {
  const dir = process.env.BL_BUILD_DIR || path.resolve(import.meta.dirname, '..', '..', 'build');
  const p = path.join(dir, 'tests', 'support', 'c64sim');
  return fs.existsSync(p) ? p : null;
})();

export const simSkip = simPath ? false : 'c64sim not built (set BL_BUILD_DIR to a build folder holding tests/support/c64sim)';

// Lays out pieces [[address, bytes], ...] as one memory image from the lowest address, gaps zero.
export function image(pieces) {
  const start = Math.min(...pieces.map(([a]) => a));
  const end = Math.max(...pieces.map(([a, b]) => a + b.length));
  const bytes = Array(end - start).fill(0);
  for (const [a, b] of pieces) b.forEach((v, i) => { bytes[a - start + i] = v; });
  return { start, bytes };
}

// Runs an image (see image()) from `start` in c64sim and answers its JSON report; dumps are
// [[address, length], ...] and come back in `dumps` as arrays of bytes in the same order.
export function simulate({ start, bytes }, { run = start, dumps = [], keys, maxCycles = 50_000_000 } = {}) {
  const prg = tmpFile('.prg');
  fs.writeFileSync(prg, Buffer.from([start & 0xFF, start >> 8, ...bytes]));
  const args = [prg, '--json', '--start', String(run), '--max-cycles', String(maxCycles)];
  for (const [a, n] of dumps) args.push('--dump', `${a}:${n}`);
  if (keys !== undefined) args.push('--keys', keys);
  const r = spawnSync(simPath, args, { encoding: 'utf8' });
  assert.equal(r.status, 0, `c64sim stopped abnormally: ${r.stdout}\n${r.stderr}`);
  const report = JSON.parse(r.stdout);
  report.dumps = report.dumps.map((d) => d.bytes);
  return report;
}

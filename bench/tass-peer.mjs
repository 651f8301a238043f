// 64tass as the peer of the assembler benches: its own work on a source text, without the time
// its process takes to start and end (64tass on an empty source is timed in turn with it and
// subtracted), and the PRG it writes, which the bench compares with ours.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { performance } from 'node:perf_hooks';

export const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];

/** True when 64tass can be run. */
export function has64tass() {
  try { execFileSync('64tass', ['--version'], { stdio: 'ignore' }); return true; } catch { return false; }
}

/**
 * Assembles `source` with 64tass `runs` times, in turn with an empty source: answers
 * { whole, startup, own } (medians in ms; own = whole - startup) and bytes (the PRG, load address first).
 */
export function time64tass(source, runs = 5) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'bl-tass-bench-'));
  try {
    const run = (name, text) => {
      const src = path.join(dir, `${name}.asm`);
      const out = path.join(dir, `${name}.prg`);
      fs.writeFileSync(src, text);
      return () => {
        const t0 = performance.now();
        execFileSync('64tass', ['-i', '--cbm-prg', '-q', '-o', out, src], { stdio: 'ignore' });
        return performance.now() - t0;
      };
    };
    const full = run('full', source);
    const empty = run('empty', '* = $1000\n nop\n');
    const whole = [];
    const startup = [];
    for (let i = 0; i < runs; i++) {
      whole.push(full());
      startup.push(empty());
    }
    const w = median(whole);
    const s = median(startup);
    return { whole: w, startup: s, own: Math.max(w - s, 0.1), bytes: Array.from(fs.readFileSync(path.join(dir, 'full.prg'))) };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

/** Throws unless two PRGs are the same bytes. */
export function sameBytes(ours, theirs, what) {
  const a = Array.from(ours);
  if (a.length === theirs.length && a.every((v, i) => v === theirs[i])) return;
  const at = a.findIndex((v, i) => v !== theirs[i]);
  throw new Error(`${what}: our PRG (${a.length} bytes) differs from 64tass's (${theirs.length} bytes) at byte ${at}`);
}

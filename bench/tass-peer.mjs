// 64tass as the peer of the assembler benches: its own work on a source text, without the time
// its process takes to start and end (64tass on an empty source is timed in turn with it and
// subtracted), on the clock and in processor time (which a machine busy with other work changes
// less), and the PRG it writes, which the bench compares with ours.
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
 * { whole, startup, own } (ms on the clock; own = whole - startup), cpu (the processor time of the
 * process, the empty source's taken off) and bytes (the PRG, load address first). Each figure is
 * the fastest run's: the start-up is most of a small source's time, and a busy machine's spells
 * would otherwise swamp the difference. (Our own figures, medians, are no fastest runs: the
 * ratio does not flatter us.) ownMedian and cpuMedian are the same from the median runs, for a
 * ratio of like with like.
 */
export function time64tass(source, runs = 15) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'bl-tass-bench-'));
  try {
    const run = (name, text) => {
      const src = path.join(dir, `${name}.asm`);
      const out = path.join(dir, `${name}.prg`);
      fs.writeFileSync(src, text);
      return () => {
        const t0 = performance.now();
        // bash's time reports the processor time of the process it runs (user and system, in s)
        const report = execFileSync('bash', ['-c', 'TIMEFORMAT="%3U %3S"; { time 64tass -i --cbm-prg -q -o "$1" "$2" >/dev/null 2>&1; } 2>&1',
          'bash', out, src], { encoding: 'utf8' });
        const ms = performance.now() - t0;
        const [user, system] = report.trim().split(/\s+/).map(Number);
        return { ms, cpu: (user + system) * 1000 };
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
    const fastest = (rs, key) => Math.min(...rs.map((r) => r[key]));
    const w = fastest(whole, 'ms');
    const s = fastest(startup, 'ms');
    const cpu = Math.max(fastest(whole, 'cpu') - fastest(startup, 'cpu'), 0.1);
    // the medians too, for a peer measured by its median
    const middle = (rs, key) => median(rs.map((r) => r[key]));
    const ownMedian = Math.max(middle(whole, 'ms') - middle(startup, 'ms'), 0.1);
    const cpuMedian = Math.max(middle(whole, 'cpu') - middle(startup, 'cpu'), 0.1);
    return { whole: w, startup: s, own: Math.max(w - s, 0.1), cpu, ownMedian, cpuMedian,
      bytes: Array.from(fs.readFileSync(path.join(dir, 'full.prg'))) };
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

#!/usr/bin/env node
// Benchmark: the page's assembler (imported as a module, as the page runs it) on programs of
// 10,000, 50,000 and 100,000 lines of labels, equates, instructions and data (bench/asm-program.mjs:
// a comment line in 24), beside 64tass on the same texts, in the same run; the PRGs must be the
// same bytes, every run.
//
// Each run is a program never seen: a text of its own seed (names and values of its own), read
// into blocks by the expert text reader here and written as a program document; a new node process
// opens the document (JSON.parse of the file's text, as opening a file does), builds a smaller
// program of another seed first, WARM times (1 unless given: the page has built another program
// before; the engine compiles the assembler's code as it runs, and more builds before leave less of
// that to the build timed), then:
//   first build: the program just opened, the macro table built as well;
//   rebuild: the same blocks again, unchanged, as the page does after an edit that moves nothing.
// Ours is processor time (all the process's threads, the collector's too) of the build alone.
// 64tass's is its own work: its processor time on the text minus its time on a two-line source,
// timed in turn, medians. It prints, for each size, the medians and the ratio ours/64tass in
// processor time (target: the first build at most 3x) with the range of the runs' own ratios,
// then all sizes side by side and the growth from the first size to the second.
//   node bench/assemble.mjs [lines,lines,...] [runs] [warm]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { programText } from './asm-program.mjs';
import { median, sameBytes, time64tass } from './tass-peer.mjs';

const here = fileURLToPath(import.meta.url);

/** In the child: opens the documents, builds the warm-up program, then times the two builds. */
async function child(warmFile, docFile, warm) {
  const { performance } = await import('node:perf_hooks');
  const { assemble } = await import('../page/core/asm/assemble.js');
  const open = (file) => JSON.parse(fs.readFileSync(file, 'utf8')).program;
  for (let i = 0; i < warm; i++) if (!assemble(open(warmFile)).ok) throw new Error('the warm-up program does not build');
  const program = open(docFile);
  const build = () => {
    const c0 = process.cpuUsage();
    const t0 = performance.now();
    const r = assemble(program);
    const ms = performance.now() - t0;
    const c = process.cpuUsage(c0);
    if (!r.ok) throw new Error(r.error);
    return { ms, cpu: (c.user + c.system) / 1000, bytes: Buffer.from(r.bytes).toString('base64') };
  };
  const first = build();
  const again = build();
  process.stdout.write(JSON.stringify({ first, again }));
}

/** A program document of a text's blocks, as the page saves it, in `file`. */
async function writeDocument(file, text) {
  const { parseExpertText } = await import('../page/core/expert/reader.js');
  const program = parseExpertText(text);
  const unread = program.find((b) => b.validationError);
  if (unread) throw new Error(`the bench text should read without errors: ${unread.validationError}`);
  fs.writeFileSync(file, JSON.stringify({ app: 'c64-brightloom', program }));
}

async function main() {
  const sizes = process.argv[2] ? process.argv[2].split(',').map(Number) : [10000, 50000, 100000];
  const runs = Number(process.argv[3]) || 7;
  const warm = Number(process.argv[4]) || 1;
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'bl-asm-bench-'));
  const warmFile = path.join(dir, 'warm.json');
  const docFile = path.join(dir, 'program.json');
  const results = [];
  try {
    await writeDocument(warmFile, programText(2000, 1));
    for (const size of sizes) {
      const r = { size, first: [], again: [], tass: [], ratios: [], bytes: 0 };
      for (let run = 0; run < runs; run++) {
        // a seed no run of any size shares
        const text = programText(size, 1000 + size / 1000 + run * 7919);
        await writeDocument(docFile, text);
        const ours = JSON.parse(execFileSync(process.execPath, [here, '--child', warmFile, docFile, String(warm)], { encoding: 'utf8', maxBuffer: 1 << 26, stdio: ['ignore', 'pipe', 'inherit'] }));
        const tass = time64tass(text, 5);
        const bytes = Buffer.from(ours.first.bytes, 'base64');
        sameBytes(bytes, tass.bytes, `${size} lines, run ${run + 1}, first build`);
        sameBytes(Buffer.from(ours.again.bytes, 'base64'), tass.bytes, `${size} lines, run ${run + 1}, rebuild`);
        r.first.push(ours.first);
        r.again.push(ours.again);
        r.tass.push(tass);
        r.ratios.push(ours.first.cpu / tass.cpuMedian);
        r.bytes = bytes.length;
      }
      results.push(r);
      report(r, runs, warm);
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
  console.log('first build/64tass in processor time (median of ours / median of 64tass, and the runs\' range):');
  for (const r of results) {
    console.log(`  ${String(r.size).padStart(7)} lines  first ${r.ratio.toFixed(2).padStart(6)}x ` +
      `[${Math.min(...r.ratios).toFixed(2)}-${Math.max(...r.ratios).toFixed(2)}]  rebuild ${r.againRatio.toFixed(2).padStart(6)}x`);
  }
  if (results.length > 1) {
    const [a, b] = results;
    console.log(`${b.size} vs ${a.size} lines: first build ${(b.cpu / a.cpu).toFixed(2)}x, rebuild ${(b.againCpu / a.againCpu).toFixed(2)}x ` +
      `(target <= ${(1.1 * b.size / a.size).toFixed(1)}), 64tass ${(b.tassCpu / a.tassCpu).toFixed(2)}x, in processor time`);
  }
}

/** Prints one size's medians and ratios (and keeps them on `r` for the summary). */
function report(r, runs, warm) {
  const of = (list, key) => median(list.map((x) => x[key]));
  r.cpu = of(r.first, 'cpu');
  r.againCpu = of(r.again, 'cpu');
  r.tassCpu = of(r.tass, 'cpuMedian');
  r.ratio = r.cpu / r.tassCpu;
  r.againRatio = r.againCpu / r.tassCpu;
  console.log(`${r.size} lines, PRG ${r.bytes} bytes, the same as 64tass's in each of ${runs} runs (a program of its own each, ` +
    `after ${warm} build${warm === 1 ? '' : 's'} of another); medians:`);
  console.log(`  first build ${of(r.first, 'ms').toFixed(1)} ms (processor ${r.cpu.toFixed(1)} ms), ` +
    `rebuild ${of(r.again, 'ms').toFixed(1)} ms (processor ${r.againCpu.toFixed(1)} ms)`);
  console.log(`  64tass ${of(r.tass, 'ownMedian').toFixed(1)} ms of its own work (processor ${r.tassCpu.toFixed(1)} ms; ` +
    `${of(r.tass, 'whole').toFixed(1)} ms with its start-up of ${of(r.tass, 'startup').toFixed(1)} ms)`);
  console.log(`  first build/64tass ${r.ratio.toFixed(2)} in processor time [runs ${Math.min(...r.ratios).toFixed(2)}-` +
    `${Math.max(...r.ratios).toFixed(2)}] (target <= 3: ${r.ratio <= 3 ? 'met' : 'NOT met'}); rebuild/64tass ${r.againRatio.toFixed(2)}`);
}

if (process.argv[2] === '--child') await child(process.argv[3], process.argv[4], Number(process.argv[5]));
else await main();

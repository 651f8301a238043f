#!/usr/bin/env node
// Benchmark: reading a large assembly text into blocks, as Import ASM and Load .asm do (the text
// reader of the expert mode, then the source line of every block), in node with the page's core
// modules, beside 64tass assembling the very same text, in the same run. The text: 100,000 lines of
// labels, equates, instructions and data (bench/asm-program.mjs: a comment line in 24).
//
// Each run reads a text never read: one of its own seed (names and values of its own), in a new
// node process, which reads a smaller text of another seed first (the page's code is compiled),
// then times one reading of the text (processor time, all the process's threads, the collector's
// too, and the clock), then a plain split of the same text into lines and comments (a floor for
// any reader). The blocks read are then built by the page's assembler, and the PRG must be the
// same bytes as 64tass's, every run. 64tass's time is its own work: its processor time on the text
// minus its time on a two-line source, timed in turn, medians. A last run times one line of 1 MB
// (a data list). Prints the medians and the ratio reader/64tass in processor time (target: at
// most 3x) with the range of the runs' own ratios.
//   node bench/expert-parse.mjs [lines] [runs]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { programText } from './asm-program.mjs';
import { has64tass, median, sameBytes, time64tass } from './tass-peer.mjs';

const here = fileURLToPath(import.meta.url);

/** In the child: reads the warm-up text, then times one reading of the text (and a plain split); answers the PRG of the blocks. */
async function child(warmFile, textFile) {
  const { performance } = await import('node:perf_hooks');
  const { parseExpertText, _addSrcLineToBlocks } = await import('../page/core/expert/reader.js');
  const { _splitAsmLineComment } = await import('../page/core/expert/line-text.js');
  const { assemble } = await import('../page/core/asm/assemble.js');
  const readText = (text) => {
    const blocks = parseExpertText(text);
    _addSrcLineToBlocks(text, blocks);
    return blocks;
  };
  const timed = (fn) => {
    const c0 = process.cpuUsage();
    const t0 = performance.now();
    const value = fn();
    const ms = performance.now() - t0;
    const c = process.cpuUsage(c0);
    return { ms, cpu: (c.user + c.system) / 1000, value };
  };
  readText(fs.readFileSync(warmFile, 'utf8'));
  const text = fs.readFileSync(textFile, 'utf8');
  const read = timed(() => readText(text));
  const split = timed(() => text.split('\n').map((line) => _splitAsmLineComment(line).code.trim()).length);
  const unread = read.value.find((b) => b.validationError);
  if (unread) throw new Error(`the bench text should read without errors: ${unread.validationError}`);
  const built = assemble(read.value);
  process.stdout.write(JSON.stringify({
    read: { ms: read.ms, cpu: read.cpu }, split: { ms: split.ms, cpu: split.cpu },
    bytes: built.ok ? Buffer.from(built.bytes).toString('base64') : null, error: built.error,
  }));
}

async function main() {
  const lineCount = Number(process.argv[2]) || 100000;
  const runs = Number(process.argv[3]) || 7;
  const tass = has64tass();
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'bl-read-bench-'));
  const warmFile = path.join(dir, 'warm.asm');
  const textFile = path.join(dir, 'program.asm');
  const runChild = () => JSON.parse(execFileSync(process.execPath, [here, '--child', warmFile, textFile], { encoding: 'utf8', maxBuffer: 1 << 26, stdio: ['ignore', 'pipe', 'inherit'] }));
  const ours = [];
  const peers = [];
  const ratios = [];
  let big;
  try {
    fs.writeFileSync(warmFile, programText(2000, 2));
    let text = '';
    for (let run = 0; run < runs; run++) {
      text = programText(lineCount, 5000 + run * 7919);
      fs.writeFileSync(textFile, text);
      const r = runChild();
      if (!r.bytes) throw new Error(`run ${run + 1}: the blocks read do not build: ${r.error}`);
      ours.push(r);
      if (!tass) continue;
      const peer = time64tass(text, 5);
      sameBytes(Buffer.from(r.bytes, 'base64'), peer.bytes, `run ${run + 1}: the PRG of the blocks read`);
      peers.push(peer);
      ratios.push(r.read.cpu / peer.cpuMedian);
    }
    console.log(`${lineCount} lines (${(text.length / 1e6).toFixed(1)} MB), a text of its own in each of ${runs} runs; medians:`);
    const of = (list, key, field) => median(list.map((x) => x[key][field]));
    const cpu = of(ours, 'read', 'cpu');
    console.log(`  text reader       ${of(ours, 'read', 'ms').toFixed(0)} ms on the clock, processor ${cpu.toFixed(0)} ms`);
    console.log(`  plain line split  ${of(ours, 'split', 'ms').toFixed(0)} ms on the clock, processor ${of(ours, 'split', 'cpu').toFixed(0)} ms`);
    if (tass) {
      const tassCpu = median(peers.map((p) => p.cpuMedian));
      const ratio = cpu / tassCpu;
      console.log(`  64tass assembling ${median(peers.map((p) => p.ownMedian)).toFixed(0)} ms of its own work on the clock, ` +
        `processor ${tassCpu.toFixed(0)} ms; the PRGs the same bytes`);
      console.log(`  reader/64tass = ${ratio.toFixed(2)} in processor time [runs ${Math.min(...ratios).toFixed(2)}-${Math.max(...ratios).toFixed(2)}] ` +
        `(target <= 3: ${ratio <= 3 ? 'met' : 'NOT met'})`);
    } else {
      console.log('  64tass not installed: no assembler peer, no bytes compared');
    }
    fs.writeFileSync(textFile, '.byte ' + Array.from({ length: 250000 }, (_, i) => String(i % 256)).join(','));
    big = runChild();
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
  console.log(`one line of 0.9 MB (a .byte list): text reader ${big.read.ms.toFixed(0)} ms on the clock, processor ${big.read.cpu.toFixed(0)} ms; ` +
    `plain split ${big.split.ms.toFixed(0)} ms`);
}

if (process.argv[2] === '--child') await child(process.argv[3], process.argv[4]);
else await main();

#!/usr/bin/env node
// Benchmark: an assembly text of many constants and as many conditionals on them (N constants, then
// N times a label, ".if" on a constant, an instruction and ".endif": 5N + 1 lines), read into blocks
// as Import ASM reads it and built to a PRG by a first build, each run on a text the process has
// never read (the names differ from run to run, the bytes do not); then one edit (a constant's
// value) and the rebuild after it. Peer in the same run: 64tass assembling the same text (its own
// work, its start-up taken off); the PRGs must be the same bytes. Prints the medians and the ratio
// of reading and first build together to 64tass, for each size.
//   node bench/if-heavy.mjs [N,N,...] [runs]
import v8 from 'node:v8';
import vm from 'node:vm';
import { performance } from 'node:perf_hooks';
import { assemble, parseExpertText, _addSrcLineToBlocks } from '../page/core/index.js';
import { has64tass, median, sameBytes, time64tass } from './tass-peer.mjs';

const sizes = process.argv[2] ? process.argv[2].split(',').map(Number) : [4000, 8000];
const runs = Number(process.argv[3]) || 5;

/** The text of n constants and n conditionals, its names made with `stem`; every third constant is 0. */
function ifHeavyText(n, stem) {
  const lines = ['* = $1000'];
  for (let i = 0; i < n; i++) lines.push(`${stem}c${i} = ${i % 3 === 0 ? 0 : 1}`);
  for (let i = 0; i < n; i++) lines.push(`${stem}l${i}:`, `.if ${stem}c${i}`, '    inc $d020', '.endif');
  return lines.join('\n') + '\n';
}

// A garbage collection before each run: every run starts from the same heap, as 64tass starts
// every run in a new process.
v8.setFlagsFromString('--expose-gc');
const collectGarbage = vm.runInNewContext('gc');

function measure(n) {
  const read = [];
  const build = [];
  const rebuild = [];
  let bytes = null;
  for (let run = 0; run < runs; run++) {
    const text = ifHeavyText(n, `r${run}_`);
    collectGarbage();
    const t0 = performance.now();
    const blocks = parseExpertText(text);
    _addSrcLineToBlocks(text, blocks);
    const t1 = performance.now();
    const built = assemble(blocks);
    const t2 = performance.now();
    if (!built.ok) throw new Error(built.error);
    bytes = built.bytes;
    // an edit: the first constant that is 0 becomes 1, and the program is built again
    const edited = blocks.find((b) => b.isConstMacro && b.constValue === 0);
    edited.rawOperand = edited.operand = '1';
    edited.constValue = 1;
    const t3 = performance.now();
    const again = assemble(blocks);
    const t4 = performance.now();
    if (!again.ok || again.bytes.length !== bytes.length + 3) throw new Error('the edit should add one instruction');
    read.push(t1 - t0);
    build.push(t2 - t1);
    rebuild.push(t4 - t3);
  }
  const ours = { read: median(read), build: median(build), rebuild: median(rebuild) };
  console.log(`${n} constants and ${n} conditionals (${5 * n + 1} lines), PRG ${bytes.length} bytes:`);
  console.log(`  read ${ours.read.toFixed(0)} ms, first build ${ours.build.toFixed(0)} ms, ` +
    `rebuild after an edit ${ours.rebuild.toFixed(0)} ms (medians of ${runs})`);
  if (!has64tass()) {
    console.log('  64tass not installed: no assembler peer');
    return;
  }
  const tass = time64tass(ifHeavyText(n, 'r0_'), Math.max(runs, 15));
  sameBytes(bytes, tass.bytes, `${n} conditionals`);
  console.log(`  64tass ${tass.ownMedian.toFixed(0)} ms of its own work (median; ${tass.whole.toFixed(0)} ms with its start-up), ` +
    'the same bytes');
  console.log(`  ratio read + first build / 64tass ${((ours.read + ours.build) / tass.ownMedian).toFixed(2)}, ` +
    `rebuild / 64tass ${(ours.rebuild / tass.ownMedian).toFixed(2)}`);
}

for (const n of sizes) measure(n);

#!/usr/bin/env node
// Benchmark: reading a large assembly text into blocks, as Import ASM and Load .asm do (the text
// reader of the expert mode, then the source line of every block), in node with the page's core
// modules. Two texts: 100,000 lines of instructions, labels, data, equates, conditionals and
// comments (64tass source, so that 64tass assembles the very same text), and one line of 1 MB
// (a data list). Peers measured in the same run: 64tass assembling the text to a PRG (when it is
// installed; its own work, its start-up taken off) and a plain split of the text into lines and
// comments. Medians of the runs, and the ratios, are printed. Targets: < 1 s for the 100,000
// lines, and at most 3x 64tass.
//   node bench/expert-parse.mjs [lines] [runs]
import v8 from 'node:v8';
import vm from 'node:vm';
import { has64tass, time64tass } from './tass-peer.mjs';
import { parseExpertText, _addSrcLineToBlocks, _splitAsmLineComment } from '../page/core/index.js';

const lineCount = Number(process.argv[2]) || 100000;
const runs = Number(process.argv[3]) || 9;

/** 64tass source of about `count` lines; an origin every 2,000 lines keeps the code inside 64 KiB. */
function programText(count) {
  const lines = [];
  for (let n = 0; lines.length < count; n++) {
    if (n % 200 === 0) lines.push('* = $1000');
    lines.push(`l${n}:`, '    lda #$10 ; load', '    sta $d020,x', `    bne l${n}`, '    .byte 1, 2, 3',
      `c${n} = $0400 + ${n % 40}`, '    jmp (vector)', '; a note', '');
  }
  return lines.slice(0, count - 1).concat('vector = $0314').join('\n');
}

const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// A garbage collection before each run: every run starts from the same heap, as 64tass starts
// every run in a new process, instead of paying for the garbage of the runs before it.
v8.setFlagsFromString('--expose-gc');
const collectGarbage = vm.runInNewContext('gc');

/** Wall time of fn over the runs: median and fastest (the fastest is the least disturbed on a busy machine), and the median CPU time of this process. */
function time(fn) {
  const wall = [];
  const cpu = [];
  for (let i = 0; i < runs; i++) {
    collectGarbage();
    const start = performance.now();
    const used = process.cpuUsage();
    fn();
    const spent = process.cpuUsage(used);
    wall.push(performance.now() - start);
    cpu.push((spent.user + spent.system) / 1000);
  }
  return { median: median(wall), fastest: Math.min(...wall), cpu: median(cpu) };
}

const show = (t) => `median ${t.median.toFixed(0)} ms, fastest ${t.fastest.toFixed(0)} ms`;

const readText = (text) => {
  const blocks = parseExpertText(text);
  _addSrcLineToBlocks(text, blocks);
  return blocks;
};
const splitText = (text) => text.split('\n').map((line) => _splitAsmLineComment(line).code.trim()).length;

const text = programText(lineCount);
const bigLine = '.byte ' + Array.from({ length: 250000 }, (_, i) => String(i % 256)).join(',');
const unread = readText(text).filter((b) => b.validationError);
if (unread.length) throw new Error(`the bench text should read without errors: ${unread[0].validationError}`);

const ours = time(() => readText(text));
const split = time(() => splitText(text));
console.log(`${lineCount} lines (${(text.length / 1e6).toFixed(1)} MB):`);
console.log(`  text reader       ${show(ours)} (CPU ${ours.cpu.toFixed(0)} ms)`);
console.log(`  plain line split  ${show(split)}  (reader / split = ${(ours.fastest / split.fastest).toFixed(1)})`);
if (has64tass()) {
  // 64tass's own work on the same text: its start-up (64tass on an empty source) taken off. The
  // ratio compares like with like: median with median and fastest with fastest, on the clock (our
  // processor time also counts the engine's garbage collector threads, which 64tass has none of).
  const tass = time64tass(text, Math.max(runs, 15));
  const ratio = ours.median / tass.ownMedian;
  console.log(`  64tass assembling ${tass.ownMedian.toFixed(0)} ms of its own work (median; fastest ${tass.own.toFixed(0)} ms; ` +
    `processor ${tass.cpuMedian.toFixed(0)} ms; ${tass.whole.toFixed(0)} ms with its start-up)`);
  console.log(`  reader / 64tass = ${ratio.toFixed(2)} (median / median), ${(ours.fastest / tass.own).toFixed(2)} (fastest / fastest), ` +
    `${(ours.cpu / tass.cpuMedian).toFixed(2)} in processor time (target <= 3: ${ratio <= 3 ? 'met' : 'NOT met'})`);
} else {
  console.log('  64tass not installed: no assembler peer');
}
const big = time(() => readText(bigLine));
const bigSplit = time(() => splitText(bigLine));
console.log(`one line of ${(bigLine.length / 1e6).toFixed(1)} MB:`);
console.log(`  text reader       ${show(big)} (CPU ${big.cpu.toFixed(0)} ms)`);
console.log(`  plain line split  ${show(bigSplit)}`);
console.log(`target: < 1000 ms for the ${lineCount} lines: ${ours.fastest < 1000 ? 'met' : 'NOT met'} (fastest run)`);

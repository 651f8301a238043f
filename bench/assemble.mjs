#!/usr/bin/env node
// Benchmark: assembles a generated program of 10,000 blocks with the page's own scripts and
// prints the median time, then runs 64tass on the same program written as source text and prints
// the ratio (target: at most 3). The scripts run with an ordinary global object, as in the page,
// and each run assembles the unchanged program again, as the page does after an edit.
//   node bench/assemble.mjs [blocks] [runs]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { performance } from 'node:perf_hooks';
import { loadPage } from '../tests/page/load-page.mjs';

const count = Number(process.argv[2]) || 10000;
const runs = Number(process.argv[3]) || 15;
const page = loadPage({ plainGlobal: true });

function generate() {
  const blocks = [];
  const src = ['* = $0801'];
  const ins = (mn, operand, text) => {
    blocks.push(page._importMakeInstruction(mn, operand, ['BNE', 'BEQ']));
    src.push(`  ${mn.toLowerCase()} ${text === undefined ? operand : text}`);
  };
  const org = page.createBlockForPaletteItem(page.findPaletteItem('ORG'), {});
  org.orgAddress = '0801';
  blocks.push(org);
  let n = 0;
  while (blocks.length < count) {
    const label = page.createBlockForPaletteItem(page.findPaletteItem('LABEL'), {});
    label.labelName = `l${n}`;
    blocks.push(label);
    src.push(`l${n}`);
    ins('LDA', '#$10');
    ins('STA', '$D020', '@w $d020');
    ins('LDX', '$FB', '@b $fb');
    ins('INC', 'l' + n, `@w l${n}`);
    ins('BNE', `l${n}`);
    ins('JSR', '$FFD2', '@w $ffd2');
    ins('LDA', '($FB),Y', '($fb),y');
    ins('ADC', '#<l' + n, `#<l${n}`);
    ins('RTS', '', '');
    n++;
  }
  return { blocks: blocks.slice(0, count), source: src.join('\n') + '\n' };
}

const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const { blocks, source } = generate();
page.program = blocks;
page.parseUserMacros();
// A few untimed runs first: the page is warm after its first edits.
for (let i = 0; i < 5; i++) page.assembleProgramToPrg();
const times = [];
let size = 0;
for (let i = 0; i < runs; i++) {
  const t0 = performance.now();
  const r = page.assembleProgramToPrg();
  times.push(performance.now() - t0);
  if (!r.ok) throw new Error(r.error);
  size = r.bytes.length;
}
const ours = median(times);
console.log(`blocks ${blocks.length}, PRG ${size} bytes, median ${ours.toFixed(1)} ms over ${runs} runs`);

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'blasm-bench-'));
try {
  const file = path.join(dir, 'bench.asm');
  fs.writeFileSync(file, source);
  const tassTimes = [];
  for (let i = 0; i < 5; i++) {
    const t0 = performance.now();
    execFileSync('64tass', ['-i', '--cbm-prg', '-q', '-o', path.join(dir, 'bench.prg'), file]);
    tassTimes.push(performance.now() - t0);
  }
  const theirs = median(tassTimes);
  console.log(`64tass median ${theirs.toFixed(1)} ms (process start included); ratio ours/64tass ${(ours / theirs).toFixed(2)} (target <= 3)`);
} finally {
  fs.rmSync(dir, { recursive: true, force: true });
}

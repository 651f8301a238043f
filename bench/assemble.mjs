#!/usr/bin/env node
// Benchmark: assembles a generated program of 10,000 blocks and one five times as long (labels,
// comments and instructions; the long one still fits the address space) with the page's own
// assembler (imported as a module, as the page runs it) and prints the median times,
// then runs 64tass on the same programs written as source text. It prints two ratios:
//   ours/64tass at 10,000 blocks (target: at most 3), and
//   the growth from 10,000 to 50,000 blocks, ours beside 64tass's (target: ours at most 5.5).
// Each run assembles the unchanged program again, as the page does after an edit.
//   node bench/assemble.mjs [blocks] [runs]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { performance } from 'node:perf_hooks';
import { assemble } from '../page/core/asm/assemble.js';
import { _importMakeInstruction, createBlockForPaletteItem } from '../page/core/model/blocks.js';
import { findPaletteItem } from '../page/core/model/catalogue.js';
import { buildUserMacroTable } from '../page/core/model/macros.js';

const count = Number(process.argv[2]) || 10000;
const runs = Number(process.argv[3]) || 15;
const GROWTH = 5;

function generate(total) {
  const blocks = [];
  const src = ['* = $0801'];
  const ins = (mn, operand, text) => {
    blocks.push(_importMakeInstruction(mn, operand, ['BNE', 'BEQ']));
    src.push(`  ${mn.toLowerCase()} ${text === undefined ? operand : text}`);
  };
  const org = createBlockForPaletteItem(findPaletteItem('ORG'), {});
  org.orgAddress = '0801';
  blocks.push(org);
  let n = 0;
  while (blocks.length < total) {
    const label = createBlockForPaletteItem(findPaletteItem('LABEL'), {});
    label.labelName = `l${n}`;
    blocks.push(label);
    src.push(`l${n}`);
    for (let c = 0; c < 4; c++) {
      blocks.push(createBlockForPaletteItem(findPaletteItem('COMMENT'), { input: `step ${c}` }));
      src.push(`; step ${c}`);
    }
    ins('LDA', '#$10');
    ins('LDX', '$FB', '@b $fb');
    ins('INC', 'l' + n, `@w l${n}`);
    ins('BNE', `l${n}`);
    ins('LDA', '($FB),Y', '($fb),y');
    ins('ADC', '#<l' + n, `#<l${n}`);
    ins('RTS', '', '');
    n++;
  }
  return { blocks: blocks.slice(0, total), source: src.join('\n') + '\n' };
}

const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];

/**
 * Median times of assembling each program, after a few untimed runs (the page is warm after its
 * first edits): ms on the clock, cpu the processor time the process spent meanwhile (all its
 * threads, the collector's too), which a machine busy with other work changes less. The
 * programs take turns, so a busy spell of the machine slows both alike.
 */
function timeOurs(programs, n) {
  const inputs = programs.map((blocks) => ({ blocks, macros: buildUserMacroTable(blocks) }));
  const once = ({ blocks, macros }) => {
    const c0 = process.cpuUsage();
    const t0 = performance.now();
    const r = assemble(blocks, { macros });
    const ms = performance.now() - t0;
    const c = process.cpuUsage(c0);
    if (!r.ok) throw new Error(r.error);
    return { ms, cpu: (c.user + c.system) / 1000, size: r.bytes.length };
  };
  for (let i = 0; i < 5; i++) inputs.forEach(once);
  const runsOf = inputs.map(() => []);
  for (let i = 0; i < n; i++) inputs.forEach((input, k) => runsOf[k].push(once(input)));
  return runsOf.map((rs) => ({
    ms: median(rs.map((r) => r.ms)), cpu: median(rs.map((r) => r.cpu)), size: rs[rs.length - 1].size,
  }));
}

function timeTass(dir, name, source) {
  const file = path.join(dir, `${name}.asm`);
  fs.writeFileSync(file, source);
  const times = [];
  for (let i = 0; i < 5; i++) {
    const t0 = performance.now();
    execFileSync('64tass', ['-i', '--cbm-prg', '-q', '-o', path.join(dir, `${name}.prg`), file]);
    times.push(performance.now() - t0);
  }
  return median(times);
}

const small = generate(count);
const large = generate(count * GROWTH);
const [oursSmall, oursLarge] = timeOurs([small.blocks, large.blocks], runs);
for (const [blocks, ours] of [[small.blocks, oursSmall], [large.blocks, oursLarge]]) {
  console.log(`blocks ${blocks.length}, PRG ${ours.size} bytes, median ${ours.ms.toFixed(1)} ms ` +
    `(processor time ${ours.cpu.toFixed(1)} ms) over ${runs} runs`);
}

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'blasm-bench-'));
try {
  const tassSmall = timeTass(dir, 'small', small.source);
  const tassLarge = timeTass(dir, 'large', large.source);
  console.log(`64tass median ${tassSmall.toFixed(1)} ms (process start included); ratio ours/64tass ${(oursSmall.ms / tassSmall).toFixed(2)} (target <= 3)`);
  console.log(`${large.blocks.length} vs ${small.blocks.length} blocks: ours ${(oursLarge.ms / oursSmall.ms).toFixed(2)}x (target <= 5.5; ` +
    `processor time ${(oursLarge.cpu / oursSmall.cpu).toFixed(2)}x), 64tass ${(tassLarge / tassSmall).toFixed(2)}x`);
} finally {
  fs.rmSync(dir, { recursive: true, force: true });
}

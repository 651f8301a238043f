#!/usr/bin/env node
// Benchmark: assembles generated programs of 10,000, 50,000 and 100,000 blocks (labels, comments
// and instructions; the longer ones have more comments between their instructions so that their
// code still fits the address space) with the page's own
// assembler (imported as a module, as the page runs it), and 64tass the same programs written as
// source text, in the same run; the PRGs must be the same bytes. Ours is timed two ways:
//   first build: a program the assembler has not seen (a fresh copy of its blocks, as after
//     opening a file or reading the expert text), the macro table built as well;
//   rebuild: the same blocks again, unchanged, as the page does after an edit that moves nothing.
// 64tass's time is its own work: 64tass on an empty source, timed in turn, is taken off. It prints
// the ratios ours/64tass on the clock and in processor time for each size (target: the first build
// at most 3x in processor time), then the ratios of all sizes side by side, and the growth from the
// first size to the second, ours beside 64tass's.
//   node bench/assemble.mjs [blocks,blocks,...] [runs]
import { performance } from 'node:perf_hooks';
import { assemble } from '../page/core/asm/assemble.js';
import { _importMakeInstruction, createBlockForPaletteItem } from '../page/core/model/blocks.js';
import { findPaletteItem } from '../page/core/model/catalogue.js';
import { buildUserMacroTable } from '../page/core/model/macros.js';
import { median, sameBytes, time64tass } from './tass-peer.mjs';

const sizes = process.argv[2] ? process.argv[2].split(',').map(Number) : [10000, 50000, 100000];
const runs = Number(process.argv[3]) || 9;
// A group of 14 bytes of code (a label, its comments and seven instructions) is repeated; at most
// GROUPS_THAT_FIT of them fit between $0801 and $FFFF.
const GROUP_BYTES = 14;
const GROUPS_THAT_FIT = Math.floor((0xFFFF - 0x0801) / GROUP_BYTES) - 100;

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
  const comments = Math.max(4, Math.ceil(total / GROUPS_THAT_FIT) - 8);
  let n = 0;
  while (blocks.length < total) {
    const label = createBlockForPaletteItem(findPaletteItem('LABEL'), {});
    label.labelName = `l${n}`;
    blocks.push(label);
    src.push(`l${n}`);
    for (let c = 0; c < comments; c++) {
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
  // One source line per block: both programs end at the same block.
  return { blocks: blocks.slice(0, total), source: src.slice(0, total).join('\n') + '\n' };
}

/**
 * Median times of assembling each program: ms on the clock, cpu the processor time the process
 * spent meanwhile (all its threads, the collector's too), which a machine busy with other work
 * changes less. `fresh` gives each run a copy of the blocks that no build has seen (made before
 * the clock starts); otherwise every run builds the same blocks again after a few untimed builds.
 * The programs take turns, so a busy spell of the machine slows both alike.
 */
function timeOurs(programs, n, fresh) {
  const once = (blocks) => {
    const input = fresh ? structuredClone(blocks) : blocks;
    const options = fresh ? {} : { macros: macrosOf.get(blocks) };
    const c0 = process.cpuUsage();
    const t0 = performance.now();
    const r = assemble(input, options);
    const ms = performance.now() - t0;
    const c = process.cpuUsage(c0);
    if (!r.ok) throw new Error(r.error);
    return { ms, cpu: (c.user + c.system) / 1000, bytes: r.bytes };
  };
  if (!fresh) for (let i = 0; i < 3; i++) programs.forEach(once);
  const runsOf = programs.map(() => []);
  for (let i = 0; i < n; i++) programs.forEach((blocks, k) => runsOf[k].push(once(blocks)));
  return runsOf.map((rs) => ({ ms: median(rs.map((r) => r.ms)), cpu: median(rs.map((r) => r.cpu)), bytes: rs[rs.length - 1].bytes }));
}

const generated = sizes.map(generate);
const macrosOf = new Map(generated.map((p) => [p.blocks, buildUserMacroTable(p.blocks)]));
const programs = generated.map((p) => p.blocks);
const first = timeOurs(programs, runs, true);
const again = timeOurs(programs, runs, false);
const tass = generated.map((p) => time64tass(p.source, runs));
const summary = [];
generated.forEach((p, k) => {
  sameBytes(first[k].bytes, tass[k].bytes, `${p.blocks.length} blocks, first build`);
  sameBytes(again[k].bytes, tass[k].bytes, `${p.blocks.length} blocks, rebuild`);
  const t = tass[k];
  console.log(`blocks ${p.blocks.length}, PRG ${t.bytes.length} bytes, the same as 64tass's; medians over ${runs} runs:`);
  console.log(`  first build ${first[k].ms.toFixed(1)} ms (processor ${first[k].cpu.toFixed(1)} ms), ` +
    `rebuild ${again[k].ms.toFixed(1)} ms (processor ${again[k].cpu.toFixed(1)} ms)`);
  console.log(`  64tass ${t.own.toFixed(1)} ms of its own work (processor ${t.cpu.toFixed(1)} ms; ` +
    `${t.whole.toFixed(1)} ms with its start-up of ${t.startup.toFixed(1)} ms)`);
  const ratio = first[k].cpu / t.cpu;
  console.log(`  ratio first build/64tass ${(first[k].ms / t.own).toFixed(2)} on the clock, ${ratio.toFixed(2)} in processor time ` +
    `(target <= 3: ${ratio <= 3 ? 'met' : 'NOT met'}); rebuild/64tass ${(again[k].ms / t.own).toFixed(2)} on the clock, ` +
    `${(again[k].cpu / t.cpu).toFixed(2)} in processor time`);
  summary.push(`  ${String(p.blocks.length).padStart(7)}  first ${(first[k].cpu / t.cpu).toFixed(2).padStart(6)}x  rebuild ${(again[k].cpu / t.cpu).toFixed(2).padStart(6)}x`);
});
console.log('ours/64tass in processor time:');
console.log(summary.join('\n'));
if (generated.length > 1) {
  const [a, b] = [0, 1];
  console.log(`${generated[b].blocks.length} vs ${generated[a].blocks.length} blocks: first build ${(first[b].ms / first[a].ms).toFixed(2)}x, ` +
    `rebuild ${(again[b].ms / again[a].ms).toFixed(2)}x (target <= ${(1.1 * generated[b].blocks.length / generated[a].blocks.length).toFixed(1)}), ` +
    `64tass ${(tass[b].cpu / tass[a].cpu).toFixed(2)}x in processor time`);
}

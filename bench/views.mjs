#!/usr/bin/env node
// Benchmark: the views drawn after every edit of a generated program of 10,000 blocks, with the
// page's own scripts: the disassembly view, the memory usage with the map and strip markup (from
// the layout the listing refresh has made, as the page does, compared with that layout itself),
// and the byte disassembler over 64 KB (compared with da65 on the same bytes in the same run, its
// process start-up taken off: da65 on one byte is timed too and subtracted; both write their whole
// text, ours the rows the view shows, da65 its listing, both decoding the undocumented opcodes). Targets: memory
// usage, map and strip under 10 ms; the 64 KB disassembly no slower than da65.
// The page's modules are imported here, in plain node, as the page loads them before its start-up.
//   node bench/views.mjs [blocks] [runs]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { performance } from 'node:perf_hooks';
// Every module of the page: each hands the others what it provides (the page's program as the
// assembler's input).
import '../page/modules.js';
import {
  _disasmBytes, _disasmCodeRows, _importMakeInstruction, createBlockForPaletteItem, findPaletteItem, getBuildLayout,
  getMemoryUsage,
} from '../page/core/index.js';
import { buildMemoryMapMarkup, buildMemoryStripMarkup } from '../page/asm/memory-map.js';
import { _buildDisasmHTML } from '../page/editor/output-views.js';
import { modelState, program } from '../page/model/blocks.js';
import { parseUserMacros } from '../page/model/macros.js';

const count = Number(process.argv[2]) || 10000;
const runs = Number(process.argv[3]) || 9;
const make = (mn, fields) => Object.assign(createBlockForPaletteItem(findPaletteItem(mn), {}), fields);

const blocks = [make('ORG', { orgAddress: '0801' })];
for (let n = 0; blocks.length < count; n++) {
  blocks.push(make('LABEL', { labelName: `l${n}` }), _importMakeInstruction('LDA', '#$10', []),
    _importMakeInstruction('STA', '$D020', []), _importMakeInstruction('BNE', `l${n}`, ['BNE']),
    make('BYTE', { rawOperand: '1,2,3,4,5,6,7,8,9,10', operand: '1,2,3,4,5,6,7,8,9,10' }),
    make('RAWTEXT', { rawOperand: 'HELLO', rawTextAddress: (0xC000 + (n % 4096)).toString(16) }));
}
modelState.program = blocks.slice(0, count);
parseUserMacros();

const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
// Each view is drawn a few times untimed first: the page is warm after its first edits.
function time(name, fn, warmup = 5) {
  const times = [];
  let result;
  for (let i = 0; i < warmup; i++) fn();
  for (let i = 0; i < runs; i++) {
    const t0 = performance.now();
    result = fn();
    times.push(performance.now() - t0);
  }
  console.log(`${name}: median ${median(times).toFixed(1)} ms over ${runs} runs`);
  return median(times);
}

console.log(`blocks ${program.length}`);
time('disassembly view', () => _buildDisasmHTML());
const layout = getBuildLayout();
const laying = time('peer: laying the program out (every view starts from it)', () => getBuildLayout());
const memory = time('memory usage, map and strip', () => {
  const usage = getMemoryUsage(layout);
  return buildMemoryMapMarkup(usage) + buildMemoryStripMarkup(usage);
});
const usage = getMemoryUsage(layout);
const markup = buildMemoryMapMarkup(usage) + buildMemoryStripMarkup(usage);
console.log(`  ${usage.overlaps.length} overlaps, ${markup.length} characters of markup`);
console.log(`ratio memory views/layout ${(memory / laying).toFixed(2)}; target < 10 ms: ${memory < 10 ? 'met' : 'NOT met'}`);

const bytes = Array.from({ length: 65536 }, (_, i) => (i * 7 + (i >> 8)) & 0xFF);
time('byte disassembly of 64 KB, the instruction records alone (no text)', () => _disasmBytes(bytes, 0));
// da65 writes its whole listing; ours is timed to the whole text the view shows of the same bytes.
const ours = time('byte disassembly of 64 KB to the view\'s whole text (its rows, as drawn)', () => _disasmCodeRows(bytes, 0).join('\n'));
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'views-bench-'));
try {
  const da65 = (name) => {
    const file = path.join(dir, name);
    return () => execFileSync('da65', ['--cpu', '6502X', '--start-addr', '0', file], { maxBuffer: 1 << 26 });
  };
  fs.writeFileSync(path.join(dir, 'mem.bin'), Buffer.from(bytes));
  fs.writeFileSync(path.join(dir, 'one.bin'), Buffer.from([0xEA]));
  const whole = time('da65 on the same 64 KB', da65('mem.bin'), 2);
  const start = time('da65 on one byte (its start-up)', da65('one.bin'), 2);
  const theirs = Math.max(whole - start, 0.1);
  console.log(`da65 without start-up: ${theirs.toFixed(1)} ms`);
  console.log(`ratio ours/da65 ${(ours / theirs).toFixed(2)}; target <= 1: ${ours <= theirs ? 'met' : 'NOT met'}`);
} finally {
  fs.rmSync(dir, { recursive: true, force: true });
}

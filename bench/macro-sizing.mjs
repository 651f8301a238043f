#!/usr/bin/env node
// Benchmark: lays out and assembles a chain of macros, each invoking the one below ten times, with
// ALIGN at the bottom (its size depends on the address), and the same chain with a plain
// instruction at the bottom (sized once per macro) as the peer. Prints the median times and their
// ratio; the ALIGN chain of depth 8 must finish in under 1 s.
//   node bench/macro-sizing.mjs [depth] [runs]
import { performance } from 'node:perf_hooks';
import * as core from '../page/core/index.js';
import { blocks } from '../tests/page/asm-tools.mjs';

const depth = Number(process.argv[2]) || 8;
const runs = Number(process.argv[3]) || 5;
const B = blocks(core);

/** ORG $C000, macros m0..m<depth> (m0 holds `bottom`), one INVOKE of the top macro. */
function macroChain(bottom, levels) {
  const macro = (name) => B.make('MACRO', { macroName: name, macroParams: 'x', rawOperand: name });
  const invoke = (name) => B.make('INVOKE', { invokeMacroName: name, invokeArgs: '' });
  const list = [B.org('C000'), macro('m0'), B.ins('INX'), bottom(), B.make('ENDM')];
  for (let d = 1; d <= levels; d++) list.push(macro('m' + d), ...Array.from({ length: 10 }, () => invoke('m' + (d - 1))), B.make('ENDM'));
  list.push(invoke('m' + levels));
  return list;
}

const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
function measure(bottom) {
  const program = macroChain(bottom, depth);
  const macros = core.buildUserMacroTable(program);
  const times = [];
  let result = null;
  for (let i = 0; i < runs; i++) {
    const t0 = performance.now();
    result = core.assemble(program, { macros });
    times.push(performance.now() - t0);
  }
  return { ms: median(times), error: result.ok ? '' : String(result.error).split('\n')[0] };
}

const aligned = measure(() => B.make('ALIGN', { rawOperand: '4', operand: '4', base: 'dec' }));
const plain = measure(() => B.ins('INY'));
console.log(`depth ${depth}, ALIGN at the bottom: median ${aligned.ms.toFixed(1)} ms (${aligned.error || 'ok'})`);
console.log(`depth ${depth}, plain bottom:        median ${plain.ms.toFixed(1)} ms (${plain.error || 'ok'})`);
console.log(`ratio ALIGN/plain ${(aligned.ms / plain.ms).toFixed(2)}; target: ALIGN chain under 1000 ms`);

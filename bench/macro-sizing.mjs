#!/usr/bin/env node
// Benchmark: assembles a chain of macros, each invoking the one below ten times (so the top
// invocation expands to 10^depth copies of the bottom macro), with ALIGN at the bottom (its size
// depends on the address) and with a plain instruction there, and 64tass the same chains written
// as its macros, in the same run; the PRGs must be the same bytes. Ours is timed on a first build
// (blocks no build has seen) and on a rebuild of the same blocks; 64tass's time is its own work
// (its start-up taken off). Prints the medians and the ratios ours/64tass.
//   node bench/macro-sizing.mjs [depth] [runs]
import { performance } from 'node:perf_hooks';
import * as core from '../page/core/index.js';
import { blocks } from '../tests/page/asm-tools.mjs';
import { median, sameBytes, time64tass } from './tass-peer.mjs';

const depth = Number(process.argv[2]) || 4;
const runs = Number(process.argv[3]) || 5;
const B = blocks(core);

/** ORG $1000, macros m0..m<depth> (m0 holds INX and the bottom line), one INVOKE of the top macro, RTS; and the same as 64tass source. */
function macroChain(bottom, levels) {
  const macro = (name) => B.make('MACRO', { macroName: name, macroParams: 'x', rawOperand: name });
  const invoke = (name) => B.make('INVOKE', { invokeMacroName: name, invokeArgs: '' });
  const list = [B.org('1000'), macro('m0'), B.ins('INX'), bottom.block(), B.make('ENDM')];
  const src = ['m0 .macro', ' inx', ' ' + bottom.source, ' .endm'];
  for (let d = 1; d <= levels; d++) {
    list.push(macro('m' + d), ...Array.from({ length: 10 }, () => invoke('m' + (d - 1))), B.make('ENDM'));
    src.push(`m${d} .macro`, ...Array(10).fill(` #m${d - 1}`), ' .endm');
  }
  // An RTS last: 64tass writes no fill of an ALIGN that nothing follows.
  list.push(invoke('m' + levels), B.ins('RTS'));
  src.push('* = $1000', ` #m${levels}`, ' rts');
  return { list, source: src.join('\n') + '\n' };
}

function measure(bottom) {
  const chain = macroChain(bottom, depth);
  const timeOurs = (fresh) => {
    const times = [];
    let bytes = null;
    for (let i = 0; i < runs; i++) {
      const program = fresh ? structuredClone(chain.list) : chain.list;
      const t0 = performance.now();
      const r = core.assemble(program);
      times.push(performance.now() - t0);
      if (!r.ok) throw new Error(String(r.error).split('\n')[0]);
      bytes = r.bytes;
    }
    return { ms: median(times), bytes };
  };
  const first = timeOurs(true);
  const again = timeOurs(false);
  const tass = time64tass(chain.source, Math.max(runs, 15));
  sameBytes(first.bytes, tass.bytes, bottom.name);
  sameBytes(again.bytes, tass.bytes, bottom.name + ', rebuild');
  console.log(`depth ${depth}, ${bottom.name} at the bottom: PRG ${tass.bytes.length} bytes, the same as 64tass's`);
  console.log(`  first build ${first.ms.toFixed(1)} ms, rebuild ${again.ms.toFixed(1)} ms; ` +
    `64tass ${tass.own.toFixed(1)} ms of its own work (${tass.whole.toFixed(1)} ms with its start-up)`);
  console.log(`  ratio first build/64tass ${(first.ms / tass.own).toFixed(2)}, rebuild/64tass ${(again.ms / tass.own).toFixed(2)}`);
}

measure({ name: 'ALIGN', block: () => B.make('ALIGN', { rawOperand: '4', operand: '4', base: 'dec' }), source: '.align 4' });
measure({ name: 'a plain instruction', block: () => B.ins('INY'), source: 'iny' });

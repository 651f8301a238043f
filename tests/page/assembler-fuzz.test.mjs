// Fuzzing the assembler: random block documents and mutations of them go through the passes a
// build and the views run (macro table, PRG with and without the BASIC SYS line, memory usage
// with its map and strip, the disassembly view, the listing). None may throw, hang, or answer
// anything but a PRG of bytes or a list of error lines.
//
// Each document runs in a worker with a time limit; a document that fails is written to the
// temporary folder and named in the failure, with the seed that makes it again.
//   BL_FUZZ_DOCS   documents per run (default 1500)
//   BL_FUZZ_SEED   seed of the generator (default: a new one per run, printed)
//   BL_FUZZ_MS     time limit per document in ms (default 10000)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { Worker, isMainThread, parentPort } from 'node:worker_threads';
// Every module of the page, as it loads before its start-up: each hands the others what it provides
// (the page's program as the assembler's input, the views a redraw of the listing draws).
import '../../page/modules.js';
import {
  BLOCK_KIND_FLAGS, assembleProgramToPrg, createBlockForPaletteItem, findPaletteItem, getAllPaletteItems, getMemoryUsage,
  normalizeProgramOperands,
} from '../../page/core/index.js';
import { buildAutostartPrgForEmulator } from '../../page/asm/autostart.js';
import { buildMemoryMapMarkup, buildMemoryStripMarkup } from '../../page/asm/memory-map.js';
import { renderAsmOutput } from '../../page/editor/listing.js';
import { _buildDisasmHTML } from '../../page/editor/output-views.js';
import { modelState } from '../../page/model/blocks.js';
import { parseUserMacros } from '../../page/model/macros.js';
import { seeded } from '../core/seeded.mjs';

if (!isMainThread) {
  parentPort.postMessage({ ready: true });
  parentPort.on('message', (doc) => {
    try {
      parentPort.postMessage({ problem: runDocument(doc) });
    } catch (e) {
      parentPort.postMessage({ problem: `threw ${e && e.stack ? e.stack : e}` });
    }
  });
} else {
  const count = Number(process.env.BL_FUZZ_DOCS) || 1500;
  const seed = Number(process.env.BL_FUZZ_SEED) || (Date.now() % 2147483647);
  const limitMs = Number(process.env.BL_FUZZ_MS) || 10000;

  test(`assembler fuzz: ${count} documents, seed ${seed}`, { timeout: count * limitMs + 60000 }, async () => {
    const random = seeded(seed);
    const runner = new DocumentRunner(limitMs);
    try {
      for (let i = 0; i < count; i++) {
        const doc = makeDocument(random);
        const problem = await runner.run(doc);
        if (problem) {
          const file = path.join(os.tmpdir(), `assembler-fuzz-${seed}-${i}.json`);
          fs.writeFileSync(file, JSON.stringify(doc));
          assert.fail(`document ${i} of seed ${seed} (${file}): ${problem}`);
        }
      }
    } finally {
      await runner.close();
    }
  });
}

/** Runs one document through the passes; answers a problem text, or null when all went well. */
function runDocument(doc) {
  modelState.program = normalizeProgramOperands(doc.program);
  parseUserMacros();
  for (const build of [() => assembleProgramToPrg(), () => buildAutostartPrgForEmulator(true),
    () => buildAutostartPrgForEmulator(false)]) {
    const problem = badResult(build());
    if (problem) return problem;
  }
  const usage = getMemoryUsage();
  buildMemoryMapMarkup(usage);
  buildMemoryStripMarkup(usage);
  _buildDisasmHTML();
  renderAsmOutput();
  return null;
}

function badResult(r) {
  if (!r || typeof r.ok !== 'boolean') return `no result: ${JSON.stringify(r)}`;
  if (r.ok) {
    const bytes = Array.from(r.bytes || []);
    if (bytes.length < 2 || !bytes.every((v) => Number.isInteger(v) && v >= 0 && v <= 255)) return 'a PRG that is not bytes';
    return null;
  }
  if (!Array.isArray(r.errors) || !r.errors.length) return 'a failure without error lines';
  if (!r.errors.every((e) => typeof e.text === 'string' && e.text !== '')) return 'an empty error line';
  if (r.error !== r.errors[0].text) return 'error is not the first error line';
  return null;
}

/**
 * One worker at a time; a document over the time limit ends the worker and is a problem. The
 * limit counts from the document's start: a new worker first loads its page (slow on a busy
 * machine) and says when it is ready.
 */
class DocumentRunner {
  constructor(limitMs) { this.limitMs = limitMs; this.worker = null; this.ready = null; }

  start() {
    const worker = this.worker = new Worker(new URL(import.meta.url));
    worker.unref();
    // answers null once the worker is ready, or why it could not start
    this.ready = new Promise((resolve) => {
      const settle = (problem) => { worker.off('message', onMessage); worker.off('error', onError); resolve(problem); };
      const onMessage = (m) => { if (m && m.ready) settle(null); };
      const onError = (e) => { this.worker = null; settle(`worker failed: ${e && e.message}`); };
      worker.on('message', onMessage);
      worker.on('error', onError);
    });
  }

  async run(doc) {
    if (!this.worker) this.start();
    const worker = this.worker;
    const failed = await this.ready;
    if (failed) return failed;
    return new Promise((resolve) => {
      const done = (problem) => {
        clearTimeout(timer);
        worker.off('message', onMessage);
        worker.off('error', onError);
        resolve(problem);
      };
      const onMessage = (m) => done(m.problem);
      const onError = (e) => { this.worker = null; done(`worker failed: ${e && e.message}`); };
      const timer = setTimeout(() => {
        this.worker = null;
        worker.terminate();
        done(`took longer than ${this.limitMs} ms`);
      }, this.limitMs);
      worker.on('message', onMessage);
      worker.on('error', onError);
      worker.postMessage(doc);
    });
  }

  async close() { if (this.worker) await this.worker.terminate(); }
}

// ---- documents ---------------------------------------------------------------------------

const NAMES = ['a', 'b', 'm', 'loop', 'L1', 'Score', 'score', '__proto__', 'constructor', 'x y', 'ä', ''];
// Few macro names, so that bodies invoke each other and themselves.
const MACROS = ['a', 'b', 'm', 'LDA'];

/** Texts and values that operand, address, name and count fields meet. */
function randomValue(r) {
  switch (r.int(16)) {
    case 0: return '';
    case 1: return String(r.int(70000) - 1000);
    case 2: return '$' + r.int(0x20000).toString(16).toUpperCase();
    case 3: return '%' + r.int(1024).toString(2);
    case 4: return r.pick(NAMES);
    case 5: return `${r.pick(NAMES)}+${r.int(300)}`;
    case 6: return `#<${r.pick(NAMES)}`;
    case 7: return `(${'('.repeat(r.int(3000))}1${')'.repeat(r.int(3000))})`;
    case 8: return `{${r.pick(NAMES)}}`;
    case 9: return `round(sin(PI/${r.int(9)})*${r.int(300)})|${r.int(9)}<<${r.int(40)}`;
    case 10: return Array.from({ length: r.int(40) }, () => r.int(400)).join(',');
    case 11: return 'X'.repeat(r.int(5000));
    case 12: return r.pick([null, true, false, 0, -1, 1e300, NaN, [], {}, [1, 2], { a: 1 }]);
    case 13: return r.int(0x20000) - 0x100;
    case 14: return r.pick(['*', '*+1', '-', '+', '--', '\n', '"q"', '\u0000', 'a,b', '#', '$', '0x', '1/0']);
    default: return r.pick(['0', '1', 'FF', '10', 'C000', '0801', 'D020', '255', '256']);
  }
}

function block(r, mnemonic) {
  const item = findPaletteItem(mnemonic);
  return createBlockForPaletteItem(item, {});
}

/** A structural piece: macros, invocations (often of themselves), includes, conditionals. */
function structure(r, depth) {
  const name = r.pick(MACROS);
  switch (r.int(6)) {
    case 0: {
      const body = Array.from({ length: r.int(4) }, () => anyBlock(r, depth + 1));
      return [Object.assign(block(r, 'MACRO'), { macroName: name, macroParams: r.pick(['', 'x', 'x, y', ' , ']) }),
        ...body, block(r, 'ENDM')];
    }
    case 1: return [Object.assign(block(r, 'INVOKE'), { invokeMacroName: name, invokeArgs: String(randomValue(r)) })];
    case 2: return [Object.assign(block(r, 'NOP'), { mnemonic: name })];
    case 3: {
      const inner = depth < 40 ? Array.from({ length: r.int(4) }, () => anyBlock(r, depth + 1)).flat() : [];
      // A document may hold anything in its lists.
      if (r.int(10) === 0) inner.splice(r.int(inner.length + 1), 0, r.pick([5, 'x', null, [1], true, {}]));
      return [Object.assign(block(r, 'INCLUDE'), { includeFile: 'lib.json', includeFileName: 'lib.json',
        includeAddress: r.int(2) ? '' : String(randomValue(r)), includedBlocks: inner })];
    }
    case 4: return [Object.assign(block(r, 'IF'), { ifCondition: name, rawOperand: name }), anyBlock(r, depth + 1),
      block(r, r.pick(['ELSE', 'ENDIF']))].flat();
    default: return [Object.assign(block(r, 'DEFINE'), { defineSymbol: r.pick(NAMES), rawOperand: name })];
  }
}

function anyBlock(r, depth) {
  if (r.int(3) === 0 && depth < 60) return structure(r, depth);
  const items = getAllPaletteItems();
  const b = createBlockForPaletteItem(r.pick(items), {});
  const keys = Object.keys(b).filter((k) => k !== 'id' && !k.startsWith('is'));
  for (let n = r.int(4); n > 0 && keys.length; n--) b[r.pick(keys)] = randomValue(r);
  if (r.int(8) === 0 && keys.includes('addressingMode')) b.addressingMode = r.pick(['implied', 'immediate', 'zeroPage', 'absolute', 'relative', 'indirectY', 'bogus']);
  if (r.int(30) === 0) b[r.pick(BLOCK_KIND_FLAGS)] = true;
  return b;
}

/** A random document, or a mutation (blocks dropped, repeated, moved) of one. */
function makeDocument(r) {
  const org = Object.assign(block(r, 'ORG'), { orgAddress: r.pick(['0801', 'C000', '1000', String(randomValue(r))]) });
  let program = [org];
  for (let n = r.int(60); n > 0; n--) program = program.concat(anyBlock(r, 0));
  for (let n = r.int(4); n > 0 && program.length > 1; n--) {
    const i = r.int(program.length);
    const op = r.int(3);
    if (op === 0) program.splice(i, 1);
    else if (op === 1) program.splice(r.int(program.length), 0, ...program.slice(i, i + r.int(5)));
    else program.push(program[i]);
  }
  return JSON.parse(JSON.stringify({ app: 'c64-brightloom', program }));
}

// Helpers of the assembler tests: block constructors over a loaded page or the core's modules,
// setting the page's program, and running 64tass.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { modelState } from '../../page/model/blocks.js';
import { parseUserMacros } from '../../page/model/macros.js';

/** 64tass spells two undocumented mnemonics differently. */
export const TASS_MNEMONIC = { ISC: 'isb', AXS: 'sbx' };

/** Operand syntax per mode for 64tass source; "@w"/"@b" force the operand width. */
export function tassOperand(mode, text) {
  switch (mode) {
    case 'implied': return '';
    case 'immediate': return `#${text}`;
    case 'zeroPage': return `@b ${text}`;
    case 'zeroPageX': return `@b ${text},x`;
    case 'zeroPageY': return `@b ${text},y`;
    case 'absolute': return `@w ${text}`;
    case 'absoluteX': return `@w ${text},x`;
    case 'absoluteY': return `@w ${text},y`;
    case 'indirect': return `(${text})`;
    case 'indirectX': return `(${text},x)`;
    case 'indirectY': return `(${text}),y`;
    case 'relative': return text;
    default: throw new Error(`unknown mode ${mode}`);
  }
}

/** Assembles 64tass source (NMOS 6502 with the undocumented opcodes) to a PRG byte list. */
export function tass(source) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'blasm-tass-'));
  try {
    const src = path.join(dir, 'src.asm');
    const out = path.join(dir, 'out.prg');
    fs.writeFileSync(src, source);
    execFileSync('64tass', ['-i', '--cbm-prg', '-q', '-o', out, src], { stdio: ['ignore', 'ignore', 'pipe'] });
    return Array.from(fs.readFileSync(out));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

/** Small block constructors over a loaded page or the core's modules (`import * as core`). */
export function blocks(page) {
  const item = (mn) => page.findPaletteItem(mn);
  const make = (mn, fields = {}) => Object.assign(page.createBlockForPaletteItem(item(mn), {}), fields);
  return {
    org: (addr) => make('ORG', { orgAddress: addr }),
    ins: (mn, operand = '', branches = ['BCC', 'BCS', 'BEQ', 'BMI', 'BNE', 'BPL', 'BVC', 'BVS']) =>
      page._importMakeInstruction(mn, operand, branches),
    raw: (mn, mode, rawOperand = '', base = 'hex') => {
      const b = page._importMakeInstruction(mn, '', []);
      b.addressingMode = mode;
      b.rawOperand = rawOperand;
      b.base = base;
      b.operand = page.buildOperandPreview(mode, rawOperand, base).operand;
      return b;
    },
    label: (name) => make('LABEL', { labelName: name }),
    anon: (dir) => ({ id: page._newUuid(), mnemonic: 'LABEL', isAnonymousLabel: true, labelName: dir, operand: dir,
      rawOperand: dir, addressingMode: 'implied', base: 'hex', validationError: '', collapsed: true }),
    make,
  };
}

/** Sets the page's program and rebuilds its macro table. */
export function setProgram(page, list) {
  page.program = list;
  page.parseUserMacros();
}

/** Sets the program of the page's modules (imported in this process) and rebuilds its macro table. */
export function useProgram(list) {
  modelState.program = list;
  parseUserMacros();
}

/**
 * Assembles expert text as the page builds a program from it; the PRG bytes. `asm` gives
 * parseExpertText and assemble: a loaded page, or the core's modules (`import * as core`).
 */
export function assembleText(asm, text) {
  const r = asm.assemble(asm.parseExpertText(text));
  if (!r.ok) throw new Error(r.error);
  return Array.from(r.bytes);
}

/** A small deterministic generator, so a failure can be replayed. */
export function random(seed) {
  let s = seed >>> 0;
  return () => {
    s = (s * 1664525 + 1013904223) >>> 0;
    return s / 0x100000000;
  };
}

/** The answer of a page worker to one message. */
export function workerAnswer(worker, message) {
  return new Promise((resolve, reject) => {
    const done = (fn) => (v) => { worker.off('message', onMessage); worker.off('error', onError); fn(v); };
    const onMessage = done(resolve);
    const onError = done(reject);
    worker.on('message', onMessage);
    worker.on('error', onError);
    worker.postMessage(message);
  });
}

// The main road of the expert text: generated programs covering every kind of block go through
// the writer and the reader and assemble to the same PRG bytes; the assembly export assembles
// with 64tass to the bytes of our PRG; an imported .asm file gives the bytes 64tass gives.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { tass, TASS_MNEMONIC } from './asm-tools.mjs';
import * as x from './expert-support.mjs';

const { page } = x;
const fixtures = path.join(path.dirname(fileURLToPath(import.meta.url)), 'fixtures', 'expert');

const PROGRAMS = {
  'every instruction in every mode': () => x.everyInstruction(),
  'operand spellings: labels, selectors, bases, anonymous labels': () => x.operandVariety(),
  'loops, runtime conditions, macros with and without parameters, conditional assembly, regions': () => x.pairedStructures(),
  'every other macro kind with its creation values': () => x.everyKindWithDefaults(),
  'data kinds and macros with other bases and optional items': () => x.kindVariants(),
};

const withOrigin = (list) => [x.org('0801'), ...list, x.ins('RTS')];
const textOf = (blocks) => x.withProgram(blocks, () => page._expertTextOfBlocks(blocks));

for (const [name, build] of Object.entries(PROGRAMS)) {
  test(`blocks -> text -> blocks assembles to the same bytes: ${name}`, () => {
    const blocks = withOrigin(build());
    const original = x.assemble(blocks);
    assert.ok(Array.isArray(original), String(original));
    const text = textOf(blocks);
    const back = page.parseExpertText(text);
    assert.deepEqual(x.assemble(back), original);
    // The text of the read blocks is the text they were read from.
    assert.equal(textOf(back), text);
  });
}

test('file blocks keep their loaded data through the text when rebuilt against the old blocks', () => {
  const bin = x.make('INCBIN', { incBinFile: '/data/sprites.bin', incBinFileName: 'sprites.bin', incBinAddress: '$2000',
    incBinBytes: [1, 2, 3, 4], validationError: '' });
  const sid = x.make('SID', { sidFile: '/music/tune.sid', sidFileName: 'tune.sid', sidLoadAddress: 0x1000, sidInitAddress: 0x1000,
    sidPlayAddress: 0x1003, sidBytes: [0x4C, 0x00, 0x10, 0x60], sidTitle: 'Tune', validationError: '' });
  const included = [x.label('lib_entry'), x.ins('INC', 'absolute', 'D020'), x.ins('RTS')];
  const inc = x.make('INCLUDE', { includeFile: '/src/lib.asm', includeFileName: 'lib', includedBlocks: included, validationError: '' });
  const blocks = withOrigin([bin, sid, x.ins('JSR', 'absolute', 'lib_entry'), inc]);
  const original = x.assemble(blocks);
  assert.ok(Array.isArray(original), String(original));
  const text = textOf(blocks);
  assert.match(text, /^\.incbin "sprites\.bin", \$2000$/m);
  assert.match(text, /^\.include "lib\.asm"$/m);
  // Read alone, the text names the files but holds none of their data.
  assert.match(String(x.assemble(page.parseExpertText(text))), /^error: /);
  const rebuilt = page._expertBuildProgramFromText(text, blocks);
  assert.deepEqual(x.assemble(rebuilt), original);
  assert.equal(rebuilt.find((b) => b.isSidMacro).sidTitle, 'Tune');
});

test('random instruction streams in every base survive the text', () => {
  let seed = 12345;
  const rand = (n) => { seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF; return seed % n; };
  const map = JSON.parse(JSON.stringify(page.opcodeMap));
  const mnemonics = Object.keys(map).sort();
  const WORD = new Set(['absolute', 'absoluteX', 'absoluteY', 'indirect']);
  const list = [];
  while (list.length < 400) {
    const mn = mnemonics[rand(mnemonics.length)];
    const modes = Object.keys(map[mn]).filter((m) => m !== 'relative');
    if (!modes.length) continue;
    const mode = modes[rand(modes.length)];
    if (mode === 'implied') { list.push(x.ins(mn)); continue; }
    const wide = WORD.has(mode);
    const value = wide ? rand(0x10000) : rand(0x100);
    const base = ['hex', 'dec', 'bin'][rand(3)];
    // A decimal absolute operand below 256 reads as zero page where the mnemonic has that mode.
    if (base === 'dec' && wide && value < 256 && map[mn][mode.replace('absolute', 'zeroPage')] !== undefined) continue;
    list.push(x.ins(mn, mode, value.toString(base === 'hex' ? 16 : base === 'dec' ? 10 : 2).toUpperCase(), base));
  }
  const blocks = withOrigin(list);
  const original = x.assemble(blocks);
  assert.ok(Array.isArray(original), String(original));
  assert.deepEqual(x.assemble(page.parseExpertText(textOf(blocks))), original);
});

test('a zero-page reading falls back to absolute where the mnemonic has no zero-page form', () => {
  const blocks = withOrigin([x.ins('JMP', 'absolute', '100', 'dec'), x.ins('JSR', 'absolute', '0020'), x.ins('LDA', 'absoluteY', '12', 'dec')]);
  assert.deepEqual(x.assemble(page.parseExpertText(textOf(blocks))), x.assemble(blocks));
});

// ---- the assembly export against 64tass -----------------------------------------------------

const BRANCHES = new Set(['BCC', 'BCS', 'BEQ', 'BMI', 'BNE', 'BPL', 'BVC', 'BVS']);

/** Mechanical conversion of the export text to 64tass source. */
function exportToTass(text) {
  return text.split('\n').map((line) => {
    let l = line.replace(/\b_(\w+)/g, 'U_$1');
    const m = /^(\s+)([A-Z]{3})\b(.*)$/.exec(l);
    if (!m) return l;
    let [, indent, mn, rest] = m;
    // Four-digit absolute operands keep their absolute form.
    if (!BRANCHES.has(mn)) rest = rest.replace(/^ \$([0-9A-F]{4})(,[XY])?$/, ' @w $$$1$2');
    return indent + (TASS_MNEMONIC[mn] || mn) + rest;
  }).join('\n') + '\n';
}

const EXPORT_PROGRAMS = {
  'instructions, labels and anonymous labels': () => [...x.everyInstruction(), ...x.operandVariety()],
  'code-generating macros and structures': () => x.pairedStructures(),
  'data and equates': () => x.kindVariants().filter((b) => !b.isTextMacro && !b.isStringMacro && !b.isDataMacro),
};

for (const [name, build] of Object.entries(EXPORT_PROGRAMS)) {
  test(`the assembly export assembles with 64tass to our PRG: ${name}`, () => {
    const blocks = withOrigin(build());
    const prg = x.assemble(blocks);
    assert.ok(Array.isArray(prg), String(prg));
    const text = x.withProgram(blocks, () => page._buildUniversalAsmExportText());
    assert.deepEqual(tass(exportToTass(text)), prg);
  });
}

// ---- import of a hand-written file ------------------------------------------------------------

test('an imported .asm file gives blocks that assemble to the bytes 64tass gives', () => {
  const source = fs.readFileSync(path.join(fixtures, 'import.asm'), 'utf8');
  const blocks = page.parseExpertText(source);
  assert.ok(!blocks.some((b) => b.validationError), blocks.filter((b) => b.validationError).map((b) => b.validationError).join('; '));
  assert.deepEqual(x.assemble(blocks), tass(source));
});

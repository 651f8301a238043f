// The main road of the expert text: generated programs covering every kind of block go through
// the writer and the reader and assemble to the same PRG bytes; the assembly export assembles
// with 64tass to the bytes of our PRG; an imported .asm file gives the bytes 64tass gives.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { tass, TASS_MNEMONIC } from '../page/asm-tools.mjs';
import * as x from './expert-support.mjs';
import { comparable, kindOf, kindsAfterText, rewritten } from './expert-support.mjs';
import { seeded } from './seeded.mjs';

const { core } = x;
const fixtures = path.join(path.dirname(fileURLToPath(import.meta.url)), 'fixtures', 'expert');

const PROGRAMS = {
  'every instruction in every mode': () => x.everyInstruction(),
  'operand spellings: labels, selectors, bases, anonymous labels': () => x.operandVariety(),
  'loops, runtime conditions, macros with and without parameters, conditional assembly, regions': () => x.pairedStructures(),
  'every other macro kind with its creation values': () => x.everyKindWithDefaults(),
  'data kinds and macros with other bases and optional items': () => x.kindVariants(),
};

const withOrigin = (list) => [x.org('0801'), ...list, x.ins('RTS')];
const textOf = (blocks) => core._expertTextOfBlocks(blocks);

for (const [name, build] of Object.entries(PROGRAMS)) {
  test(`blocks -> text -> blocks assembles to the same bytes: ${name}`, () => {
    const blocks = withOrigin(build());
    const original = x.assemble(blocks);
    assert.ok(Array.isArray(original), String(original));
    const text = textOf(blocks);
    const back = core.parseExpertText(text);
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
  assert.match(String(x.assemble(core.parseExpertText(text))), /^error: /);
  const rebuilt = core._expertBlocksOfText(text, blocks);
  assert.deepEqual(x.assemble(rebuilt), original);
  assert.equal(rebuilt.find((b) => b.isSidMacro).sidTitle, 'Tune');
});

test('random instruction streams in every base survive the text', () => {
  let seed = 12345;
  const rand = (n) => { seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF; return seed % n; };
  const map = JSON.parse(JSON.stringify(core.opcodeMap));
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
  assert.deepEqual(x.assemble(core.parseExpertText(textOf(blocks))), original);
});

test('a zero-page reading falls back to absolute where the mnemonic has no zero-page form', () => {
  const blocks = withOrigin([x.ins('JMP', 'absolute', '100', 'dec'), x.ins('JSR', 'absolute', '0020'), x.ins('LDA', 'absoluteY', '12', 'dec')]);
  assert.deepEqual(x.assemble(core.parseExpertText(textOf(blocks))), x.assemble(blocks));
});

test('indirect operands in decimal and binary keep their mode through the text', () => {
  const rows = [
    ['LDA', 'indirectX', '157', 'dec', '(157,X)'], ['CMP', 'indirectY', '9', 'dec', '(9),Y'], ['JMP', 'indirect', '4660', 'dec', '(4660)'],
    ['STA', 'indirectX', '10011101', 'bin', '(%10011101,X)'], ['LDA', 'indirectY', '00000001', 'bin', '(%00000001),Y'],
    ['JMP', 'indirect', '0001001000110100', 'bin', '(%0001001000110100)'],
  ];
  for (const [mn, mode, raw, base, written] of rows) {
    const block = x.ins(mn, mode, raw, base);
    assert.equal(textOf([block]), `    ${mn} ${written}`);
    const back = core.parseExpertText(textOf([block]))[0];
    assert.deepEqual([back.addressingMode, back.rawOperand, back.base, back.validationError], [mode, raw, base, ''], written);
    assert.deepEqual(x.assemble(withOrigin([back])), x.assemble(withOrigin([block])), written);
  }
  // An imported line reads the same way; a decimal operand of a branch stays its target.
  assert.equal(core.parseAsmText('  lda (20),y')[0].addressingMode, 'indirectY');
  assert.equal(core.parseAsmText('  bne (12)')[0].addressingMode, 'relative');
});

test('a trip through the text without an edit keeps each data block\'s number base and bytes', () => {
  // [mnemonic, fields]; the block's base is each one's own
  const rows = [
    ['BYTE', { rawOperand: '1,2,3,4', base: 'dec' }], ['BYTE', { rawOperand: '1010,1', base: 'bin' }],
    ['BYTE', { rawOperand: 'A9,00', base: 'hex' }], ['BYTE', { rawOperand: '%11,$FF,7', base: 'dec' }],
    ['WORD', { rawOperand: '4096,8192,1', base: 'dec' }], ['WORD', { rawOperand: 'C000,FFFF', base: 'hex' }],
    ['DATA', { dataAddress: 'C100', rawOperand: '10,20', base: 'dec' }], ['DATA', { dataAddress: 'C100', rawOperand: '101,1', base: 'bin' }],
    ['RAWBYTES', { rawBytesAddress: 'C200', rawOperand: '10,255', base: 'dec' }],
    ['CHARDEF', { charDefIndex: '1', rawOperand: '24,60,102,126,102,102,102,0', base: 'dec' }],
    ['FILL', { rawOperand: '10,255', base: 'dec' }], ['FILL', { rawOperand: '%1010,%1', base: 'bin' }], ['FILL', { rawOperand: '$10,$EA', base: 'hex' }],
    ['CONST', { constName: 'MASK', rawOperand: '1111', base: 'bin', constValue: 15 }], ['CONST', { constName: 'COLS', rawOperand: '40', base: 'dec' }],
    ['ALIGN', { rawOperand: '16', base: 'dec' }],
  ];
  for (const [mn, fields] of rows) {
    const block = x.make(mn, fields);
    const back = core.parseExpertText(textOf([block]));
    const name = `${mn} ${fields.base} ${fields.rawOperand}: ${textOf([block])}`;
    assert.deepEqual(back.map((b) => [core._blockKindFlag(b), b.base]), [[core._blockKindFlag(block), fields.base]], name);
    assert.deepEqual(x.assemble(withOrigin(back)), x.assemble(withOrigin([block])), name);
  }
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
    const text = core.asmExportText({ program: blocks, macros: core.buildUserMacroTable(blocks) }, 'v1');
    assert.deepEqual(tass(exportToTass(text)), prg);
  });
}

// ---- import of a hand-written file ------------------------------------------------------------

test('an imported .asm file gives blocks that assemble to the bytes 64tass gives', () => {
  const source = fs.readFileSync(path.join(fixtures, 'import.asm'), 'utf8');
  const blocks = core.parseExpertText(source);
  assert.ok(!blocks.some((b) => b.validationError), blocks.filter((b) => b.validationError).map((b) => b.validationError).join('; '));
  assert.deepEqual(x.assemble(blocks), tass(source));
});

// ---- random block programs through the text ---------------------------------------------------
// A seeded generator builds block programs of every kind the text holds, with random field
// values (names spelt like hexadecimal numbers, texts holding quotes, backslashes, ";" and "//",
// every number base, nested structures, macros, file blocks with loaded data). Each program is
// written as text, read, written and read again. BL_ROUNDTRIP_SEED and BL_ROUNDTRIP_COUNT run
// other or more programs; a failing case names its seed, which replays it alone:
//   BL_ROUNDTRIP_SEED=<seed> BL_ROUNDTRIP_COUNT=1 node --test tests/core/expert-roundtrip.test.mjs

const hex = (value, digits) => value.toString(16).toUpperCase().padStart(digits, '0');

// Label names, some spelt only with hexadecimal digits, some with capitals and underscores.
const NAMES = ['start', 'loop', 'dead', 'beef', 'cafe', 'f00d', 'ab', 'c0de', 'Main_2', '_tmp', 'screen', 'lda_ptr', 'End',
  'x1', 'value', 'irq', 'nmi_vec', 'ff'];
// Texts of strings, prints and comments.
const TEXTS = ['HELLO', 'A;B', 'X // Y', 'SAY "HI"', 'BACK\\SLASH', 'END\\', 'A";B', '"', 'COMMA, SPACE', 'IT\'S', 'SCORE: 10', '*=$0801', '.BYTE 1'];
const COMMENTS = ['load', 'a; b', 'see // here', 'quote " inside', 'x = 5', 'region Main', '.endregion', 'lda #$01'];

/** A random block program that assembles, with the kinds' partners in place. */
function randomBlockProgram(seed) {
  const r = seeded(seed);
  const map = JSON.parse(JSON.stringify(core.opcodeMap));
  const mnemonics = Object.keys(map).sort();
  const used = new Set();
  const newName = () => {
    const free = NAMES.filter((n) => !used.has(n));
    const name = free.length ? r.pick(free) : `lbl${used.size}`;
    used.add(name);
    return name;
  };
  const labels = [];
  const constants = [];
  const out = [x.org(r.pick(['0801', '0801', 'C000', '1000']))];
  const addLabel = () => { const name = newName(); labels.push(name); out.push(x.label(name)); };
  addLabel();

  // An operand for an addressing mode, in a random spelling.
  const operand = (mn, mode) => {
    const word = ['absolute', 'absoluteX', 'absoluteY', 'indirect'].includes(mode);
    const named = labels.length && r.chance(0.3);
    if (mode === 'immediate') {
      if (named) return [`${r.pick(['<', '>'])}${r.pick(labels)}`, 'hex'];
      if (constants.length && r.chance(0.2)) return [r.pick(constants), 'hex'];
      const v = r.int(256);
      return r.pick([[hex(v, 2), 'hex'], [String(v), 'dec'], [v.toString(2).padStart(8, '0'), 'bin']]);
    }
    if (word) {
      if (named) return [r.chance(0.7) ? r.pick(labels) : `${r.pick(labels)}+${1 + r.int(3)}`, 'hex'];
      const v = r.int(0x10000);
      // A decimal number below 256 reads as zero page where the mnemonic has that mode.
      if (v >= 256 && r.chance(0.3)) return [String(v), 'dec'];
      return [hex(v, 4), 'hex'];
    }
    const v = r.int(256);
    return r.chance(0.2) ? [String(v), 'dec'] : [hex(v, 2), 'hex'];
  };
  const instruction = () => {
    const mn = r.pick(mnemonics);
    const modes = Object.keys(map[mn]).filter((m) => m !== 'relative');
    if (!modes.length) return x.ins('NOP');
    const mode = r.pick(modes);
    if (mode === 'implied') return x.ins(mn);
    const [raw, base] = operand(mn, mode);
    return x.ins(mn, mode, raw, base);
  };
  const withComment = (b) => { if (r.chance(0.15)) b.inlineComment = r.pick(COMMENTS); return b; };
  // The bodies of structures hold instructions and, two deep at most, other structures. A
  // conditional-assembly .else or .endif inside a runtime .if reads as the runtime one's (the
  // text has one word for both), so conditional assembly is not put inside a runtime IF.
  let depth = 0;
  let runtimeIfs = 0;
  const body = (n) => {
    for (let i = 0; i < n; i++) {
      if (depth < 2 && r.chance(0.15)) {
        const inner = STRUCTURES.filter((s) => !(runtimeIfs && s === conditional));
        depth++;
        r.pick(inner)();
        depth--;
      } else {
        out.push(withComment(instruction()));
      }
    }
  };
  // Address items of macros read one to four hexadecimal digits as a number, also when a label
  // is spelt so ("dead" is $DEAD there); labels of other spellings stand as names.
  const names = () => labels.filter((l) => !/^[0-9A-Fa-f]{1,4}$/.test(l));
  const addr = () => r.pick([hex(0xC000 + r.int(0x1000), 4), `$${hex(0x2000 + r.int(0x1000), 4)}`, ...names().slice(0, 2)]);
  const byteList = (count) => {
    const n = count || 1 + r.int(12);
    const base = r.pick(['hex', 'dec', 'bin']);
    const values = Array.from({ length: n }, () => r.int(256));
    const spelt = values.map((v) => (base === 'hex' ? hex(v, 2) : base === 'dec' ? String(v) : v.toString(2)));
    return { rawOperand: spelt.join(','), base };
  };

  const PIECES = [
    () => addLabel(),
    () => body(1 + r.int(4)),
    () => { // anonymous labels: backward and forward branches
      const mn = r.pick(['BNE', 'BEQ', 'BCC', 'BCS', 'BPL', 'BMI', 'BVC', 'BVS']);
      if (r.chance(0.5)) { out.push(x.anon()); body(1 + r.int(3)); out.push(x.ins(mn, 'relative', '-')); } else {
        out.push(x.ins(mn, 'relative', '+')); body(1 + r.int(3)); out.push(x.anon());
      }
    },
    () => { const l = labels.length ? r.pick(labels) : null; if (l) out.push(x.ins(r.pick(['JMP', 'JSR']), 'absolute', l)); },
    () => out.push(x.make('COMMENT', { rawOperand: r.pick([...COMMENTS, '']), operand: '' })),
    () => out.push(x.core._xpMake('BLANK', 'isBlankLine')),
    () => out.push(x.make('BYTE', byteList())),
    () => labels.length && out.push(x.make('BYTE', { rawOperand: `<${r.pick(labels)},>${r.pick(labels)}`, base: 'dec' })),
    () => {
      const base = r.pick(['hex', 'dec']);
      const values = Array.from({ length: 1 + r.int(7) }, () => r.int(0x10000));
      out.push(x.make('WORD', { rawOperand: values.map((v) => (base === 'hex' ? hex(v, 4) : String(v))).join(','), base }));
    },
    () => out.push(x.make('FILL', { rawOperand: `${1 + r.int(20)},${r.int(256)}`, base: 'dec' })),
    () => out.push(x.make('ALIGN', r.pick([{ rawOperand: '10', base: 'hex' }, { rawOperand: '8', base: 'dec' }, { rawOperand: '100', base: 'bin' }]))),
    () => { const name = r.chance(0.5) ? newName() : `C_${used.size}`; used.add(name); constants.push(name);
      out.push(x.make('CONST', r.pick([{ constName: name, rawOperand: hex(r.int(256), 2), base: 'hex' },
        { constName: name, rawOperand: String(r.int(256)), base: 'dec' }]))); },
    () => { const name = newName(); out.push(x.make('VAR', { varName: name, varSize: r.pick(['1', '2', '4']) })); },
    () => out.push(x.make('TEXT', { textX: constants.length && r.chance(0.3) ? r.pick(constants) : r.int(30), textY: r.int(25), rawOperand: r.pick(TEXTS), textCharset: r.pick(['upper', 'lower']) })),
    () => out.push(x.make('PRINT', { rawOperand: r.pick(TEXTS), printCharset: r.pick(['upper', 'lower']) })),
    () => {
      const kind = r.pick(['STRING', 'RAWTEXT']);
      const field = kind === 'STRING' ? 'stringAddress' : 'rawTextAddress';
      out.push(x.make(kind, { [field]: addr(), rawOperand: r.pick(TEXTS), charOffset: r.pick(['00', '80', '40', '0']),
        textCharset: r.pick(['upper', 'lower']), macroLabel: r.chance(0.5) ? newName() : '' }));
    },
    () => out.push(x.make('PETSCII', { petsciiAddress: addr().replace(/^\$/, ''), rawOperand: r.pick(TEXTS),
      petsciiCharset: r.pick(['upper', 'lower']), petsciiNullTerminated: r.chance(0.5), macroLabel: r.chance(0.5) ? newName() : '' })),
    () => {
      const kind = r.pick(['DATA', 'RAWBYTES']);
      const field = kind === 'DATA' ? 'dataAddress' : 'rawBytesAddress';
      out.push(x.make(kind, { [field]: addr(), ...byteList(), macroLabel: r.chance(0.5) ? newName() : '' }));
    },
    () => out.push(x.make('CHARDEF', { charDefBase: `$${hex(0x2000 + 0x800 * r.int(4), 4)}`, charDefIndex: String(r.int(256)),
      ...byteList(8) })),
    () => { const l = r.int(4) + 1; const name = `tbl${used.size}`; used.add(name);
      out.push(x.make('TABLE', { tableName: name, tableAddress: r.chance(0.5) ? hex(0xC000 + 0x100 * l, 4) : '' })); },
    ...Array(6).fill(() => r.pick(STRUCTURES)()),
  ];
  function countedLoop() {
      const kind = r.pick([['LOOP', 'NEXT'], ['FOR', 'ENDF']]);
      const name = newName();
      const reg = r.pick(['X', 'Y']);
      const count = hex(1 + r.int(255), 2);
      out.push(x.make(kind[0], { loopLabel: name, loopReg: reg, loopCount: count }));
      body(1 + r.int(3));
      out.push(x.make(kind[1], kind[1] === 'NEXT' ? { nextLabel: name, nextReg: reg } : { nextLabel: name, nextReg: reg, nextCount: count }));
  }
  function runtimeIf() {
      const reg = r.pick(['A', 'X', 'Y']);
      const [value, base] = r.pick([[`#$${hex(r.int(256), 2)}`, 'hex'], [`#${r.int(256)}`, 'dec'], [`#%${r.int(256).toString(2)}`, 'bin']]);
      const head = x.make(`IF_${reg}`, { runtimeIfOp: r.pick(['==', '!=', '<', '>=', '<=', '>']), rawOperand: value, operand: value, base });
      const labelsOf = { runtimeIfElseLabel: head.runtimeIfElseLabel, runtimeIfEndLabel: head.runtimeIfEndLabel };
      out.push(head);
      runtimeIfs++;
      body(1 + r.int(2));
      const hasElse = r.chance(0.5);
      if (hasElse) { out.push(x.record('ELSE', 'isRuntimeElseMacro', labelsOf)); body(1 + r.int(2)); }
      runtimeIfs--;
      out.push(x.record('ENDIF', 'isRuntimeEndIfMacro', { ...labelsOf, hasElse }));
  }
  function whileLoop() {
      const reg = r.pick(['A', 'X', 'Y']);
      const head = x.make(`WHILE_${reg}`, { runtimeIfOp: r.pick(['==', '!=']), rawOperand: `#$${hex(r.int(256), 2)}`, operand: '', base: 'hex' });
      out.push(head);
      body(1 + r.int(2));
      out.push(x.make('ENDW', { whileStartLabel: head.whileStartLabel, whileEndLabel: head.whileEndLabel }));
  }
  function repeatLoop() {
      const head = x.make('REPEAT');
      out.push(head);
      body(1 + r.int(2));
      const reg = r.pick(['A', 'X', 'Y']);
      out.push(x.make(`UNTIL_${reg}`, { runtimeIfOp: '==', rawOperand: `#${r.int(100)}`, operand: '', base: 'dec', repeatStartLabel: head.repeatStartLabel }));
  }
  function conditional() {
      const sym = `SYM${used.size}`;
      used.add(sym);
      if (r.chance(0.5)) out.push(x.make('DEFINE', { rawOperand: sym, operand: sym, defineSymbol: sym }));
      out.push(x.make('IF', { rawOperand: sym, operand: sym, ifCondition: sym }));
      body(1 + r.int(2));
      if (r.chance(0.5)) { out.push(x.make('ELSE')); body(1); }
      out.push(x.make('ENDIF'));
  }
  function region() {
      const name = r.pick(['Main', 'Setup', 'Data area', 'irq_handler']);
      out.push(x.make('REGION', { regionName: name, rawOperand: name, operand: name }));
      body(1 + r.int(3));
      out.push(x.make('ENDREGION'));
  }
  const STRUCTURES = [countedLoop, runtimeIf, whileLoop, repeatLoop, conditional, region];

  const MORE = [
    () => { // a macro with parameters and its calls
      const name = `m${used.size}`;
      used.add(name);
      out.push(x.make('MACRO', { macroName: name, rawOperand: name, operand: name, macroParams: 'addr, val' }));
      out.push(x.ins('LDA', 'immediate', '{val}'), x.ins('STA', 'absolute', '{addr}'), x.make('ENDM'));
      for (let i = 1 + r.int(2); i > 0; i--) {
        out.push(x.make('INVOKE', { invokeMacroName: name, invokeArgs: `$${hex(0xD000 + r.int(0x100), 4)}, #$${hex(r.int(256), 2)}`,
          invokeSyntax: r.pick([':', 'call', 'invoke']) }));
      }
    },
    () => out.push(x.make(r.pick(['SET_BORDER', 'SET_BG']), (() => { const v = r.pick([hex(r.int(16), 2), `#$${hex(r.int(16), 2)}`]);
      return { colorValue: v, rawOperand: v }; })())),
    () => out.push(x.make('MEMSET', { memsetDst: r.chance(0.2) && names().length ? r.pick(names()) : hex(0x0400 + r.int(0x400), 4), memsetValue: `$${hex(r.int(256), 2)}`, memsetSize: hex(1 + r.int(0x3FF), 4) })),
    () => out.push(x.make('MEMCPY', { memcpySrc: r.chance(0.2) && names().length ? r.pick(names()) : `$${hex(0xC000 + r.int(0x1000), 4)}`, memcpyDst: hex(0x0400 + r.int(0x400), 4),
      memcpySize: `$${hex(1 + r.int(0x3FF), 4)}` })),
    () => out.push(x.make('DELAY', { delayFrames: r.pick([String(1 + r.int(50)), `$${hex(1 + r.int(50), 2)}`, ...constants]), rawOperand: '' })),
    () => out.push(x.make('WAIT_RASTER', { rasterLine: hex(r.int(256), 2) })),
    () => out.push(x.make('PUSH', { pushRegs: r.pick(['A', 'AX', 'AXY', 'Y']) }), x.make('PULL', { pullRegs: r.pick(['A', 'XA', 'YXA']) })),
    () => out.push(x.make('SPRITE_INIT', { spriteNum: String(r.int(8)), spriteColor: String(r.int(16)), spriteDataPage: hex(0x80 + r.int(0x40), 2),
      spriteMulticolor: r.chance(0.5) })),
    () => out.push(x.make('SPRITE_POS', { spriteNum: String(r.int(8)), spriteX: String(r.int(320)), spriteY: String(r.int(250)) })),
    () => out.push(x.make('SPRITE_COL', { spriteNum: String(r.int(8)), colType: r.pick(['sprite', 'background']) })),
    () => out.push(x.make('JOYSTICK', { joyPort: r.pick(['1', '2']), joySpriteNum: String(r.int(8)) })),
    () => out.push(x.make('MOUSE', { mousePort: r.pick(['1', '2']), mouseSpriteNum: String(r.int(8)), mousePotXZP: hex(0xF0 + r.int(8), 2),
      mousePotYZP: hex(0xF8 + r.int(6), 2) })),
    () => out.push(x.make('MAP_COPY', r.pick([{ mapCopyCombined: true, mapCopyColorDst: 'D800' },
      { mapCopyColorSrc: hex(0xC800 + r.int(0x100), 4), mapCopyColorDst: 'DA00' }, { mapCopySize: 40 * (1 + r.int(25)) }]))),
    () => out.push(x.make('MAP_COPY16X16', r.pick([{}, { map16ScreenDst: '0800' }, { map16ColorDst: 'DA00' },
      { map16Col: r.int(20), map16Row: r.int(12), map16ColorSrc: '4000', map16ColorDst: 'D900' }]))),
    () => out.push(x.make('SPRITE_ANIM', { animSpriteNum: r.int(8), animFrameCount: 1 + r.int(8), animFrameListAddr: hex(0xC100 + r.int(0x100), 4),
      animFrameZP: hex(0xF0 + r.int(16), 2) })),
    () => out.push(x.make('SCORE_BCD', { scoreDigits: r.pick([2, 4, 6]), scoreAddPoints: String(1 + r.int(999)), scoreBcdAddr: hex(0xC200 + r.int(0x100), 4) })),
    () => out.push(x.make(r.pick(['REU_STASH', 'REU_FETCH', 'REU_SWAP']), { reuC64Addr: hex(0xC000 + r.int(0x1000), 4),
      reuExpAddr: hex(r.int(0x10000), 4), reuBank: String(r.int(8)), reuLength: hex(1 + r.int(0xFFF), 4) })),
    () => out.push(x.make(r.pick(['CLEAR_SCREEN', 'WAIT_KEY', 'SUPERCPU_DETECT', 'REU_CHECK']))),
    () => out.push(x.make('TURBO_SET', { turboSpeed: String(r.int(16)), turboBadline: r.pick(['0', '1']) }), x.make('TURBO_ENABLE', { turboEnableMode: r.pick(['on', 'off']) })),
    () => out.push(x.make('PRINT_CHAR', { rawOperand: `$${hex(0x20 + r.int(0x60), 2)}` }), x.make('PRINT_HEX', { printReg: r.pick(['A', 'X', 'Y']) })),
    () => out.push(x.make('RAND', { randSeed: `$${hex(r.int(256), 2)}` })),
    () => out.push(x.make('CHARSET', { charsetMode: r.pick(['lower', 'upper']) })),
    () => out.push(x.make('BOX_HIT', { boxHitBox1ZP: `$${hex(0xF0 + r.int(8), 2)}`, boxHitBox2ZP: `$${hex(0xF8 + r.int(6), 2)}` })),
    () => out.push(x.make('EXODECRUNCH', { exoDepackerAddr: hex(0xA000 + 0x100 * r.int(32), 4) })),
    () => { const name = newName(); labels.push(name);
      out.push(x.make('IRQ_SETUP', { irqHandler: name, irqRaster: hex(r.int(256), 2) }), x.make('LABEL', { labelName: name }), x.ins('RTI')); },
    () => { const name = newName(); labels.push(name);
      out.push(x.make('LOADFILE', { loadFileName: r.pick(['LEVEL1', 'DATA', 'MUSIC']), loadFileDevice: r.pick(['8', '9']),
        loadFileAddress: r.chance(0.5) ? hex(0x2000 + r.int(0x1000), 4) : '', loadFileErrorLabel: name }), x.label(name)); },
    () => { const n = used.size; used.add(`file${n}`);
      out.push(x.make('INCBIN', { incBinFile: `/data/f${n}.bin`, incBinFileName: `f${n}.bin`, incBinAddress: r.pick(['$C000', '']),
        incBinBytes: Array.from({ length: 1 + r.int(8) }, () => r.int(256)), validationError: '' })); },
    () => { const n = used.size; const entry = `lib${n}_entry`; used.add(entry); labels.push(entry);
      out.push(x.make('INCLUDE', { includeFile: `/src/lib${n}.asm`, includeFileName: `lib${n}`, validationError: '',
        includedBlocks: [x.label(entry), x.ins('INC', 'absolute', 'D020'), x.ins('RTS')] })); },
  ];
  const ALL = [...PIECES, ...MORE];
  const count = 3 + r.int(25);
  for (let i = 0; i < count; i++) r.pick(ALL)();
  out.push(x.ins('RTS'));
  // Trailing comments on lines of every kind but comments and blank lines.
  out.forEach((b) => { if (!b.isComment && !b.isBlankLine && !b.inlineComment && r.chance(0.08)) b.inlineComment = r.pick(COMMENTS); });
  return out;
}

const baseSeed = Number(process.env.BL_ROUNDTRIP_SEED) || 20261214;
const programCount = Number(process.env.BL_ROUNDTRIP_COUNT) || 300;

test(`random block programs: text -> blocks -> text -> blocks keeps the blocks (${programCount} programs from seed ${baseSeed})`, (t) => {
  let assembled = 0;
  for (let seed = baseSeed; seed < baseSeed + programCount; seed++) {
    const generated = randomBlockProgram(seed);
    const text = textOf(generated);
    const why = (what) => `${what}\nseed ${seed} (BL_ROUNDTRIP_SEED=${seed} BL_ROUNDTRIP_COUNT=1); the text:\n${text}`;
    const first = core.parseExpertText(text);
    const second = textOf(first);
    assert.deepEqual(comparable(core.parseExpertText(second)), comparable(first), why('the blocks read from the written text differ'));
    assert.equal(second, rewritten(text), why('the text written from the read blocks differs'));
    assert.deepEqual([...first].map(kindOf), kindsAfterText(generated), why('the text does not read back as the blocks it was written from'));
    // Rebuilt against the blocks it came from (loaded file data carried over), the program
    // assembles to the bytes of the generated blocks.
    const bytes = x.assemble(generated);
    if (Array.isArray(bytes)) {
      assembled++;
      assert.deepEqual(x.assemble(core._expertBlocksOfText(text, generated)), bytes, why('the bytes differ'));
    }
  }
  t.diagnostic(`${assembled} of ${programCount} programs assembled and kept their bytes`);
  assert.ok(assembled >= programCount / 2, `only ${assembled} of ${programCount} generated programs assembled`);
});

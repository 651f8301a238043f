// Sources written for ACME and 64tass, read by the expert text reader and built as Run builds
// them: the PRG must equal the one the other assembler makes from the same source, and it must
// run in the test simulator.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { core } from './expert-support.mjs';
import { simPath, simSkip } from '../page/generators-support.mjs';

/** Assembles `source` with acme or 64tass in a folder holding `files` ({name: bytes}); the PRG bytes. */
function reference(tool, source, files = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'bl-foreign-'));
  try {
    for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), Buffer.from(bytes));
    fs.writeFileSync(path.join(dir, 'src.asm'), source);
    const args = tool === 'acme' ? ['--format', 'cbm', '-o', 'out.prg', 'src.asm'] : ['-i', '--cbm-prg', '-q', '-o', 'out.prg', 'src.asm'];
    execFileSync(tool, args, { cwd: dir, stdio: ['ignore', 'ignore', 'pipe'] });
    return Array.from(fs.readFileSync(path.join(dir, 'out.prg')));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

/** The blocks of a source with the bytes of the files its binary includes name and the blocks of the texts it includes (as the page reads them). */
function read(source, files = {}) {
  const blocks = core.parseExpertText(source);
  for (const b of blocks) {
    if (b.isIncludeMacro && typeof files[b.includeFileName] === 'string') b.includedBlocks = core.parseExpertText(files[b.includeFileName]);
    if (b.isIncBinMacro && files[b.incBinFileName]) {
      b.incBinBytes = files[b.incBinFileName];
      b.validationError = core.validateIncBinMacro(b.incBinBytes, b.incBinAddress);
    }
  }
  return blocks;
}

/** Runs a PRG in c64sim (from `start` when given); its JSON report. */
function simulate(prg, dumps = [], start = null) {
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'bl-foreign-sim-')), 'p.prg');
  try {
    fs.writeFileSync(file, Buffer.from(prg));
    const args = [file, '--json'];
    if (start !== null) args.push('--start', String(start));
    for (const [a, n] of dumps) args.push('--dump', `${a}:${n}`);
    let out;
    try {
      out = execFileSync(simPath, args, { encoding: 'utf8' });
    } catch (e) {
      out = e.stdout;
    }
    return JSON.parse(out);
  } finally {
    fs.rmSync(path.dirname(file), { recursive: true, force: true });
  }
}

const STORE_AND_RETURN = '  lda #$07\n  sta $0400\n  rts\n';

test('a program that writes its own BASIC line gets no second one, whatever its line number', { skip: simSkip }, () => {
  const cases = [
    ['acme', 'line 1', '*=$0801\n!byte $0b,$08,$01,$00,$9e,$32,$30,$36,$31,$00,$00,$00\nstart:\n' + STORE_AND_RETURN, 2061],
    ['acme', 'line 2018, decimal bytes, a space before the digits',
      '*=$0801\n!byte 12,8,226,7,158,32,50,48,54,50,0,0,0\n' + STORE_AND_RETURN, 2062],
    ['64tass', 'line 0', '* = $0801\n.byte $0b,$08,$00,$00,$9e,$32,$30,$36,$31,$00,$00,$00\n' + STORE_AND_RETURN, 2061],
    ['64tass', 'line 10, five digits, code at $C000',
      '* = $0801\n.byte $0c,$08,$0a,$00,$9e,$34,$39,$31,$35,$32,$00,$00,$00\n* = $c000\n' + STORE_AND_RETURN, 49152],
  ];
  for (const [tool, name, source, sys] of cases) {
    const built = core.assemble(read(source), { run: true });
    assert.ok(built.ok, `${name}: ${built.error}`);
    assert.equal(built.sysAddress, sys, name);
    assert.deepEqual(Array.from(built.bytes), reference(tool, source), name);
    const run = simulate(built.bytes, [[0x0400, 1]]);
    assert.equal(run.reason, 'rts', `${name}: ${run.message}`);
    assert.deepEqual(run.dumps[0].bytes, [7], name);
  }
});

test('a BASIC program of its own at $0801 is the stub, whatever its links, directives or number of lines', { skip: simSkip }, () => {
  // [name, source, SYS address, c64sim starts at the SYS of the first line: the others are started there]
  const cases = [
    ['a link word of $080A, which LOAD links again', '*=$0801\n!byte $0a,$08,$01,$00,$9e,$32,$30,$36,$31,0,0,0\n', 2061, false],
    ['link and line number written with !word', '*=$0801\n!word $080b, $000a\n!byte $9e,$32,$30,$36,$31,0,0,0\n', 2061, false],
    ['two lines, 1 REM A and 2 SYS2069', '*=$0801\n!byte $09,$08,$01,$00,$8f,$20,$41,$00\n' +
      '!byte $13,$08,$02,$00,$9e,$32,$30,$36,$39,0,0,0\n', 2069, true],
    ['SYS (2064)', '*=$0801\n!byte $0d,$08,$0a,$00,$9e,$20,$28,$32,$30,$36,$34,$29,0,0,0\n', 2064, false],
  ];
  for (const [name, head, sys, startThere] of cases) {
    const source = head + STORE_AND_RETURN;
    const built = core.assemble(read(source), { run: true });
    assert.ok(built.ok, `${name}: ${built.error}`);
    assert.equal(built.sysAddress, sys, name);
    assert.deepEqual(Array.from(built.bytes), reference('acme', source), name);
    const run = simulate(built.bytes, [[0x0400, 1]], startThere ? sys : null);
    assert.equal(run.reason, 'rts', `${name}: ${run.message}`);
    assert.deepEqual(run.dumps[0].bytes, [7], name);
  }
  // a BASIC program whose last line is no SYS is no stub of the program's own
  for (const head of ['*=$0801\n!byte $0b,$08,$0a,$00,$8f,$32,$30,$36,$31,0,0,0\n',
    '*=$0801\n!byte $0b,$08,$0a,$00,$9e,$32,$30,$36,$31,0\n!byte $0d,$08,$14,$00,$8f,$41,0,0,0\n']) {
    assert.equal(core._getEmbeddedBasicSysAddress(read(head + STORE_AND_RETURN)), null, head);
  }
});

test('a conditional on a constant assembles its body when the value is not 0, as 64tass does', () => {
  const body = '* = $c000\n  lda #1\n.if DEBUG\n  sta $d020\n.else\n  sta $d021\n.endif\n  rts\n';
  for (const value of ['1', '0', '$10']) {
    const source = `DEBUG = ${value}\n${body}`;
    const built = core.assemble(read(source));
    assert.ok(built.ok, `${value}: ${built.error}`);
    assert.deepEqual(Array.from(built.bytes), reference('64tass', source), `DEBUG = ${value}`);
    // the same with the parentheses and braces of another assembler's spelling
    const braced = `DEBUG = ${value}\n* = $c000\n  lda #1\n.if (DEBUG) {\n  sta $d020\n} else {\n  sta $d021\n}\n  rts\n`;
    assert.deepEqual(Array.from(core.assemble(read(braced)).bytes), reference('64tass', source), `braced DEBUG = ${value}`);
  }
  // a symbol a DEFINE names still holds, whatever a constant says
  assert.deepEqual(Array.from(core.assemble(read(`.define DEBUG\n${body}`)).bytes), reference('64tass', `DEBUG = 1\n${body}`));
  // a constant given by an expression has no value while the program is laid out: the line says so
  const blocks = read(`BASE = 1\nDEBUG = BASE + 1\n${body}`);
  const wrong = blocks.filter((b) => b.validationError);
  assert.deepEqual(wrong.map((b) => [b._srcLine, b.validationError]), [[4, 'Condition cannot be evaluated: DEBUG']]);
  assert.equal(core.assemble(blocks).ok, false);
});

test('a conditional on a constant of an included file or on a label is evaluated, as 64tass does', () => {
  const cases = [
    // name, source, files
    ['a constant set in an included file', '* = $1000\n.include "cfg.asm"\n.if DEBUG\n  inc $d020\n.endif\n  rts\n', { 'cfg.asm': 'DEBUG = 1\n' }],
    ['the same constant 0', '* = $1000\n.include "cfg.asm"\n.if DEBUG\n  inc $d020\n.else\n  dec $d020\n.endif\n  rts\n',
      { 'cfg.asm': 'DEBUG = 0\n' }],
    ['a label before', '* = $1000\nstart:\n.if start\n  nop\n.endif\n  rts\n', {}],
    ['a label further on', '* = $1000\n.if later\n  iny\n.endif\n  rts\nlater:\n', {}],
    ['a label at address 0', '* = $0000\nzero:\n* = $1000\n.if zero\n  iny\n.else\n  dey\n.endif\n  rts\n', {}],
    ['a label of an included file', '* = $1000\n.include "lib.asm"\n.if helper\n  jsr helper\n.endif\n  rts\n',
      { 'lib.asm': 'helper:\n  rts\n' }],
  ];
  for (const [name, source, files] of cases) {
    const blocks = read(source, files);
    assert.deepEqual(blocks.filter((b) => b.validationError).map((b) => b.validationError), [], name);
    const built = core.assemble(blocks);
    assert.ok(built.ok, `${name}: ${built.error}`);
    assert.deepEqual(Array.from(built.bytes), reference('64tass', source, files), name);
  }
});

test('a macro written with a parameter list or a brace emits nothing where it is defined, as 64tass\'s macros', () => {
  const tassMacros = 'Push .macro\n  pha\n  .endm\nPut .macro v\n  lda #\\v\n  .endm\n* = $1000\n';
  const cases = [
    // name, our (Kick) source, the 64tass source of the same program
    ['defined after the origin, not invoked', '* = $1000\n.macro Push() {\n  pha\n}\n  rts\n', tassMacros + '  rts\n'],
    ['invoked', '* = $1000\n.macro Push() {\n  pha\n}\n  Push()\n  Push()\n  rts\n', tassMacros + '  #Push\n  #Push\n  rts\n'],
    ['a brace without parentheses', '* = $1000\n.macro Push {\n  pha\n}\n  Push()\n  rts\n', tassMacros + '  #Push\n  rts\n'],
    ['beside one with parameters', '* = $1000\n.macro Put(v) {\n  lda #v\n}\n.macro Push() {\n  pha\n}\n  Put(7)\n  Push()\n  rts\n',
      tassMacros + '  #Put 7\n  #Push\n  rts\n'],
  ];
  for (const [name, source, tassSource] of cases) {
    const expected = reference('64tass', tassSource);
    const blocks = read(source);
    assert.deepEqual(Array.from(core.assemble(blocks).bytes), expected, name);
    // the text written back from the blocks keeps the macro as it is
    assert.deepEqual(Array.from(core.assemble(read(core._expertTextOfBlocks(blocks))).bytes), expected, `${name}, written back`);
  }
});

test('a binary include without an address places its bytes where its line stands', { skip: simSkip }, () => {
  const files = { 'data.bin': [0x08, 0x05, 0x0C, 0x0C, 0x0F, 0x21, 0x20, 0x2A] };
  const copy = (include) => '*=$0801\n!byte $0b,$08,$0a,$00,$9e,$32,$30,$36,$31,$00,$00,$00\n  ldx #0\n' +
    '- lda table,x\n  sta $0400,x\n  inx\n  cpx #8\n  bne -\n  jmp done\n' + include + '\ndone:\n  rts\n';
  const cases = [
    // [name, our source, the acme source of the same program, run it]
    ['between two instructions', '*=$c000\n  nop\n!binary "data.bin"\n  rts\n', null, false],
    ['the expert spelling', '* = $c000\n  nop\n.incbin "data.bin"\n  rts\n', '*=$c000\n  nop\n!binary "data.bin"\n  rts\n', false],
    ['a table the code reads', copy('table:\n!binary "data.bin"'), null, true],
    ['the same after an origin', copy('*=$0900\ntable:\n!bin "data.bin"'), null, true],
  ];
  for (const [name, source, acmeSource, run] of cases) {
    // the programs with their own BASIC line are built as Run builds them, the others alone
    const built = core.assemble(read(source, files), { run });
    assert.ok(built.ok, `${name}: ${built.error}`);
    assert.deepEqual(Array.from(built.bytes), reference('acme', acmeSource || source, files), name);
    if (!run) continue;
    const ran = simulate(built.bytes, [[0x0400, 8]]);
    assert.equal(ran.reason, 'rts', `${name}: ${ran.message}`);
    assert.deepEqual(ran.dumps[0].bytes, files['data.bin'], name);
  }
  assert.equal(core.assemble(read('*=$c000\n  nop\n!binary "data.bin"\n  rts\n', files)).bytes.length, 12);
  // a value after the name is a size to acme, never an address: the line says it is not read
  const sized = read('*=$c000\n!binary "data.bin", $2000\n  rts\n', files);
  assert.deepEqual(sized.filter((b) => b.validationError).map((b) => [b._srcLine, b.validationError]),
    [[1, 'Size of a binary include not supported: $2000']]);
  // an INCBIN whose file was never read is refused, not built without its bytes
  const unread = core.assemble(read('*=$c000\n  nop\n!binary "data.bin"\n  rts\n'));
  assert.equal(unread.ok, false);
  assert.match(unread.error, /File not read: data\.bin/);
});

test('a constant whose name is made of hexadecimal letters is the constant, after "#" and in a list, as 64tass reads it', () => {
  // [our source, 64tass's spelling of it]
  const cases = [
    ['.const add = 3\n  lda #add', 'add = 3\n  lda #add'],
    ['add = 3\n  lda #add', null],
    ['.const fade = 2\n  ldx #fade', 'fade = 2\n  ldx #fade'],
    ['fade = $20\n  ldy #fade\n  lda #fade+1\n  cmp #<fade', null],
    ['bad = $d020\n  sta bad\n  lda #>bad', null],
    // the same in a list
    ['.const add = 3\n  .byte add', 'add = 3\n  .byte add'],
    ['fade = 2\n  .byte $ff, fade, 10', null],
    ['fade = 2\n  !byte fade, 1', 'fade = 2\n  .byte fade, 1'],
  ];
  for (const [ours, theirs] of cases) {
    const source = (text) => `* = $c000\n${text}\n  rts\n`;
    const blocks = read(source(ours));
    const built = core.assemble(blocks);
    assert.ok(built.ok, `${ours}: ${built.error}`);
    assert.deepEqual(Array.from(built.bytes), reference('64tass', source(theirs || ours)), ours);
    // the text the blocks write (expert mode) still names the constant
    const again = core.assemble(core.parseExpertText(core._expertTextOfBlocks(blocks)));
    assert.deepEqual(again.ok ? Array.from(again.bytes) : again.error, Array.from(built.bytes), `${ours}, written and read again`);
  }
});

test('a list that mixes "$" and "%" numbers with decimals keeps each number\'s value, as acme and 64tass read it', () => {
  const lists = ['$ff, 10', '%00001111, 10', '10, $ff, %1, 255, $0a', '<lbl, 10, $ff, >lbl'];
  const words = ['$080b, 2023', '2023, $1000, %1010', '$c000, 49152'];
  for (const [tool, byte, word] of [['acme', '!byte', '!word'], ['64tass', '.byte', '.word']]) {
    const cases = lists.map((l) => `${byte} ${l}`).concat(words.map((l) => `${word} ${l}`));
    for (const line of cases) {
      const source = `* = $c000\nlbl:\n${line}\n`;
      const built = core.assemble(read(source));
      assert.ok(built.ok, `${line}: ${built.error}`);
      assert.deepEqual(Array.from(built.bytes), reference(tool, source), `${tool}: ${line}`);
    }
  }
});

// The user-macro table, the layout pass and the label pass.
import { test } from 'node:test';
import assert from 'node:assert/strict';
// Every module of the page, as it loads before its start-up: each hands the others what it provides
// (the page's program as the assembler's input).
import '../../page/modules.js';
import * as core from '../../page/core/index.js';
import {
  MACRO_EXPANSION_LIMIT, MACRO_SIZING_WORK_LIMIT, _resolveAnonymousLabel, assembleProgramToPrg, buildLabelMap, getMemoryUsage, getProgramLayout,
  splitMacroInvokeArgs, tf,
} from '../../page/core/index.js';
import { program, userMacros } from '../../page/model/blocks.js';
import { toHost } from '../support/host-values.mjs';
import { blocks, tass, useProgram } from './asm-tools.mjs';

const B = blocks(core);
const macro = (name, params = '') => B.make('MACRO', { macroName: name, macroParams: params, rawOperand: name });
const endm = () => B.make('ENDM');
const invoke = (name, args = '') => B.make('INVOKE', { invokeMacroName: name, invokeArgs: args });
const include = (included, addr = '') => B.make('INCLUDE', { includeFile: 'lib.c64bl', includeFileName: 'lib.c64bl', includedBlocks: included, includeAddress: addr });
const summary = (layout) => toHost(layout.lines.map((l) => [l.block.mnemonic || (l.block._isSavedAddress ? 'SAVE' : 'RESTORE'), l.address, l.size]));

test('macro table: flat list, last definition wins, open names, INVOKE errors', () => {
  const bodyB = B.ins('NOP');
  const invA = invoke('a');
  const invGone = invoke('gone');
  const included = [B.ins('INX'), endm(), Object.assign(invoke('nowhere'), { validationError: '' })];
  useProgram([macro('a'), macro('b', ' x, , y '), bodyB, endm(), macro('c'), include(included), invA, invGone, invoke('')]);
  assert.deepEqual(Object.keys(userMacros), ['b', 'c']);
  assert.equal(userMacros.b.body[0], bodyB, 'bodies are the program records');
  assert.deepEqual(toHost(userMacros.b.params), ['x', 'y']);
  assert.equal(userMacros.c.body.length, 2, 'a definition spans into an INCLUDE');
  assert.equal(invA.validationError, 'Macro not found: a');
  assert.equal(invGone.validationError, 'Macro not found: gone');
  assert.equal(program[8].validationError, 'No macros defined yet');
  assert.equal(included[2].validationError, '', 'included INVOKEs are left alone');
  useProgram([macro('m'), B.ins('INX'), endm(), macro('m'), B.ins('INY'), endm()]);
  assert.equal(userMacros.m.body[0].mnemonic, 'INY');
});

test('origin, ORG, TABLE, ALIGN and an empty program', () => {
  useProgram([]);
  let layout = getProgramLayout();
  assert.deepEqual([layout.lines.length, layout.start, layout.end], [0, 0x0801, 0x0800]);
  useProgram([B.ins('NOP'), B.org('1000'), B.ins('NOP'), B.make('TABLE', { tableName: 't', tableAddress: 'C000' }), B.ins('NOP')]);
  assert.deepEqual(summary(getProgramLayout()), [['NOP', 0x1000, 1], ['ORG', 0x1000, 0], ['NOP', 0x1000, 1], ['TABLE', 0xC000, 0], ['NOP', 0xC000, 1]]);
  const align = (at) => {
    useProgram([B.org(at), B.make('ALIGN', { rawOperand: '$100', base: 'hex' })]);
    return getProgramLayout().lines[1].size;
  };
  assert.deepEqual([align('0812'), align('0900')], [238, 0]);
});

test('the code-start override moves only the origin ORG', () => {
  useProgram([B.org('0801'), B.ins('NOP'), B.org('0400'), B.ins('NOP'), B.org('C000'), B.ins('NOP')]);
  const lines = getProgramLayout(0x080D).lines;
  assert.deepEqual([lines[0].address, lines[2].address, lines[4].address], [0x080D, 0x0400, 0xC000]);
});

test('INCLUDE at an address, parameterless and library macros', () => {
  const lib = [B.org('2000'), macro('util'), B.ins('RTS'), endm(), B.ins('NOP')];
  useProgram([B.org('0801'), macro('sub'), B.ins('INX'), endm(), include(lib, '9000'), B.ins('TAX')]);
  const lines = getProgramLayout().lines;
  const names = toHost(lines.map((l) => (l.block.isLabel ? 'label:' + l.block.labelName : l.block.mnemonic || '?') + '@' + l.address.toString(16)));
  assert.deepEqual(names, ['ORG@801', 'label:sub@801', 'INX@801', 'INCLUDE@802', '?@802', 'ORG@9000', 'label:util@9000',
    'RTS@9000', 'NOP@9001', '?@802', 'TAX@802']);
  assert.equal(lines[2].block._fromMacroDef, 'sub');
  assert.equal(lines[7].block._fromLibraryMacro, 'util');
});

test('INVOKE: local labels, parameters, arguments and buffers', () => {
  const body = [B.label('loop'), B.ins('LDA', '#{val}'), B.ins('STA', 'dst'), B.ins('BNE', 'loop'),
    B.make('STRING', { rawOperand: 'HI', stringAddress: 'buf' })];
  const i1 = invoke('m', 'dst, 5, "x,y"');
  const i2 = invoke('m', '1,,2');
  useProgram([B.org('C000'), macro('m', 'val, dst, buf'), ...body, endm(), i1, i2]);
  const layout = getProgramLayout();
  const copies = layout.lines.filter((l) => l.block._invokeBlockId === i1.id).map((l) => l.block);
  const stem1 = i1.id.replace(/-/g, '').slice(0, 8);
  assert.equal(copies[0].labelName, 'loop__m' + stem1);
  assert.deepEqual([copies[1].rawOperand, copies[1].addressingMode], ['5', 'immediate'], '{val} gives dst, which gives 5');
  assert.deepEqual([copies[2].rawOperand, copies[2].addressingMode], ['5', 'zeroPage']);
  assert.equal(copies[3].rawOperand, 'loop__m' + stem1);
  const buffer = '__buf_' + stem1 + '_buf';
  assert.equal(copies[4]._autoBufferLabel, buffer);
  const second = layout.lines.filter((l) => l.block._invokeBlockId === i2.id).map((l) => l.block);
  assert.equal(second[2].rawOperand, '2', 'an empty argument piece is dropped');
  assert.deepEqual(toHost(splitMacroInvokeArgs('1, "a,b", \'c\\,d\', ,2')), ['1', '"a,b"', "'c\\,d'", '2']);
  const labels = buildLabelMap(layout);
  assert.equal(labels[buffer], layout.end + 1, 'buffers follow the last line');
  assert.ok(('loop__m' + i2.id.replace(/-/g, '').slice(0, 8)) in labels);
});

test('conditional assembly and VAR allocation', () => {
  const list = [B.org('C000'), B.make('IF', { ifCondition: 'DEBUG', rawOperand: 'DEBUG' }), B.ins('INX'),
    B.make('IF', { ifCondition: 'NOPE', rawOperand: 'NOPE' }), B.ins('INY'), B.make('ELSE'), B.ins('DEY'), B.make('ENDIF'),
    B.make('ELSE'), B.ins('DEX'), B.make('ENDIF'), B.make('DEFINE', { defineSymbol: 'DEBUG', rawOperand: 'DEBUG' })];
  useProgram(list);
  const skipped = toHost(getProgramLayout().lines.filter((l) => l.conditionallySkipped).map((l) => l.block.mnemonic));
  assert.deepEqual(skipped, ['INY', 'DEX']);
  list.pop();
  useProgram(list);
  const skipped2 = toHost(getProgramLayout().lines.filter((l) => l.conditionallySkipped).map((l) => l.block.mnemonic));
  assert.deepEqual(skipped2, ['INX', 'INY', 'DEY'], 'a nested IF in an inactive branch skips its lines');
  const vars = [1, 2, 3, 253, 1].map((n, k) => B.make('VAR', { varName: 'v' + k, varSize: n }));
  useProgram(vars);
  getProgramLayout();
  assert.deepEqual(toHost(vars.map((v) => v._varAddress)), [2, 3, 5, null, 8]);
  assert.equal(vars[3].validationError, 'VAR: out of zero-page space.');
});

test('label pass: CONST values, anonymous labels, structures, delay label', () => {
  const c1 = B.make('CONST', { constName: 'here', rawOperand: '* + 10' });
  const c2 = B.make('CONST', { constName: 'neg', rawOperand: '-5', base: 'dec' });
  const c3 = B.make('CONST', { constName: 'ahead', rawOperand: 'later+1' });
  const c4 = B.make('CONST', { constName: 'wrap', rawOperand: '* - 1' });
  const c5 = B.make('CONST', { constName: 'masked', rawOperand: '0-5', base: 'dec' });
  useProgram([B.org('0820'), c1, c2, c3, B.label('later'), B.org('0000'), c4, c5]);
  const labels = buildLabelMap(getProgramLayout());
  assert.deepEqual([labels.here, labels.neg, 'ahead' in labels, labels.wrap, labels.masked], [0x082A, -5, false, 0xFFFF, 0xFFFB]);
  assert.equal(c1.constValue, 0x082A, 'the value is stored on the block');
  assert.equal(labels.__delay_wait_frames, undefined);
  const anon = [0x0810, 0x0820];
  assert.deepEqual([_resolveAnonymousLabel('-', 0x0815, anon), _resolveAnonymousLabel('+', 0x0815, anon),
    _resolveAnonymousLabel('+', 0x0820, anon), _resolveAnonymousLabel('-', 0x0810, anon)], [0x0810, 0x0820, null, null]);
  const loop = B.make('LOOP', { loopLabel: 'l1' });
  useProgram([B.org('C000'), loop, B.make('DELAY'), B.make('RAWBYTES', { rawOperand: '1,2', rawBytesAddress: 'E000' })]);
  const m = buildLabelMap(getProgramLayout());
  assert.deepEqual([m.l1, m.__delay_wait_frames], [0xC002, 0xE002]);
});

test('odd names stay ordinary entries of the macro table and the label map', () => {
  useProgram([B.org('C000'), macro('__proto__'), B.ins('INX'), endm(), B.label('constructor'), B.ins('JMP', 'constructor')]);
  assert.deepEqual(Object.keys(userMacros), ['__proto__']);
  const labels = buildLabelMap(getProgramLayout());
  assert.equal(labels.constructor, 0xC001);
  assert.deepEqual(toHost(assembleProgramToPrg()).bytes, [0x00, 0xC0, 0xE8, 0x4C, 0x01, 0xC0]);
});

test('a parameterless macro line with an unfilled placeholder takes no room', () => {
  useProgram([B.org('C000'), macro('m'), B.raw('LDA', 'absolute', '{p}'), B.raw('RTS', 'implied'), endm(), B.label('after'), B.ins('JMP', 'after')]);
  assert.deepEqual(toHost(assembleProgramToPrg()).bytes, [0x00, 0xC0, 0x60, 0x4C, 0x01, 0xC0]);
});

test('a macro that invokes itself is an error line naming it, never a crash', () => {
  const old = (name) => Object.assign(B.ins('NOP'), { mnemonic: name, operand: '', rawOperand: '' });
  const cases = [
    // name, program after ORG $C000, the macro the error names
    ['itself', [macro('m', 'x'), B.ins('INX'), invoke('m'), endm(), invoke('m')], 'm'],
    ['itself, parameterless', [macro('m'), B.ins('INX'), invoke('m'), endm(), invoke('m')], 'm'],
    ['through another', [macro('a', 'x'), invoke('b'), endm(), macro('b', 'x'), invoke('a'), endm(), invoke('a')], 'b'],
    ['older form', [macro('m', 'x'), B.ins('INX'), old('m'), endm(), old('m')], 'm'],
    ['defined in an include', [include([macro('m', 'x'), B.ins('INX'), invoke('m'), endm()]), invoke('m')], 'm'],
    ['a cycle further down', [macro('top', 'x'), invoke('loop'), endm(), macro('loop', 'x'), invoke('loop'), endm(), invoke('top')], 'loop'],
  ];
  const message = (name) => tf('compileRecursiveMacro', { name });
  for (const [what, list, name] of cases) {
    useProgram([B.org('C000'), ...list]);
    const r = toHost(assembleProgramToPrg());
    assert.equal(r.ok, false, what);
    assert.ok(r.errors.some((e) => e.text.endsWith(' \u2014 ' + message(name))), `${what}: ${r.error}`);
    assert.doesNotThrow(() => getMemoryUsage(), what);
  }
});

test('an INVOKE inside a macro body expands where the body is, to the bytes 64tass makes', () => {
  const inner = [macro('inner', 'v'), B.ins('LDA', '#v'), endm()];
  const innerSrc = ['inner .macro v', ' lda #\\v', ' .endm'];
  const cases = [
    // name, program after ORG $C000, the same in 64tass source
    ['arguments passed on', [...inner, macro('outer', 'w'), invoke('inner', 'w'), B.ins('INX'), invoke('inner', '$20'), endm(), invoke('outer', '$10')],
      [...innerSrc, 'outer .macro w', ' #inner \\w', ' inx', ' #inner $20', ' .endm', '* = $c000', ' #outer $10']],
    ['local labels of each nested expansion', [macro('wait', 'n'), B.label('loop'), B.ins('DEX'), B.ins('BNE', 'loop'), endm(),
      macro('twice', 'n'), invoke('wait'), invoke('wait'), endm(), invoke('twice'), invoke('twice')],
      ['wait .macro', 'loop dex', ' bne loop', ' .endm', 'twice .macro', ' #wait', ' #wait', ' .endm', '* = $c000', ' #twice', ' #twice']],
    ['a parameterless macro holding an INVOKE', [...inner, macro('sub'), invoke('inner', '$01'), B.ins('RTS'), endm(), B.ins('JSR', 'sub')],
      [...innerSrc, '* = $c000', 'sub', ' #inner $01', ' rts', ' jsr sub']],
    ['three levels', [...inner, macro('mid', 'a'), invoke('inner', 'a'), endm(), macro('top', 'b'), invoke('mid', 'b'), invoke('mid', '$7F'), endm(),
      invoke('top', '$40')],
      [...innerSrc, 'mid .macro a', ' #inner \\a', ' .endm', 'top .macro b', ' #mid \\b', ' #mid $7f', ' .endm', '* = $c000', ' #top $40']],
  ];
  for (const [what, list, src] of cases) {
    useProgram([B.org('C000'), ...list]);
    const r = toHost(assembleProgramToPrg());
    assert.equal(r.ok, true, `${what}: ${r.error}`);
    assert.deepEqual(r.bytes, tass(src.join('\n') + '\n'), what);
  }
});

test('nested invocations are sized once per macro, and per address where the size depends on it', { timeout: 60000 }, () => {
  // Eight levels of ten invocations each: summing every copy would take 10^8 steps.
  const list = [B.org('C000'), macro('m0', 'x'), B.ins('INX'), endm()];
  for (let d = 1; d <= 8; d++) list.push(macro('m' + d, 'x'), ...Array.from({ length: 10 }, () => invoke('m' + (d - 1))), endm());
  list.push(invoke('m8'));
  useProgram(list);
  // Each nested invocation of m7 would expand to more lines than a layout takes: it stays one
  // line of its macro's size, and the code pass says why it makes no bytes.
  const lines = getProgramLayout().lines.filter((l) => l.block._fromMacro === 'm8');
  assert.deepEqual(toHost(lines.map((l) => l.size)), Array(10).fill(10 ** 7));
  assert.deepEqual(toHost(lines.map((l) => l.address)), Array.from({ length: 10 }, (_, i) => 0xC000 + i * 10 ** 7));
  const tooLarge = tf('compileMacroExpansionLimit', { name: 'm7', n: MACRO_EXPANSION_LIMIT });
  assert.ok(toHost(assembleProgramToPrg()).errors.some((e) => e.text.endsWith(' \u2014 ' + tooLarge)));
  // ALIGN makes a body's size depend on where it lands.
  const align = B.make('ALIGN', { rawOperand: '4', operand: '4' });
  useProgram([B.org('C000'), macro('a', 'x'), B.ins('INX'), align, endm(), macro('b', 'x'), invoke('a'), invoke('a'), endm(),
    B.ins('INX'), invoke('b')]);
  const copies = getProgramLayout().lines.filter((l) => l.block._fromMacro === 'b');
  assert.deepEqual(toHost(copies.map((l) => l.address)), [0xC001, 0xC004]);
  assert.deepEqual(toHost(getProgramLayout().lines.filter((l) => l.block._fromMacro === 'a').map((l) => [l.address, l.size])),
    [[0xC001, 1], [0xC002, 2], [0xC004, 1], [0xC005, 3]]);
});

test('nested invocations whose size moves with the address are sized as 64tass places them', () => {
  // Three levels of three invocations; the bottom macro holds ALIGN and FILL.
  const list = [B.org('C000'), macro('m0', 'x'), B.ins('INX'), B.make('ALIGN', { rawOperand: '4', operand: '4', base: 'dec' }),
    B.make('FILL', { rawOperand: '3,0', base: 'dec' }), endm()];
  const src = ['m0 .macro', ' inx', ' .align 4', ' .fill 3, 0', ' .endm'];
  for (let d = 1; d <= 3; d++) {
    list.push(macro('m' + d, 'x'), ...Array.from({ length: 3 }, () => invoke('m' + (d - 1))), endm());
    src.push(`m${d} .macro`, ...Array(3).fill(` #m${d - 1}`), ' .endm');
  }
  list.push(B.ins('INX'), invoke('m3'), B.ins('INY'));
  src.push('* = $c000', ' inx', ' #m3', ' iny');
  useProgram(list);
  const layout = getProgramLayout();
  const theirs = tass(src.join('\n') + '\n');
  assert.equal(layout.end - 0xC000 + 1, theirs.length - 2);
  // By hand: m0 at $C001 takes INX, 2 bytes of ALIGN and FILL 3 (6 bytes) and ends at $C007, one
  // byte short of a multiple of 4, where every later copy starts and takes 4; so m1 takes 14 there
  // and 12 after it, and m2 38, then 36.
  const copies = layout.lines.filter((l) => l.block._fromMacro === 'm3');
  assert.deepEqual(toHost(copies.map((l) => l.address)), [0xC001, 0xC027, 0xC04B]);
  assert.deepEqual(toHost(assembleProgramToPrg()).bytes, theirs);
});

test('a chain of ALIGN macros that would multiply stops at the work limit with an error on its line', () => {
  // Eight levels of ten invocations with ALIGN at the bottom: sizing each copy at its own address
  // would take 10^8 steps.
  const list = [B.org('C000'), macro('m0', 'x'), B.ins('INX'), B.make('ALIGN', { rawOperand: '4', operand: '4', base: 'dec' }), endm()];
  for (let d = 1; d <= 8; d++) list.push(macro('m' + d, 'x'), ...Array.from({ length: 10 }, () => invoke('m' + (d - 1))), endm());
  list.push(invoke('m8'));
  useProgram(list);
  const r = toHost(assembleProgramToPrg());
  assert.equal(r.ok, false);
  const message = tf('compileMacroSizingLimit', { name: 'm7', n: MACRO_SIZING_WORK_LIMIT });
  assert.ok(r.errors.some((e) => e.text.endsWith(' \u2014 ' + message)), r.error);
  assert.doesNotThrow(() => getMemoryUsage());
});

test('INCLUDE blocks nested more than 32 deep are an error, never a crash', () => {
  const nest = (depth) => {
    let inner = [B.ins('INX')];
    for (let d = 1; d < depth; d++) inner = [include(inner)];
    return include(inner);
  };
  const tooDeep = tf('compileIncludeTooDeep', { n: 32 });
  for (const [depth, ok] of [[1, true], [32, true], [33, false], [3000, false]]) {
    useProgram([B.org('C000'), nest(depth), B.ins('RTS')]);
    const r = toHost(assembleProgramToPrg());
    assert.equal(r.ok, ok, `depth ${depth}`);
    if (!ok) assert.deepEqual(r.errors.map((e) => e.text), [`[P002] INCLUDE \u2014 ${tooDeep}`]);
    assert.doesNotThrow(() => getMemoryUsage(), `depth ${depth}`);
  }
});

test('values in an included list that are no records are passed over', () => {
  const m = macro('m', 'x');
  useProgram([B.org('C000'), include([5, 'x', null, true, m, 7, B.ins('INX'), endm(), B.ins('DEX')]), invoke('m')]);
  const r = toHost(assembleProgramToPrg());
  assert.deepEqual(r.bytes, [0x00, 0xC0, 0xCA, 0xE8]);
});

test('a layout made again takes over the records of unchanged lines and never changes one handed out', () => {
  const lda = B.ins('LDA', '#$10');
  const note = B.make('COMMENT', { rawOperand: 'note' });
  const inx = B.ins('INX');
  const define = B.make('DEFINE', { defineSymbol: 'FAST', rawOperand: 'FAST' });
  const list = [B.org('C000'), lda, note, B.make('IF', { ifCondition: 'FAST', rawOperand: 'FAST' }), inx, B.make('ENDIF'), B.ins('RTS')];
  const lines = (layout) => toHost(layout.lines.map((l) => [l.block.mnemonic, l.address, l.size, l.end, !!l.conditionallySkipped]));
  // Each edit changes the program in place, as the editor does; the layout must equal one of a
  // copy of the program (whose blocks no earlier layout has seen).
  const edits = [
    ['nothing', () => {}],
    ['a comment text', () => { note.rawOperand = 'other'; }],
    ['an operand that makes the line longer', () => {
      Object.assign(lda, B.raw('LDA', 'absolute', '1234'), { id: lda.id });
    }],
    ['a DEFINE that makes a branch active', () => { list.splice(1, 0, define); }],
    ['a removed line', () => { list.splice(list.indexOf(inx) - 1, 3); }],
  ];
  useProgram(list);
  let before = getProgramLayout();
  for (const [what, edit] of edits) {
    const shown = lines(before);
    edit();
    useProgram(list);
    const after = getProgramLayout();
    assert.deepEqual(lines(before), shown, `${what}: the earlier layout is unchanged`);
    useProgram(JSON.parse(JSON.stringify(list)));
    assert.deepEqual(lines(after), lines(getProgramLayout()), `${what}: as laid out afresh`);
    after.lines.forEach((line, i) => {
      const old = before.lines[i];
      if (old && old.block === line.block && old.address === line.address && old.size === line.size) assert.equal(line, old, `${what}: line ${i} taken over`);
    });
    useProgram(list);
    before = getProgramLayout();
  }
});

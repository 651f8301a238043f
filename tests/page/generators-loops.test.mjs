// Loop and run-time structure generators: exact bytes at fixed addresses, branch-range errors
// naming the distance, and the linking of closing blocks inserted in block mode.
import test from 'node:test';
import assert from 'node:assert/strict';
import { freshStructureLabels, linkRuntimeStructureOnInsert } from '../../page/core/index.js';
import { checkCases, block } from './generators-support.mjs';

test('counted loops, stack and END', (t) => {
  checkCases(t, [
    { name: 'LOOP X $05 at $0810', flag: 'isLoopMacro', fields: { loopReg: 'X', loopCount: '05', loopLabel: 'loop1' },
      address: 0x0810, hex: 'A2 05' },
    { name: 'NEXT at $0815', flag: 'isNextMacro', fields: { nextLabel: 'loop1', nextReg: 'X' }, address: 0x0815,
      labels: { loop1: 0x0812 }, hex: 'CA D0 FA' },
    { name: 'LOOP Y 0 (256 passes)', flag: 'isLoopMacro', fields: { loopReg: 'Y', loopCount: '0' }, hex: 'A0 00' },
    { name: 'NEXT Y', flag: 'isNextMacro', fields: { nextLabel: 'l', nextReg: 'Y' }, labels: { l: 0xC000 }, hex: '88 D0 FD' },
    { name: 'LOOP 100 in hex', flag: 'isLoopMacro', fields: { loopCount: '100' }, error: 'LOOP: invalid operand' },
    { name: 'NEXT without label', flag: 'isNextMacro', fields: { nextLabel: '' }, error: 'NEXT: missing LOOP label name.' },
    { name: 'NEXT unknown label', flag: 'isNextMacro', fields: { nextLabel: 'loop7' }, error: 'NEXT: ismeretlen cimke: loop7' },
    { name: 'NEXT 200 bytes behind its LOOP', flag: 'isNextMacro', fields: { nextLabel: 'loop1' }, address: 0x0900,
      labels: { loop1: 0x0900 - 200 }, error: 'NEXT: a ciklus tul nagy, BNE nem er el (offset: -203).' },
    { name: 'FOR X limit $0A', flag: 'isForMacro', fields: { loopReg: 'X', loopCount: '0A', loopLabel: 'for1' }, hex: 'A2 00' },
    { name: 'ENDF behind a two-byte body', flag: 'isEndfMacro', fields: { nextLabel: 'for1', nextReg: 'X', nextCount: '0A' },
      address: 0xC004, labels: { for1: 0xC002 }, hex: 'E8 E0 0A D0 F9' },
    { name: 'ENDF Y decimal 10', flag: 'isEndfMacro', fields: { nextLabel: 'f', nextReg: 'Y', nextCount: '10', base: 'dec' },
      labels: { f: 0xC000 }, hex: 'C8 C0 0A D0 FB' },
    { name: 'FOR bad count', flag: 'isForMacro', fields: { loopCount: 'zz' }, error: 'FOR: ervenytelen szamlalo' },
    { name: 'ENDF without label', flag: 'isEndfMacro', fields: {}, error: 'ENDF: missing FOR label name.' },
    { name: 'ENDF bad limit', flag: 'isEndfMacro', fields: { nextLabel: 'f', nextCount: '1FF' }, labels: { f: 0xC000 },
      error: 'ENDF: ervenytelen hatarszam' },
    { name: 'ENDF unknown label', flag: 'isEndfMacro', fields: { nextLabel: 'for9' }, error: 'ENDF: ismeretlen cimke: for9' },
    { name: 'ENDF too far', flag: 'isEndfMacro', fields: { nextLabel: 'f' }, labels: { f: 0xC000 + 200 },
      error: 'ENDF: a ciklus tul nagy, BNE nem er el (offset: 195).' },
    { name: 'PUSH AXY', flag: 'isPushMacro', fields: { pushRegs: 'AXY' }, hex: '48 8A 48 98 48' },
    { name: 'PULL AXY', flag: 'isPullMacro', fields: { pullRegs: 'axy' }, hex: '68 A8 68 AA 68' },
    { name: 'PUSH AQ', flag: 'isPushMacro', fields: { pushRegs: 'AQ' }, error: 'PUSH: ervenytelen regiszter: Q' },
    { name: 'PULL A-', flag: 'isPullMacro', fields: { pullRegs: 'A-' }, error: 'PULL: ervenytelen regiszter: -' },
    { name: 'END', flag: 'isEndMacro', fields: {}, hex: '60' },
  ]);
});

const ifBlock = (fields) => ({ runtimeIfElseLabel: 'else1', runtimeIfEndLabel: 'end1', ...fields });

test('run-time IF, WHILE, REPEAT/UNTIL', (t) => {
  checkCases(t, [
    { name: 'IF A == #$05, else 10 bytes behind', flag: 'isRuntimeIfMacro',
      fields: ifBlock({ runtimeIfReg: 'A', runtimeIfOp: '==', rawOperand: '#$05' }), labels: { else1: 0xC004 + 10 },
      hex: 'C9 05 D0 0A' },
    { name: 'IF X <= $C000', flag: 'isRuntimeIfMacro', fields: ifBlock({ runtimeIfReg: 'X', runtimeIfOp: '<=', rawOperand: '$C000' }),
      labels: { else1: 0xC010 }, hex: 'EC 00 C0 F0 02 B0 09' },
    { name: 'IF with = as ==', flag: 'isRuntimeIfMacro', fields: ifBlock({ runtimeIfOp: '=', rawOperand: '#1' }),
      labels: { else1: 0xC004 }, hex: 'C9 01 D0 00' },
    { name: 'IF Y != label (absolute)', flag: 'isRuntimeIfMacro', fields: ifBlock({ runtimeIfReg: 'Y', runtimeIfOp: '!=', rawOperand: 'v' }),
      labels: { else1: 0xC005, v: 0x00FB }, hex: 'CC FB 00 F0 00' },
    { name: 'IF A < #10 decimal', flag: 'isRuntimeIfMacro', fields: ifBlock({ runtimeIfOp: '<', rawOperand: '#10', base: 'dec' }),
      labels: { else1: 0xC008 }, hex: 'C9 0A B0 04' },
    { name: 'IF A >= #$80', flag: 'isRuntimeIfMacro', fields: ifBlock({ runtimeIfOp: '>=', rawOperand: '#$80' }),
      labels: { else1: 0xC008 }, hex: 'C9 80 90 04' },
    { name: 'IF A > #$80', flag: 'isRuntimeIfMacro', fields: ifBlock({ runtimeIfOp: '>', rawOperand: '#$80' }),
      labels: { else1: 0xC008 }, hex: 'C9 80 F0 04 90 02' },
    { name: 'IF > too far shows the larger distance', flag: 'isRuntimeIfMacro',
      fields: ifBlock({ runtimeIfOp: '>', rawOperand: '#1' }), labels: { else1: 0xC004 + 130 },
      error: 'IF: body too large for branch (offset 130).' },
    { name: 'IF == too far backward', flag: 'isRuntimeIfMacro', fields: ifBlock({ rawOperand: '#1' }),
      labels: { else1: 0xC004 - 129 }, error: 'IF: body too large for branch (offset -129).' },
    { name: 'IF unresolvable operand', flag: 'isRuntimeIfMacro', fields: ifBlock({ rawOperand: 'nowhere' }),
      labels: { else1: 0xC004 }, error: 'IF: cannot resolve operand: nowhere' },
    { name: 'IF immediate over 255 is not truncated', flag: 'isRuntimeIfMacro', fields: ifBlock({ rawOperand: '#300', base: 'dec' }),
      labels: { else1: 0xC004 }, error: 'IF: operand out of range: #300' },
    { name: 'UNTIL address over $FFFF', flag: 'isRuntimeUntilMacro', fields: { rawOperand: '$12345', repeatStartLabel: 'rs' },
      labels: { rs: 0xC000 }, error: 'Loop: operand out of range: $12345' },
    { name: 'IF without ENDIF', flag: 'isRuntimeIfMacro', fields: ifBlock({ rawOperand: '#1' }),
      error: 'IF: missing matching .endif block.' },
    { name: 'IF unknown operator', flag: 'isRuntimeIfMacro', fields: ifBlock({ runtimeIfOp: '=>', rawOperand: '#1' }),
      labels: { else1: 0xC004 }, error: 'IF: unsupported operator: =>' },
    { name: 'ELSE', flag: 'isRuntimeElseMacro', fields: ifBlock({}), labels: { end1: 0xC040 }, hex: '4C 40 C0' },
    { name: 'ELSE without ENDIF', flag: 'isRuntimeElseMacro', fields: ifBlock({}), error: 'ELSE: no matching .endif.' },
    { name: 'WHILE X != #0', flag: 'isRuntimeWhileMacro',
      fields: { runtimeIfReg: 'X', runtimeIfOp: '!=', rawOperand: '#0', whileStartLabel: 'ws', whileEndLabel: 'we' },
      labels: { ws: 0xC000, we: 0xC010 }, hex: 'E0 00 F0 0C' },
    { name: 'WHILE too far', flag: 'isRuntimeWhileMacro', fields: { rawOperand: '#0', whileEndLabel: 'we' },
      labels: { we: 0xC100 }, error: 'Loop: body too large for branch (offset 252).' },
    { name: 'WHILE bad operand', flag: 'isRuntimeWhileMacro', fields: { rawOperand: '#zz', base: 'dec', whileEndLabel: 'we' },
      labels: { we: 0xC100 }, error: 'Loop: cannot resolve operand: #zz' },
    { name: 'WHILE without ENDW', flag: 'isRuntimeWhileMacro', fields: { rawOperand: '#0', whileEndLabel: 'we' },
      error: 'WHILE: missing matching .endw block.' },
    { name: 'ENDW', flag: 'isRuntimeEndwMacro', fields: { whileStartLabel: 'ws', whileEndLabel: 'we' },
      labels: { ws: 0xC000 }, address: 0xC020, hex: '4C 00 C0' },
    { name: 'ENDW from the palette', flag: 'isRuntimeEndwMacro', fields: {}, error: 'ENDW: no matching .while.' },
    { name: 'UNTIL Y == #$10 back to REPEAT', flag: 'isRuntimeUntilMacro',
      fields: { runtimeIfReg: 'Y', rawOperand: '#$10', repeatStartLabel: 'rs' }, address: 0xC010, labels: { rs: 0xC000 },
      hex: 'C0 10 D0 EC' },
    { name: 'UNTIL unsupported operator', flag: 'isRuntimeUntilMacro', fields: { runtimeIfOp: '<>', rawOperand: '#1', repeatStartLabel: 'rs' },
      labels: { rs: 0xC000 }, error: 'Loop: unsupported operator: <>' },
    { name: 'UNTIL without REPEAT', flag: 'isRuntimeUntilMacro', fields: { rawOperand: '#1' },
      error: 'UNTIL: no matching .repeat block.' },
  ]);
});

test('closing blocks inserted in block mode take the labels of their structure', () => {
  const program = [
    block('isRuntimeWhileMacro', { whileStartLabel: '_while_start_1', whileEndLabel: '_while_end_1' }),
    block('isRuntimeWhileMacro', { whileStartLabel: '_while_start_2', whileEndLabel: '_while_end_2' }),
    block('isRuntimeEndwMacro', { whileStartLabel: '_while_start_2', whileEndLabel: '_while_end_2' }),
    block('isRuntimeRepeatMacro', { repeatStartLabel: '_repeat_start_3' }),
    block('isIfMacro', { ifCondition: 'DEBUG' }),
    block('isRuntimeIfMacro', { runtimeIfElseLabel: '_if_else_4', runtimeIfEndLabel: '_if_end_4' }),
  ];
  const link = (index, record) => linkRuntimeStructureOnInsert(program, index, record);

  const endw = link(3, block('isRuntimeEndwMacro', { whileStartLabel: '', whileEndLabel: '' }));
  assert.equal(endw.whileStartLabel, '_while_start_1', 'the inner WHILE is already closed');
  assert.equal(endw.whileEndLabel, '_while_end_1');
  assert.equal(link(4, block('isRuntimeUntilMacro', {})).repeatStartLabel, '_repeat_start_3');
  assert.equal(link(1, block('isRuntimeUntilMacro', {})).repeatStartLabel, undefined, 'no REPEAT above');

  // The palette's ELSE after a run-time IF becomes its run-time ELSE; a later ENDIF knows it.
  const elseRecord = linkRuntimeStructureOnInsert(program, 6, block('isElseMacro', { mnemonic: 'ELSE' }));
  assert.deepEqual([elseRecord.isRuntimeElseMacro, elseRecord.isElseMacro, elseRecord.runtimeIfEndLabel],
    [true, undefined, '_if_end_4']);
  program.push(elseRecord);
  const endif = linkRuntimeStructureOnInsert(program, 7, block('isEndIfMacro', { mnemonic: 'ENDIF' }));
  assert.deepEqual([endif.isRuntimeEndIfMacro, endif.hasElse, endif.runtimeIfElseLabel], [true, true, '_if_else_4']);
  program.push(endif);
  // The next ENDIF closes the conditional-assembly IF and stays as it is.
  const outer = linkRuntimeStructureOnInsert(program, 8, block('isEndIfMacro', { mnemonic: 'ENDIF' }));
  assert.deepEqual([outer.isEndIfMacro, outer.isRuntimeEndIfMacro], [true, undefined]);

  // An ELSE inserted between a run-time IF and its ENDIF marks that ENDIF.
  const p2 = [block('isRuntimeIfMacro', { runtimeIfElseLabel: 'e', runtimeIfEndLabel: 'n' }),
    block('isRuntimeEndIfMacro', { runtimeIfElseLabel: 'e', runtimeIfEndLabel: 'n', hasElse: false })];
  linkRuntimeStructureOnInsert(p2, 1, block('isElseMacro', {}));
  assert.equal(p2[1].hasElse, true);

  // Labels from the assembly-text reader are kept.
  const kept = link(3, block('isRuntimeEndwMacro', { whileStartLabel: 'mine', whileEndLabel: 'mine_end' }));
  assert.equal(kept.whileStartLabel, 'mine');
});

test('pasted copies get fresh structure labels and their closing blocks follow', () => {
  const id = (n) => `${n}${n}${n}${n}${n}${n}${n}${n}-0000-4000-8000-000000000000`;
  const ifLabels = { runtimeIfElseLabel: '_if_else_old', runtimeIfEndLabel: '_if_end_old' };
  const copies = [
    { id: id(1), isLoopMacro: true, loopLabel: 'loop1' },
    { id: id(2), isNextMacro: true, nextLabel: 'loop1' },
    { id: id(3), isNextMacro: true, nextLabel: 'outside' },
    { id: id(4), isRuntimeIfMacro: true, ...ifLabels },
    { id: id(5), isRuntimeElseMacro: true, ...ifLabels },
    { id: id(6), isRuntimeEndIfMacro: true, ...ifLabels, hasElse: true },
    { id: id(7), isRuntimeIfMacro: true, ...ifLabels },
    { id: id(8), isRuntimeEndIfMacro: true, ...ifLabels, hasElse: false },
    { id: id(9), isRuntimeWhileMacro: true, whileStartLabel: 'ws', whileEndLabel: 'we' },
    { id: id('a'), isRuntimeEndwMacro: true, whileStartLabel: 'ws', whileEndLabel: 'we' },
    { id: id('b'), isRuntimeRepeatMacro: true, repeatStartLabel: 'rs' },
    { id: id('c'), isRuntimeUntilMacro: true, repeatStartLabel: 'rs' },
    { id: id('d'), isForMacro: true, loopLabel: 'for1' },
    { id: id('e'), isEndfMacro: true, nextLabel: 'for1' },
  ];
  const out = freshStructureLabels(copies);
  const pick = (i, ...fields) => fields.map((f) => out[i][f]);
  assert.deepEqual(pick(0, 'loopLabel'), ['loop_11111111']);
  assert.deepEqual(pick(1, 'nextLabel'), ['loop_11111111']);
  assert.deepEqual(pick(2, 'nextLabel'), ['outside'], 'a NEXT of a LOOP outside the copies keeps its label');
  for (const i of [3, 4, 5]) assert.deepEqual(pick(i, 'runtimeIfElseLabel', 'runtimeIfEndLabel'), ['_if_else_44444444', '_if_end_44444444']);
  for (const i of [6, 7]) assert.deepEqual(pick(i, 'runtimeIfElseLabel', 'runtimeIfEndLabel'), ['_if_else_77777777', '_if_end_77777777']);
  for (const i of [8, 9]) assert.deepEqual(pick(i, 'whileStartLabel', 'whileEndLabel'), ['_while_start_99999999', '_while_end_99999999']);
  for (const i of [10, 11]) assert.deepEqual(pick(i, 'repeatStartLabel'), ['_repeat_start_bbbbbbbb']);
  assert.deepEqual([out[12].loopLabel, out[13].nextLabel], ['for_dddddddd', 'for_dddddddd']);
});

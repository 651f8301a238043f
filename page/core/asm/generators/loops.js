// Code generators of the loop and run-time structure blocks: LOOP/NEXT, FOR/ENDF, PUSH, PULL, END,
// and the run-time IF/ELSE/ENDIF, WHILE/ENDW, REPEAT/UNTIL that compare a register with a value.
// The structures are tied by labels: the opening block defines or names a label, the closing
// block refers to it, and the label map gives each its address.
import { parseAddressValue, parseNumberByBase } from '../expression.js';
import { genAbs, genByteOrNull, genCode, genFail, genFieldText, genImm, genImp, genInRange, genIsAddress, genLabel, genOk, genOp, genReadDec, genReadHex, genRel } from './common.js';
import { t, tf } from '../../i18n/lookup.js';


export function _genLoopRegister(value) {
  return genFieldText(value, 'X').trim().toUpperCase() === 'Y' ? 'Y' : 'X';
}

export function _genBranchInRange(displacement) {
  return displacement >= -128 && displacement <= 127;
}

// ---------------------------------------------------------------------------------------------
// LOOP / NEXT

export function generateLoopMacro(line) {
  var block = line.block;
  var count = parseNumberByBase(genFieldText(block.loopCount, '0A'), genFieldText(block.base, 'hex'));
  if (!genInRange(count, 0, 255)) return genFail('LOOP: ' + t('invalidOperand'));
  var code = genCode(line.address);
  return genOk(genImm(code, _genLoopRegister(block.loopReg) === 'Y' ? 'LDY' : 'LDX', count).bytes);
}

// The backward BNE of NEXT and ENDF: the label, its distance from the end of the line, or an error.
export function _genLoopBranch(line, labels, size, kind) {
  var name = genFieldText(line.block.nextLabel, '').trim();
  var target = genLabel(labels, name);
  if (target === null) return { error: kind + ': ismeretlen cimke: ' + name };
  var displacement = target - (line.address + size);
  if (!_genBranchInRange(displacement)) {
    return { error: kind + ': a ciklus tul nagy, BNE nem er el (offset: ' + displacement + ').' };
  }
  return { displacement: displacement };
}

export function generateNextMacro(line, labels) {
  var block = line.block;
  if (genFieldText(block.nextLabel, '').trim() === '') return genFail(t('compileNextMissingLoop'));
  var branch = _genLoopBranch(line, labels, 3, 'NEXT');
  if (branch.error) return genFail(branch.error);
  var code = genCode(line.address);
  genImp(code, _genLoopRegister(block.nextReg) === 'Y' ? 'DEY' : 'DEX');
  return genOk(genRel(code, 'BNE', branch.displacement).bytes);
}

// ---------------------------------------------------------------------------------------------
// FOR / ENDF

// A FOR count or ENDF limit: decimal in a decimal block, else hex (leading digits); 0..255.
export function _genForCount(value, base) {
  var count = base === 'dec' ? genReadDec(genFieldText(value, '0A')) : genReadHex(genFieldText(value, '0A'));
  return genByteOrNull(count);
}

export function generateForMacro(line) {
  var block = line.block;
  if (_genForCount(block.loopCount, block.base) === null) return genFail('FOR: ervenytelen szamlalo');
  var code = genCode(line.address);
  return genOk(genImm(code, _genLoopRegister(block.loopReg) === 'Y' ? 'LDY' : 'LDX', 0x00).bytes);
}

export function generateEndfMacro(line, labels) {
  var block = line.block;
  if (genFieldText(block.nextLabel, '').trim() === '') return genFail(t('compileEndfMissingFor'));
  var limit = _genForCount(block.nextCount, block.base);
  if (limit === null) return genFail('ENDF: ervenytelen hatarszam');
  var branch = _genLoopBranch(line, labels, 5, 'ENDF');
  if (branch.error) return genFail(branch.error);
  var y = _genLoopRegister(block.nextReg) === 'Y';
  var code = genCode(line.address);
  genImp(code, y ? 'INY' : 'INX');
  genImm(code, y ? 'CPY' : 'CPX', limit);
  return genOk(genRel(code, 'BNE', branch.displacement).bytes);
}

// ---------------------------------------------------------------------------------------------
// PUSH, PULL, END

export var STACK_REGISTER_CODE = {
  push: { A: ['PHA'], X: ['TXA', 'PHA'], Y: ['TYA', 'PHA'] },
  pull: { A: ['PLA'], X: ['PLA', 'TAX'], Y: ['PLA', 'TAY'] },
};

export function _genStackRegisters(block) {
  return Array.from(genFieldText(block.isPullMacro ? block.pullRegs : block.pushRegs, 'A').toUpperCase());
}

export function stackMacroSize(block) {
  return _genStackRegisters(block).reduce(function (sum, r) {
    return sum + (r === 'A' ? 1 : r === 'X' || r === 'Y' ? 2 : 0);
  }, 0);
}

// PUSH reads the registers in order, PULL from the last to the first.
export function generateStackMacro(line) {
  var block = line.block;
  var pull = !!block.isPullMacro;
  var registers = _genStackRegisters(block);
  if (pull) registers.reverse();
  var table = STACK_REGISTER_CODE[pull ? 'pull' : 'push'];
  var code = genCode(line.address);
  for (var i = 0; i < registers.length; i++) {
    var steps = table[registers[i]];
    if (!steps) return genFail((pull ? 'PULL' : 'PUSH') + ': ervenytelen regiszter: ' + registers[i]);
    steps.forEach(function (m) { genImp(code, m); });
  }
  return genOk(code.bytes);
}

export function generateEndMacro(line) {
  return genOk(genImp(genCode(line.address), 'RTS').bytes);
}

// ---------------------------------------------------------------------------------------------
// Run-time compare and branch (IF, WHILE, UNTIL)

// Branches taken when the condition is false: one or two [mnemonic, target-or-skip] steps.
export var RUNTIME_CONDITION_BRANCHES = {
  '==': [['BNE', true]],
  '!=': [['BEQ', true]],
  '<': [['BCS', true]],
  '>=': [['BCC', true]],
  '<=': [['BEQ', false], ['BCS', true]],
  '>': [['BEQ', true], ['BCC', true]],
};

export function _genRuntimeOperator(block) {
  var op = genFieldText(block.runtimeIfOp, '').trim() || '==';
  return op === '=' ? '==' : op;
}

export function _genRuntimeOperand(block) {
  return genFieldText(block.rawOperand, '').trim();
}

// The messages of each structure that compares: IF, WHILE (loop) and UNTIL (loop).
export var RUNTIME_CONDITION_KINDS = {
  IF: { label: 'runtimeIfElseLabel', missing: 'compileIfMissingEndif', operand: 'compileIfCannotResolveOperand',
    operator: 'compileIfOperatorNotSupported', tooLarge: 'compileIfBranchTooLarge', range: 'compileIfOperandRange' },
  WHILE: { label: 'whileEndLabel', missing: 'compileWhileMissingEndw', operand: 'compileLoopCannotResolveOperand',
    operator: 'compileLoopOperatorNotSupported', tooLarge: 'compileLoopBranchTooLarge', range: 'compileLoopOperandRange' },
  UNTIL: { label: 'repeatStartLabel', missing: 'compileUntilMissingRepeat', operand: 'compileLoopCannotResolveOperand',
    operator: 'compileLoopOperatorNotSupported', tooLarge: 'compileLoopBranchTooLarge', range: 'compileLoopOperandRange' },
};

export function _genRuntimeCondition(line, labels, kind) {
  var block = line.block;
  var messages = RUNTIME_CONDITION_KINDS[kind];
  var reg = genFieldText(block.runtimeIfReg, 'A').trim().toUpperCase();
  var compare = reg === 'A' ? 'CMP' : reg === 'X' ? 'CPX' : 'CPY';
  var op = _genRuntimeOperator(block);
  var operand = _genRuntimeOperand(block);
  var immediate = operand.charAt(0) === '#';
  var value = immediate ? parseNumberByBase(operand, genFieldText(block.base, '') || 'hex') : parseAddressValue(operand, labels);
  if (typeof value !== 'number' || !isFinite(value)) return genFail(tf(messages.operand, { operand: operand }));
  // A value that does not fit the compare is an error, never truncated.
  if (!(immediate ? genInRange(value, -128, 255) : genIsAddress(value))) return genFail(tf(messages.range, { operand: operand }));
  var target = genLabel(labels, block[messages.label]);
  if (target === null) return genFail(t(messages.missing));
  var branches = RUNTIME_CONDITION_BRANCHES[op];
  if (!branches) return genFail(tf(messages.operator, { op: op }));
  var code = genCode(line.address);
  genOp(code, compare, immediate ? 'immediate' : 'absolute', value);
  var displacements = [];
  for (var i = 0; i < branches.length; i++) {
    var displacement = branches[i][1] ? target - (line.address + code.bytes.length + 2) : 2;
    displacements.push(displacement);
    genRel(code, branches[i][0], displacement);
  }
  if (!displacements.every(_genBranchInRange)) {
    var shown = op === '>' ? Math.max.apply(null, displacements.map(Math.abs))
      : displacements.filter(function (d) { return !_genBranchInRange(d); })[0];
    return genFail(tf(messages.tooLarge, { offset: shown }));
  }
  return genOk(code.bytes);
}

export function generateRuntimeIfMacro(line, labels) {
  return _genRuntimeCondition(line, labels, 'IF');
}

export function generateRuntimeWhileMacro(line, labels) {
  return _genRuntimeCondition(line, labels, 'WHILE');
}

export function generateRuntimeUntilMacro(line, labels) {
  return _genRuntimeCondition(line, labels, 'UNTIL');
}

// JMP abs to a structure label (ELSE to the end of its IF, ENDW back to its WHILE).
export function _genJumpTo(line, labels, name, missingKey) {
  var target = genLabel(labels, name);
  if (target === null) return genFail(t(missingKey));
  return genOk(genAbs(genCode(line.address), 'JMP', target).bytes);
}

export function generateRuntimeElseMacro(line, labels) {
  return _genJumpTo(line, labels, line.block.runtimeIfEndLabel, 'compileElseMissingEndif');
}

export function generateRuntimeEndwMacro(line, labels) {
  return _genJumpTo(line, labels, line.block.whileStartLabel, 'compileEndwMissingWhile');
}

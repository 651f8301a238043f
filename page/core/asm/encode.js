// The code pass: one layout line to its bytes, given the finished label map. Built-in macro
// kinds go to their generators through the kind table; instructions are encoded here.
import { createBlockMemo } from './block-memo.js';
import { _exprEvaluateTree, _exprTree, isIdentifier, parseNumberByBase, resolveProgramConstValue } from './expression.js';
import { asmInput } from './input.js';
import { asmHasKindFlag, asmKindGenerator, asmKindOf, instructionSizeForMode } from './kinds.js';
import { _resolveAnonymousLabel } from './labels.js';
import { MACRO_EXPANSION_LIMIT, MACRO_SIZING_WORK_LIMIT, _hasMacroPlaceholder, macroInvokesItself } from './layout.js';
import { t, tf } from '../i18n/lookup.js';
import { isOpcodeMnemonic, opcodeMap } from '../model/catalogue.js';
import { buildOperandPreview } from '../model/operands.js';


export function _isInstructionBlock(block) {
  return isOpcodeMnemonic(block.mnemonic) && !!block.addressingMode && !asmHasKindFlag(block);
}

// An instruction's operand text is read once per change: the reading of a block is kept until its
// mnemonic, mode, operand text or base changes. It holds whether the operand passes its check and
// the parts of the text that do not depend on labels; the encoder resolves the rest per pass.
export var _operandReadings = createBlockMemo('asmOperandReading');

// Readings are shared by the blocks whose mnemonic, mode, operand text and base are the same (a
// reading depends on nothing else): a program met for the first time reads each operand it
// repeats once. Cleared when it grows past _OPERAND_TEXT_READINGS_LIMIT.
export var _operandTextReadings = new Map();
export var _OPERAND_TEXT_READINGS_LIMIT = 65536;

export function _operandReading(block) {
  var r = _operandReadings.get(block);
  if (r && r.mnemonic === block.mnemonic && r.mode === block.addressingMode &&
      r.rawOperand === block.rawOperand && r.base === block.base) return r;
  var key = block.mnemonic + '\u0000' + block.addressingMode + '\u0000' + block.base + '\u0000' + block.rawOperand;
  r = _operandTextReadings.get(key);
  if (!r || r.mnemonic !== block.mnemonic || r.mode !== block.addressingMode || r.rawOperand !== block.rawOperand || r.base !== block.base) {
    r = _readOperand(block);
    if (_operandTextReadings.size >= _OPERAND_TEXT_READINGS_LIMIT) _operandTextReadings.clear();
    _operandTextReadings.set(key, r);
  }
  _operandReadings.set(block, r);
  return r;
}

export var _OPERAND_LABEL_OFFSET_RE = /^([A-Za-z_][A-Za-z0-9_]*)\s*([+-])\s*(\$[0-9A-Fa-f]+|[0-9]+)$/;

export function _readOperand(block) {
  var base = block.base || 'hex';
  var raw = String(block.rawOperand === undefined || block.rawOperand === null ? '' : block.rawOperand).trim();
  var r = {
    mnemonic: block.mnemonic, mode: block.addressingMode, rawOperand: block.rawOperand, base: block.base,
    // The check's message depends on the language, so only whether it passes is kept.
    valid: buildOperandPreview(block.addressingMode, block.rawOperand, base).error === '',
    raw: raw,
    // The text the encoder reads: the trimmed operand, for immediate mode without its "#".
    text: block.addressingMode === 'immediate' && raw.charAt(0) === '#' ? raw.slice(1).trim() : raw,
    // A branch operand as a number (labels are tried first).
    branchNumber: parseNumberByBase(raw, base),
    // label+offset, label-offset.
    offsetLabel: null, offset: 0,
    // "<" or ">" with the text it selects from, or "" with the whole text.
    selector: '', value: '', valueNumber: null, valueIsName: false, valueTree: undefined,
  };
  var m = _OPERAND_LABEL_OFFSET_RE.exec(raw);
  if (m) {
    var off = m[3].charAt(0) === '$' ? parseInt(m[3].slice(1), 16) : parseInt(m[3], 10);
    r.offsetLabel = m[1];
    r.offset = m[2] === '+' ? off : -off;
    return r;
  }
  var s = raw.charAt(0) === '#' ? raw.slice(1).trim() : raw;
  var sel = s.charAt(0);
  if (sel === '<' || sel === '>') {
    var rest = s.slice(1).trim();
    r.selector = sel;
    r.value = rest;
    r.valueNumber = /^[0-9]+$/.test(rest) ? parseInt(rest, 10) : parseNumberByBase(rest, base);
    r.valueIsName = isIdentifier(rest);
  } else {
    r.value = s;
    r.valueNumber = parseNumberByBase(s, base);
  }
  return r;
}

/** The expression of a reading's value, by the grammar with label lookup rule B. */
export function _operandExpression(reading, labels) {
  if (reading.valueTree === undefined) reading.valueTree = _exprTree(reading.value);
  return _exprEvaluateTree(reading.valueTree, labels, null, 'B');
}

export function getLiveValidationError(block) {
  if (_isInstructionBlock(block)) {
    if ((block._fromMacroDef || block._macroSourceBlock) && _hasMacroPlaceholder(block)) {
      block.validationError = '';
      return '';
    }
    var error = _operandReading(block).valid ? '' :
      buildOperandPreview(block.addressingMode, block.rawOperand, block.base || 'hex').error;
    // Written only when it changes: a build of an unchanged program leaves its blocks untouched.
    if (block.validationError !== error) block.validationError = error;
    return error;
  }
  return block.validationError || '';
}

/** A label's value when it is a number, else null (one look-up: no prototype holds a number). */
export function _labelNumber(labels, name) {
  var value = labels ? labels[name] : undefined;
  return typeof value === 'number' ? value : null;
}

export function _encodeFail(key, values) { return { ok: false, error: values ? tf(key, values) : t(key) }; }

export function _operandUnresolved(block) { return _encodeFail('operandNotResolvable', { mnemonic: block.mnemonic }); }

export function resolveNumericOperand(block, labels) {
  var r = _operandReading(block);
  var exact = _labelNumber(labels, r.raw);
  if (exact !== null) return { ok: true, value: exact };
  if (r.offsetLabel !== null) {
    var base = _labelNumber(labels, r.offsetLabel);
    if (base === null) return _operandUnresolved(block);
    return { ok: true, value: ((base + r.offset) % 0x10000 + 0x10000) % 0x10000 };
  }
  if (r.selector) {
    var v = _labelNumber(labels, r.value);
    if (v === null) v = r.valueNumber;
    if (v === null && r.valueIsName) v = resolveProgramConstValue(r.value);
    if (v === null) v = _operandExpression(r, labels);
    if (typeof v !== 'number' || !isFinite(v)) return _operandUnresolved(block);
    v = Math.trunc(v);
    return { ok: true, value: r.selector === '<' ? (v & 0xFF) : ((v >> 8) & 0xFF), byteSelected: true };
  }
  var n = r.valueNumber;
  if (n === null) n = _labelNumber(labels, r.value);
  if (n === null) n = _operandExpression(r, labels);
  if (typeof n !== 'number' || !isFinite(n)) return _operandUnresolved(block);
  return { ok: true, value: Math.trunc(n) };
}

export function _branchDisplacement(target, address) { return target - (address + 2); }

export function resolveRelativeOperand(block, address, labels) {
  var reading = _operandReading(block);
  var raw = reading.raw;
  if (raw === '*') return { ok: true, value: 0xFE };
  var target = _labelNumber(labels, raw);
  if (target !== null) {
    var d = _branchDisplacement(target, address);
    if (d < -128 || d > 127) return _encodeFail('branchLabelTooFar', { label: raw, mnemonic: block.mnemonic, n: d });
    return { ok: true, value: d & 0xFF };
  }
  var n = reading.branchNumber;
  if (n === null) return _encodeFail('branchOperandInvalid', { mnemonic: block.mnemonic });
  if (n >= -128 && n <= 127) return { ok: true, value: n & 0xFF };
  var dist = _branchDisplacement(n, address);
  if (dist < -128 || dist > 127) return _encodeFail('branchTargetOutOfRange', { mnemonic: block.mnemonic, n: dist });
  return { ok: true, value: dist & 0xFF };
}

export function _encodeAnonymous(ref, line, labels) {
  var target = _resolveAnonymousLabel(ref, line.address, labels && labels._anonAddrs);
  if (target === null) return _encodeFail('anonymousLabelNotFound', { label: ref });
  return { ok: true, value: target };
}

export function _encodeInstruction(line, labels) {
  var b = line.block;
  var mode = b.addressingMode || 'implied';
  var row = opcodeMap[b.mnemonic];
  var opcode = row ? row[mode] : undefined;
  if (typeof opcode !== 'number') return _encodeFail('compileUnsupportedMode', { mnemonic: b.mnemonic || '?', mode: mode });
  if (mode === 'implied') return { ok: true, bytes: [opcode] };
  var raw = _operandReading(b).text;
  var r;
  if (mode === 'relative') {
    if (raw === '-' || raw === '+') {
      r = _encodeAnonymous(raw, line, labels);
      if (!r.ok) return r;
      var d = _branchDisplacement(r.value, line.address);
      if (d < -128 || d > 127) return _encodeFail('branchTargetOutOfRange', { mnemonic: b.mnemonic, n: d });
      return { ok: true, bytes: [opcode, d & 0xFF] };
    }
    r = resolveRelativeOperand(b, line.address, labels);
    return r.ok ? { ok: true, bytes: [opcode, r.value] } : r;
  }
  if (raw === '*') r = { ok: true, value: line.address };
  else if (raw === '-' || raw === '+') r = _encodeAnonymous(raw, line, labels);
  else r = resolveNumericOperand(b, labels);
  if (!r.ok) return r;
  var v = r.value;
  if (instructionSizeForMode(mode) === 2) {
    if (v < 0 || v > 0xFF) return _encodeFail('compileOperandOutOfRange', { mnemonic: b.mnemonic, value: _encodeShowValue(v), max: '$FF' });
    return { ok: true, bytes: [opcode, v] };
  }
  if (v < 0 || v > 0xFFFF) return _encodeFail('compileOperandOutOfRange', { mnemonic: b.mnemonic, value: _encodeShowValue(v), max: '$FFFF' });
  return { ok: true, bytes: [opcode, v & 0xFF, (v >> 8) & 0xFF] };
}

export function _encodeShowValue(v) { return v < 0 ? String(v) : '$' + v.toString(16).toUpperCase(); }

export function _isOlderFormInvocation(block) {
  var table = asmInput().macros || {};
  return !!block.mnemonic && Object.prototype.hasOwnProperty.call(table, block.mnemonic) &&
    !isOpcodeMnemonic(block.mnemonic) && !asmHasKindFlag(block);
}

export function compileLineBytes(line, labels) {
  var b = line.block;
  if (line.conditionallySkipped) return { ok: true, bytes: [] };
  if (b._isMacroInvokeHeader || b._macroSourceBlock) return { ok: true, bytes: [] };
  if (line.macroSizingStopped) return _encodeFail('compileMacroSizingLimit', { name: _invocationName(b), n: MACRO_SIZING_WORK_LIMIT });
  if (b._macroExpansionTooLarge) return _encodeFail('compileMacroExpansionLimit', { name: _invocationName(b), n: MACRO_EXPANSION_LIMIT });
  if (b.isMacroInvoke) return _encodeUnexpandedInvocation(b);
  if (b._fromMacroDef && _hasMacroPlaceholder(b)) return { ok: true, bytes: [] };
  if (b.isLabel || b.isComment || b.isAnonymousLabel || b.isBlankLine) return { ok: true, bytes: [] };
  var error = getLiveValidationError(b);
  if (error) {
    if (_hasMacroPlaceholder(b)) return _encodeFail('compileUnresolvedMacroParam', { mnemonic: b.mnemonic || '?', operand: b.rawOperand });
    return _encodeFail('compileInvalidOperand', { mnemonic: b.mnemonic || '?' });
  }
  var row = (b.isOrgMacro || b.isIncludeMacro) ? null : asmKindOf(b);
  if (row) {
    if (!row.generator) return { ok: true, bytes: [] };
    // No line of a C64 program can take more than the whole address space.
    if (line.size > 0x10000) return _encodeFail('compileLineTooLarge', { n: line.size });
    var gen = asmKindGenerator(row);
    if (!gen) return _encodeFail('compileUnsupportedMode', { mnemonic: b.mnemonic || '?', mode: b.addressingMode || 'implied' });
    return gen(line, labels);
  }
  if (_isOlderFormInvocation(b)) return macroInvokesItself(b.mnemonic) === null ? { ok: true, bytes: [] } : _encodeUnexpandedInvocation(b);
  return _encodeInstruction(line, labels);
}

/** The macro name an invocation line gives: the INVOKE's name, or the older form's mnemonic. */
export function _invocationName(block) {
  return block.isMacroInvoke ? String(block.invokeMacroName || '') : String(block.mnemonic || '');
}

/** The error of an invocation the layout did not expand: a macro that invokes itself, else an unknown macro. */
export function _encodeUnexpandedInvocation(block) {
  var name = _invocationName(block);
  var recursive = name ? macroInvokesItself(name) : null;
  if (recursive !== null) return _encodeFail('compileRecursiveMacro', { name: recursive });
  return _encodeFail('compileUnknownMacro', { name: block.invokeMacroName || '?' });
}

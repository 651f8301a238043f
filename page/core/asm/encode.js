// The code pass: one layout line to its bytes, given the finished label map. Built-in macro
// kinds go to their generators through the kind table; instructions are encoded here.
import { _exprEvaluateTree, _exprTree, isIdentifier, parseNumberByBase, resolveProgramConstValue } from './expression.js';
import { asmInput } from './input.js';
import { asmHasKindFlag, asmKindGenerator, asmKindRowAnswers, asmKindRowOf, asmLineKind, instructionSizeForMode } from './kinds.js';
import { _resolveAnonymousLabel, labelValue } from './labels.js';
import { MACRO_EXPANSION_LIMIT, MACRO_SIZING_WORK_LIMIT, _hasMacroPlaceholder, macroInvokesItself } from './layout.js';
import { t, tf } from '../i18n/lookup.js';
import { isOpcodeMnemonic, opcodeMap } from '../model/catalogue.js';
import { buildOperandPreview } from '../model/operands.js';


export function _isInstructionBlock(block) {
  return isOpcodeMnemonic(block.mnemonic) && !!block.addressingMode && !asmHasKindFlag(block);
}

/** _isInstructionBlock of a block whose kind row (or null) is known. */
export function _isInstructionOfKind(block, row) {
  return row === null && block.isMacroInvoke !== true && isOpcodeMnemonic(block.mnemonic) && !!block.addressingMode;
}

// An instruction's operand text is read once: the reading holds whether the operand passes its
// check and the parts of the text that do not depend on labels; the encoder resolves the rest per
// pass. A reading depends on the mode, operand text and base alone (not on the mnemonic), so the
// blocks with the same ones share it: they are found by the operand text, then among the few
// readings of that text by the rest (a chain through `next`; the empty text of every implied
// instruction has one reading), without a key made for the look-up or anything kept on
// the block, and a program met for the first time reads each operand it repeats once. Cleared
// when they grow past _OPERAND_TEXT_READINGS_LIMIT. An operand that is a name alone (most are: a
// label or a constant) is not kept: its reading is the name itself, made at once for less than
// its look-up costs, and a long program has thousands of them, most used once.
export var _operandTextReadings = new Map();
export var _OPERAND_TEXT_READINGS_LIMIT = 65536;
var _operandReadingCount = 0;

export function _operandReading(block) {
  var raw = block.rawOperand;
  if (typeof raw === 'string' && _operandIsName(raw)) return _nameReading(block, raw);
  var first = _operandTextReadings.get(raw);
  for (var r = first; r !== undefined; r = r.next) {
    if (r.mode === block.addressingMode && r.base === block.base) return r;
  }
  r = _readOperand(block);
  if (_operandReadingCount >= _OPERAND_TEXT_READINGS_LIMIT) {
    _operandTextReadings.clear();
    _operandReadingCount = 0;
    first = undefined;
  }
  r.next = first;
  _operandTextReadings.set(raw, r);
  _operandReadingCount++;
  return r;
}

export var _OPERAND_LABEL_OFFSET_RE = /^([A-Za-z_][A-Za-z0-9_]*)\s*([+-])\s*(\$[0-9A-Fa-f]+|[0-9]+)$/;

// A name that no base reads as a number (it holds a character other than a hex digit): most
// operands are such names, labels or constants, and their reading needs none of the readers.
export var _OPERAND_PLAIN_NAME_RE = /^[A-Za-z_][A-Za-z0-9_]*$/;
export var _OPERAND_HEX_DIGITS_RE = /^[0-9A-Fa-f]+$/;

/** True when a text is a name that no base reads as a number. */
export function _operandIsName(text) { return _OPERAND_PLAIN_NAME_RE.test(text) && !_OPERAND_HEX_DIGITS_RE.test(text); }

export function _readOperand(block) {
  var raw = String(block.rawOperand === undefined || block.rawOperand === null ? '' : block.rawOperand).trim();
  return _operandIsName(raw) ? _nameReading(block, raw) : _readOperandText(block, raw);
}

/** The reading of an operand whose text, trimmed, is `raw`, a name (_operandIsName). */
export function _nameReading(block, raw) {
  // what _readOperandText answers for such a name: it passes the check in every mode and is its own value
  return {
    mode: block.addressingMode, rawOperand: block.rawOperand, base: block.base,
    valid: true, raw: raw, text: raw, here: false, anonymous: false, branchNumber: null, offsetLabel: null, offset: 0,
    selector: '', value: raw, valueNumber: null, valueIsName: false, valueTree: undefined, next: undefined,
  };
}

/** The reading of an operand whose text, trimmed, is `raw`, by every rule. */
export function _readOperandText(block, raw) {
  var base = block.base || 'hex';
  var r = {
    mode: block.addressingMode, rawOperand: block.rawOperand, base: block.base,
    // The check's message depends on the language, so only whether it passes is kept.
    valid: buildOperandPreview(block.addressingMode, block.rawOperand, base).error === '',
    raw: raw,
    // The text the encoder reads: the trimmed operand, for immediate mode without its "#"; whether
    // it is "*" (the line's address) or "-" or "+" (the anonymous label before or after).
    text: block.addressingMode === 'immediate' && raw.charAt(0) === '#' ? raw.slice(1).trim() : raw,
    here: false, anonymous: false,
    // A branch operand as a number (labels are tried first).
    branchNumber: parseNumberByBase(raw, base),
    // label+offset, label-offset.
    offsetLabel: null, offset: 0,
    // "<" or ">" with the text it selects from, or "" with the whole text.
    selector: '', value: '', valueNumber: null, valueIsName: false, valueTree: undefined,
    // the next reading of the same operand text
    next: undefined,
  };
  // (compared only when one character long: the engine keeps those texts once, and the code made
  // for them stands)
  var one = r.text.length === 1;
  r.here = one && r.text === '*';
  r.anonymous = one && (r.text === '-' || r.text === '+');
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
  return _liveValidationError(block, _isInstructionBlock(block));
}

/**
 * getLiveValidationError of a block known to be an instruction or not; `reading` (optional) is its
 * operand reading, `labels` (optional) the label map; plain true says the block carries none of
 * the layout's marks (asmKindPlain).
 */
export function _liveValidationError(block, instruction, reading, labels, plain) {
  if (instruction) {
    if (plain !== true && (block._fromMacroDef || block._macroSourceBlock) && _hasMacroPlaceholder(block)) {
      block.validationError = '';
      return '';
    }
    var r = reading || _operandReading(block);
    var error = r.valid || _operandIsDefinedName(r, labels) ? '' :
      buildOperandPreview(block.addressingMode, block.rawOperand, block.base || 'hex').error;
    // Written only when it changes: a build of an unchanged program leaves its blocks untouched.
    if (block.validationError !== error) block.validationError = error;
    return error;
  }
  return block.validationError || '';
}

/**
 * True when a reading's operand is a name the program defines (a label or constant of the label
 * map; without one, a constant of the program), although it reads as a number that does not fit
 * ("#fade"): the name is meant.
 */
export function _operandIsDefinedName(reading, labels) {
  if (reading.selector || !isIdentifier(reading.value)) return false;
  return labels ? _labelNumber(labels, reading.value) !== null : resolveProgramConstValue(reading.value) !== null;
}

/** A label's value when it is a number, else null (one look-up: no prototype holds a number). */
export function _labelNumber(labels, name) {
  var value = labels ? (labels instanceof Map ? labels.get(name) : labels[name]) : undefined;
  return typeof value === 'number' ? value : null;
}

export function _encodeFail(key, values) { return { ok: false, error: values ? tf(key, values) : t(key) }; }

export function _operandUnresolved(block) { return _encodeFail('operandNotResolvable', { mnemonic: block.mnemonic }); }

// The operand resolvers answer a number, or the failed result when the operand cannot be
// resolved: the code pass of a long program makes no result record for each of its operands.

export function resolveNumericOperand(block, labels) { return _valueResult(_numericOperandValue(block, labels)); }

export function _valueResult(v) { return typeof v === 'number' ? { ok: true, value: v } : v; }

/** The value of an instruction's operand (not relative), or the failed result. */
export function _numericOperandValue(block, labels, reading) {
  var r = reading || _operandReading(block);
  var exact = _labelNumber(labels, r.raw);
  if (exact !== null) return exact;
  if (r.offsetLabel !== null) {
    var base = _labelNumber(labels, r.offsetLabel);
    if (base === null) return _operandUnresolved(block);
    return ((base + r.offset) % 0x10000 + 0x10000) % 0x10000;
  }
  if (r.selector) {
    var v = _labelNumber(labels, r.value);
    if (v === null) v = r.valueNumber;
    if (v === null && r.valueIsName) v = resolveProgramConstValue(r.value);
    if (v === null) v = _operandExpression(r, labels);
    if (typeof v !== 'number' || !isFinite(v)) return _operandUnresolved(block);
    v = Math.trunc(v);
    return r.selector === '<' ? (v & 0xFF) : ((v >> 8) & 0xFF);
  }
  // a name the program defines is the name, also when it reads as hexadecimal digits ("#add";
  // the whole operand was looked up above)
  var n = r.value === r.raw ? null : _labelNumber(labels, r.value);
  if (n === null) n = r.valueNumber;
  if (n === null) n = _operandExpression(r, labels);
  if (typeof n !== 'number' || !isFinite(n)) return _operandUnresolved(block);
  return Math.trunc(n);
}

export function _branchDisplacement(target, address) { return target - (address + 2); }

export function resolveRelativeOperand(block, address, labels) { return _valueResult(_relativeOperandValue(block, address, labels)); }

/** The displacement byte of a branch's operand, or the failed result. */
export function _relativeOperandValue(block, address, labels, known) {
  var reading = known || _operandReading(block);
  var raw = reading.raw;
  // "*" itself (its reading's flag, not the text compared here: see _encodeInstructionInto)
  if (reading.here && raw.length === 1) return 0xFE;
  var target = _labelNumber(labels, raw);
  if (target !== null) {
    var d = _branchDisplacement(target, address);
    if (d < -128 || d > 127) return _encodeFail('branchLabelTooFar', { label: raw, mnemonic: block.mnemonic, n: d });
    return d & 0xFF;
  }
  var n = reading.branchNumber;
  if (n === null) return _encodeFail('branchOperandInvalid', { mnemonic: block.mnemonic });
  if (n >= -128 && n <= 127) return n & 0xFF;
  var dist = _branchDisplacement(n, address);
  if (dist < -128 || dist > 127) return _encodeFail('branchTargetOutOfRange', { mnemonic: block.mnemonic, n: dist });
  return dist & 0xFF;
}

export function _encodeAnonymous(ref, line, labels) { return _valueResult(_anonymousValue(ref, line, labels)); }

export function _anonymousValue(ref, line, labels) {
  var target = _resolveAnonymousLabel(ref, line.address, labels ? labelValue(labels, '_anonAddrs') : undefined);
  if (target === null) return _encodeFail('anonymousLabelNotFound', { label: ref });
  return target;
}

export function _encodeInstruction(line, labels, reading) {
  var out = [0, 0, 0];
  var n = _encodeInstructionInto(line, labels, out, reading);
  if (typeof n !== 'number') return n;
  out.length = n;
  return { ok: true, bytes: out };
}

/**
 * Writes an instruction line's bytes to out[0..] and answers how many; the failed result when it
 * has none. `reading` (optional) is the block's operand reading when the caller has it at hand.
 */
export function _encodeInstructionInto(line, labels, out, reading) {
  var b = line.block;
  var mode = b.addressingMode || 'implied';
  var row = opcodeMap[b.mnemonic];
  var opcode = row ? row[mode] : undefined;
  if (typeof opcode !== 'number') return _encodeFail('compileUnsupportedMode', { mnemonic: b.mnemonic || '?', mode: mode });
  out[0] = opcode;
  if (mode === 'implied') return 1;
  if (!reading) reading = _operandReading(b);
  var raw = reading.text;
  var v;
  if (mode === 'relative') {
    if (reading.anonymous) {
      v = _anonymousValue(raw, line, labels);
      if (typeof v !== 'number') return v;
      var d = _branchDisplacement(v, line.address);
      if (d < -128 || d > 127) return _encodeFail('branchTargetOutOfRange', { mnemonic: b.mnemonic, n: d });
      out[1] = d & 0xFF;
      return 2;
    }
    v = _relativeOperandValue(b, line.address, labels, reading);
    if (typeof v !== 'number') return v;
    out[1] = v;
    return 2;
  }
  // the flags of the reading, not the text compared here: such a comparison is made for the texts
  // seen so far (short ones the engine keeps once), and a longer text would throw the code away
  if (reading.here) v = line.address;
  else if (reading.anonymous) v = _anonymousValue(raw, line, labels);
  else v = _numericOperandValue(b, labels, reading);
  if (typeof v !== 'number') return v;
  if (instructionSizeForMode(mode) === 2) {
    if (v < 0 || v > 0xFF) return _encodeFail('compileOperandOutOfRange', { mnemonic: b.mnemonic, value: _encodeShowValue(v), max: '$FF' });
    out[1] = v;
    return 2;
  }
  if (v < 0 || v > 0xFFFF) return _encodeFail('compileOperandOutOfRange', { mnemonic: b.mnemonic, value: _encodeShowValue(v), max: '$FFFF' });
  out[1] = v & 0xFF;
  out[2] = (v >> 8) & 0xFF;
  return 3;
}

export function _encodeShowValue(v) { return v < 0 ? String(v) : '$' + v.toString(16).toUpperCase(); }

export function _isOlderFormInvocation(block) { return _isOlderFormOfKind(block, asmHasKindFlag(block)); }

/** _isOlderFormInvocation of a block whose carrying a kind flag (INVOKE included) is known. */
export function _isOlderFormOfKind(block, flagged) {
  var table = asmInput().macros || {};
  return !!block.mnemonic && Object.prototype.hasOwnProperty.call(table, block.mnemonic) &&
    !isOpcodeMnemonic(block.mnemonic) && !flagged;
}

/** True when a block makes no bytes by its kind (label, comment, anonymous label, blank line). */
export function _isSymbolOnlyBlock(b) { return !!(b.isLabel || b.isComment || b.isAnonymousLabel || b.isBlankLine); }

// _isSymbolOnlyBlock by kind row index, for the lines whose block is plain (asmKindPlain).
var _ORG_ROW = asmKindRowOf('isOrgMacro');
var _INCLUDE_ROW = asmKindRowOf('isIncludeMacro');
var _SYMBOL_ONLY_ROWS = asmKindRowAnswers(_isSymbolOnlyBlock);

export function compileLineBytes(line, labels) { return _compileLine(line, labels, null); }

/**
 * compileLineBytes, but with `out` (an array of at least 3) an instruction line's bytes are written
 * there and their count answered instead of a result of their own.
 */
export function _compileLine(line, labels, out) {
  var b = line.block;
  if (line.conditionallySkipped) return { ok: true, bytes: [] };
  // a plain block (asmKindPlain) carries none of the layout's marks and no flag but its row's
  var plain = line.plain === true;
  if (!plain && (b._isMacroInvokeHeader || b._macroSourceBlock)) return { ok: true, bytes: [] };
  if (line.macroSizingStopped) return _encodeFail('compileMacroSizingLimit', { name: _invocationName(b), n: MACRO_SIZING_WORK_LIMIT });
  if (!plain) {
    if (b._macroExpansionTooLarge) return _encodeFail('compileMacroExpansionLimit', { name: _invocationName(b), n: MACRO_EXPANSION_LIMIT });
    if (b.isMacroInvoke) return _encodeUnexpandedInvocation(b);
    if (b._fromMacroDef && _hasMacroPlaceholder(b)) return { ok: true, bytes: [] };
  }
  var row = asmLineKind(line);
  if (plain ? row !== null && _SYMBOL_ONLY_ROWS[row.index] : _isSymbolOnlyBlock(b)) return { ok: true, bytes: [] };
  var instruction = plain ? row === null && isOpcodeMnemonic(b.mnemonic) && !!b.addressingMode : _isInstructionOfKind(b, row);
  // an instruction's operand is looked up once for its check and its bytes
  var reading = instruction ? _operandReading(b) : null;
  var error = _liveValidationError(b, instruction, reading, labels, plain);
  if (error) {
    if (_hasMacroPlaceholder(b)) return _encodeFail('compileUnresolvedMacroParam', { mnemonic: b.mnemonic || '?', operand: b.rawOperand });
    return _encodeFail('compileInvalidOperand', { mnemonic: b.mnemonic || '?' });
  }
  if (row !== null && (plain ? row !== _ORG_ROW && row !== _INCLUDE_ROW : !b.isOrgMacro && !b.isIncludeMacro)) {
    if (!row.generator) return { ok: true, bytes: [] };
    // No line of a C64 program can take more than the whole address space.
    if (line.size > 0x10000) return _encodeFail('compileLineTooLarge', { n: line.size });
    var gen = asmKindGenerator(row);
    if (!gen) return _encodeFail('compileUnsupportedMode', { mnemonic: b.mnemonic || '?', mode: b.addressingMode || 'implied' });
    return gen(line, labels);
  }
  // an instruction's mnemonic is an opcode's, never a macro's
  if (!instruction && _isOlderFormOfKind(b, row !== null || (!plain && b.isMacroInvoke === true))) return macroInvokesItself(b.mnemonic) === null ? { ok: true, bytes: [] } : _encodeUnexpandedInvocation(b);
  return out ? _encodeInstructionInto(line, labels, out, reading) : _encodeInstruction(line, labels, reading);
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

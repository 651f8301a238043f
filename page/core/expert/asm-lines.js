// The assembly line reader for text written for other assemblers (instructions, labels in several
// spellings, anonymous labels, .byte/.word/.fill/.align and their "!" spellings, binary includes,
// equates), and the block constructors the expert text reader shares.

import { t, tf } from '../i18n/lookup.js';
import { opcodeMap } from '../model/catalogue.js';
import { _makeBlockRecord, _importInstructionReading, _importMnemonicCategory, _importMnemonicDescription } from '../model/blocks.js';
import { INCBIN_HERE, _splitOutsideParens, buildOperandPreview } from '../model/operands.js';
import { parseNumberByBase, _exprTree } from '../asm/expression.js';
import { _splitAsmLineComment } from './line-text.js';
import { _formPicker } from './form-heads.js';

var IMPORT_BRANCH_MNEMONICS = ['BEQ', 'BNE', 'BCC', 'BCS', 'BMI', 'BPL', 'BVC', 'BVS', 'BRA'];

function _importText(value) { return value === undefined || value === null ? '' : String(value); }

function _importBlock(mnemonic, category, flag, fields) {
  var b = _makeBlockRecord(mnemonic, category, '');
  b[flag] = true;
  return Object.assign(b, fields || {});
}

// ---- constructors --------------------------------------------------------------------------

// The makers of the kinds most lines are (comments, labels, data, constants) set their fields one
// by one, in the order _importBlock would: a text of many lines makes one of them per line.

function _importMakeComment(text) { return _importCommentFields(_makeBlockRecord('COMMENT', 'Szerkezet', ''), _importText(text)); }

function _importMakeLabel(name) { return _importLabelFields(_makeBlockRecord('LABEL', 'Szerkezet', ''), _importText(name)); }

// The fields of the kinds most lines are, set on a record made for the kind (a reader that makes
// its records in one place, whatever their kind, sets them so too).

function _importCommentFields(b, text) {
  b.isComment = true;
  b.operand = text;
  b.rawOperand = text;
  b.commentText = text;
  b.base = 'comment';
  return b;
}

function _importLabelFields(b, name) {
  b.isLabel = true;
  b.operand = name;
  b.rawOperand = name;
  b.labelName = name;
  return b;
}

function _importMakeAnonymousLabel(sign) {
  var b = _importBlock('LABEL', 'Makrok', 'isAnonymousLabel', { operand: sign, rawOperand: sign, labelName: sign });
  b.description = t('anonymousLocalLabel');
  return b;
}

/** Scalar rule: {base, value} of one number text ("%", "$", "0x", decimal, else the text). */
function _importParseScalar(raw) {
  var s = _importText(raw).trim();
  // "$" and digits, as most values are written (as the pattern below reads them)
  if (s.charCodeAt(0) === 36) {
    var digits = s.slice(1);
    if (_importIsHexDigits(digits, false)) return { base: 'hex', value: digits.toUpperCase() };
  }
  var m;
  if ((m = /^%([01]+)$/.exec(s))) return { base: 'bin', value: m[1] };
  if ((m = /^(?:\$|0[xX])([0-9A-Fa-f]+)$/.exec(s))) return { base: 'hex', value: m[1].toUpperCase() };
  if (/^[0-9]+$/.test(s)) return { base: 'dec', value: s };
  return { base: 'hex', value: s.toUpperCase() };
}

/** List-base rule: {base, normalized} of a comma list of numbers. One pass over the pieces: a list may be a megabyte long. */
function _importDetectListBase(rawList) {
  var text = _importText(rawList);
  if (text.indexOf(',') < 0) return _importOneItemBase(text.trim());
  var split = text.split(',');
  var pieces = [];
  var allBin = true;
  var allDec = true;
  for (var i = 0; i < split.length; i++) {
    var p = split[i].trim();
    if (p === '') continue;
    pieces.push(p);
    var c = p.charAt(0);
    if ((c === '<' || c === '>') && /^[<>][A-Za-z_.][A-Za-z0-9_.]*$/.test(p)) return { base: 'dec', normalized: _importJoinPieces(split) };
    if (allBin && (c !== '%' || !/^%[01]+$/.test(p))) allBin = false;
    if (allDec && !/^[0-9]+$/.test(p)) allDec = false;
  }
  if (!pieces.length) return { base: 'hex', normalized: text.trim() };
  if (allDec) return { base: 'dec', normalized: pieces.join(',') };
  if (allBin) return { base: 'bin', normalized: _importJoinEach(pieces, _importStripPrefix, ',') };
  return { base: 'hex', normalized: _importJoinEach(pieces, _importHexListItem, ',') };
}

/** List-base rule of a list of one item (trimmed), as _importDetectListBase reads it without cutting it at commas. */
function _importOneItemBase(p) {
  if (p === '') return { base: 'hex', normalized: p };
  var c = p.charAt(0);
  if ((c === '<' || c === '>') && /^[<>][A-Za-z_.][A-Za-z0-9_.]*$/.test(p)) return { base: 'dec', normalized: p };
  if (/^[0-9]+$/.test(p)) return { base: 'dec', normalized: p };
  if (c === '%' && /^%[01]+$/.test(p)) return { base: 'bin', normalized: _importStripPrefix(p) };
  return { base: 'hex', normalized: _importHexListItem(p) };
}

/**
 * The texts fn makes of each of a list's texts, joined by separator. A list made by push: map's
 * result may be a list with holes in some runs and not in others, and the reading of every data
 * line would be compiled anew for each.
 */
function _importJoinEach(texts, fn, separator) {
  var out = [];
  for (var i = 0; i < texts.length; i++) out.push(fn(texts[i]));
  return out.join(separator);
}

/**
 * One item of a mixed list in a block of base "hex", with its value kept: a "$" or "0x" number
 * as its digits, a decimal number converted to hexadecimal digits, a "%" number with its "%" (so
 * it is still read as binary), other bare hexadecimal digits as they are; any other item (an
 * expression, a name, also one of hexadecimal letters: "fade") as written.
 */
function _importHexListItem(p) {
  if (p.charAt(0) === '%' && /^%[01]+$/.test(p)) return p;
  if (/^[0-9]+$/.test(p)) return parseInt(p, 10).toString(16).toUpperCase();
  if (/^[A-Za-z_]/.test(p)) return p;
  var digits = _importHexDigitsOf(p);
  return digits === null ? p : digits.toUpperCase();
}

/** A list item without one leading "$" or "%", then without one leading "0x". */
function _importStripPrefix(p) {
  var q = p.charAt(0) === '$' || p.charAt(0) === '%' ? p.slice(1) : p;
  return q.charAt(0) === '0' && (q.charAt(1) === 'x' || q.charAt(1) === 'X') ? q.slice(2) : q;
}

/** The hexadecimal digits of an item that is "$", "0x" or nothing before one or more of them, else null. */
function _importHexDigitsOf(p) {
  var digits = p.charAt(0) === '$' ? p.slice(1) : p.charAt(0) === '0' && (p.charAt(1) === 'x' || p.charAt(1) === 'X') ? p.slice(2) : p;
  return _importIsHexDigits(digits, false) ? digits : null;
}

/** True when a text is one or more hexadecimal digits (upper case only when `upper`). */
function _importIsHexDigits(text, upper) {
  if (text === '') return false;
  for (var i = 0; i < text.length; i++) {
    var c = text.charCodeAt(i);
    if (!((c >= 48 && c <= 57) || (c >= 65 && c <= 70) || (!upper && c >= 97 && c <= 102))) return false;
  }
  return true;
}

/** The non-empty trimmed pieces of a split list, joined with ",". */
function _importJoinPieces(split) {
  var out = [];
  for (var i = 0; i < split.length; i++) {
    var p = split[i].trim();
    if (p !== '') out.push(p);
  }
  return out.join(',');
}

/** A piece of a hexadecimal list as an operand shows it: "$" before its digits. */
function _importHexOperandItem(p) { return _importIsHexDigits(p, true) ? '$' + p : p; }

function _importMakeByte(rawByteStr) {
  var r = _importDetectListBase(_importText(rawByteStr).trim());
  var operand = r.base !== 'hex' ? r.normalized
    : r.normalized.indexOf(',') < 0 ? _importHexOperandItem(r.normalized)
      : _importJoinEach(r.normalized.split(','), _importHexOperandItem, ', ');
  return _importByteFields(_makeBlockRecord('BYTE', 'Makrok', ''), operand, r.normalized, r.base);
}

/** The BYTE fields of a list of one name, as _importMakeByte reads it (hexadecimal capitals alone take a "$"). */
function _importNameByteFields(b, name) { return _importByteFields(b, _importHexOperandItem(name), name, 'hex'); }

function _importByteFields(b, operand, list, base) {
  b.isByteMacro = true;
  b.operand = operand;
  b.rawOperand = list;
  b.base = base;
  return b;
}

function _importMakeWord(rawList) {
  var r = _importDetectListBase(rawList);
  var list = r.normalized;
  var base = r.base;
  if (base === 'bin') {
    list = list.split(',').map(function (p) { return parseInt(p, 2).toString(16).toUpperCase(); }).join(',');
    base = 'hex';
  }
  return _importBlock('WORD', 'Makrok', 'isWordMacro', { operand: list, rawOperand: list, base: base });
}

function _importMakeFill(rawList) {
  var list = _importText(rawList).trim();
  var count = list === '' ? '' : _splitOutsideParens(list)[0].trim();
  // the count's base: "$" (or anything but a number) hexadecimal, "%" binary, else decimal
  var base = count === '' ? 'dec' : _importParseScalar(count).base;
  return _importBlock('FILL', 'Makrok', 'isFillMacro', { operand: list, rawOperand: list, base: base });
}

function _importMakeAlign(rawValue) {
  var r = _importParseScalar(rawValue);
  var value = r.value;
  var base = r.base;
  if (base === 'bin') { value = parseInt(value, 2).toString(16).toUpperCase(); base = 'hex'; }
  return _importBlock('ALIGN', 'Makrok', 'isAlignMacro', { operand: value, rawOperand: value, base: base });
}

/** An INCBIN block; without an address its bytes go where its line stands. */
function _importMakeIncBin(fileName, addressHex) {
  var name = _importText(fileName);
  var addr = _importText(addressHex);
  return _importBlock('INCBIN', 'Makrok', 'isIncBinMacro', {
    incBinFileName: name, incBinFile: name, incBinBytes: [], incBinAddress: addr ? '$' + addr : INCBIN_HERE,
    validationError: name.trim() === '' ? t('incbinMacroNeedsFile') : '',
  });
}

function _importMakeConst(name, rawValue) {
  var r = _importParseScalar(rawValue);
  return _importConstBlock(r.value, r.base, _importText(name), _importScalarNumber(r.value, r.base));
}

/** The number of a scalar's value in its base, as parseNumberByBase reads it (digits alone are read here at once). */
function _importScalarNumber(value, base) {
  var n = base === 'hex' && _importIsHexDigits(value, false) ? parseInt(value, 16)
    : base === 'dec' && _importIsDecimalDigits(value) ? parseInt(value, 10) : undefined;
  if (n === undefined) return parseNumberByBase(value, base);
  return isFinite(n) ? n : null;
}

/** True when a text is one or more decimal digits. */
function _importIsDecimalDigits(text) {
  if (text === '') return false;
  for (var i = 0; i < text.length; i++) {
    var c = text.charCodeAt(i);
    if (c < 48 || c > 57) return false;
  }
  return true;
}

/**
 * A CONST whose value is an expression ("BASE + $10", "* + 2", a name): its text is kept as
 * written (names keep their case) and worked out when the program is laid out; the base "dec"
 * writes it back without a "$" in front.
 */
function _importMakeExpressionConst(name, text) {
  var s = _importText(text).trim();
  return _importConstBlock(s, 'dec', _importText(name), null);
}

function _importConstBlock(operand, base, name, value) {
  return _importConstFields(_makeBlockRecord('CONST', 'Makrok', ''), operand, base, name, value);
}

function _importConstFields(b, operand, base, name, value) {
  b.isConstMacro = true;
  b.operand = operand;
  b.rawOperand = operand;
  b.base = base;
  b.constName = name;
  b.constValue = value;
  return b;
}

/** A comment block holding a line the reader could not read, with the error that says so. */
function _importMakeUnread(text, key, values) {
  var b = _importMakeComment(text);
  b.validationError = tf(key, values || { text: _importText(text) });
  return b;
}

// Numbers and names joined by + - * /, which the expression grammar always reads, unless a word
// is the name of one of its functions (those need their parentheses): told without building the
// tree, as most equates of a program are written so.
var IMPORT_PLAIN_EXPRESSION_RE = new RegExp('^' + _importPlainTerm() + '(?:[ \\t]*[-+*/][ \\t]*' + _importPlainTerm() + ')*$');
var IMPORT_FUNCTION_WORD_RE = /(?:^|[^A-Za-z0-9_])(?:round|sin|cos|max|min|abs|lo|hi)(?![A-Za-z0-9_])/i;

function _importPlainTerm() { return '(?:\\$[0-9A-Fa-f]+|[0-9]+|[A-Za-z_][A-Za-z0-9_]*)'; }

/** True for a value the expression grammar reads ("*" alone or with a number added or taken away too). */
function _importIsExpression(text) {
  var s = _importText(text).trim();
  if (IMPORT_PLAIN_EXPRESSION_RE.test(s) && !IMPORT_FUNCTION_WORD_RE.test(s)) return true;
  return /^\*(?:\s*[+-]\s*[0-9]+)?$/.test(s) || _exprTree(s) !== null;
}

function _importMakeVar(name, size) {
  var s = _importText(size).trim();
  return _importBlock('VAR', 'Makrok', 'isVarMacro', { varName: _importText(name), varSize: s || '1' });
}

function _importMakeRegion(name) {
  var s = _importText(name);
  return _importBlock('REGION', 'Makrok', 'isRegionMacro', {
    operand: s, rawOperand: s, regionName: s, collapsed: false, regionCollapsed: false,
  });
}

function _importMakeEndRegion() { return _importBlock('ENDREGION', 'Makrok', 'isEndRegionMacro'); }

function _importMakeDefine(symbol) {
  var s = _importText(symbol);
  return _importBlock('DEFINE', 'Makrok', 'isDefineMacro', { operand: s, rawOperand: s, defineSymbol: s });
}

function _importMakeIf(condition) {
  var s = _importText(condition);
  return _importBlock('IF', 'Makrok', 'isIfMacro', { operand: s, rawOperand: s, ifCondition: s });
}

function _importMakeElse() { return _importBlock('ELSE', 'Makrok', 'isElseMacro'); }
function _importMakeEndIf() { return _importBlock('ENDIF', 'Makrok', 'isEndIfMacro'); }
function _importMakeEndMacro() { return _importBlock('END', 'Makrok', 'isEndMacro'); }

/**
 * A macro definition; `inline` (a definition written with a parameter list, even an empty one, or
 * a brace, as other assemblers write theirs) marks a macro without parameters whose body is
 * assembled only where it is invoked, never where it is defined (one with parameters never is).
 */
function _importMakeMacroDefStart(name, params, inline) {
  var s = _importText(name);
  var fields = { operand: s, rawOperand: s, macroName: s, macroParams: _importText(params) };
  if (inline && !fields.macroParams.trim()) fields.macroInline = true;
  return _importBlock('MACRO', 'Makrok', 'isMacroDefStart', fields);
}

function _importMakeMacroDefEnd() { return _importBlock('ENDM', 'Makrok', 'isMacroDefEnd'); }

/** Address-token rule: without one leading "$"; hex digits upper-cased, a name unchanged. */
function _importNormalizeAddressToken(raw) {
  var s = _importText(raw).trim().replace(/^\$/, '');
  return /^[0-9A-Fa-f]+$/.test(s) ? s.toUpperCase() : s;
}

/** Size-token rule: "$" numbers upper-cased; hex digits with a letter get a "$"; others unchanged. */
function _importNormalizeSizeToken(raw) {
  var s = _importText(raw).trim();
  if (s.charAt(0) === '$') return s.toUpperCase();
  if (/^[0-9A-Fa-f]+$/.test(s) && /[A-Fa-f]/.test(s)) return '$' + s.toUpperCase();
  return s;
}

// ---- the line reader -----------------------------------------------------------------------

var _IMPORT_LABEL = '(@?[A-Za-z_][A-Za-z0-9_]*|\\.[A-Za-z][A-Za-z0-9_]*)';

function _importLabelName(text) {
  var s = _importText(text);
  return s.charAt(0) === '.' ? s.slice(1) : s;
}

// Zero-page modes and their absolute counterparts, and back (STX and STY index only in zero page).
var IMPORT_WIDER_MODE = { zeroPage: 'absolute', zeroPageX: 'absoluteX', zeroPageY: 'absoluteY' };
var IMPORT_NARROWER_MODE = { absolute: 'zeroPage', absoluteX: 'zeroPageX', absoluteY: 'zeroPageY' };

/**
 * An instruction block; white space around the comma of a trailing index register is dropped
 * first. A binary operand is read like a hexadecimal one (more than eight digits: absolute), an
 * indirect operand may hold a decimal or binary number ("(157,X)", "(%1001),Y"), a zero-page
 * reading falls back to the absolute mode when the mnemonic has no zero-page form, and an absolute
 * reading (a name) to the zero-page mode when the mnemonic has only that ("STX ptr,Y").
 */
function _importInstruction(mnemonic, operand) {
  var mn = _importMnemonicName(mnemonic);
  var r = _importOperandReading(mn, _importText(operand));
  return _importInstructionFields(_makeBlockRecord(mn, r.category, r.description), r);
}

/**
 * What the block of an instruction (its mnemonic in capitals) holds of its operand text: { mode,
 * raw, base, operand, category, description }, to be set on its block at once (`_importInstructionFields`):
 * a name operand's is made anew each time in the one object kept for it, any other's is kept.
 */
function _importOperandReading(mn, text) {
  if (IMPORT_NAME_OPERAND_RE.test(text) && text !== 'A' && text !== 'a') return _importNamedReading(mn, text);
  var byText = _importInstructionReadings.get(mn);
  var r = byText === undefined ? undefined : byText.get(text);
  if (r !== undefined) return r;
  r = _importReadInstruction(mn, text);
  if (_importInstructionReadingCount >= _IMPORT_INSTRUCTION_READINGS_LIMIT) {
    _importInstructionReadings.clear();
    _importInstructionReadingCount = 0;
  }
  if (!_importInstructionReadings.has(mn)) _importInstructionReadings.set(mn, new Map());
  _importInstructionReadings.get(mn).set(text, r);
  _importInstructionReadingCount++;
  return r;
}

function _importInstructionFields(b, r) {
  b.addressingMode = r.mode;
  b.rawOperand = r.raw;
  b.base = r.base;
  b.operand = r.operand;
  return b;
}

// The mnemonics as written, each with its name in capitals: the blocks of the same instruction share
// one name instead of a copy of their own each (a long text makes a block for most lines).
var _importMnemonicNames = new Map();

/** A mnemonic as written in capitals (the one shared text for an instruction's mnemonic). */
function _importMnemonicName(mnemonic) {
  var text = String(mnemonic || '');
  var name = _importMnemonicNames.get(text);
  if (name !== undefined) return name;
  name = text.toUpperCase();
  // only instructions' mnemonics are kept: a text of other words would otherwise fill the map
  if (Object.prototype.hasOwnProperty.call(opcodeMap, name) && _importMnemonicNames.size < 4096) _importMnemonicNames.set(text, name);
  return name;
}

// The instructions' mnemonics by the letters they are written with, in either case, as a number
// (five bits a letter): a line's first word is told an instruction or not without a text of its own.
var _importOpcodeNames = null;

/** The mnemonic (capitals) of the `letters` characters of `text` from `start` (2 to 4 ASCII letters), or null when no instruction has it. */
function _importOpcodeNameAt(text, start, letters) {
  if (_importOpcodeNames === null) {
    _importOpcodeNames = new Map();
    Object.keys(opcodeMap).forEach(function (name) {
      if (/^[A-Z]{2,4}$/.test(name)) _importOpcodeNames.set(_importLettersKey(name, 0, name.length), name);
    });
  }
  var name = _importOpcodeNames.get(_importLettersKey(text, start, letters));
  return name === undefined ? null : name;
}

function _importLettersKey(text, start, letters) {
  var key = 0;
  for (var i = start; i < start + letters; i++) key = key * 32 + ((text.charCodeAt(i) | 32) - 96);
  return key;
}

// An operand that is a name, or "#" and a name: most operands of a program are its labels and
// constants, and few of them come twice, so they are read at once, without the patterns of the
// other operands and without being kept. (A lone "A" is the accumulator form of the shifts.)
var IMPORT_NAME_OPERAND_RE = /^#?[A-Za-z_][A-Za-z0-9_]*$/;

// The reading of the last name operand (see _importInstructionReading).
var _importNamed = { mode: '', raw: '', base: '', operand: '', category: '', description: '' };

/** The reading of a mnemonic (upper case) and a name operand, as `_importReadInstruction` reads it. */
function _importNamedReading(mn, text) {
  var immediate = text.charCodeAt(0) === 35;
  var raw = immediate ? text.slice(1) : text;
  var mode = immediate ? 'immediate' : IMPORT_BRANCH_MNEMONICS.indexOf(mn) >= 0 ? 'relative' : 'absolute';
  var modes = opcodeMap[mn];
  if (mode === 'absolute' && modes && !('absolute' in modes) && 'zeroPage' in modes) mode = 'zeroPage';
  var r = _importNamed;
  r.mode = mode;
  r.raw = raw;
  r.base = 'hex';
  // a name that no base reads as a number is its own operand text ("#" and the name when immediate),
  // as the preview writes it; hex digits alone ("#fade") are read as the preview reads them
  r.operand = _importIsHexDigits(raw, false) ? buildOperandPreview(mode, raw, 'hex').operand : (immediate ? text : raw);
  r.category = _importMnemonicCategory(mn);
  r.description = _importMnemonicDescription(mn);
  return r;
}

// The readings of the instructions read so far, by mnemonic (upper case) and operand text: a
// program repeats its instructions and operands, and a large text reads each once. Emptied when
// it holds more than the limit.
var _importInstructionReadings = new Map();
var _importInstructionReadingCount = 0;
var _IMPORT_INSTRUCTION_READINGS_LIMIT = 65536;

/** What the block of a mnemonic (upper case) and an operand text holds of it, read in full (see `_importInstruction`). */
function _importReadInstruction(mn, operand) {
  var text = _importText(operand).trim().replace(/\s*,\s*([XxYy])$/, ',$1');
  var read = _importInstructionReading(mn, text, IMPORT_BRANCH_MNEMONICS);
  var r = { mode: read.mode, raw: read.raw, base: read.base, operand: read.operand, category: _importMnemonicCategory(mn),
    description: _importMnemonicDescription(mn) };
  var bin = /^%([01]+)(?:,([XxYy]))?$/.exec(text);
  if (bin && r.mode !== 'relative') {
    var index = bin[2] ? bin[2].toUpperCase() : '';
    r.mode = (bin[1].length > 8 ? 'absolute' : 'zeroPage') + index;
    r.raw = bin[1];
    r.base = 'bin';
  }
  var indirect = /^\((%[01]+|[0-9]+)(,X\)|\),Y|\))$/i.exec(text);
  if (indirect && r.mode !== 'relative') {
    var close = indirect[2].toUpperCase();
    r.mode = close === ',X)' ? 'indirectX' : close === '),Y' ? 'indirectY' : 'indirect';
    r.raw = indirect[1].replace(/^%/, '');
    r.base = indirect[1].charAt(0) === '%' ? 'bin' : 'dec';
  }
  var modes = opcodeMap[mn];
  var other = IMPORT_WIDER_MODE[r.mode] || IMPORT_NARROWER_MODE[r.mode];
  var switched = !!(modes && other && !(r.mode in modes) && other in modes);
  if (switched) r.mode = other;
  if (bin || indirect || switched) r.operand = buildOperandPreview(r.mode, r.raw, r.base).operand;
  return r;
}

function _importRe(source) { return new RegExp('^' + source + '$', 'i'); }

// Line forms in order: a pattern and the blocks it makes from the match.
var IMPORT_LINE_FORMS = [
  [_importRe(_IMPORT_LABEL + ':\\s*\\.word\\s+(.+)'), function (m) { return [_importMakeLabel(_importLabelName(m[1])), _importMakeWord(m[2].trim())]; }],
  [_importRe(_IMPORT_LABEL + ':\\s*\\.fill\\s+(.+)'), function (m) { return [_importMakeLabel(_importLabelName(m[1])), _importMakeFill(m[2])]; }],
  [/^[.!]word\s+(.+)$/i, function (m) { return [_importMakeWord(m[1])]; }],
  [/^[.!]fill\s+(.+)$/i, function (m) { return [_importMakeFill(m[1])]; }],
  [/^[.!]align\s+(.+)$/i, function (m) { return [_importMakeAlign(m[1])]; }],
  // A binary include: its bytes where the line stands. A value after the name is a size (and a
  // skip after it) to this spelling's assembler, which the block cannot hold: an error.
  [/^!bin(?:ary)?\s+"([^"]+)"\s*(?:,\s*(.*))?$/i, function (m) {
    if (m[2] !== undefined) return [_importMakeUnread(m[0], 'incbinSizeNotRead', { text: m[2].trim() })];
    return [_importMakeIncBin(m[1], '')];
  }],
  [/^([A-Za-z_][A-Za-z0-9_]*)(?:\s*=\s*|\s+\.equ\s+)(\$[0-9A-Fa-f]+|0[xX][0-9A-Fa-f]+|%[01]+|[0-9]+)$/i, function (m) {
    return [_importMakeConst(m[1], m[2])];
  }],
  // An equate given by an expression; one the expression grammar cannot read is an error.
  [/^([A-Za-z_][A-Za-z0-9_]*)(?:\s*=\s*|\s+\.equ\s+)(.+)$/i, function (m) {
    var value = m[2].trim();
    if (!_importIsExpression(value)) return [_importMakeUnread(m[0], 'unreadableValue', { text: value })];
    return [_importMakeExpressionConst(m[1], value.replace(/^\*\s*$/, '* + 0'))];
  }],
  [_importRe(_IMPORT_LABEL + ':\\s*\\.byte\\s+(.+)'), function (m) { return [_importMakeLabel(_importLabelName(m[1])), _importMakeByte(m[2])]; }],
  [_importRe(_IMPORT_LABEL + ':\\s*([A-Za-z]{2,4})(?:\\s+(.*))?'), function (m) {
    return [_importMakeLabel(_importLabelName(m[1])), _importInstruction(m[2], m[3])];
  }],
  [/^[.!]byte\s+(.+)$/i, function (m) { return [_importMakeByte(m[1])]; }],
  [_importRe(_IMPORT_LABEL + ':'), function (m) { return [_importMakeLabel(_importLabelName(m[1]))]; }],
  [/^([-+])$/, function (m) { return [_importMakeAnonymousLabel(m[1])]; }],
  [/^([-+])\s+([A-Za-z]{2,4})(?:\s+(.*))?$/, function (m) {
    return [_importMakeAnonymousLabel(m[1]), _importInstruction(m[2], m[3])];
  }],
  [/^\.([A-Za-z][A-Za-z0-9_]*)$/, function (m) { return [_importMakeLabel(m[1])]; }],
  // A name alone that no instruction has is a label written without its colon ("start").
  [/^(@?[A-Za-z_][A-Za-z0-9_]*)$/, function (m) {
    return Object.prototype.hasOwnProperty.call(opcodeMap, m[1].toUpperCase()) ? undefined : [_importMakeLabel(m[1])];
  }],
  // A mnemonic: a word of two to four letters that ends there (a longer word, also one a letter
  // beyond ASCII goes on, or one a colon or a dot follows, is a label before something this reader
  // does not know, or free text, not an instruction; so is a word no instruction has before an
  // instruction or a directive: "loop lda #1", "tab !byte 1", or before free text: "Das ist neu").
  [/^([A-Za-z]{2,4})(?![\p{L}\p{N}_:.])(.*)$/u, function (m) {
    var known = Object.prototype.hasOwnProperty.call(opcodeMap, m[1].toUpperCase());
    if (!known && IMPORT_FREE_TEXT_RE.test(m[2].replace(/"[^"]*"|'[^']*'/g, '""'))) return undefined;
    var next = /^\s+([.!]|([A-Za-z]{2,4})(?![A-Za-z0-9_]))/.exec(m[2]);
    if (!known && next && (!next[2] || Object.prototype.hasOwnProperty.call(opcodeMap, next[2].toUpperCase()))) return undefined;
    return [_importInstruction(m[1], m[2])];
  }],
];

// Words of text after a word no instruction has: two words with only white space between them, or
// a letter beyond ASCII (outside quotes); no operand of an instruction is written so.
var IMPORT_FREE_TEXT_RE = /[\p{L}\p{N}_]\s+[\p{L}\p{N}_]|[^\x00-\x7F]/u;

/** The blocks of one code line (already without its comment), or null when no form matches. */
var _importForms = _formPicker(IMPORT_LINE_FORMS);

function _importLineBlocks(code) {
  var picked = _importForms.pick(code);
  for (var k = 0; k < picked.length; k++) {
    var i = picked[k];
    if (!_importForms.fits(i, code)) continue;
    var m = IMPORT_LINE_FORMS[i][0].exec(code);
    if (!m) continue;
    var made = IMPORT_LINE_FORMS[i][1](m);
    if (made !== undefined) return made;
  }
  return null;
}

/**
 * Appends to out the blocks of one trimmed, non-empty code line and its comment text. A line of
 * no known form stays in a comment block (its text is kept) that carries an error: it is not a
 * comment, and nothing of it would be assembled.
 */
function _importCodeBlocks(code, commentText, out) {
  var made = _importLineBlocks(code);
  if (!made) {
    var text = commentText ? code + ' ; ' + commentText : code;
    out.push(_importMakeUnread(text, 'unreadableLine', { text: code }));
    return;
  }
  for (var i = 0; i < made.length; i++) out.push(made[i]);
  if (commentText) out.push(_importMakeComment(commentText));
}

function parseAsmText(text) {
  var out = [];
  _importText(text).split('\n').forEach(function (rawLine) {
    var parts = _splitAsmLineComment(rawLine);
    var code = parts.code.trim();
    if (!code) {
      if (parts.commentText) out.push(_importMakeComment(parts.commentText));
      return;
    }
    _importCodeBlocks(code, parts.commentText, out);
  });
  return out;
}

export {
  _importBlock, _importMakeComment, _importMakeLabel, _importMakeAnonymousLabel, _importParseScalar, _importDetectListBase,
  _importMakeByte, _importMakeWord, _importMakeFill, _importMakeAlign, _importMakeIncBin, _importMakeConst,
  _importMakeExpressionConst, _importMakeUnread, _importIsExpression, _importMakeVar, _importMakeRegion, _importMakeEndRegion,
  _importMakeDefine, _importMakeIf, _importMakeElse, _importMakeEndIf, _importMakeEndMacro, _importMakeMacroDefStart,
  _importMakeMacroDefEnd, _importNormalizeAddressToken, _importNormalizeSizeToken, _importInstruction, _importLineBlocks,
  _importMnemonicName, _importOpcodeNameAt, _importOperandReading, _importInstructionFields, _importLabelFields,
  _importConstFields, _importNameByteFields, _importCommentFields,
  parseAsmText, IMPORT_LINE_FORMS,
};

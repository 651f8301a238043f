// Operand values of blocks: display forms in the three bases, the instruction operand preview,
// the per-kind checks with their messages, the list readers and the two text encoders.
import { _exprLabelValue, _exprTree, evaluateFillExpression, getNumberFormatError, isIdentifier, lookupLabelRuleB, parseAddressValue, parseMacroAddress, parseMacroCountOrSize, parseMacroNumber, parseNumberByBase, resolveProgramConstValue, resolveProgramNumericValue, resolveProgramValueWithConst } from '../asm/expression.js';
import { asmInput } from '../asm/input.js';
import { t, tf } from '../i18n/lookup.js';
import { _blockKindFlag } from './block-kinds.js';
import { addressingModes, isOpcodeMnemonic } from './catalogue.js';


export function toHex(value, digits) {
  var n = Number(value);
  var neg = n < 0;
  var h = Math.abs(n).toString(16).toUpperCase();
  while (h.length < (digits || 0)) h = '0' + h;
  return (neg ? '-' : '') + '$' + h;
}

export function toDec(value) { return String(value); }

export function toBin(value, digits) {
  var b = Math.abs(Number(value)).toString(2);
  while (b.length < 4 * (digits || 0)) b = '0' + b;
  return (Number(value) < 0 ? '-' : '') + '%' + b;
}

export var _OPERAND_DIGITS = {
  immediate: 2, indirectX: 2, indirectY: 2, indirect: 4, zeroPageX: 2, zeroPageY: 2,
  absoluteX: 4, absoluteY: 4, absolute: 4, zeroPage: 2, relative: 2, implied: 2,
};

/** Wraps an operand text in the syntax of a mode ("#", ",X", parentheses). */
export function _wrapOperandForMode(mode, text) {
  switch (mode) {
    case 'immediate': return '#' + text;
    case 'indirectX': return '(' + text + ',X)';
    case 'indirectY': return '(' + text + '),Y';
    case 'indirect': return '(' + text + ')';
    case 'zeroPageX': case 'absoluteX': return text + ',X';
    case 'zeroPageY': case 'absoluteY': return text + ',Y';
    default: return text;
  }
}

export function _formatNumberInBase(value, base, digits) {
  if (base === 'dec') return toDec(value);
  if (base === 'bin') return toBin(value, digits);
  return toHex(value, digits);
}

export function formatOperand(mode, value, base) {
  return _wrapOperandForMode(mode, _formatNumberInBase(value, base, _OPERAND_DIGITS[mode] || 2));
}

export var _BYTE_MODES = ['immediate', 'zeroPage', 'zeroPageX', 'zeroPageY', 'indirectX', 'indirectY'];
export var _WORD_MODES = ['absolute', 'absoluteX', 'absoluteY', 'indirect'];

export function validateRange(mode, value) {
  if (typeof value !== 'number' || !isFinite(value) || Math.floor(value) !== value) return t('onlyWholeNumbersAreSupported');
  if (_BYTE_MODES.indexOf(mode) >= 0) return value >= 0 && value <= 255 ? '' : t('thisModeExpectsAValueBetween0And255');
  if (_WORD_MODES.indexOf(mode) >= 0) return value >= 0 && value <= 65535 ? '' : t('absoluteAddressingRequiresAValueBetween0');
  if (mode === 'relative') return value >= -128 && value <= 65535 ? '' : t('relativeLabelModeNeedsALabelOrASensibleA');
  return '';
}

export var _LABEL_OFFSET_RE = /^[A-Za-z_][A-Za-z0-9_]*\s*[+-]\s*(\$[0-9A-Fa-f]+|[0-9]+)$/;
export var _IMMEDIATE_EXPR_RE = /^[A-Za-z0-9_.$%<>()+\-*\/&|^ ]+$/;

// An expression of the assembler's grammar ("$0400+$10", "(SCREEN+40)*2") that is more than a lone
// number: the encoder works out its value. A lone number that did not read in the base stays an error.
export function _isOperandExpression(text) {
  var tree = _exprTree(text);
  return !!tree && tree.kind !== 'num';
}

export function buildOperandPreview(mode, rawText, base) {
  var b = base || 'hex';
  var s = String(rawText === undefined || rawText === null ? '' : rawText).trim();
  if (mode === 'immediate' && s.charAt(0) === '#') s = s.slice(1).trim();
  var info = addressingModes[mode];
  if (info && !info.needsOperand) return { operand: '', text: t('noOperand'), error: '' };
  if (s === '*') {
    var star = mode === 'immediate' ? '#*' : _wrapOperandForMode(mode, s);
    return { operand: star, text: star, error: '' };
  }
  if (/^(-+|\++)$/.test(s)) {
    var anon = _wrapOperandForMode(mode, s);
    return { operand: anon, text: anon, error: '' };
  }
  if (!s) return { operand: '', text: t('missingOperand'), error: t('thisAddressingModeRequiresAnOperand') };
  var n = parseNumberByBase(s, b);
  if (mode === 'relative' && n === null) return { operand: s, text: s, error: '' };
  if (n !== null) {
    var f = formatOperand(mode, n, b);
    return { operand: f, text: f, error: validateRange(mode, n) };
  }
  if ((mode === 'immediate' && _IMMEDIATE_EXPR_RE.test(s)) || isIdentifier(s) || _LABEL_OFFSET_RE.test(s) || _isOperandExpression(s)) {
    var w = _wrapOperandForMode(mode, s);
    return { operand: w, text: w, error: '' };
  }
  return { operand: s, text: s, error: getNumberFormatError(b) };
}

// ---- list readers ------------------------------------------------------------------------

export function _radixOfBase(base) { return base === 'bin' ? 2 : base === 'hex' ? 16 : 10; }

export function _readInRadix(text, base) {
  var re = base === 'bin' ? /^[01]+$/ : base === 'hex' ? /^[0-9A-Fa-f]+$/ : /^-?[0-9]+$/;
  return re.test(text) ? parseInt(text, _radixOfBase(base)) : null;
}

export function _splitList(text) {
  var s = String(text === undefined || text === null ? '' : text);
  if (s.indexOf(',') < 0) return _oneListPiece(s);
  return s.split(',')
    .map(function (p) { return p.trim(); }).filter(function (p) { return p !== ''; });
}

/** The pieces of a list text without a comma: the text trimmed, or none when that is empty. */
export function _oneListPiece(text) {
  var piece = text.trim();
  return piece === '' ? [] : [piece];
}

export function parseByteMacro(text, base, labels) {
  // A list made by push, not by map: map's result may be a list with holes in some runs and not in
  // others, and the code pass that reads every line's bytes would be compiled anew for each.
  var parts = _splitList(text);
  var values = [];
  for (var i = 0; i < parts.length; i++) values.push(_byteListValue(parts[i], base, labels));
  return values;
}

/** The value of one piece of a byte list (a number, or what the readers answer for a piece they cannot read). */
export function _byteListValue(part, base, labels) {
  var sel = /^([<>])\s*([A-Za-z_.][A-Za-z0-9_.]*)$/.exec(part);
  if (sel) {
    var lv = labels ? _exprLabelValue(labels, sel[2]) : null;
    if (lv === null) return 0;
    return sel[1] === '<' ? (lv & 0xFF) : ((lv >> 8) & 0xFF);
  }
  // a name the program defines is the name, also when it reads as hexadecimal digits ("fade");
  // looked up for a piece that begins with a letter or "_" (127 once folded)
  var c = part.charCodeAt(0) | 32;
  var named = labels && ((c >= 97 && c <= 122) || c === 127) ? _exprLabelValue(labels, part) : null;
  if (named !== null) return named;
  var v = resolveProgramNumericValue(part, labels, base);
  return v !== null ? v : _readInRadix(part, base);
}

export function parseWordMacro(text, base) {
  return _splitList(text).map(function (part) {
    var m = /^(?:\$|0[xX])([0-9A-Fa-f]+)$/.exec(part);
    if (m) return parseInt(m[1], 16);
    if ((m = /^%([01]+)$/.exec(part))) return parseInt(m[1], 2);
    return _readInRadix(part, base);
  });
}

export function convertByteArray(values, targetBase) {
  return values.filter(function (v) { return typeof v === 'number' && Math.floor(v) === v && v >= 0 && v <= 255; })
    .map(function (v) {
      if (targetBase === 'hex') return (v < 16 ? '0' : '') + v.toString(16).toUpperCase();
      if (targetBase === 'bin') return ('00000000' + v.toString(2)).slice(-8);
      return String(v);
    }).join(',');
}

/** Splits at commas that stand outside parentheses. */
export function _splitOutsideParens(text) {
  var parts = [];
  var depth = 0;
  var cur = '';
  for (var i = 0; i < text.length; i++) {
    var c = text.charAt(i);
    if (c === '(') depth++;
    else if (c === ')') depth = Math.max(0, depth - 1);
    if (c === ',' && depth === 0) { parts.push(cur); cur = ''; } else cur += c;
  }
  parts.push(cur);
  return parts;
}

export function _fillPartValue(part, base, labels, variables) {
  var names = Object.create(null);
  [labels, variables].forEach(function (src) {
    if (!src) return;
    Object.keys(src).forEach(function (k) {
      if (typeof src[k] !== 'number') return;
      names[k] = src[k]; names[k.toLowerCase()] = src[k]; names[k.toUpperCase()] = src[k];
    });
  });
  var v = typeof evaluateFillExpression === 'function' ? evaluateFillExpression(part, names, variables) : null;
  if (typeof v === 'number' && isFinite(v)) return v;
  v = resolveProgramNumericValue(part, labels, base);
  if (v !== null) return v;
  return _readInRadix(part, base);
}

export function parseFillMacro(text, base, labels, variables) {
  var parts = _splitOutsideParens(String(text === undefined || text === null ? '' : text));
  if (parts.length !== 2) return null;
  var countExpr = parts[0].trim();
  var valueExpr = parts[1].trim();
  return {
    countExpr: countExpr, valueExpr: valueExpr,
    count: _fillPartValue(countExpr, base, labels, variables),
    value: _fillPartValue(valueExpr, base, labels, variables),
  };
}

// ---- text encoders -----------------------------------------------------------------------

export function encodeTextMacro(text, charset) {
  var s = text === undefined || text === null || text === '' ? 'HELLO C64' : String(text);
  var lower = charset === 'lower' || charset === 'lowercase';
  var out = [];
  for (var i = 0; i < s.length; i++) {
    var ch = s.charAt(i);
    var c = s.charCodeAt(i);
    if (ch === '\n') out.push(13);
    else if (c >= 65 && c <= 90) out.push(lower ? c : c - 64);
    else if (c >= 97 && c <= 122) out.push(c - 96);
    else if (c >= 32) out.push(c);
    else out.push(32);
  }
  return out;
}

export function encodePetsciiMacro(text, charset) {
  var s = text === undefined || text === null || text === '' ? 'HELLO' : String(text);
  var lower = charset === 'lower';
  var out = [];
  for (var i = 0; i < s.length; i++) {
    var ch = s.charAt(i);
    var c = s.charCodeAt(i);
    if (ch === '\n') out.push(13);
    else if (c >= 65 && c <= 90) out.push(lower ? c + 32 : c);
    else if (c >= 97 && c <= 122) out.push(c - 32);
    else if (c >= 32 && c <= 126) out.push(c);
    else out.push(32);
  }
  return out;
}

export function parsePetsciiCharValue(text, labels) {
  var s = String(text === undefined || text === null ? '' : text).trim();
  if (s.charAt(0) === '#') s = s.slice(1).trim();
  var m;
  if ((m = /^%([01]+)$/.exec(s))) return parseInt(m[1], 2);
  if ((m = /^(?:\$|0[xX])([0-9A-Fa-f]+)$/.exec(s))) return parseInt(m[1], 16);
  if (/^[0-9]+$/.test(s)) return parseInt(s, 10);
  if (isIdentifier(s)) return labels ? lookupLabelRuleB(labels, s) : resolveProgramConstValue(s);
  return null;
}

// ---- checks by kind ----------------------------------------------------------------------

export function _inRange(v, lo, hi) { return typeof v === 'number' && isFinite(v) && v >= lo && v <= hi; }

export function validateTextMacroPosition(x, y, text) {
  var xv = resolveProgramNumericValue(String(x === undefined || x === null ? '0' : x), null, 'dec');
  var yv = resolveProgramNumericValue(String(y === undefined || y === null ? '0' : y), null, 'dec');
  if (xv === null || yv === null || Math.floor(xv) !== xv || Math.floor(yv) !== yv) return t('textMacroXAndYMustBeWholeNumbers');
  if (!_inRange(xv, 0, 39)) return t('textMacroXMustBeBetween0And39');
  if (!_inRange(yv, 0, 24)) return t('textMacroYMustBeBetween0And24');
  var len = encodeTextMacro(text, 'upper').length;
  if (xv + len - 1 > 39) return t('textMacroWouldRunPastTheRightEdgeOfTheRo');
  return '';
}

export function _byteListFormatError(base) {
  if (base === 'bin') return t('inBinaryModeUseOnly0And1SeparatedByComma');
  if (base === 'hex') return t('byteMacroOnlyAcceptsHexBytesSeparatedByC');
  return t('byteMacroOnlyAcceptsDecimalOrHexBytesSep');
}

export function validateByteMacro(raw, base) {
  var parts = _splitList(raw);
  if (!parts.length) return t('byteMacroNeedsAtLeastOneByte');
  for (var i = 0; i < parts.length; i++) {
    var p = parts[i];
    if (/^[<>][A-Za-z_.][A-Za-z0-9_.]*$/.test(p)) continue;
    var v;
    if (isIdentifier(p) && !(base === 'hex' && /^[0-9A-Fa-f]+$/.test(p))) {
      v = resolveProgramConstValue(p);
      if (v === null) return _byteListFormatError(base);
    } else {
      var m;
      if ((m = /^%([01]+)$/.exec(p))) v = parseInt(m[1], 2);
      else if ((m = /^(?:\$|0[xX])([0-9A-Fa-f]+)$/.exec(p))) v = parseInt(m[1], 16);
      else if ((v = _readInRadix(p, base)) === null || /^-/.test(p)) return _byteListFormatError(base);
    }
    if (!_inRange(v, 0, 255)) return t('everyByteMacroElementMustBeAByteBetween0');
  }
  return '';
}

export function validateWordMacro(raw, base) {
  var parts = _splitList(raw);
  if (!parts.length) return t('wordMacroNeedsAtLeastOne16BitValue');
  for (var i = 0; i < parts.length; i++) {
    var p = parts[i];
    var m = /^(?:\$|0[xX])([0-9A-Fa-f]+)$/.exec(p);
    var v = null;
    if (m) v = parseInt(m[1], 16);
    else if ((m = /^%([01]+)$/.exec(p))) v = parseInt(m[1], 2);
    else if (base === 'hex' && /^[0-9A-Fa-f]+$/.test(p)) v = parseInt(p, 16);
    else if (base !== 'hex' && /^[0-9]+$/.test(p)) v = parseInt(p, 10);
    if (v === null) return base === 'hex' ? t('wordMacroOnlyAcceptsHexValuesSeparatedBy') : t('wordMacroOnlyAcceptsDecimalOrHexValuesSe');
    if (!_inRange(v, 0, 65535)) return t('everyWordMacroElementMustBeBetween0And65');
  }
  return '';
}

export function validateFillMacro(raw, base) {
  var s = String(raw === undefined || raw === null ? '' : raw).trim();
  if (!s) return t('fillMacroNeedsCountAndValueEGFill25600');
  var f = parseFillMacro(s, base, null, { i: 0, I: 0 });
  if (!f) return t('fillMacroNeedsExactlyTwoParametersCountV');
  if (typeof f.count === 'number' && !_inRange(f.count, 1, 65536)) return t('fillCountMustBeBetween1And65536');
  if (typeof f.value === 'number' && !_inRange(f.value, 0, 255)) return t('fillValueMustBeAByteBetween0And255');
  return '';
}

export function validateAlignMacro(raw, base) {
  var s = String(raw === undefined || raw === null ? '' : raw).trim();
  if (!s) return t('alignMacroNeedsABoundaryValueEG642562000');
  var v = resolveProgramNumericValue(s, null, base);
  if (v === null) return t('alignBoundaryMustBeAValidNumber');
  if (!_inRange(v, 1, 65536)) return t('alignBoundaryMustBeBetween1And65536');
  return '';
}

export function _validateTargetAddress(raw, missingKey, rangeKey) {
  var s = String(raw === undefined || raw === null ? '' : raw).trim();
  if (isIdentifier(s) && !/^[0-9A-Fa-f]{1,4}$/.test(s)) return '';
  var v = parseAddressValue(s);
  if (v === null) return t(missingKey);
  if (!_inRange(v, 0, 65535)) return t(rangeKey);
  return '';
}

export function validateStringMacroAddress(raw) {
  return _validateTargetAddress(raw, 'stringMacroNeedsAValidStartAddressForExa', 'stringMacroAddressMustBeBetween0And65535');
}

export function validateDataMacro(raw, rawAddress, base) {
  return validateByteMacro(raw, base) ||
    _validateTargetAddress(rawAddress, 'dataMacroNeedsAValidStartAddressForExamp', 'dataMacroAddressMustBeBetween0And65535');
}

// The address text of an INCBIN whose bytes go where its line stands (in the code stream).
export var INCBIN_HERE = '*';

/** True when an INCBIN block places its bytes where its line stands rather than at an address of its own. */
export function incBinPlacedHere(block) {
  return !!block && String(block.incBinAddress === undefined || block.incBinAddress === null ? '' : block.incBinAddress).trim() === INCBIN_HERE;
}

export function validateIncBinMacro(bytes, rawAddress) {
  if (String(rawAddress === undefined || rawAddress === null ? '' : rawAddress).trim() === INCBIN_HERE) return '';
  var v = parseAddressValue(rawAddress);
  if (v === null) return t('incbinMacroNeedsAValidStartAddressForExa');
  if (!_inRange(v, 0, 65535)) return t('incbinMacroAddressMustBeBetween0And65535');
  return '';
}

export function validateDefineMacro(symbols) {
  var s = String(symbols === undefined || symbols === null ? '' : symbols).trim();
  if (!s) return t('defineNeedsAtLeastOneSymbolEGDebugOrDebu');
  var parts = _splitList(s);
  for (var i = 0; i < parts.length; i++) if (!isIdentifier(parts[i])) return tf('invalidIdentifier', { name: parts[i] });
  return '';
}

export function validateIfMacro(condition) {
  var s = String(condition === undefined || condition === null ? '' : condition).trim();
  if (!s) return t('ifMacroNeedsAConditionEGDebug');
  return isIdentifier(s) ? '' : t('ifConditionMustBeAValidIdentifier');
}

export function validateCharOffset(block) {
  var off = resolveProgramNumericValue(block.charOffset === undefined || block.charOffset === '' ? '0' : String(block.charOffset), null, 'hex');
  if (!_inRange(off, 0, 255)) return t('byteOffsetMustBeAHexValueBetween00AndFf');
  if (off === 0) return '';
  var ch = encodeTextMacro(block.rawOperand, 'upper')[0] & 0xFF;
  if (ch + off > 255) return tf('byteOffsetOverflow', { off: _hex2(off), ch: _hex2(ch) });
  return '';
}

export function _hex2(v) { return ('0' + (v & 0xFF).toString(16).toUpperCase()).slice(-2); }

/** The asset check: a message when an INCLUDE, INCBIN or SID block names no file. */
export function validateAssetMacroHasFile(block) {
  function blank(v) { return v === undefined || v === null || String(v).trim() === ''; }
  if (block.isIncludeMacro && blank(block.includeFile) && blank(block.includeFileName)) return t('includeMacroNeedsFile');
  if (block.isIncBinMacro && blank(block.incBinFile) && blank(block.incBinFileName)) return t('incbinMacroNeedsFile');
  if (block.isSidMacro && blank(block.sidFile) && blank(block.sidFileName)) return t('sidMacroNeedsFile');
  return '';
}

export function validateConstMacro(block) {
  if (!isIdentifier(String(block.constName || ''))) return t('constNameMustBeAValidIdentifierEGScoreAd');
  var s = String(block.rawOperand === undefined ? '' : block.rawOperand).trim();
  if (/^\*\s*[+-]\s*[0-9]+$/.test(s)) return '';
  var v = parseNumberByBase(s, block.base || 'hex');
  return _inRange(v, 0, 65535) ? '' : t('constValueMustBeANumberBetween0And65535');
}

export function validateTableMacro(block) {
  if (!String(block.tableName || '').trim()) return t('tableMacroNeedsALabelName');
  var v = parseAddressValue(block.tableAddress);
  if (v === null) return t('tableMacroNeedsAValidStartAddressForExam');
  return _inRange(v, 0, 65535) ? '' : t('tableMacroAddressMustBeBetween0And65535');
}

export function validateVarMacro(block) {
  var v = resolveProgramValueWithConst(String(block.varSize === undefined || block.varSize === '' ? '1' : block.varSize), 'dec');
  return _inRange(v, 1, 255) ? '' : 'VAR: a meret 1 es 255 kozott lehet.';
}

/** The check of a block by its kind: a message, or the empty text when the block is valid. */
export function getBlockCheckError(block) {
  if (!block) return '';
  if (isOpcodeMnemonic(block.mnemonic) && !_blockKindFlag(block)) {
    return buildOperandPreview(block.addressingMode || 'implied', block.rawOperand, block.base || 'hex').error;
  }
  if (block.isTextMacro) return validateTextMacroPosition(block.textX, block.textY, block.rawOperand);
  if (block.isByteMacro) return validateByteMacro(block.rawOperand, block.base);
  if (block.isWordMacro) return validateWordMacro(block.rawOperand, block.base);
  if (block.isFillMacro) return validateFillMacro(block.rawOperand, block.base);
  if (block.isAlignMacro) return validateAlignMacro(block.rawOperand, block.base);
  if (block.isTableMacro) return validateTableMacro(block);
  if (block.isStringMacro) return validateStringMacroAddress(block.stringAddress) || validateCharOffset(block);
  if (block.isRawTextMacro) return validateStringMacroAddress(block.rawTextAddress) || validateCharOffset(block);
  if (block.isPetsciiMacro) return validateStringMacroAddress(block.petsciiAddress);
  if (block.isDataMacro) return validateDataMacro(block.rawOperand, block.dataAddress, block.base);
  if (block.isRawBytesMacro) return validateDataMacro(block.rawOperand, block.rawBytesAddress, block.base);
  if (block.isIncludeMacro || block.isSidMacro) return validateAssetMacroHasFile(block);
  if (block.isIncBinMacro) return validateAssetMacroHasFile(block) || validateIncBinMacro(block.incBinBytes, block.incBinAddress);
  if (block.isConstMacro) return validateConstMacro(block);
  if (block.isDefineMacro) return validateDefineMacro(block.rawOperand);
  if (block.isIfMacro) return validateIfMacro(block.rawOperand);
  if (block.isVarMacro) return validateVarMacro(block);
  if (block.isMacroInvoke) return _invokeCheck(block);
  for (var flag in MACRO_FIELD_CHECKS) if (block[flag] === true) return MACRO_FIELD_CHECKS[flag](block);
  return '';
}

export function _invokeCheck(block) {
  var name = String(block.invokeMacroName || '');
  if (!name) return t('noMacrosDefinedYet');
  var table = asmInput().macros || {};
  return Object.prototype.hasOwnProperty.call(table, name) ? '' : tf('macroNotFound', { name: name });
}

// ---- field readers of the macro checks ---------------------------------------------------

export function _field(value, fallback) {
  var s = value === undefined || value === null ? '' : String(value).trim();
  return s === '' ? fallback : s;
}

/** The leading run of hex digits as a number, or null. */
export function _leadingHex(text) {
  var m = /^[0-9A-Fa-f]+/.exec(text);
  return m ? parseInt(m[0], 16) : null;
}

/** The leading run of decimal digits as a number, or null. */
export function _leadingDec(text) {
  var m = /^[0-9]+/.exec(text);
  return m ? parseInt(m[0], 10) : null;
}

/** Runs checks in order; each is [value, low, high, message key]. The first failing one decides. */
export function _rangeChecks(list) {
  for (var i = 0; i < list.length; i++) if (!_inRange(list[i][0], list[i][1], list[i][2])) return t(list[i][3]);
  return '';
}

export function _spriteNumber(text) { return resolveProgramValueWithConst(_field(text, '0'), 'dec'); }

export function _colorCheck(block) {
  var v = _field(block.colorValue !== undefined ? block.colorValue : block.rawOperand, '');
  if (!v) return t('colorMustBe015');
  if (isIdentifier(v) && !/^[0-9A-Fa-f]+$/.test(v)) return '';
  return _inRange(parseMacroNumber(v, null, 'hex'), 0, 15) ? '' : t('colorMustBe015');
}

// The checks of the macro kinds with fields, by kind flag.
export var MACRO_FIELD_CHECKS = {
  isSetBorderMacro: _colorCheck,
  isSetBgMacro: _colorCheck,
  isPrintCharMacro: function (b) {
    var s = _field(b.rawOperand, '').replace(/^#/, '').trim();
    return s && (isIdentifier(s) || /^(%[01]+|\$[0-9A-Fa-f]+|0[xX][0-9A-Fa-f]+|[0-9]+)$/.test(s)) ? '' : t('invalidOperand');
  },
  isSpriteInitMacro: function (b) {
    return _rangeChecks([[_spriteNumber(b.spriteNum), 0, 7, 'spriteNumberMustBe07'],
      [_leadingDec(_field(b.spriteColor, '')), 0, 15, 'colorMustBe015'],
      [_leadingHex(_field(b.spriteDataPage, '')), 0, 255, 'dataPageMustBeAHexByte00FfEG21For0840']]);
  },
  isSpritePosMacro: function (b) {
    return _rangeChecks([[_spriteNumber(b.spriteNum), 0, 7, 'spriteNumberMustBe07'],
      [_leadingDec(_field(b.spriteX, '')), 0, 319, 'xMustBe0319'], [_leadingDec(_field(b.spriteY, '')), 0, 255, 'yMustBe0255']]);
  },
  isJoystickMacro: function (b) {
    return _rangeChecks([[_leadingDec(_field(b.joyPort, '')), 1, 2, 'portMustBe1Or2'],
      [_spriteNumber(b.joySpriteNum), 0, 7, 'spriteNumberMustBe07']]);
  },
  isMouseMacro: function (b) {
    return _rangeChecks([[_leadingDec(_field(b.mousePort, '')), 1, 2, 'portMustBe1Or2'],
      [_spriteNumber(b.mouseSpriteNum), 0, 7, 'spriteNumberMustBe07'],
      [_leadingHex(_field(b.mousePotXZP, 'FD')), 0, 255, 'zpXMustBeAHexByte00Ff'],
      [_leadingHex(_field(b.mousePotYZP, 'FE')), 0, 255, 'zpYMustBeAHexByte00Ff']]);
  },
  isSpriteColMacro: function (b) { return _rangeChecks([[_spriteNumber(b.spriteNum), 0, 7, 'spriteNumberMustBe07']]); },
  isWaitRasterMacro: function (b) { return _rangeChecks([[_leadingHex(_field(b.rasterLine, '')), 0, 255, 'rasterLineMustBeAHexByte00Ff']]); },
  isIrqSetupMacro: function (b) {
    var s = _field(b.irqRaster, '').replace(/^\$/, '');
    if (isIdentifier(s) && !/^[0-9A-Fa-f]+$/.test(s)) return '';
    return /^[0-9A-Fa-f]+$/.test(s) && parseInt(s, 16) <= 255 ? '' : t('rasterLineMustBeAHexByte00Ff');
  },
  isMapCopyMacro: function (b) {
    return _rangeChecks([[_leadingHex(_field(b.mapCopySrc, 'C000')), 0, 0xFFFF, 'invalidSourceAddress'],
      [_leadingHex(_field(b.mapCopyDst, '0400')), 0, 0xFFFF, 'invalidDestinationAddress'],
      [_leadingDec(_field(b.mapCopySize, '1000')), 1, 65000, 'sizeMustBe165000']]);
  },
  isMapCopy16Macro: function (b) {
    var src = _leadingHex(_field(b.map16Src, '3000'));
    var colorSrc = _field(b.map16ColorSrc, '') ? _leadingHex(_field(b.map16ColorSrc, '')) : (src === null ? null : src + 0x100);
    return _rangeChecks([[src, 0, 0xFFFF, 'invalidSourceAddress'],
      [_leadingHex(_field(b.map16ScreenDst, '0400')), 0, 0xFFFF, 'invalidDestinationAddress'],
      [colorSrc, 0, 0xFFFF, 'invalidSourceAddress'],
      [_leadingHex(_field(b.map16ColorDst, 'D800')), 0, 0xFFFF, 'invalidDestinationAddress'],
      [_leadingDec(_field(b.map16Col, '12')), 0, 24, 'mapCopy16PositionRange'],
      [_leadingDec(_field(b.map16Row, '4')), 0, 9, 'mapCopy16PositionRange']]);
  },
  isSpriteAnimMacro: function (b) {
    return _rangeChecks([[_leadingDec(_field(b.animSpriteNum, '0')), 0, 7, 'spriteNumberMustBe07'],
      [_leadingDec(_field(b.animFrameCount, '4')), 1, 255, 'frameCountMustBe1255'],
      [_leadingHex(_field(b.animFrameZP, 'FB')), 0, 255, 'zpMustBe00Ff'],
      [_leadingHex(_field(b.animFrameListAddr, 'C100')), 0, 0xFFFF, 'invalidFrameListAddress']]);
  },
  isScoreBcdMacro: function (b) {
    return _rangeChecks([[_leadingHex(_field(b.scoreBcdAddr, 'C200')), 0, 0xFFFF, 'invalidBcdAddress'],
      [_leadingHex(_field(b.scoreScreenAddr, '0400')), 0, 0xFFFF, 'invalidScreenAddress'],
      [_leadingDec(_field(b.scoreAddPoints, '100')), 0, Infinity, 'addValueMustBe0']]);
  },
  isTurboSetMacro: function (b) { return _rangeChecks([[_leadingDec(_field(b.turboSpeed, '7')), 0, 15, 'turboSpeedMustBe015']]); },
  isLoadFileMacro: function (b) {
    var device = _rangeChecks([[_leadingDec(_field(b.loadFileDevice, '8')), 8, 30, 'loadfileErrBadDevice']]);
    if (device) return device;
    var addr = _field(b.loadFileAddress, '');
    return addr && parseAddressValue(addr) === null ? t('loadfileErrBadAddr') : '';
  },
  isReuTransferMacro: function (b) {
    var hex = function (v, d) { return _leadingHex(_field(v, d).replace(/^\$/, '')); };
    return _rangeChecks([[hex(b.reuC64Addr, 'C000'), 0, 0xFFFF, 'c64AddressMustBe0000Ffff'],
      [hex(b.reuExpAddr, '0000'), 0, 0xFFFF, 'reuAddressMustBe0000Ffff'],
      [_leadingDec(_field(b.reuBank, '0')), 0, 7, 'reuBankMustBe07'],
      [hex(b.reuLength, '0100'), 1, 0xFFFF, 'lengthMustBe0001Ffff']]);
  },
  isMemCpyMacro: function (b) {
    return _rangeChecks([[parseMacroAddress(_field(b.memcpySrc, 'C000')), 0, 0xFFFF, 'invalidSourceAddress'],
      [parseMacroAddress(_field(b.memcpyDst, '0400')), 0, 0xFFFF, 'invalidDestinationAddress'],
      [parseMacroCountOrSize(_field(b.memcpySize, '0')), 1, 0xFFFF, 'lengthMustBe0001Ffff']]);
  },
  isMemSetMacro: function (b) {
    return _rangeChecks([[parseMacroAddress(_field(b.memsetDst, '0400')), 0, 0xFFFF, 'c64AddressMustBe0000Ffff'],
      [parseMacroCountOrSize(_field(b.memsetValue, '0')), 0, 255, 'valueMustBe0255'],
      [parseMacroCountOrSize(_field(b.memsetSize, '0')), 1, 0xFFFF, 'lengthMustBe0001Ffff']]);
  },
};

// ---- palette previews --------------------------------------------------------------------

export function formatTextMacroPreview(value) {
  var s = value === undefined || value === null || value === '' ? 'HELLO C64' : String(value);
  return { preview: '"' + s + '"', charCount: s.length };
}

export function formatByteMacroPreview(value, base) {
  var b = base || 'dec';
  var s = value === undefined || value === null || String(value).trim() === '' ? '169,0,141,32,208' : String(value);
  var error = validateByteMacro(s, b);
  if (error) return { preview: s, error: error };
  return { preview: parseByteMacro(s, b).map(function (v) { return '$' + _hex2(v); }).join(', '), error: '' };
}

/** The operand a block shows: its raw operand read in its mode and base, else its stored operand. */
export function getAsmDisplayOperand(block) {
  if (block && block.rawOperand && block.addressingMode) {
    var pv = buildOperandPreview(block.addressingMode, String(block.rawOperand).trim(), block.base || 'hex');
    if (!pv.error) return pv.operand;
  }
  var operand = block && block.operand;
  return operand === undefined || operand === null || operand === '' ? '' : String(operand);
}

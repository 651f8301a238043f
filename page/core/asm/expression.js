// Numbers, constants and the one expression grammar of the assembler.
//
// Every value a user types (CONST values, instruction operands, macro fields, FILL counts and
// values, sizes) is read here. The grammar is hand-written (tokenizer, parser, evaluator); no user
// text is ever run as script. None of these functions throws: a text that does not read gives null.
import { asmProgram } from './input.js';
import { t } from '../i18n/lookup.js';


// ---------------------------------------------------------------------------------------------
// Number readers

export var _EXPR_BIN_RE = /^[01]+$/;
export var _EXPR_HEX_RE = /^[0-9A-Fa-f]+$/;
export var _EXPR_DEC_RE = /^[0-9]+$/;
export var _EXPR_SIGNED_DEC_RE = /^-?[0-9]+$/;
export var _EXPR_IDENT_RE = /^[A-Za-z_][A-Za-z0-9_]*$/;

export function _exprFiniteOrNull(value) {
  return typeof value === 'number' && isFinite(value) ? value : null;
}

// True when text is a plain identifier: a letter or "_", then letters, digits or "_".
export function _exprIsIdentifier(text) {
  return typeof text === 'string' && _EXPR_IDENT_RE.test(text);
}

// Reads text as a number. "%" binary, "$" hex and "0x" hex are read in their own radix whatever
// the base; otherwise "bin" reads binary digits, "hex" hex digits and any other base an optional
// "-" and decimal digits.
export function parseNumberByBase(text, base) {
  if (text === null || text === undefined) return null;
  var s = String(text).trim();
  if (s.charAt(0) === '#') s = s.slice(1);
  if (s === '') return null;
  var first = s.charAt(0);
  if (first === '%') {
    var bin = s.slice(1);
    return _EXPR_BIN_RE.test(bin) ? _exprFiniteOrNull(parseInt(bin, 2)) : null;
  }
  if (first === '$' || (first === '0' && (s.charCodeAt(1) | 32) === 120)) {
    var hex = s.slice(first === '$' ? 1 : 2);
    return _EXPR_HEX_RE.test(hex) ? _exprFiniteOrNull(parseInt(hex, 16)) : null;
  }
  if (base === 'bin') return _EXPR_BIN_RE.test(s) ? _exprFiniteOrNull(parseInt(s, 2)) : null;
  if (base === 'hex') return _EXPR_HEX_RE.test(s) ? _exprFiniteOrNull(parseInt(s, 16)) : null;
  return _EXPR_SIGNED_DEC_RE.test(s) ? _exprFiniteOrNull(parseInt(s, 10)) : null;
}

// The message for a number that does not read in base.
export function getNumberFormatError(base) {
  if (base === 'bin') return t('inBinaryModeUseOnly0And1CharactersOption');
  if (base === 'hex') return t('inHexModeUseOnly09AndAFCharactersOptiona');
  return t('inDecimalModeProvideOnlyWholeNumbersBina');
}

export var _HEX_BYTE_TEXT = (function () {
  var texts = [];
  for (var i = 0; i < 256; i++) texts.push((i < 16 ? '0' : '') + i.toString(16).toUpperCase());
  return texts;
})();

// "$" and upper-case hex digits, at least four of them.
export function formatAddress(value) {
  var n = Math.trunc(Number(value));
  if (n >= 0 && n <= 0xFFFF) return '$' + _HEX_BYTE_TEXT[n >> 8] + _HEX_BYTE_TEXT[n & 0xFF];
  var sign = n < 0 ? '-' : '';
  return sign + '$' + Math.abs(n).toString(16).toUpperCase().padStart(4, '0');
}

export function isIdentifier(text) {
  return typeof text === 'string' && /^[A-Za-z_][A-Za-z0-9_]*$/.test(text);
}

/** An address text: "$"/"0x" hex, one to four hex digits, five or more decimal digits, a label. */
export function parseAddressValue(text, labels) {
  if (text === undefined || text === null) return null;
  var s = String(text).trim();
  if (!s) return null;
  var m = /^(?:\$|0[xX])([0-9A-Fa-f]+)$/.exec(s);
  if (m) return parseInt(m[1], 16);
  if (/^[0-9A-Fa-f]{1,4}$/.test(s)) return parseInt(s, 16);
  if (/^[0-9]{5,}$/.test(s)) return parseInt(s, 10);
  if (labels && isIdentifier(s)) return _exprLabelValue(labels, s);
  return null;
}

// ---------------------------------------------------------------------------------------------
// CONST blocks of the live program

export function _exprProgramBlocks() {
  return asmProgram();
}

// The value of the top-level CONST of that name (compared ignoring case), or null.
export function resolveProgramConstValue(name) {
  if (name === null || name === undefined) return null;
  var key = String(name).trim();
  if (key.charAt(0) === '#') key = key.slice(1);
  if (key === '') return null;
  key = key.toLowerCase();
  var blocks = _exprProgramBlocks();
  var matches = [];
  for (var i = 0; i < blocks.length; i++) {
    var b = blocks[i];
    if (b && b.isConstMacro && typeof b.constName === 'string' && b.constName.toLowerCase() === key) {
      matches.push(b);
    }
  }
  for (var j = 0; j < matches.length; j++) {
    var stored = matches[j].constValue;
    if (typeof stored === 'number' && isFinite(stored)) return stored;
  }
  for (var k = 0; k < matches.length; k++) {
    var value = parseNumberByBase(matches[k].rawOperand, matches[k].base || 'hex');
    if (value !== null) return value;
  }
  return null;
}

export function lookupProgramConstValue(name) {
  return resolveProgramConstValue(name);
}

// The distinct names of the top-level CONST blocks, in program order.
export function getProgramConstNames() {
  var names = [];
  var blocks = _exprProgramBlocks();
  for (var i = 0; i < blocks.length; i++) {
    var b = blocks[i];
    if (b && b.isConstMacro && typeof b.constName === 'string' && b.constName !== '' &&
        names.indexOf(b.constName) < 0) {
      names.push(b.constName);
    }
  }
  return names;
}

// ---------------------------------------------------------------------------------------------
// Label look-up

export function _exprIsMapLike(labels) {
  return labels instanceof Map || typeof labels.get === 'function' && typeof labels.has === 'function' && typeof labels.keys === 'function';
}

export function _exprLabelValue(labels, name) {
  if (!labels) return null;
  var value;
  if (_exprIsMapLike(labels)) value = labels.get(name);
  else if (Object.prototype.hasOwnProperty.call(labels, name)) value = labels[name];
  return _exprFiniteOrNull(value);
}

export function _exprLabelNames(labels) {
  if (!labels) return [];
  if (_exprIsMapLike(labels)) return Array.from(labels.keys());
  return Object.keys(labels);
}

// Rule A: a label matches when the reference equals its name, its name in lower case or its name
// in upper case ("Score" is found as SCORE, "score" is not found as Score).
export function lookupLabelRuleA(labels, ref) {
  var exact = _exprLabelValue(labels, ref);
  if (exact !== null) return exact;
  var names = _exprLabelNames(labels);
  for (var i = 0; i < names.length; i++) {
    var n = names[i];
    if (ref === n.toLowerCase() || ref === n.toUpperCase()) {
      var v = _exprLabelValue(labels, n);
      if (v !== null) return v;
    }
  }
  return null;
}

// Rule B: the label named as the reference, else the reference in lower case, else in upper case
// ("score" is found as Score, "Score" is not found as SCORE).
export function lookupLabelRuleB(labels, ref) {
  var v = _exprLabelValue(labels, ref);
  if (v === null) v = _exprLabelValue(labels, ref.toLowerCase());
  if (v === null) v = _exprLabelValue(labels, ref.toUpperCase());
  return v;
}

// ---------------------------------------------------------------------------------------------
// The expression grammar: tokenizer

// Token kinds: num (value), name (text), sel ("<" or ">"), op (text), "(", ")", ",".
export function _exprIsDigit(c) { return c >= '0' && c <= '9'; }
export function _exprIsBinDigit(c) { return c === '0' || c === '1'; }
export function _exprIsHexDigit(c) { return _exprIsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
export function _exprIsNameStart(c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c === '_'; }
export function _exprIsNameChar(c) { return _exprIsNameStart(c) || _exprIsDigit(c); }
export function _exprIsSpace(c) { return c === ' ' || c === '\t' || c === '\r' || c === '\n' || c === '\f' || c === '\v'; }

// True when a byte selector may start at text[pos]: optional white space, then a name or "(".
export function _exprSelectorFollows(text, pos) {
  while (pos < text.length && _exprIsSpace(text.charAt(pos))) pos++;
  var c = text.charAt(pos);
  if (c === '(' || _exprIsNameStart(c)) return true;
  // "$" before a name that is not made only of hex digits is ignored, so "$screen" is a name.
  if (c === '$') {
    var word = _exprWordAt(text, pos + 1);
    return word !== '' && _exprIsNameStart(word.charAt(0)) && !_EXPR_HEX_RE.test(word);
  }
  return false;
}

export function _exprWordAt(text, pos) {
  var end = pos;
  while (end < text.length && _exprIsNameChar(text.charAt(end))) end++;
  return text.slice(pos, end);
}

export function _exprRunAt(text, pos, test) {
  var end = pos;
  while (end < text.length && test(text.charAt(end))) end++;
  return text.slice(pos, end);
}

// The token list of text, or null when text holds anything the grammar does not know.
export function _exprTokenize(text) {
  var tokens = [];
  var pos = 0;
  var n = text.length;
  while (pos < n) {
    var c = text.charAt(pos);
    var next = text.charAt(pos + 1);
    if (_exprIsSpace(c)) { pos++; continue; }
    if (c === '0' && (next === 'x' || next === 'X')) {
      var hx = _exprRunAt(text, pos + 2, _exprIsHexDigit);
      if (hx === '') return null;
      tokens.push({ type: 'num', value: parseInt(hx, 16) });
      pos += 2 + hx.length;
      continue;
    }
    if (c === '0' && (next === 'b' || next === 'B')) {
      var bn = _exprRunAt(text, pos + 2, _exprIsBinDigit);
      if (bn === '') return null;
      tokens.push({ type: 'num', value: parseInt(bn, 2) });
      pos += 2 + bn.length;
      continue;
    }
    if (_exprIsDigit(c)) {
      var intPart = _exprRunAt(text, pos, _exprIsDigit);
      var numText = intPart;
      if (text.charAt(pos + intPart.length) === '.') {
        var frac = _exprRunAt(text, pos + intPart.length + 1, _exprIsDigit);
        if (frac === '') return null;
        numText += '.' + frac;
      }
      tokens.push({ type: 'num', value: parseFloat(numText) });
      pos += numText.length;
      continue;
    }
    if (c === '$') {
      if ((next === '<' || next === '>') && text.charAt(pos + 2) === '(') {
        tokens.push({ type: 'sel', value: next });
        pos += 2;
        continue;
      }
      var word = _exprWordAt(text, pos + 1);
      if (word !== '' && _EXPR_HEX_RE.test(word)) {
        tokens.push({ type: 'num', value: parseInt(word, 16) });
      } else if (word !== '' && _exprIsNameStart(word.charAt(0))) {
        tokens.push({ type: 'name', value: word });
      } else {
        return null;
      }
      pos += 1 + word.length;
      continue;
    }
    if (c === '%') {
      if (next === '0' || next === '1') {
        var digits = _exprRunAt(text, pos + 1, _exprIsBinDigit);
        tokens.push({ type: 'num', value: parseInt(digits, 2) });
        pos += 1 + digits.length;
      } else {
        tokens.push({ type: 'op', value: '%' });
        pos++;
      }
      continue;
    }
    if (_exprIsNameStart(c)) {
      var name = _exprWordAt(text, pos);
      tokens.push({ type: 'name', value: name });
      pos += name.length;
      continue;
    }
    if (c === '<' || c === '>') {
      if (_exprSelectorFollows(text, pos + 1)) {
        tokens.push({ type: 'sel', value: c });
        pos++;
      } else if (next === c && !_exprSelectorFollows(text, pos + 2)) {
        tokens.push({ type: 'op', value: c + c });
        pos += 2;
      } else {
        return null;
      }
      continue;
    }
    if ('+-*/&|^~'.indexOf(c) >= 0) { tokens.push({ type: 'op', value: c }); pos++; continue; }
    if (c === '(' || c === ')' || c === ',') { tokens.push({ type: c }); pos++; continue; }
    return null;
  }
  return tokens;
}

// ---------------------------------------------------------------------------------------------
// The expression grammar: parser
//
// Node kinds: num {value}, name {name}, pi, call {fn, args}, unary {op, arg}, binary {op, a, b}.
// Precedence from loosest: | ^ & (<< >>) (+ -) (* / %), then prefix - + ~ and the byte
// selectors, then numbers, names, PI, calls and parentheses.

export var _EXPR_FUNCTIONS_ANY_CASE = ['round', 'sin', 'cos', 'max', 'min', 'abs'];
export var _EXPR_FUNCTIONS_LOWER = ['lo', 'hi'];
export var _EXPR_BINARY_LEVELS = [['|'], ['^'], ['&'], ['<<', '>>'], ['+', '-'], ['*', '/', '%']];

// The function a name calls ("round" ... "abs" in any case, "lo" and "hi" in lower case), or "".
export function _exprFunctionName(name) {
  var lower = name.toLowerCase();
  if (_EXPR_FUNCTIONS_ANY_CASE.indexOf(lower) >= 0) return lower;
  if (_EXPR_FUNCTIONS_LOWER.indexOf(name) >= 0) return name;
  return '';
}

// The syntax tree of text, or null when text is not an expression.
export function _exprParse(text) {
  if (text === null || text === undefined) return null;
  var s = String(text).trim();
  if (s.charAt(0) === '#') s = s.slice(1);
  if (s.trim() === '') return null;
  var tokens = _exprTokenize(s);
  if (!tokens || tokens.length === 0) return null;
  var pos = 0;

  function peek() { return tokens[pos]; }
  function isOp(tok, ops) { return tok && tok.type === 'op' && ops.indexOf(tok.value) >= 0; }

  function binary(level) {
    if (level >= _EXPR_BINARY_LEVELS.length) return unary();
    var left = binary(level + 1);
    while (left && isOp(peek(), _EXPR_BINARY_LEVELS[level])) {
      var op = tokens[pos++].value;
      var right = binary(level + 1);
      if (!right) return null;
      left = { kind: 'binary', op: op, a: left, b: right };
    }
    return left;
  }

  function unary() {
    var tok = peek();
    if (isOp(tok, ['-', '+', '~'])) {
      pos++;
      var arg = unary();
      return arg ? { kind: 'unary', op: tok.value, arg: arg } : null;
    }
    if (tok && tok.type === 'sel') {
      pos++;
      // A selector takes only the name (or call) or the parenthesised expression after it.
      var target = peek();
      if (!target || (target.type !== 'name' && target.type !== '(')) return null;
      var operand = primary();
      return operand ? { kind: 'call', fn: tok.value === '<' ? 'lo' : 'hi', args: [operand] } : null;
    }
    return primary();
  }

  function primary() {
    var tok = tokens[pos++];
    if (!tok) return null;
    if (tok.type === 'num') return { kind: 'num', value: tok.value };
    if (tok.type === '(') {
      var inner = binary(0);
      if (!inner || !peek() || peek().type !== ')') return null;
      pos++;
      return inner;
    }
    if (tok.type !== 'name') return null;
    var fn = _exprFunctionName(tok.value);
    var opensCall = peek() && peek().type === '(';
    if (fn) {
      if (!opensCall) return null;
      pos++;
      var args = [];
      if (peek() && peek().type === ')') {
        pos++;
        return { kind: 'call', fn: fn, args: args };
      }
      for (;;) {
        var argNode = binary(0);
        if (!argNode) return null;
        args.push(argNode);
        var sep = tokens[pos++];
        if (sep && sep.type === ')') break;
        if (!sep || sep.type !== ',') return null;
      }
      return { kind: 'call', fn: fn, args: args };
    }
    if (opensCall) return null;
    if (tok.value.toUpperCase() === 'PI') return { kind: 'pi' };
    return { kind: 'name', name: tok.value };
  }

  var tree = binary(0);
  return tree && pos === tokens.length ? tree : null;
}

// ---------------------------------------------------------------------------------------------
// The expression grammar: evaluator

export var _EXPR_FUNCTION_ARITY = { round: 1, sin: 1, cos: 1, abs: 1, lo: 1, hi: 1, max: -1, min: -1 };

export function _exprApplyFunction(fn, args) {
  var arity = _EXPR_FUNCTION_ARITY[fn];
  if (arity > 0 ? args.length !== arity : args.length === 0) return null;
  var x = args[0];
  switch (fn) {
    case 'round': return Math.floor(x + 0.5);
    case 'sin': return Math.sin(x);
    case 'cos': return Math.cos(x);
    case 'abs': return Math.abs(x);
    case 'lo': return (x | 0) & 0xff;
    case 'hi': return ((x | 0) >> 8) & 0xff;
    case 'max': return Math.max.apply(null, args);
    case 'min': return Math.min.apply(null, args);
  }
  return null;
}

export function _exprApplyBinary(op, a, b) {
  switch (op) {
    case '+': return a + b;
    case '-': return a - b;
    case '*': return a * b;
    case '/': return a / b;
    case '%': return a % b;
    // Bitwise operators work on the operands truncated toward zero and reduced to signed 32 bits.
    case '&': return (a | 0) & (b | 0);
    case '|': return (a | 0) | (b | 0);
    case '^': return (a | 0) ^ (b | 0);
    case '<<': return (a | 0) << (b | 0);
    case '>>': return (a | 0) >> (b | 0);
  }
  return null;
}

// The value of one name: the caller's variables, then the labels by rule A or B, then a CONST.
export function _exprResolveName(name, labels, variables, rule) {
  if (variables && Object.prototype.hasOwnProperty.call(variables, name)) {
    var v = _exprFiniteOrNull(variables[name]);
    if (v !== null) return v;
  }
  var label = rule === 'B' ? lookupLabelRuleB(labels, name) : lookupLabelRuleA(labels, name);
  if (label !== null) return label;
  return _exprFiniteOrNull(resolveProgramConstValue(name));
}

export function _exprEvaluateNode(node, labels, variables, rule) {
  var value = null;
  switch (node.kind) {
    case 'num': value = node.value; break;
    case 'pi': value = Math.PI; break;
    case 'name': value = _exprResolveName(node.name, labels, variables, rule); break;
    case 'unary': {
      var arg = _exprEvaluateNode(node.arg, labels, variables, rule);
      if (arg === null) return null;
      value = node.op === '-' ? -arg : node.op === '+' ? arg : ~(arg | 0);
      break;
    }
    case 'binary': {
      var a = _exprEvaluateNode(node.a, labels, variables, rule);
      if (a === null) return null;
      var b = _exprEvaluateNode(node.b, labels, variables, rule);
      if (b === null) return null;
      value = _exprApplyBinary(node.op, a, b);
      break;
    }
    case 'call': {
      var args = [];
      for (var i = 0; i < node.args.length; i++) {
        var x = _exprEvaluateNode(node.args[i], labels, variables, rule);
        if (x === null) return null;
        args.push(x);
      }
      value = _exprApplyFunction(node.fn, args);
      break;
    }
  }
  return _exprFiniteOrNull(value);
}

// The syntax tree of text, or null when text is not an expression. Never throws: only a nesting
// deep enough to exhaust the stack could, and that is no expression either.
export function _exprTree(text) {
  try {
    return _exprParse(text);
  } catch (e) {
    return null;
  }
}

// Evaluates a tree of _exprTree; labels are looked up by rule "A" (the default) or "B".
// The value, or null when there is no tree, it names something unknown or is not finite.
export function _exprEvaluateTree(tree, labels, variables, rule) {
  if (!tree) return null;
  try {
    return _exprEvaluateNode(tree, labels || null, variables || null, rule === 'B' ? 'B' : 'A');
  } catch (e) {
    return null;
  }
}

// Evaluates text by the grammar (see _exprEvaluateTree).
export function _exprEvaluate(text, labels, variables, rule) {
  return _exprEvaluateTree(_exprTree(text), labels, variables, rule);
}

// The grammar with label lookup rule A.
export function _evalAsmExpression(text, labels, variables) {
  return _exprEvaluate(text, labels, variables, 'A');
}

export function evaluateFillExpression(text, labels, variables) {
  return _exprEvaluate(text, labels, variables, 'A');
}

// The grammar with label lookup rule B (instruction operands, macro numbers).
export function _evalAsmExpressionRuleB(text, labels, variables) {
  return _exprEvaluate(text, labels, variables, 'B');
}

// ---------------------------------------------------------------------------------------------
// Readers built on the above

// A number in fallbackBase, a label (rule B) or CONST for a plain identifier, else an expression.
export function parseMacroNumber(text, labels, fallbackBase) {
  var base = fallbackBase === undefined || fallbackBase === null ? 'hex' : fallbackBase;
  if (text === null || text === undefined) return null;
  var s = String(text).trim();
  if (s === '') return null;
  if (s.charAt(0) === '#') s = s.slice(1);
  var numberText = base === 'hex' && s.charAt(0) === '$' ? s.slice(1) : s;
  var number = parseNumberByBase(numberText, base);
  if (number !== null) return number;
  if (_exprIsIdentifier(s)) {
    var label = lookupLabelRuleB(labels, s);
    return label !== null ? label : resolveProgramConstValue(s);
  }
  return _exprEvaluate(s, labels, null, 'B');
}

// Counts and sizes: "$"/"0x" and hex digits with a letter read as hex, plain digits in the
// preferred base, anything else as an expression (rule A) with the caller's variables.
export function parseMacroCountOrSize(text, labels, preferredBase, variables) {
  var preferred = preferredBase === undefined || preferredBase === null ? 'dec' : preferredBase;
  if (text === null || text === undefined) return null;
  var s = String(text).trim();
  if (s.charAt(0) === '#') s = s.slice(1);
  if (s === '') return null;
  if (s.charAt(0) === '$' || s.slice(0, 2).toLowerCase() === '0x') return parseMacroNumber(s, labels, 'hex');
  if (_EXPR_HEX_RE.test(s) && /[A-Fa-f]/.test(s)) return parseMacroNumber(s, labels, 'hex');
  if (_EXPR_DEC_RE.test(s)) return _exprFiniteOrNull(parseInt(s, preferred === 'hex' ? 16 : 10));
  var value = _exprEvaluate(s, labels, variables, 'A');
  if (value !== null) return value;
  return parseMacroNumber(s, labels, preferred === 'dec' ? 'dec' : 'hex');
}

// Address fields: decimal digits when decimal is preferred, else the address reader, else a CONST.
export function parseMacroAddress(text, labels, preferredBase) {
  var preferred = preferredBase === undefined || preferredBase === null ? 'hex' : preferredBase;
  if (text === null || text === undefined) return null;
  var s = String(text).trim();
  if (s === '') return null;
  if (preferred === 'dec' && _EXPR_DEC_RE.test(s)) return _exprFiniteOrNull(parseInt(s, 10));
  var address = parseAddressValue(s, labels);
  if (typeof address === 'number' && isFinite(address)) return address;
  return resolveProgramConstValue(s);
}

// A number or a CONST name; never sees labels (the layout and previews use it).
export function resolveProgramValueWithConst(text, fallbackBase) {
  var base = fallbackBase === undefined || fallbackBase === null ? 'hex' : fallbackBase;
  if (text === null || text === undefined) return null;
  var s = String(text).trim();
  if (s === '') return null;
  if (s.charAt(0) === '#') s = s.slice(1);
  if (base === 'hex' && s.charAt(0) === '$') s = s.slice(1);
  var number = parseNumberByBase(s, base);
  if (number !== null) return number;
  return _exprIsIdentifier(s) ? resolveProgramConstValue(s) : null;
}

// With a label map: numbers, labels, CONSTs and expressions; then numbers and CONSTs alone.
export function resolveProgramNumericValue(text, labels, fallbackBase) {
  var base = fallbackBase === undefined || fallbackBase === null ? 'hex' : fallbackBase;
  if (text === null || text === undefined) return null;
  if (String(text).trim() === '') return null;
  if (labels) {
    var value = parseMacroNumber(text, labels, base);
    if (value !== null) return value;
  }
  return resolveProgramValueWithConst(text, base);
}

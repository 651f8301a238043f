// The expert text's formatter, which re-indents the source text by the format's columns, and the
// origin a text starts at, as the status bar's origin field tells it.

import { _expertIsMnemonic } from './vocabulary.js';
import { _xedText, _expertCommentStart } from './line-text.js';

var EXPERT_FORMAT_INDENT = '    ';
var EXPERT_DEFAULT_ORIGIN = 0x0801;
var EXPERT_STUB_START = 0x080D;

function _xfmHex4(n) { return ('0000' + n.toString(16).toUpperCase()).slice(-4); }

/** An instruction with its mnemonic in upper case and one space before the operand. */
function _expertInstructionForm(code) {
  var m = /^([A-Za-z_][A-Za-z0-9_]*)([\s\S]*)$/.exec(code);
  if (!m) return code.trim();
  var word = _expertIsMnemonic(m[1]) ? m[1].toUpperCase() : m[1];
  var rest = m[2].trim();
  return rest ? word + ' ' + rest : word;
}

/** One line in the format's columns. */
function _expertFormatLine(line) {
  if (line.trim() === '') return '';
  var cut = _expertCommentStart(line);
  var code = (cut < 0 ? line : line.slice(0, cut)).trim();
  var comment = cut < 0 ? '' : '  ' + line.slice(cut).trim();
  if (!code) return /^\s*/.exec(line)[0] + line.slice(cut).trim();
  if (/^\*\s*=/.test(code)) return code.replace(/\s+/g, ' ') + comment;
  var label = /^[A-Za-z_][A-Za-z0-9_]*\s*:/.exec(code);
  if (label) {
    var rest = code.slice(label[0].length).trim();
    return label[0].replace(/\s+$/, '') + (rest ? ' ' + _expertInstructionForm(rest) : '') + comment;
  }
  if (code[0] === '.' || code[0] === '!') return code + comment;
  return EXPERT_FORMAT_INDENT + _expertInstructionForm(code) + comment;
}

/** The formatted form of a whole text, line for line. */
function _expertFormatText(text) {
  return _xedText(text).split('\n').map(_expertFormatLine).join('\n');
}

// The first origin line: at the text's start or after a line break, "* = $hhhh" or "* = ddddd".
var _EXPERT_ORIGIN_LINE = /(?:^|\n)[^\S\n]*\*[^\S\n]*=[^\S\n]*(?:\$[^\S\n]*([0-9A-Fa-f]{1,4})\b|([0-9]{1,5})\b)/;

/**
 * The address of the first origin line of a text ("* = $hhhh" or "* = ddddd"), else $0801, and
 * how much of the text decided it: {origin, end}, `end` past the line break that ends the origin
 * line. Another text that starts with those `end` characters has the same origin; `end` is past
 * the text's end when no line break closes an origin line (then only the text itself has it).
 */
function _expertOriginScan(text) {
  var s = _xedText(text);
  // one search of the whole text: a line (lines end at "\n" only) whose code starts "* =" and a
  // value; spaces are any white space but the line break, as the line's trimmed code has them
  var m = _EXPERT_ORIGIN_LINE.exec(s);
  if (!m) return { origin: EXPERT_DEFAULT_ORIGIN, end: s.length + 1 };
  var nl = s.indexOf('\n', m.index + m[0].length);
  return { origin: m[1] !== undefined ? parseInt(m[1], 16) : parseInt(m[2], 10), end: (nl < 0 ? s.length : nl) + 1 };
}

/** The address of the first origin line of a text ("* = $hhhh" or "* = ddddd"), else $0801. */
function _expertOriginOf(text) {
  return _expertOriginScan(text).origin;
}

/** The origin field's text and whether it warns, for an origin and the BASIC stub setting. */
function _expertOriginInfo(origin, stubOn) {
  if (!stubOn) return { text: '* = $' + _xfmHex4(origin) + ' (' + origin + ') \u26A0 No BASIC SYS', warn: true };
  var start = origin === EXPERT_DEFAULT_ORIGIN ? EXPERT_STUB_START : origin;
  var stubSize = 8 + String(start).length;
  var code = Math.max(start, EXPERT_DEFAULT_ORIGIN + stubSize);
  return { text: 'SYS ' + code + ' ($' + _xfmHex4(code) + ')', warn: false };
}

export {
  EXPERT_FORMAT_INDENT, EXPERT_DEFAULT_ORIGIN, EXPERT_STUB_START, _xfmHex4, _expertInstructionForm,
  _expertFormatLine, _expertFormatText, _expertOriginScan, _expertOriginOf, _expertOriginInfo,
};

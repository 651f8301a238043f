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

/**
 * The address of the first origin line of a text ("* = $hhhh" or "* = ddddd"), else $0801, and
 * how much of the text decided it: {origin, end}, `end` past the line break that ends the origin
 * line. Another text that starts with those `end` characters has the same origin; `end` is past
 * the text's end when no line break closes an origin line (then only the text itself has it).
 */
function _expertOriginScan(text) {
  var s = _xedText(text);
  for (var at = 0; at <= s.length;) {
    var nl = s.indexOf('\n', at);
    var lineEnd = nl < 0 ? s.length : nl;
    var line = s.slice(at, lineEnd);
    var cut = line.indexOf(';');
    var code = (cut < 0 ? line : line.slice(0, cut)).trim();
    var hex = /^\*\s*=\s*\$\s*([0-9A-Fa-f]{1,4})\b/.exec(code);
    if (hex) return { origin: parseInt(hex[1], 16), end: lineEnd + 1 };
    var dec = /^\*\s*=\s*([0-9]{1,5})\b/.exec(code);
    if (dec) return { origin: parseInt(dec[1], 10), end: lineEnd + 1 };
    at = lineEnd + 1;
  }
  return { origin: EXPERT_DEFAULT_ORIGIN, end: s.length + 1 };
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

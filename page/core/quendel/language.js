// What the Quendel editor knows of the language: the word tables, the highlighter's markup of a
// source, the formatter that re-indents by block depth, and the words and descriptions the
// autocomplete popup offers. None of them parses the language; each works line by line with
// small rules. The compiler stays the only judge of what a source means.

import { _QD_COMMAND_REFERENCE } from './reference.js';

var _QD_KEYWORDS = new Set([
  'var', 'const', 'print', 'print#', 'input', 'if', 'then', 'else', 'end', 'for', 'to', 'step', 'next',
  'while', 'repeat', 'until', 'loop', 'break', 'continue', 'times', 'sub', 'fn', 'call', 'return', 'goto',
  'gosub', 'label', 'graphics', 'on', 'off', 'multi', 'block', 'display', 'gcls', 'cls', 'fast', 'plot',
  'plot4', 'mplot', 'line', 'circle', 'circle4', 'rect', 'fill', 'paint', 'flip', 'sprite', 'sprite_frame',
  'sprdef', 'chardef', 'charset', 'expand', 'priority', 'sound', 'music', 'play', 'stop', 'pause', 'resume',
  'sid', 'volume', 'irq', 'irq_exit', 'nmi', 'nmi_exit', 'cia_timer', 'onerr', 'data', 'read', 'restore',
  'asm', 'include', 'incbin', 'load', 'open', 'close', 'save', 'memcopy', 'drawmem', 'map', 'koala', 'show',
  'hide', 'set', 'draw', 'poke', 'poke16', 'sys', 'bye', 'exit', 'wait', 'delay', 'raster', 'getch', 'joy',
  'reu', 'stash', 'fetch', 'speed', 'badlines', 'color', 'border', 'bg', 'text', 'screen', 'cursor', 'at',
  'lowercase', 'uppercase', 'select', 'case', 'and', 'or', 'xor', 'not', 'bnot', 'mod', 'shl', 'shr', 'inc',
  'dec', 'erase', 'scroll', 'type', 'endtype',
]);

var _QD_TYPES = new Set(['int', 'word', 'float', 'string', 'array', 'array_word']);

var _QD_FUNCTIONS = new Set([
  'str_to_int', 'numstr', 'chr$', 'str$', 'inkey', 'waitkey', 'len', 'asc', 'val', 'reudet', 'reu_present',
  'turbo', 'clamp', 'peek', 'peek16', 'rnd', 'abs', 'min', 'max', 'sgn', 'spc', 'tab', 'joy', 'mouse_x',
  'mouse_x_hi', 'mouse_y', 'mouse_btn', 'sprhit', 'sprbghit', 'sprite_hit', 'sprite_bg_hit', 'sprite_x',
  'sprite_y', 'map_tile', 'map_color', 'box_hit', 'sin', 'cos', 'hex', 'bin', 'getch',
]);

var _QD_ASM_MNEMONICS = new Set([
  'adc', 'and', 'asl', 'bcc', 'bcs', 'beq', 'bit', 'bmi', 'bne', 'bpl', 'brk', 'bvc', 'bvs', 'clc', 'cld',
  'cli', 'clv', 'cmp', 'cpx', 'cpy', 'dec', 'dex', 'dey', 'eor', 'inc', 'inx', 'iny', 'jmp', 'jsr', 'lda',
  'ldx', 'ldy', 'lsr', 'nop', 'ora', 'pha', 'php', 'pla', 'plp', 'rol', 'ror', 'rti', 'rts', 'sbc', 'sec',
  'sed', 'sei', 'sta', 'stx', 'sty', 'tax', 'tay', 'tsx', 'txa', 'txs', 'tya',
]);

/** The autocomplete vocabulary: keywords, types and functions, each word once. */
var _QD_VOCABULARY = Array.from(new Set([].concat(Array.from(_QD_KEYWORDS), Array.from(_QD_TYPES),
  Array.from(_QD_FUNCTIONS))));

function _qdEsc(text) {
  return String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

var _QD_ASM_OPEN = /^asm\s*\{/;

/** Index of the "#" that starts a comment outside assembly, or -1 ("print#" and strings excluded). */
function _qdCommentStart(line) {
  var inString = false;
  for (var i = 0; i < line.length; i++) {
    var c = line[i];
    if (c === '"') { inString = !inString; continue; }
    if (c === '#' && !inString && !/(^|[^A-Za-z0-9_])print$/i.test(line.slice(0, i))) return i;
  }
  return -1;
}

/** Index of the first ";" outside a double-quoted string, or -1. */
function _qdAsmCommentStart(line) {
  var inString = false;
  for (var i = 0; i < line.length; i++) {
    if (line[i] === '"') inString = !inString;
    else if (line[i] === ';' && !inString) return i;
  }
  return -1;
}

var _QD_TOKEN = /"(?:\\.|[^"\\])*"?|\$[0-9A-Fa-f]+|%[01]+|\b\d+(?:\.\d+)?\b|print#|[A-Za-z_][A-Za-z0-9_]*\$?/gi;

function _qdTokenClass(token, inAsm) {
  if (token[0] === '"') return 'qd-string';
  if (/^[$%\d]/.test(token)) return 'qd-number';
  var word = token.toLowerCase();
  if (_QD_TYPES.has(word)) return 'qd-type';
  if (_QD_FUNCTIONS.has(word)) return 'qd-fn';
  if (_QD_KEYWORDS.has(word) || (inAsm && _QD_ASM_MNEMONICS.has(word))) return 'qd-kw';
  return '';
}

function _qdHighlightCode(code, inAsm) {
  var out = '';
  var last = 0;
  _QD_TOKEN.lastIndex = 0;
  var m;
  while ((m = _QD_TOKEN.exec(code)) !== null) {
    if (m[0] === '') { _QD_TOKEN.lastIndex++; continue; }
    out += _qdEsc(code.slice(last, m.index));
    var cls = _qdTokenClass(m[0], inAsm);
    out += cls ? '<span class="' + cls + '">' + _qdEsc(m[0]) + '</span>' : _qdEsc(m[0]);
    last = m.index + m[0].length;
  }
  return out + _qdEsc(code.slice(last));
}

var _qdLineMarkupCache = new Map();

/** Markup of one line (remembered for the lines of the last texts: typing changes one line). */
function _qdHighlightLine(line, inAsm) {
  var key = (inAsm ? '1' : '0') + line;
  var html = _qdLineMarkupCache.get(key);
  if (html !== undefined) return html;
  var cut = inAsm ? _qdAsmCommentStart(line) : _qdCommentStart(line);
  var code = cut < 0 ? line : line.slice(0, cut);
  var comment = cut < 0 ? '' : line.slice(cut);
  if (!inAsm && /^\s*rem\b/i.test(code)) { comment = code + comment; code = ''; }
  html = _qdHighlightCode(code, inAsm);
  if (comment) html += '<span class="qd-comment">' + _qdEsc(comment) + '</span>';
  if (_qdLineMarkupCache.size > 20000) _qdLineMarkupCache.clear();
  _qdLineMarkupCache.set(key, html);
  return html;
}

/**
 * Whether a line is coloured as inline assembly (`at`) and whether the lines after it are
 * (`after`), given whether the lines before it were.
 */
function _qdAsmStates(line, inAsm) {
  var at = inAsm || _QD_ASM_OPEN.test(line.trim().toLowerCase());
  return { at: at, after: at && !/^\s*\}/.test(line) };
}

/** Markup of the whole source: one line per source line, tokens in spans of their class. */
function _qdHighlightSource(source) {
  var lines = String(source === undefined || source === null ? '' : source).split('\n');
  var inAsm = false;
  var out = [];
  for (var i = 0; i < lines.length; i++) {
    var states = _qdAsmStates(lines[i], inAsm);
    out.push(_qdHighlightLine(lines[i], states.at));
    inAsm = states.after;
  }
  return out.join('\n') + '\n';
}

var _QD_CLOSERS = /^(end|endtype|next|until|else|case)\b/;
var _QD_OPENERS = /^(sub|fn|for|while|loop|times|repeat|select|sprdef|chardef|type|else|case)\b/;

/** The source re-indented: two spaces per block depth; the number of lines never changes. */
function _qdFormatText(source) {
  var lines = String(source === undefined || source === null ? '' : source).split('\n');
  var depth = 0;
  var inAsm = false;
  var out = [];
  for (var i = 0; i < lines.length; i++) {
    var line = lines[i].trim();
    if (!line) { out.push(''); continue; }
    var cut = inAsm ? _qdAsmCommentStart(line) : _qdCommentStart(line);
    var code = (cut < 0 ? line : line.slice(0, cut)).trim().toLowerCase();
    if (_QD_CLOSERS.test(code) || code[0] === '}') depth = Math.max(0, depth - 1);
    out.push('  '.repeat(depth) + line);
    var asmOpen = /^asm\s*\{\s*$/.test(code);
    if (_QD_OPENERS.test(code) || (/^if\b/.test(code) && /\bthen\s*$/.test(code)) || asmOpen) depth++;
    if (asmOpen) inAsm = true;
    else if (code[0] === '}') inAsm = false;
  }
  return out.join('\n');
}

/** A position of the old text mapped to the re-indented text (same line, same code character). */
function _qdMapFormattedPosition(oldLines, newLines, pos) {
  var line = 0;
  var rest = pos;
  while (line < oldLines.length - 1 && rest > oldLines[line].length) {
    rest -= oldLines[line].length + 1;
    line++;
  }
  var old = oldLines[line] || '';
  var target = newLines[Math.min(line, newLines.length - 1)] || '';
  var oldIndent = old.length - old.replace(/^\s+/, '').length;
  var newIndent = target.length - target.replace(/^\s+/, '').length;
  var col = rest <= oldIndent ? Math.min(rest, newIndent)
    : newIndent + Math.min(rest - oldIndent, Math.max(0, target.length - newIndent));
  var start = 0;
  for (var i = 0; i < Math.min(line, newLines.length - 1); i++) start += newLines[i].length + 1;
  return start + col;
}

/** Words of the vocabulary that start with `prefix` (not equal to it), by character code, at most 12. */
function _qdAcCandidates(prefix) {
  var p = String(prefix).toLowerCase();
  return _QD_VOCABULARY.filter(function (w) { return w !== p && w.indexOf(p) === 0; })
    .sort(function (a, b) { return a < b ? -1 : a > b ? 1 : 0; })
    .slice(0, 12);
}

/** The popup's description of a word: the last reference entry that begins with it, else its kind. */
function _qdAcDescription(word) {
  var found = null;
  for (var i = 0; i < _QD_COMMAND_REFERENCE.length; i++) {
    var entry = _QD_COMMAND_REFERENCE[i];
    if (entry[0].split(/\s+/)[0].toLowerCase() === word) found = entry[2];
  }
  if (found) return found;
  if (_QD_FUNCTIONS.has(word)) return 'function';
  if (_QD_TYPES.has(word)) return 'type';
  return 'keyword';
}

export {
  _QD_KEYWORDS, _QD_TYPES, _QD_FUNCTIONS, _QD_ASM_MNEMONICS, _QD_VOCABULARY, _qdEsc, _QD_ASM_OPEN,
  _qdCommentStart, _qdAsmCommentStart, _QD_TOKEN, _qdTokenClass, _qdHighlightCode,
  _qdLineMarkupCache, _qdHighlightLine, _qdAsmStates, _qdHighlightSource, _QD_CLOSERS, _QD_OPENERS, _qdFormatText,
  _qdMapFormattedPosition, _qdAcCandidates, _qdAcDescription,
};

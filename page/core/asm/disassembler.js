// The disassembler: the reverse of the catalogue's opcode table, the byte disassembler, and the
// rows of the disassembly of a laid-out program (code, data sections, comments and labels).
import { parseAddressValue, parseMacroAddress } from './expression.js';
import { instructionSizeForMode } from './kinds.js';
import { getDeferredMacroAddressField } from './layout.js';
import { deferredSectionBytes, escapeHtmlAttribute } from './memory.js';
import { opcodeMap } from '../model/catalogue.js';
import { incBinPlacedHere } from '../model/operands.js';


// For each byte value {mnem, mode, size}; byte values the table lacks are one-byte ".BYTE" rows.
export var _REV_OP = (function () {
  var table = [];
  for (var i = 0; i < 256; i++) table.push({ mnem: '.BYTE', mode: 'unknown', size: 1 });
  Object.keys(opcodeMap).forEach(function (mnem) {
    Object.keys(opcodeMap[mnem]).forEach(function (mode) {
      table[opcodeMap[mnem][mode]] = { mnem: mnem, mode: mode, size: instructionSizeForMode(mode) };
    });
  });
  return table;
})();

export function _disasmHex(value, digits) {
  var s = (Number(value) >>> 0).toString(16).toUpperCase();
  while (s.length < digits) s = '0' + s;
  return s;
}

export function _disasmAddressText(value) { return '$' + _disasmHex(value & 0xFFFF, 4); }

// Two upper-case hex digits of every byte value.
export var _DISASM_HEX2 = (function () {
  var out = [];
  for (var i = 0; i < 256; i++) out.push((i < 16 ? '0' : '') + i.toString(16).toUpperCase());
  return out;
})();

// How each mode writes its operand: [operand kind, text before the value, text after it]. Kind
// 1 is a byte, 2 a little-endian word, 3 a branch target; implied has none.
export var _DISASM_MODE_FORMS = {
  immediate: [1, '#$', ''], zeroPage: [1, '$', ''], zeroPageX: [1, '$', ',X'], zeroPageY: [1, '$', ',Y'],
  indirectX: [1, '($', ',X)'], indirectY: [1, '($', '),Y'], relative: [3, '$', ''],
  absolute: [2, '$', ''], absoluteX: [2, '$', ',X'], absoluteY: [2, '$', ',Y'], indirect: [2, '($', ')'],
};

// The operand form of each byte value, looked up once per instruction by the decoders below.
export var _DISASM_FORMS = _REV_OP.map(function (rev, i) {
  return rev.mode === 'unknown' ? [4, '$' + _DISASM_HEX2[i], ''] : _DISASM_MODE_FORMS[rev.mode] || [0, '', ''];
});

// Operand pieces already made, per byte value: the whole text of a byte operand by the operand
// byte; for a word or branch target, the text up to its high byte, by that byte. Filled as they
// are first met (at most 256 x 256 short texts), so a disassembly makes each piece once.
export var _DISASM_OPERANDS = [];
for (var _op = 0; _op < 256; _op++) _DISASM_OPERANDS.push(null);

export function _disasmOperandFor(op, form, value) {
  var cache = _DISASM_OPERANDS[op] || (_DISASM_OPERANDS[op] = new Array(256));
  if (form[0] === 1) return cache[value] || (cache[value] = form[1] + _DISASM_HEX2[value] + form[2]);
  var hi = value >> 8;
  return (cache[hi] || (cache[hi] = form[1] + _DISASM_HEX2[hi])) + _DISASM_HEX2[value & 0xFF] + form[2];
}

/** The operand text of the instruction at data[i] (address), or '' when its bytes run past the end. */
export function _disasmOperandAt(data, i, n, address) {
  var op = data[i] & 0xFF;
  var form = _DISASM_FORMS[op];
  var kind = form[0];
  if (kind === 4) return form[1];
  if (kind === 0 || i + _REV_OP[op].size > n) return '';
  var lo = data[i + 1] & 0xFF;
  if (kind === 1) return _disasmOperandFor(op, form, lo);
  if (kind === 2) return _disasmOperandFor(op, form, lo | ((data[i + 2] & 0xFF) << 8));
  return _disasmOperandFor(op, form, (address + 2 + (lo >= 0x80 ? lo - 0x100 : lo)) & 0xFFFF);
}

export function _disasmData(bytes) { return Array.isArray(bytes) ? bytes : Array.from(bytes || []); }

/** The instructions of a byte list placed at baseAddress, as DisasmLine records. */
export function _disasmBytes(bytes, baseAddress) {
  var data = _disasmData(bytes);
  var n = data.length;
  var base = Number(baseAddress) || 0;
  var out = [];
  for (var i = 0; i < n;) {
    var op = data[i] & 0xFF;
    var rev = _REV_OP[op];
    var size = rev.size;
    var address = (base + i) & 0xFFFF;
    var have = i + size <= n ? size : n - i;
    var own = have === 1 ? [op] : have === 2 ? [op, data[i + 1] & 0xFF] : [op, data[i + 1] & 0xFF, data[i + 2] & 0xFF];
    out.push({ address: address, bytes: own, mnemonic: rev.mnem, operand: _disasmOperandAt(data, i, n, address) });
    i += size;
  }
  return out;
}

// ---- rows of the view --------------------------------------------------------------------

export function _disasmSpan(cls, text) { return '<span class="' + cls + '">' + escapeHtmlAttribute(text) + '</span>'; }

export function _disasmPad(text, width) {
  var s = String(text);
  while (s.length < width) s += ' ';
  return s;
}

export function _disasmHexDump(bytes) {
  return bytes.map(function (v) { return _disasmHex(v & 0xFF, 2); }).join(' ');
}

/** One row: address, hex dump padded to dumpWidth, mnemonic and (when not empty) operand. */
export function _disasmRow(address, bytes, mnemonic, operand, dumpWidth) {
  var row = _disasmSpan('dsm-addr', _disasmAddressText(address)) + '  ' +
    _disasmSpan('dsm-bytes', _disasmPad(_disasmHexDump(bytes), dumpWidth || 8)) + '  ' +
    _disasmSpan('asm-tok-mnemonic', mnemonic);
  if (operand) row += '  ' + _disasmSpan('asm-tok-operand', operand);
  return row;
}

export function _disasmCommentRow(text, address) {
  var comment = _disasmSpan('asm-tok-comment', text);
  return address === undefined ? comment : _disasmSpan('dsm-addr', _disasmAddressText(address)) + '  ' + comment;
}

export function _disasmLabelRow(name) { return _disasmSpan('asm-tok-label', name + ':'); }

/**
 * Byte rows of 8 bytes from address. opts: {mnemonic (".BYTE"), pieces (operand texts by byte
 * position, instead of the bytes), minWidth (true: pad the dump to 8 characters only)}.
 */
export function _disasmByteRows(address, bytes, opts) {
  var o = opts || {};
  var width = !o.minWidth && bytes.length > 8 ? 23 : 8;
  var rows = [];
  for (var i = 0; i < bytes.length; i += 8) {
    var chunk = bytes.slice(i, i + 8);
    var operand = o.pieces ? o.pieces.slice(i, i + 8).join(', ')
      : chunk.map(function (v) { return '$' + _disasmHex(v & 0xFF, 2); }).join(', ');
    rows.push(_disasmRow(address + i, chunk, o.mnemonic || '.BYTE', operand, width));
  }
  return rows;
}

// The fixed pieces of an instruction row: the mnemonic's span after the dump, per byte value.
export var _DISASM_ROW_MNEMONIC = _REV_OP.map(function (rev) {
  return '</span>  <span class="asm-tok-mnemonic">' + escapeHtmlAttribute(rev.mnem) + '</span>';
});
export var _DISASM_DUMP_PAD = ['', '      ', '   ', ''];

/**
 * The view's rows of a byte list decoded at address, pushed onto rows: one instruction row
 * (as _disasmRow draws it) per record of _disasmBytes, built straight from the bytes (operand
 * texts hold no markup characters).
 */
export function _disasmCodeRows(bytes, address, rows) {
  var data = _disasmData(bytes);
  var n = data.length;
  var base = Number(address) || 0;
  var out = rows || [];
  for (var i = 0; i < n;) {
    var op = data[i] & 0xFF;
    var size = _REV_OP[op].size;
    var at = (base + i) & 0xFFFF;
    var dump = _DISASM_HEX2[op];
    var have = i + size <= n ? size : n - i;
    if (have > 1) dump += ' ' + _DISASM_HEX2[data[i + 1] & 0xFF];
    if (have > 2) dump += ' ' + _DISASM_HEX2[data[i + 2] & 0xFF];
    var operand = _disasmOperandAt(data, i, n, at);
    out.push('<span class="dsm-addr">$' + _DISASM_HEX2[at >> 8] + _DISASM_HEX2[at & 0xFF] +
      '</span>  <span class="dsm-bytes">' + dump + _DISASM_DUMP_PAD[have] + _DISASM_ROW_MNEMONIC[op] +
      (operand ? '  <span class="asm-tok-operand">' + operand + '</span>' : ''));
    i += size;
  }
  return out;
}

// ---- order of the view -------------------------------------------------------------------

/** The sort address of a layout line: its own address, lines without one last. */
export function _layoutLineSortAddress(line) {
  return line && typeof line.address === 'number' && isFinite(line.address) ? line.address : Infinity;
}

/** Layout line references {line, index}: by address, ties by layout index. */
export function _compareLayoutLineRefs(a, b) {
  var d = _layoutLineSortAddress(a.line) - _layoutLineSortAddress(b.line);
  if (d !== 0 && !isNaN(d)) return d < 0 ? -1 : 1;
  return a.index - b.index;
}

export function _isDisasmDataLine(block) {
  return !!(block.isIncBinMacro || block.isRawBytesMacro || block.isRawTextMacro || block.isPetsciiMacro);
}

/**
 * Where an INCBIN, RAWBYTES, RAWTEXT or PETSCII line's data lies (an INCBIN placed where its line
 * stands: the address of `line`, its layout line); null for other lines.
 */
export function _disasmDataAddress(block, labels, line) {
  var a;
  if (incBinPlacedHere(block)) {
    a = line ? line.address : null;
  } else if (block.isIncBinMacro) {
    var text = String(block.incBinAddress === undefined || block.incBinAddress === null ? '' : block.incBinAddress).trim();
    a = parseMacroAddress(text || '$C000', labels);
  } else if (_isDisasmDataLine(block)) {
    a = parseAddressValue(block[getDeferredMacroAddressField(block)], labels);
  } else return null;
  return typeof a === 'number' && isFinite(a) ? a : 0xC000;
}

/** The sort address of a line in the view: data placed elsewhere sorts by where it lies. */
export function _disasmLineSortAddress(line, labels) {
  var target = _disasmDataAddress(line.block, labels, line);
  return target !== null ? target : _layoutLineSortAddress(line);
}

/** View order of references {line, index, sortAddress}: by sort address, ties by layout index. */
export function _compareDisasmLayoutLineRefs(a, b) {
  if (a.sortAddress !== b.sortAddress) return a.sortAddress < b.sortAddress ? -1 : 1;
  return a.index - b.index;
}

export function _disasmShowsLine(line) {
  var b = line.block;
  return !(line.conditionallySkipped || b._isSavedAddress || b._isRestoreAddress || b._macroSourceBlock ||
    b._syntheticMacroLabel || b.isComment || b.isIncludeMacro || b.isOrgMacro || b.isRegionMacro || b.isEndRegionMacro);
}

/** Address -> name of a label map (a `Map` or an object of names); when names share an address, the one entered last into the map wins. */
export function _disasmReverseLabels(labels) {
  var rev = Object.create(null);
  var add = function (v, name) { if (typeof v === 'number' && isFinite(v)) rev[v] = name; };
  if (labels instanceof Map) labels.forEach(add);
  else Object.keys(labels).forEach(function (name) { add(labels[name], name); });
  return rev;
}

export function _disasmOperandPieces(block) {
  var text = String(block.operand || block.rawOperand || '');
  return text.split(',').map(function (p) { return p.trim(); });
}

// The rows of an INCBIN, RAWBYTES, RAWTEXT or PETSCII line at its data address.
export function _disasmDataRows(block, labels, line) {
  var address = _disasmDataAddress(block, labels, line);
  if (block.isIncBinMacro) {
    var name = block.incBinFileName || block.incBinFile || '?';
    var data = Array.isArray(block.incBinBytes) ? block.incBinBytes : [];
    if (!data.length) return [_disasmCommentRow('; INCBIN "' + name + '" (not loaded)', address)];
    var rows = _disasmByteRows(address, data.slice(0, 256).map(function (v) { return v & 0xFF; }));
    if (data.length > 256) rows.push(_disasmCommentRow('; ... ' + (data.length - 256) + ' more bytes (' + name + ')'));
    return rows;
  }
  var bytes = deferredSectionBytes(block, labels);
  return bytes.length ? _disasmByteRows(address, bytes) : [];
}

export function _disasmPush(rows, more) { for (var i = 0; i < more.length; i++) rows.push(more[i]); }

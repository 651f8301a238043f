// Memory usage of a laid-out program: the data blocks place away from the code stream (deferred
// sections), the occupied ranges merged, the RAM use and overlapping regions.
import { formatAddress, parseAddressValue, resolveProgramValueWithConst } from './expression.js';
import { asmProgram } from './input.js';
import { asmKindOf } from './kinds.js';
import { _labelsTextValue, addLayoutLabels, createLabelMap } from './labels.js';
import { getProgramLayout } from './layout.js';
import { t } from '../i18n/lookup.js';
import { memorySegments } from '../model/catalogue.js';
import { encodePetsciiMacro, encodeTextMacro, incBinPlacedHere, parseByteMacro } from '../model/operands.js';


export var _HTML_SPECIAL_RE = /[&"<>]/;

export function escapeHtmlAttribute(text) {
  var s = String(text === undefined || text === null ? '' : text);
  if (!_HTML_SPECIAL_RE.test(s)) return s;
  return s.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

export function isRomOrIoSegment(segment) { return !!segment && (segment.kind === 'rom' || segment.kind === 'io'); }

export function _memoryText(value) { return value === undefined || value === null ? '' : String(value); }

export function _memoryByte(value) {
  var n = Number(value);
  return isFinite(n) ? Math.trunc(n) & 0xFF : 0;
}

/** The character offset of a STRING or RAWTEXT block (hex digits or a CONST name), 0 when empty. */
export function _memoryCharOffset(block) {
  var text = _memoryText(block.charOffset).trim();
  var v = resolveProgramValueWithConst(text || '0', 'hex');
  return typeof v === 'number' && isFinite(v) ? v : 0;
}

/** The bytes a data block places away from the code stream (TEXT, STRING, DATA, RAWBYTES, INCBIN, RAWTEXT, PETSCII, SID). */
export function deferredSectionBytes(block) {
  if (block.isTextMacro) return encodeTextMacro(block.rawOperand, block.textCharset);
  if (block.isStringMacro || block.isRawTextMacro) {
    var off = _memoryCharOffset(block);
    return encodeTextMacro(block.rawOperand, block.textCharset).map(function (c) { return off ? _memoryByte(c + off) : c; });
  }
  if (block.isDataMacro || block.isRawBytesMacro) return parseByteMacro(block.rawOperand, block.base).map(_memoryByte);
  if (block.isPetsciiMacro) {
    var codes = encodePetsciiMacro(block.rawOperand, block.petsciiCharset);
    return block.petsciiNullTerminated ? codes.concat([0]) : codes;
  }
  if (block.isIncBinMacro) return (Array.isArray(block.incBinBytes) ? block.incBinBytes : []).map(_memoryByte);
  if (block.isSidMacro) return (Array.isArray(block.sidBytes) ? block.sidBytes : []).map(_memoryByte);
  return [];
}

export function _memoryAddressOr(text, labels) {
  var a = parseAddressValue(text, labels);
  return typeof a === 'number' && isFinite(a) ? a : 0xC000;
}

/** The SID block's data address: a custom address that reads as one, else the header's load address. */
export function _memorySidAddress(block) {
  var custom = _memoryText(block.sidCustomAddress).trim().replace(/^\$/, '');
  var a = custom ? parseAddressValue(custom) : null;
  return typeof a === 'number' && isFinite(a) ? a : Number(block.sidLoadAddress) || 0;
}

// Per kind: [type, kind word, address of (block, labels), quoted raw text].
export var _DEFERRED_SECTION_KINDS = [
  ['isTextMacro', 'text', 'TEXT', function (b) { return _labelsTextValue(b); }, true],
  ['isStringMacro', 'string', 'STRING', function (b, l) { return _memoryAddressOr(b.stringAddress, l); }, true],
  ['isDataMacro', 'data', 'DATA', function (b, l) { return _memoryAddressOr(b.dataAddress, l); }, false],
  ['isRawBytesMacro', 'rawbytes', 'RAWBYTES', function (b, l) { return _memoryAddressOr(b.rawBytesAddress, l); }, false],
  ['isIncBinMacro', 'incbin', 'INCBIN', function (b) { return _memoryAddressOr(b.incBinAddress, null); }, true],
  ['isRawTextMacro', 'rawtext', 'RAWTEXT', function (b, l) { return _memoryAddressOr(b.rawTextAddress, l); }, true],
  ['isPetsciiMacro', 'petscii', 'PETSCII', function (b, l) { return _memoryAddressOr(b.petsciiAddress, l); }, true],
  ['isSidMacro', 'sid', 'SID', _memorySidAddress, true],
];

export function _deferredSectionLabel(kind, block, address) {
  var word = kind[2];
  if (word === 'INCBIN') return word + ' "' + _memoryText(block.incBinFileName) + '" -> ' + formatAddress(address);
  if (word === 'SID') return word + ' "' + _memoryText(block.sidFileName) + '" -> ' + formatAddress(address);
  var raw = _memoryText(block.rawOperand);
  var shown = kind[4] ? '"' + raw + '"' : raw;
  if (word === 'TEXT') {
    var col = block.textX === undefined || block.textX === null ? 0 : block.textX;
    var row = block.textY === undefined || block.textY === null ? 0 : block.textY;
    return word + ' ' + shown + ' -> screen (' + col + ', ' + row + ')';
  }
  return word + ' ' + shown + ' -> ' + formatAddress(address);
}

/** The deferred section of one block, or null when it places nothing. */
export function _deferredSectionOf(block, labels) {
  if (asmKindOf(block) === null || incBinPlacedHere(block)) return null;
  for (var i = 0; i < _DEFERRED_SECTION_KINDS.length; i++) {
    var kind = _DEFERRED_SECTION_KINDS[i];
    if (block[kind[0]] !== true) continue;
    var address = kind[3](block, labels);
    if (kind[1] === 'sid' && (!address || !(block.sidBytes || []).length)) return null;
    var bytes = deferredSectionBytes(block);
    return { type: kind[1], address: address, end: address + bytes.length - 1, bytes: bytes,
      label: _deferredSectionLabel(kind, block, address) };
  }
  return null;
}

/** The deferred sections of a layout, sorted by address (equal addresses keep layout order). */
export function getDeferredMemorySections(layout) {
  var labels = createLabelMap();
  layout.lines.forEach(function (line) { addLayoutLabels(labels, line); });
  var sections = [];
  layout.lines.forEach(function (line) {
    if (line.conditionallySkipped) return;
    var s = _deferredSectionOf(line.block, labels);
    if (s) sections.push(s);
  });
  // The sort is stable, so sections of equal address keep layout order.
  return sections.sort(function (a, b) { return a.address - b.address; });
}

/** Overlapping and adjacent ranges joined; each merged range keeps its first range's type and label. */
export function mergeMemoryRanges(ranges) {
  var valid = (ranges || []).filter(function (r) {
    return r && isFinite(r.start) && isFinite(r.end) && typeof r.start === 'number' && typeof r.end === 'number' && r.end >= r.start;
  }).slice().sort(function (a, b) { return a.start - b.start; });
  var out = [];
  valid.forEach(function (r) {
    var last = out[out.length - 1];
    if (last && r.start <= last.end + 1) last.end = Math.max(last.end, r.end);
    else out.push({ start: r.start, end: r.end, type: r.type, label: r.label });
  });
  return out;
}

/** The bytes of [start, end] covered by (merged) ranges. */
export function countRangeBytes(ranges, start, end) {
  var n = 0;
  (ranges || []).forEach(function (r) {
    var lo = Math.max(start, r.start);
    var hi = Math.min(end, r.end);
    if (hi >= lo) n += hi - lo + 1;
  });
  return n;
}

export function _memoryCodeRuns(layout) {
  var runs = [];
  var run = null;
  layout.lines.forEach(function (line) {
    var b = line.block;
    if (!(line.size > 0) || line.conditionallySkipped) return;
    if (b._isSavedAddress || b._isRestoreAddress || b._isMacroInvokeHeader || b.isRawBytesMacro || b.isRawTextMacro) return;
    var end = line.address + line.size - 1;
    if (run && line.address <= run.end + 1) run.end = Math.max(run.end, end);
    else runs.push(run = { address: line.address, end: end });
  });
  return runs.map(function (r) {
    return { address: r.address, end: r.end, type: 'code',
      label: t('memoryOverlapCode') + ' ' + formatAddress(r.address) + '\u2013' + formatAddress(r.end) };
  });
}

/**
 * Every pair of regions (code runs first, then the sections with bytes) that share bytes, each
 * pair once with the earlier region as A, in the order of the pairs. Regions are swept in
 * address order, so only pairs that do meet are looked at.
 */
export function detectMemoryOverlaps(layout, sections) {
  var regions = _memoryCodeRuns(layout);
  (sections || []).forEach(function (s) {
    if (s.bytes && s.bytes.length) regions.push({ address: s.address, end: s.end, type: s.type, label: s.label });
  });
  var order = regions.map(function (r, i) { return i; })
    .sort(function (x, y) { return regions[x].address - regions[y].address || x - y; });
  var pairs = [];
  for (var p = 0; p < order.length; p++) {
    var a = regions[order[p]];
    for (var q = p + 1; q < order.length && regions[order[q]].address <= a.end; q++) {
      pairs.push(order[p] < order[q] ? [order[p], order[q]] : [order[q], order[p]]);
    }
  }
  pairs.sort(function (x, y) { return x[0] - y[0] || x[1] - y[1]; });
  return pairs.map(function (pair) {
    var ra = regions[pair[0]];
    var rb = regions[pair[1]];
    var lo = Math.max(ra.address, rb.address);
    var hi = Math.min(ra.end, rb.end);
    return { regionA: ra, regionB: rb, overlapStart: lo, overlapEnd: hi, bytes: hi - lo + 1 };
  });
}

export function _memorySegmentSize(segment) { return segment.end - segment.start + 1; }

export function getMemoryUsage(layout) {
  var lay = layout || getProgramLayout();
  var sections = getDeferredMemorySections(lay);
  var occupied = [];
  if (asmProgram().length && lay.start <= lay.end) {
    occupied.push({ start: lay.start, end: lay.end, type: 'code',
      label: 'Kodresz ' + formatAddress(lay.start) + ' - ' + formatAddress(lay.end) });
  }
  sections.forEach(function (s) {
    if (s.bytes.length) occupied.push({ start: s.address, end: s.end, type: s.type, label: s.label });
  });
  var merged = mergeMemoryRanges(occupied);
  var ram = memorySegments.filter(function (s) { return s.kind === 'ram'; });
  var total = ram.reduce(function (n, s) { return n + _memorySegmentSize(s); }, 0);
  var used = ram.reduce(function (n, s) { return n + countRangeBytes(merged, s.start, s.end); }, 0);
  return {
    layout: lay, deferredSections: sections, occupiedRanges: occupied, mergedOccupied: merged,
    totalRamBytes: total, occupiedRamBytes: used, freeRamBytes: Math.max(0, total - used),
    overlaps: detectMemoryOverlaps(lay, sections),
  };
}

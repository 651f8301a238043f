// Memory usage of a laid-out program: the data blocks place away from the code stream (deferred
// sections), the occupied ranges merged, the RAM use, overlapping regions, and the memory strip
// and memory map panel drawn from them.

var _HTML_SPECIAL_RE = /[&"<>]/;

function escapeHtmlAttribute(text) {
  var s = String(text === undefined || text === null ? '' : text);
  if (!_HTML_SPECIAL_RE.test(s)) return s;
  return s.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

function isRomOrIoSegment(segment) { return !!segment && (segment.kind === 'rom' || segment.kind === 'io'); }

function _memoryText(value) { return value === undefined || value === null ? '' : String(value); }

function _memoryByte(value) {
  var n = Number(value);
  return isFinite(n) ? Math.trunc(n) & 0xFF : 0;
}

/** The character offset of a STRING or RAWTEXT block (hex digits or a CONST name), 0 when empty. */
function _memoryCharOffset(block) {
  var text = _memoryText(block.charOffset).trim();
  var v = resolveProgramValueWithConst(text || '0', 'hex');
  return typeof v === 'number' && isFinite(v) ? v : 0;
}

/** The bytes a data block places away from the code stream (TEXT, STRING, DATA, RAWBYTES, INCBIN, RAWTEXT, PETSCII, SID). */
function deferredSectionBytes(block) {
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

function _memoryAddressOr(text, labels) {
  var a = parseAddressValue(text, labels);
  return typeof a === 'number' && isFinite(a) ? a : 0xC000;
}

/** The SID block's data address: a custom address that reads as one, else the header's load address. */
function _memorySidAddress(block) {
  var custom = _memoryText(block.sidCustomAddress).trim().replace(/^\$/, '');
  var a = custom ? parseAddressValue(custom) : null;
  return typeof a === 'number' && isFinite(a) ? a : Number(block.sidLoadAddress) || 0;
}

// Per kind: [type, kind word, address of (block, labels), quoted raw text].
var _DEFERRED_SECTION_KINDS = [
  ['isTextMacro', 'text', 'TEXT', function (b) { return _labelsTextValue(b); }, true],
  ['isStringMacro', 'string', 'STRING', function (b, l) { return _memoryAddressOr(b.stringAddress, l); }, true],
  ['isDataMacro', 'data', 'DATA', function (b, l) { return _memoryAddressOr(b.dataAddress, l); }, false],
  ['isRawBytesMacro', 'rawbytes', 'RAWBYTES', function (b, l) { return _memoryAddressOr(b.rawBytesAddress, l); }, false],
  ['isIncBinMacro', 'incbin', 'INCBIN', function (b) { return _memoryAddressOr(b.incBinAddress, null); }, true],
  ['isRawTextMacro', 'rawtext', 'RAWTEXT', function (b, l) { return _memoryAddressOr(b.rawTextAddress, l); }, true],
  ['isPetsciiMacro', 'petscii', 'PETSCII', function (b, l) { return _memoryAddressOr(b.petsciiAddress, l); }, true],
  ['isSidMacro', 'sid', 'SID', _memorySidAddress, true],
];

function _deferredSectionLabel(kind, block, address) {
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
function _deferredSectionOf(block, labels) {
  if (asmKindOf(block) === null) return null;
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
function getDeferredMemorySections(layout) {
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
function mergeMemoryRanges(ranges) {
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
function countRangeBytes(ranges, start, end) {
  var n = 0;
  (ranges || []).forEach(function (r) {
    var lo = Math.max(start, r.start);
    var hi = Math.min(end, r.end);
    if (hi >= lo) n += hi - lo + 1;
  });
  return n;
}

function _memoryCodeRuns(layout) {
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
function detectMemoryOverlaps(layout, sections) {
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

function _memorySegmentSize(segment) { return segment.end - segment.start + 1; }

function getMemoryUsage(layout) {
  var lay = layout || getProgramLayout();
  var sections = getDeferredMemorySections(lay);
  var occupied = [];
  if (Array.isArray(program) && program.length && lay.start <= lay.end) {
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

// ---- drawing -----------------------------------------------------------------------------

function _memoryPercent(value) { return (value / 65536 * 100).toFixed(4).replace(/\.?0+$/, '') + '%'; }

function _memoryBox(cls, start, width, title) { return _memoryBoxMarkup(cls, start, width, escapeHtmlAttribute(title)); }

function _memoryBoxMarkup(cls, start, width, titleMarkup) {
  return '<div class="' + cls + '" style="left:' + _memoryPercent(start) + ';width:' + width + '" title="' + titleMarkup + '"></div>';
}

// The markup of each overlap run as last built for the strip and for the map: a redraw after an
// edit builds only the rows of runs that are new or changed (a run is compared with the one that
// stood at its place in the list). `context` is the translated text the rows hold; another one
// builds every row again.
var _memoryStripRows = { context: null, runs: [], rows: [] };
var _memoryMapRows = { context: null, runs: [], rows: [] };

/**
 * The overlaps joined into runs where their byte ranges meet or touch, in address order:
 * {start, end, bytes, overlaps}. Thousands of overlapping data blocks thus draw as a few marks.
 */
function _memoryOverlapRuns(overlaps) {
  var order = overlaps.map(function (o, i) { return i; }).sort(function (x, y) {
    return overlaps[x].overlapStart - overlaps[y].overlapStart || x - y;
  });
  var runs = [];
  var run = null;
  for (var k = 0; k < order.length; k++) {
    var o = overlaps[order[k]];
    if (run && o.overlapStart <= run.end + 1) {
      if (o.overlapEnd > run.end) run.end = o.overlapEnd;
      run.overlaps.push(o);
    } else {
      runs.push(run = { start: o.overlapStart, end: o.overlapEnd, overlaps: [o] });
    }
  }
  runs.forEach(function (r) { r.bytes = r.end - r.start + 1; });
  return runs;
}

function _memorySameRun(a, b) {
  var x = a.overlaps[0];
  var y = b.overlaps[0];
  return a.start === b.start && a.end === b.end && a.overlaps.length === b.overlaps.length &&
    x.regionA.label === y.regionA.label && x.regionB.label === y.regionB.label;
}

/** The row of every run, in order: kept from the last drawing when the run is the same, else built. */
function _memoryOverlapRows(cache, context, runs, build) {
  var same = cache.context === context;
  var rows = runs.map(function (r, i) {
    var was = same ? cache.runs[i] : undefined;
    return was && _memorySameRun(was, r) ? cache.rows[i] : build(r);
  });
  cache.context = context;
  cache.runs = runs;
  cache.rows = rows;
  return rows;
}

/** A run's pair text: the first pair's labels, and the count of overlaps when it joins several. */
function _memoryRunPairs(run, label) {
  var first = run.overlaps[0];
  var pair = label(first.regionA) + ' \u2194 ' + label(first.regionB);
  var n = run.overlaps.length;
  return n > 1 ? pair + ' \u2026 (' + escapeHtmlAttribute(_memoryOverlapCountText(n)) + ')' : pair;
}

/** The escaped labels of regions, each escaped once however many overlaps it takes part in. */
function _memoryRegionLabels() {
  var escaped = new Map();
  return function (region) {
    var s = escaped.get(region);
    if (s === undefined) {
      s = escapeHtmlAttribute(region.label);
      escaped.set(region, s);
    }
    return s;
  };
}

function _memoryOverlapCountText(n) {
  return n + ' ' + t(n === 1 ? 'memoryOverlapSingle' : 'memoryOverlapMultiple');
}

function _memoryUsedText(n) { return t('memoryOccupied') + ' ' + n + ' byte'; }

/** The usage the views show: the program laid out at the addresses its PRG has. */
function _memoryViewUsage() { return getMemoryUsage(getBuildLayout()); }

function buildMemoryStripMarkup(usage) {
  var u = usage || _memoryViewUsage();
  var parts = ['<div class="memory-strip__track">', '<div class="memory-strip__segments">'];
  memorySegments.forEach(function (seg) {
    var used = countRangeBytes(u.mergedOccupied, seg.start, seg.end);
    var title = getMemorySegmentLabel(seg) + ': ' + formatAddress(seg.start) + ' - ' + formatAddress(seg.end) +
      (used > 0 ? ' | ' + _memoryUsedText(used) : '');
    parts.push(_memoryBox('memory-strip__segment memory-strip__segment--' + seg.kind, seg.start,
      _memoryPercent(_memorySegmentSize(seg)), title));
  });
  parts.push('</div>', '<div class="memory-strip__overlays">');
  u.mergedOccupied.forEach(function (r) {
    parts.push(_memoryBox('memory-strip__used memory-strip__used--' + escapeHtmlAttribute(r.type), r.start,
      _memoryPercent(r.end - r.start + 1), r.label));
  });
  parts.push('</div>');
  if (u.overlaps.length) {
    parts.push('<div class="memory-strip__collisions">');
    var bytesWord = escapeHtmlAttribute(t('memoryOverlapBytes'));
    var label = _memoryRegionLabels();
    var marks = _memoryOverlapRows(_memoryStripRows, bytesWord + '|' + t('memoryOverlapMultiple'), _memoryOverlapRuns(u.overlaps), function (r) {
      var width = Math.max(r.bytes / 65536 * 100, 0.2).toFixed(4).replace(/\.?0+$/, '') + '%';
      var title = '\u26A0 ' + r.bytes + ' ' + bytesWord + ': ' + _memoryRunPairs(r, label);
      return _memoryBoxMarkup('memory-strip__collision', r.start, width, title);
    });
    for (var i = 0; i < marks.length; i++) parts.push(marks[i]);
    parts.push('</div>');
  }
  parts.push('</div>', '<div class="memory-strip__axis"><span>$0000</span><span>$FFFF</span></div>');
  return parts.join('');
}

// The markup each view element shows: an edit that leaves a view as it was does not redraw it
// (nor fold its entries back).
var _memoryShownMarkup = new WeakMap();

function _memoryShow(element, markup) {
  if (_memoryShownMarkup.get(element) === markup) return;
  element.innerHTML = markup;
  _memoryShownMarkup.set(element, markup);
}

function renderMemoryStrip(usage) {
  var panel = _pageElement('memory-strip');
  var top = _pageElement('memory-strip-top');
  if (!panel || !top) return;
  var markup = buildMemoryStripMarkup(usage);
  _memoryShow(panel, markup);
  _memoryShow(top, markup);
}

/** Adds the pieces of the overlap entry to a markup list: one row per run of overlaps. */
function _memoryOverlapEntry(overlaps, parts) {
  var label = _memoryRegionLabels();
  var rows = _memoryOverlapRows(_memoryMapRows, t('memoryOverlapMultiple'), _memoryOverlapRuns(overlaps), function (r) {
    return '<li>' + formatAddress(r.start) + '\u2013' + formatAddress(r.end) +
      ' (' + r.bytes + ' byte) ' + _memoryRunPairs(r, label) + '</li>';
  });
  parts.push('<details class="memory-map__entry memory-map__entry--overlap" open><summary>' +
    '<span class="memory-map__title">' + escapeHtmlAttribute('\u26A0\uFE0F ' + t('memoryOverlapTitle')) + '</span> ' +
    '<span class="memory-map__status">' + escapeHtmlAttribute(_memoryOverlapCountText(overlaps.length)) + '</span></summary>' +
    '<p class="memory-map__warning">' + escapeHtmlAttribute(t('memoryOverlapWarning')) + '</p>' +
    '<ul class="memory-map__overlaps">');
  for (var i = 0; i < rows.length; i++) parts.push(rows[i]);
  parts.push('</ul></details>');
}

function _memorySegmentEntry(seg, merged) {
  var size = _memorySegmentSize(seg);
  var used = countRangeBytes(merged, seg.start, seg.end);
  var status = used > 0 ? used + ' byte ' + t('memoryOccupied')
    : seg.kind === 'ram' ? t('memorySegmentStatusFree') : seg.kind.toUpperCase();
  var percent = Math.min(100, Math.max(0, used / size * 100));
  var body = ['<div class="memory-map__bar"><div class="memory-map__fill' + (used > 0 ? ' memory-map__fill--used' : '') +
    '" style="width:' + percent.toFixed(2).replace(/\.?0+$/, '') + '%"></div></div>',
    '<p class="memory-map__note">' + escapeHtmlAttribute(getMemorySegmentNote(seg)) + '</p>'];
  var detail;
  if (used > 0) {
    var ranges = merged.filter(function (r) { return r.end >= seg.start && r.start <= seg.end; }).map(function (r) {
      return formatAddress(Math.max(r.start, seg.start)) + ' - ' + formatAddress(Math.min(r.end, seg.end));
    });
    detail = t('memoryUsedRange') + ': ' + ranges.join(', ') + ' (' + used + ' byte)';
  } else {
    detail = seg.kind === 'ram' ? t('memoryFreeInSegment') + ': ' + size + ' byte' : t('memoryNoUsage');
  }
  body.push('<p class="memory-map__detail">' + escapeHtmlAttribute(detail) + '</p>');
  if (used > 0 && isRomOrIoSegment(seg)) body.push('<p class="memory-map__warning">' + escapeHtmlAttribute(t('memorySensitive')) + '</p>');
  return '<details class="memory-map__entry memory-map__entry--' + seg.kind + '"' + (used > 0 ? ' open' : '') + '><summary>' +
    '<span class="memory-map__title">' + escapeHtmlAttribute(getMemorySegmentLabel(seg)) + '</span> ' +
    '<span class="memory-map__range">' + escapeHtmlAttribute(formatAddress(seg.start) + ' - ' + formatAddress(seg.end)) + '</span> ' +
    '<span class="memory-map__status">' + escapeHtmlAttribute(status) + '</span></summary>' + body.join('') + '</details>';
}

/** The markup of the memory map panel: the overlap entry, then one entry per segment. */
function buildMemoryMapMarkup(usage) {
  var u = usage || _memoryViewUsage();
  var parts = [];
  if (u.overlaps.length) _memoryOverlapEntry(u.overlaps, parts);
  memorySegments.forEach(function (seg) { parts.push(_memorySegmentEntry(seg, u.mergedOccupied)); });
  return parts.join('');
}

function renderMemoryMap(usage) {
  var u = usage || _memoryViewUsage();
  var badge = _pageElement('memory-overlap-badge');
  if (badge) {
    var n = u.overlaps.length;
    badge.hidden = n === 0;
    badge.textContent = n > 0 ? '\u26A0 ' + _memoryOverlapCountText(n) : '';
  }
  var map = _pageElement('memory-map');
  if (map) _memoryShow(map, buildMemoryMapMarkup(u));
  renderMemoryStrip(u);
}

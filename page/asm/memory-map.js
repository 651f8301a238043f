// The memory views: the strip above the listing and the memory map dialog, drawn from the
// usage the core computes (core/asm/memory.js).

import { getBuildLayout } from '../core/asm/autostart.js';
import { formatAddress } from '../core/asm/expression.js';
import {
  _memorySegmentSize, countRangeBytes, escapeHtmlAttribute, getMemoryUsage, isRomOrIoSegment,
} from '../core/asm/memory.js';
import { t } from '../core/i18n/lookup.js';
import { getMemorySegmentLabel, getMemorySegmentNote, memorySegments } from '../core/model/catalogue.js';
import { _pageElement } from '../model/editing.js';
import { provideViews } from '../documents/views.js';

export function _memoryPercent(value) { return (value / 65536 * 100).toFixed(4).replace(/\.?0+$/, '') + '%'; }

export function _memoryBox(cls, start, width, title) { return _memoryBoxMarkup(cls, start, width, escapeHtmlAttribute(title)); }

export function _memoryBoxMarkup(cls, start, width, titleMarkup) {
  return '<div class="' + cls + '" style="left:' + _memoryPercent(start) + ';width:' + width + '" title="' + titleMarkup + '"></div>';
}

// The markup of each overlap run as last built for the strip and for the map: a redraw after an
// edit builds only the rows of runs that are new or changed (a run is compared with the one that
// stood at its place in the list). `context` is the translated text the rows hold; another one
// builds every row again.
export var _memoryStripRows = { context: null, runs: [], rows: [] };

export var _memoryMapRows = { context: null, runs: [], rows: [] };

/**
 * The overlaps joined into runs where their byte ranges meet or touch, in address order:
 * {start, end, bytes, overlaps}. Thousands of overlapping data blocks thus draw as a few marks.
 */
export function _memoryOverlapRuns(overlaps) {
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

export function _memorySameRun(a, b) {
  var x = a.overlaps[0];
  var y = b.overlaps[0];
  return a.start === b.start && a.end === b.end && a.overlaps.length === b.overlaps.length &&
    x.regionA.label === y.regionA.label && x.regionB.label === y.regionB.label;
}

/** The row of every run, in order: kept from the last drawing when the run is the same, else built. */
export function _memoryOverlapRows(cache, context, runs, build) {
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
export function _memoryRunPairs(run, label) {
  var first = run.overlaps[0];
  var pair = label(first.regionA) + ' \u2194 ' + label(first.regionB);
  var n = run.overlaps.length;
  return n > 1 ? pair + ' \u2026 (' + escapeHtmlAttribute(_memoryOverlapCountText(n)) + ')' : pair;
}

/** The escaped labels of regions, each escaped once however many overlaps it takes part in. */
export function _memoryRegionLabels() {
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

export function _memoryOverlapCountText(n) {
  return n + ' ' + t(n === 1 ? 'memoryOverlapSingle' : 'memoryOverlapMultiple');
}

export function _memoryUsedText(n) { return t('memoryOccupied') + ' ' + n + ' byte'; }

/** The usage the views show: the program laid out at the addresses its PRG has. */
export function _memoryViewUsage() { return getMemoryUsage(getBuildLayout()); }

export function buildMemoryStripMarkup(usage) {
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
export var _memoryShownMarkup = new WeakMap();

export function _memoryShow(element, markup) {
  if (_memoryShownMarkup.get(element) === markup) return;
  element.innerHTML = markup;
  _memoryShownMarkup.set(element, markup);
}

export function renderMemoryStrip(usage) {
  var panel = _pageElement('memory-strip');
  var top = _pageElement('memory-strip-top');
  if (!panel || !top) return;
  var markup = buildMemoryStripMarkup(usage);
  _memoryShow(panel, markup);
  _memoryShow(top, markup);
}

/** Adds the pieces of the overlap entry to a markup list: one row per run of overlaps. */
export function _memoryOverlapEntry(overlaps, parts) {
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

export function _memorySegmentEntry(seg, merged) {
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
export function buildMemoryMapMarkup(usage) {
  var u = usage || _memoryViewUsage();
  var parts = [];
  if (u.overlaps.length) _memoryOverlapEntry(u.overlaps, parts);
  memorySegments.forEach(function (seg) { parts.push(_memorySegmentEntry(seg, u.mergedOccupied)); });
  return parts.join('');
}

export function renderMemoryMap(usage) {
  var u = usage || _memoryViewUsage();
  var badge = _pageElement('memory-overlap-badge');
  if (badge) {
    var n = u.overlaps.length;
    var text = n > 0 ? '\u26A0 ' + _memoryOverlapCountText(n) : '';
    // written only when they change: each write makes the browser style the badge again
    if (badge.hidden !== (n === 0)) badge.hidden = n === 0;
    if (badge.textContent !== text) badge.textContent = text;
  }
  var map = _pageElement('memory-map');
  if (map) _memoryShow(map, buildMemoryMapMarkup(u));
  renderMemoryStrip(u);
}

// What the documents layer calls in this file without importing it.
provideViews({
  renderMemoryMap,
});

// The monitor view: the memory image the program produces, dumped as a machine-code monitor
// would, rows of eight bytes with their address and printable characters, gaps left out.

import { _DISASM_HEX2 } from '../core/asm/disassembler.js';
import { formatAddress } from '../core/asm/expression.js';
import { getProgramLayout } from '../core/asm/layout.js';
import { escapeHtmlAttribute, getDeferredMemorySections } from '../core/asm/memory.js';
import {
  _expertRenderPane, _getDisassemblyCodeOrigin, _getGeneratedBasicStubSection, showRowWindow, viewLineBytes,
} from './output-views.js';
import { _pageElement } from '../model/editing.js';
import { provideViews } from '../documents/views.js';

/** The monitor text of a memory map (address -> byte); the fallback address when it is empty. */
export function _formatMonitorMemory(memory, fallbackAddress) { return _monitorRows(memory, fallbackAddress).join('\n'); }

// The character column's text of every byte value.
export var _MONITOR_CHARS = (function () {
  var out = [];
  for (var v = 0; v < 256; v++) out.push(v >= 0x20 && v <= 0x7E ? String.fromCharCode(v) : '.');
  return out;
})();

// A memory image for a layout: a byte per address of the 64 KiB (and the wrap beyond it), -1
// where nothing is written; an address outside it goes to a map beside it.
export var _MONITOR_SPAN = 0x20000;

export function _monNewMemory() {
  var bytes = new Int16Array(_MONITOR_SPAN);
  bytes.fill(-1);
  return { bytes: bytes, other: new Map() };
}

/** The monitor rows of a memory map (a Map, a plain object or a memory image), segments parted by an empty row. */
export function _monitorRows(memory, fallbackAddress) {
  var map = memory || {};
  var image = map.bytes instanceof Int16Array ? map : null;
  if (image && !image.other.size) return _monImageRows(image.bytes, fallbackAddress);
  var isMap = map instanceof Map;
  var addresses;
  if (image) {
    addresses = [];
    for (var a = 0; a < image.bytes.length; a++) if (image.bytes[a] >= 0) addresses.push(a);
    if (image.other.size) {
      addresses = addresses.concat(Array.from(image.other.keys())).sort(function (x, y) { return x - y; });
    }
  } else {
    addresses = (isMap ? Array.from(map.keys()) : Object.keys(map))
      .map(Number).filter(function (n) { return isFinite(n); }).sort(function (x, y) { return x - y; });
  }
  var byteAt = function (at) {
    var v;
    if (image) v = at >= 0 && at < image.bytes.length ? (image.bytes[at] >= 0 ? image.bytes[at] : undefined) : image.other.get(at);
    else v = isMap ? map.get(at) : (Object.prototype.hasOwnProperty.call(map, at) ? map[at] : undefined);
    return typeof v === 'number' ? v & 0xFF : null;
  };
  if (!addresses.length) return ['>' + formatAddress(fallbackAddress || 0)];
  var rows = [];
  var segStart = 0;
  for (var i = 0; i <= addresses.length; i++) {
    if (i < addresses.length && (i === 0 || addresses[i] - addresses[i - 1] <= 256)) continue;
    // addresses[segStart .. i - 1] form one segment.
    if (rows.length) rows.push('');
    var last = addresses[i - 1];
    for (var row = addresses[segStart] - (addresses[segStart] % 8); row <= last; row += 8) {
      var cells = '';
      var chars = '';
      for (var k = 0; k < 8; k++) {
        var v = byteAt(row + k);
        cells += (k ? ' ' : '') + (v === null ? '..' : _DISASM_HEX2[v]);
        chars += v === null ? ' ' : _MONITOR_CHARS[v];
      }
      rows.push('>' + formatAddress(row) + '  ' + cells + '  |' + chars + '|');
    }
    segStart = i;
  }
  return rows;
}

/** The monitor row of the eight bytes from `row` (a byte below 0 or past the end: none). */
export function _monRow(bytes, row) {
  var cells = '';
  var chars = '';
  for (var k = 0; k < 8; k++) {
    var v = row + k < bytes.length ? bytes[row + k] : -1;
    cells += (k ? ' ' : '') + (v < 0 ? '..' : _DISASM_HEX2[v]);
    chars += v < 0 ? ' ' : _MONITOR_CHARS[v];
  }
  return '>' + formatAddress(row) + '  ' + cells + '  |' + chars + '|';
}

/** _monitorRows of a memory image with nothing outside it: its runs found by one pass over it. */
export function _monImageRows(bytes, fallbackAddress) {
  var rows = [];
  var first = -1;
  var last = -1;
  var flush = function () {
    if (rows.length) rows.push('');
    for (var row = first - (first % 8); row <= last; row += 8) rows.push(_monRow(bytes, row));
  };
  for (var a = 0; a < bytes.length; a++) {
    if (bytes[a] < 0) continue;
    if (first >= 0 && a - last > 256) { flush(); first = -1; }
    if (first < 0) first = a;
    last = a;
  }
  if (first < 0) return ['>' + formatAddress(fallbackAddress || 0)];
  flush();
  return rows;
}

export function _monWrite(memory, address, bytes) {
  var list = bytes || [];
  for (var i = 0; i < list.length; i++) {
    var at = address + i;
    if (at >= 0 && at < memory.bytes.length && at === Math.floor(at)) memory.bytes[at] = list[i] & 0xFF;
    else memory.other.set(at, list[i] & 0xFF);
  }
}

/** The monitor rows of a layout, with an optional BASIC stub section ({address, bytes}). */
export function _buildMonitorRows(layout, stubSection) {
  var memory = _monNewMemory();
  var sections = getDeferredMemorySections(layout);
  layout.lines.forEach(function (line, index) {
    var b = line.block;
    if (b.isLabel || b.isComment || line.conditionallySkipped) return;
    var r = viewLineBytes(layout, index);
    if (r && r.ok) _monWrite(memory, line.address, r.bytes);
  });
  sections.forEach(function (s) { _monWrite(memory, s.address, s.bytes); });
  if (stubSection && typeof stubSection.address === 'number' && stubSection.bytes && stubSection.bytes.length) {
    _monWrite(memory, stubSection.address, stubSection.bytes);
  }
  return _monitorRows(memory, layout.origin.value);
}

/** The monitor text of a layout, with an optional BASIC stub section ({address, bytes}). */
export function _buildMonitorText(layout, stubSection) { return _buildMonitorRows(layout, stubSection).join('\n'); }

/** Redraws the monitor view from the given layout, or the program laid out at its code address. */
export function renderMonitorOutput(layout) {
  var el = _pageElement('monitor-output');
  if (!el) return;
  var origin = _getDisassemblyCodeOrigin();
  var used = layout || getProgramLayout(origin === null ? undefined : origin);
  var rows = _buildMonitorRows(used, _getGeneratedBasicStubSection());
  showRowWindow(el, rows.length, function (i) { return escapeHtmlAttribute(rows[i]); }, { key: function (i) { return rows[i]; } });
}

/** Draws the expert mode's monitor pane from the expert text's program. */
export function _expertRenderMonitor() {
  _expertRenderPane('expert-monitor-output', function () {
    var origin = _getDisassemblyCodeOrigin();
    return _buildMonitorRows(getProgramLayout(origin === null ? undefined : origin), _getGeneratedBasicStubSection()).map(function (row) { return escapeHtmlAttribute(row); });
  });
}

// The listing redraws the monitor after it (it cannot import this file).
provideViews({ renderMonitorOutput });

// The monitor view: the memory image the program produces, dumped as a machine-code monitor
// would, rows of eight bytes with their address and printable characters, gaps left out.

/** The monitor text of a memory map (address -> byte); the fallback address when it is empty. */
function _formatMonitorMemory(memory, fallbackAddress) {
  var map = memory || {};
  var addresses = (map instanceof Map ? Array.from(map.keys()) : Object.keys(map))
    .map(Number).filter(function (a) { return isFinite(a); }).sort(function (x, y) { return x - y; });
  var byteAt = function (a) {
    var v = map instanceof Map ? map.get(a) : (Object.prototype.hasOwnProperty.call(map, a) ? map[a] : undefined);
    return typeof v === 'number' ? v & 0xFF : null;
  };
  if (!addresses.length) return '>' + formatAddress(fallbackAddress || 0);
  var segments = [];
  addresses.forEach(function (a, i) {
    if (i === 0 || a - addresses[i - 1] > 256) segments.push({ first: a, last: a });
    else segments[segments.length - 1].last = a;
  });
  return segments.map(function (seg) {
    var rows = [];
    for (var row = seg.first - (seg.first % 8); row <= seg.last; row += 8) {
      var cells = [];
      var chars = '';
      for (var k = 0; k < 8; k++) {
        var v = byteAt(row + k);
        cells.push(v === null ? '..' : toHex(v, 2).slice(1));
        chars += v === null ? ' ' : (v >= 0x20 && v <= 0x7E ? String.fromCharCode(v) : '.');
      }
      rows.push('>' + formatAddress(row) + '  ' + cells.join(' ') + '  |' + chars + '|');
    }
    return rows.join('\n');
  }).join('\n\n');
}

function _monWrite(memory, address, bytes) {
  Array.from(bytes || []).forEach(function (v, i) { memory.set(address + i, v & 0xFF); });
}

/** The monitor text of a layout, with an optional BASIC stub section ({address, bytes}). */
function _buildMonitorText(layout, stubSection) {
  var memory = new Map();
  var sections = getDeferredMemorySections(layout);
  var labels = buildLabelMap(layout);
  layout.lines.forEach(function (line) {
    var b = line.block;
    if (b.isLabel || b.isComment || line.conditionallySkipped) return;
    var r = compileLineBytes(line, labels);
    if (r && r.ok) _monWrite(memory, line.address, r.bytes);
  });
  sections.forEach(function (s) { _monWrite(memory, s.address, s.bytes); });
  if (stubSection && typeof stubSection.address === 'number' && stubSection.bytes && stubSection.bytes.length) {
    _monWrite(memory, stubSection.address, stubSection.bytes);
  }
  return _formatMonitorMemory(memory, layout.origin.value);
}

/** Redraws the monitor view from the given layout, or the program laid out at its code address. */
function renderMonitorOutput(layout) {
  var el = _pageElement('monitor-output');
  if (!el) return;
  var origin = _getDisassemblyCodeOrigin();
  var used = layout || getProgramLayout(origin === null ? undefined : origin);
  el.textContent = _buildMonitorText(used, _getGeneratedBasicStubSection());
}

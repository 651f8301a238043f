// The finished label map of a layout: the symbols of every line, the anonymous labels, and the
// label of the shared delay routine, placed behind the code and every data section.
import { LabelWriter, _byAddress, _defineLabel, _isAnonLabelLine, addLayoutLabels } from './labels.js';
import { getDeferredMemorySections } from './memory.js';
import { createRecentList } from './recent.js';
import { DELAY_HELPER_LABEL } from '../model/blocks.js';


/** The ends of the data that blocks place away from their own line (without labels). */
export function _asmDeferredEnds(layout) {
  return getDeferredMemorySections(layout).map(function (s) { return s.end; });
}

export function appendDelayHelperLabel(labels, layout) {
  if (layout.lines.some(function (l) { return l.block.isDelayMacro; })) _placeDelayHelperLabel(labels, layout);
}

/** Places the delay routine's label behind the code and every data section. */
export function _placeDelayHelperLabel(labels, layout) {
  var top = layout.end;
  _asmDeferredEnds(layout).forEach(function (e) { if (e > top) top = e; });
  _defineLabel(labels, DELAY_HELPER_LABEL, top + 1);
}

// What the label maps of the last builds were made from, by program (its first line's block) and
// start address. Label maps are never changed once handed out, so a build whose definitions all
// come out the same answers the same map.
var _keptLabelDefinitions = createRecentList(4);

/** The kept definitions of the last label map of a layout's program (new, empty ones when there are none). */
export function _labelDefinitionsFor(layout) {
  var first = layout.lines.length ? layout.lines[0].block : null;
  var kept = _keptLabelDefinitions.find(function (k) { return k.first === first && k.start === layout.start; });
  if (!kept) kept = { first: first, start: layout.start, labels: null, names: [], values: [], count: 0 };
  _keptLabelDefinitions.use(kept);
  return kept;
}

/** The finished label map of a layout (one walk over its lines): every line's symbols, anonymous labels, delay label. */
export function buildLabelMap(layout) {
  var writer = new LabelWriter(_labelDefinitionsFor(layout));
  var anon = [];
  var hasDelay = false;
  var lines = layout.lines;
  for (var i = 0; i < lines.length; i++) {
    var line = lines[i];
    addLayoutLabels(writer, line);
    if (_isAnonLabelLine(line)) anon.push(line.address);
    if (line.block.isDelayMacro) hasDelay = true;
  }
  writer.define('_anonAddrs', anon.sort(_byAddress));
  if (hasDelay) _placeDelayHelperLabel(writer, layout);
  return writer.finish();
}

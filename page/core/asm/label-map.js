// The finished label map of a layout: the symbols of every line, the anonymous labels, and the
// label of the shared delay routine, placed behind the code and every data section.
import { _byAddress, _isAnonLabelLine, addLayoutLabels, createLabelMap } from './labels.js';
import { getDeferredMemorySections } from './memory.js';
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
  labels[DELAY_HELPER_LABEL] = top + 1;
}

/** The finished label map of a layout (one walk over its lines): every line's symbols, anonymous labels, delay label. */
export function buildLabelMap(layout) {
  var labels = createLabelMap();
  var anon = [];
  var hasDelay = false;
  var lines = layout.lines;
  for (var i = 0; i < lines.length; i++) {
    var line = lines[i];
    addLayoutLabels(labels, line);
    if (_isAnonLabelLine(line)) anon.push(line.address);
    if (line.block.isDelayMacro) hasDelay = true;
  }
  labels._anonAddrs = anon.sort(_byAddress);
  if (hasDelay) _placeDelayHelperLabel(labels, layout);
  return labels;
}

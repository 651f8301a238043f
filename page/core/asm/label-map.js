// The finished label map of a layout: the symbols of every line, the anonymous labels, and the
// label of the shared delay routine, placed behind the code and every data section.
import { _collectAnonLabels, addLayoutLabels, createLabelMap } from './labels.js';
import { getDeferredMemorySections } from './memory.js';
import { DELAY_HELPER_LABEL } from '../model/blocks.js';


/** The ends of the data that blocks place away from their own line (without labels). */
export function _asmDeferredEnds(layout) {
  return getDeferredMemorySections(layout).map(function (s) { return s.end; });
}

export function appendDelayHelperLabel(labels, layout) {
  var hasDelay = layout.lines.some(function (l) { return l.block.isDelayMacro; });
  if (!hasDelay) return;
  var top = layout.end;
  _asmDeferredEnds(layout).forEach(function (e) { if (e > top) top = e; });
  labels[DELAY_HELPER_LABEL] = top + 1;
}

/** The finished label map of a layout: every line's symbols, anonymous labels, delay label. */
export function buildLabelMap(layout) {
  var labels = createLabelMap();
  layout.lines.forEach(function (line) { addLayoutLabels(labels, line); });
  labels._anonAddrs = _collectAnonLabels(layout);
  appendDelayHelperLabel(labels, layout);
  return labels;
}

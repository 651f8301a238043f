// The finished label map of a layout: the symbols of every line, the anonymous labels, and the
// label of the shared delay routine, placed behind the code and every data section.
import { LabelWriter, _byAddress, _defineLabel, _isAnonLabelOfKind, addLayoutLabels } from './labels.js';
import { asmKindRowOf } from './kinds.js';
import { getProgramLayout } from './layout.js';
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

/** The kept definitions of the last label map of a program (by its first line's block) from a start address (new, empty ones when there are none). */
export function _labelDefinitionsFor(first, start) {
  var kept = _keptLabelDefinitions.find(function (k) { return k.first === first && k.start === start; });
  if (!kept) kept = { first: first, start: start, labels: null, names: [], values: [], count: 0 };
  _keptLabelDefinitions.use(kept);
  return kept;
}

// The label pass over a layout's lines, one line at a time: { writer, anon, hasDelay }.
export function _startLabelPass(first, start) {
  return { writer: new LabelWriter(_labelDefinitionsFor(first, start)), anon: [], hasDelay: false };
}

var _DELAY_ROW = asmKindRowOf('isDelayMacro');

export function _labelPassLine(pass, line) {
  addLayoutLabels(pass.writer, line);
  if (_isAnonLabelOfKind(line)) pass.anon.push(line.address);
  if (line.oneKind === true ? line.kindRow === _DELAY_ROW : line.block.isDelayMacro) pass.hasDelay = true;
}

export function _finishLabelPass(pass, layout) {
  pass.writer.define('_anonAddrs', pass.anon.sort(_byAddress));
  if (pass.hasDelay) _placeDelayHelperLabel(pass.writer, layout);
  return pass.writer.finish();
}

/** The finished label map of a layout (one walk over its lines): every line's symbols, anonymous labels, delay label. */
export function buildLabelMap(layout) {
  var lines = layout.lines;
  var pass = _startLabelPass(lines.length ? lines[0].block : null, layout.start);
  for (var i = 0; i < lines.length; i++) _labelPassLine(pass, lines[i]);
  return _finishLabelPass(pass, layout);
}

/**
 * The layout of the program in force (from originOverride, optional) and its finished label map,
 * made in the same walk over the blocks: { layout, labels }. Lines whose data the layout places
 * behind the code once every line is made (automatic buffers) have their labels only then, so a
 * layout with such lines has its labels made in a walk of their own. visitBlock (optional) is
 * called with each of the program's blocks and its index on the way.
 */
export function buildLayoutAndLabels(originOverride, visitBlock) {
  var pass = null;
  var placedLater = false;
  var layout = getProgramLayout(originOverride, { block: visitBlock, line: function (line, start) {
    if (pass === null) pass = _startLabelPass(line.block, start);
    if (line.block._autoBufferLabel) placedLater = true;
    if (!placedLater) _labelPassLine(pass, line);
  } });
  if (pass === null || placedLater) return { layout: layout, labels: buildLabelMap(layout) };
  return { layout: layout, labels: _finishLabelPass(pass, layout) };
}

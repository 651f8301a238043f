// The finished label map of a layout: the symbols of every line, the anonymous labels, and the
// label of the shared delay routine, placed behind the code and every data section.
import { LabelWriter, _LABEL_DEFINING_FLAGS, _byAddress, _defineLabel, _isAnonLabelLine, _labelsConstValue, addLayoutLabels, labelMapObject } from './labels.js';
import { asmKindRowAnswers, asmKindRowOf } from './kinds.js';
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

var _LABEL_ROW = asmKindRowOf('isLabel');
var _ANON_ROW = asmKindRowOf('isAnonymousLabel');
var _CONST_ROW = asmKindRowOf('isConstMacro');
var _DELAY_ROW = asmKindRowOf('isDelayMacro');
var _LABEL_DEFINING_ROWS = asmKindRowAnswers(function (b) { return _LABEL_DEFINING_FLAGS.some(function (flag) { return b[flag] === true; }); });

/**
 * The label pass over a layout's lines, one line at a time (`line`, the layout's line visitor):
 * the definitions go to a LabelWriter made before the first line (`begin`), from the kept
 * definitions of the program (its first block) and start address. In the layout's walk (`whole` false), a
 * line with an automatic buffer stops the pass: such lines have their labels only once every line
 * is placed, in a walk of their own over the finished layout (`whole` true).
 */
export class _LabelPass {
  // declared empty first, as the layout walk's (see _LayoutWalk)
  writer = null;
  anon = null;

  constructor(whole) {
    this.whole = whole;
    this.anon = [];
    this.hasDelay = false;
    this.placedLater = false;
  }

  /**
   * Starts the pass (before the first line, in the same way for every layout): its definitions
   * go to a writer made from the kept definitions of the program (its first block) and start address.
   */
  begin(first, start) {
    this.writer = new LabelWriter(_labelDefinitionsFor(first, start));
  }

  line(line) {
    var b = line.block;
    if (!this.whole && line.plain !== true && b._autoBufferLabel) this.placedLater = true;
    if (this.placedLater) return;
    // a plain line (asmKindPlain) of a label, an anonymous label, a constant, an instruction or a
    // kind that defines no name goes by its kind row
    if (line.plain === true) {
      var row = line.kindRow;
      if (row === _DELAY_ROW) this.hasDelay = true;
      if (line.conditionallySkipped || row === null) return;
      if (row === _LABEL_ROW) {
        _defineLabel(this.writer, b.labelName, line.address);
        return;
      }
      if (row === _ANON_ROW) {
        this.anon.push(line.address);
        return;
      }
      if (row === _CONST_ROW) {
        // _defineConstLabel, its value worked out here: a function of its own between would be
        // compiled a second time with the value's code in it
        var value = b.constName ? _labelsConstValue(b, line.address, this.writer) : null;
        if (value !== null) {
          b.constValue = value;
          _defineLabel(this.writer, b.constName, value);
        }
        return;
      }
      if (!_LABEL_DEFINING_ROWS[row.index]) return;
    } else if (b.isDelayMacro) {
      this.hasDelay = true;
    }
    addLayoutLabels(this.writer, line);
    if (_isAnonLabelLine(line)) this.anon.push(line.address);
  }

  /** The finished label map, a `Map` (null when the pass was never begun). */
  finish(layout) {
    if (this.writer === null) return null;
    this.writer.define('_anonAddrs', this.anon.sort(_byAddress));
    if (this.hasDelay) _placeDelayHelperLabel(this.writer, layout);
    return this.writer.finish();
  }
}

/** The finished label map of a layout, a `Map` (one walk over its lines): every line's symbols, anonymous labels, delay label. */
export function buildLabelMapOfLayout(layout) {
  var lines = layout.lines;
  var pass = new _LabelPass(true);
  pass.begin(lines.length ? lines[0].block : null, layout.start);
  for (var i = 0; i < lines.length; i++) pass.line(lines[i]);
  return pass.finish(layout);
}

/**
 * The finished label map of a layout as an object of names (labelMapObject): the same object for
 * as long as the program's definitions come out the same.
 */
export function buildLabelMap(layout) { return labelMapObject(buildLabelMapOfLayout(layout)); }

/**
 * The layout of the program in force (from originOverride, optional) and its finished label map
 * (a `Map`), made in the same walk over the blocks: { layout, labels }. Lines whose data the layout places
 * behind the code once every line is made (automatic buffers) have their labels only then, so a
 * layout with such lines has its labels made in a walk of their own. blockVisitor (optional) has its
 * method block(b, index) called with each of the program's blocks on the way.
 */
export function buildLayoutAndLabels(originOverride, blockVisitor) {
  var pass = new _LabelPass(false);
  var layout = getProgramLayout(originOverride, { block: blockVisitor, line: pass });
  if (pass.placedLater) return { layout: layout, labels: buildLabelMapOfLayout(layout) };
  return { layout: layout, labels: pass.finish(layout) };
}

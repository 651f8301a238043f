// The label pass: the symbols each layout line defines and the anonymous labels.
import { _evalAsmExpression, _exprFunctionName, parseAddressValue, parseNumberByBase, resolveProgramValueWithConst } from './expression.js';
import { asmLineKind } from './kinds.js';
import { _REMOTE_ADDRESS_FIELDS, getDeferredMacroAddressField } from './layout.js';


export function createLabelMap() { return Object.create(null); }

/**
 * The value a label map gives a name, undefined when it gives none. The assembler's own passes
 * keep their names in a `Map` (filling one costs about half of filling an object, whose every new
 * name the engine first makes a property key of); a map made elsewhere is an object of names.
 */
export function labelValue(labels, name) {
  if (labels instanceof Map) return labels.get(name);
  return Object.prototype.hasOwnProperty.call(labels, name) ? labels[name] : undefined;
}

// The object of names of each of the assembler's label maps a reader has asked for, made once.
var _labelObjects = new WeakMap();

/** A label map as an object of names (a null-prototype object): the same object every time for the same map. */
export function labelMapObject(labels) {
  if (!(labels instanceof Map)) return labels;
  var object = _labelObjects.get(labels);
  if (object === undefined) {
    object = createLabelMap();
    labels.forEach(function (value, name) { object[name] = value; });
    _labelObjects.set(labels, object);
  }
  return object;
}

export function _labelsTextValue(block) {
  var row = resolveProgramValueWithConst(String(block.textY === undefined || block.textY === '' ? '0' : block.textY), 'dec');
  var col = resolveProgramValueWithConst(String(block.textX === undefined || block.textX === '' ? '0' : block.textX), 'dec');
  return 0x0400 + 40 * (typeof row === 'number' ? row : 0) + (typeof col === 'number' ? col : 0);
}

/** The CONST value of a block on a line, or null when it cannot be worked out yet. */
export function _labelsConstValue(block, address, labels) {
  var s = String(block.rawOperand === undefined || block.rawOperand === null ? '' : block.rawOperand).trim();
  var m = s.charAt(0) === '*' ? /^\*\s*([+-])\s*([0-9]+)$/.exec(s) : null;
  if (m) return ((address + (m[1] === '+' ? 1 : -1) * parseInt(m[2], 10)) % 0x10000 + 0x10000) % 0x10000;
  var n = parseNumberByBase(s, block.base || 'hex');
  if (n !== null) return n;
  var map = labels instanceof LabelWriter ? labels.current() : labels;
  var v = _labelsOffsetValue(s, map);
  if (v === null) v = _evalAsmExpression(s, map, { i: address, I: address });
  if (typeof v !== 'number' || !isFinite(v)) return null;
  return ((Math.trunc(v) | 0) & 0xFFFF);
}

// Most constants given by an expression are a constant or label defined before them and a number
// added or taken away ("SCREEN + 40", "base - $10"): their value is the grammar's, read without
// it. The names the grammar reads otherwise (the variables i and I, PI, its functions) go to it.
export var _LABELS_OFFSET_RE = /^([A-Za-z_][A-Za-z0-9_]*)[ \t]*([+-])[ \t]*(\$[0-9A-Fa-f]+|[0-9]+)$/;

/** The value of "name + number" or "name - number" with a name the map defines as a number, else null. */
export function _labelsOffsetValue(text, map) {
  var m = _LABELS_OFFSET_RE.exec(text);
  if (!m || !map) return null;
  var name = m[1];
  if (name === 'i' || name === 'I' || (name.length === 2 && name.toUpperCase() === 'PI') || (name.length <= 5 && _exprFunctionName(name) !== '')) return null;
  var base = labelValue(map, name);
  if (typeof base !== 'number' || !isFinite(base)) return null;
  var n = m[3].charAt(0) === '$' ? parseInt(m[3].slice(1), 16) : parseInt(m[3], 10);
  return m[2] === '+' ? base + n : base - n;
}

/** Sets a label, when it has a name; `labels` is an object of names or a LabelWriter. */
export function _defineLabel(labels, name, value) {
  if (name === undefined || name === null || String(name) === '') return;
  if (labels instanceof LabelWriter) labels.define(String(name), value);
  else labels[String(name)] = value;
}

/** True when two label values are the same: equal numbers, or lists of equal numbers. */
export function _sameLabelValue(a, b) {
  if (a === b) return true;
  if (!Array.isArray(a) || !Array.isArray(b) || a.length !== b.length) return false;
  for (var i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

/**
 * Where the label pass of a build writes, in place of a label map: it compares each definition
 * with the definitions of the build before (`kept`: { labels, names, values, count }), in order,
 * and makes a map of its own only from the first one that differs. So a program whose labels did
 * not change gets the map it got last time, and a build makes no new map of thousands of names.
 */
export class LabelWriter {
  // declared empty first, as the layout walk's (see _LayoutWalk in layout.js)
  kept = null;
  labels = null;

  constructor(kept) {
    this.kept = kept;
    this.count = 0;
    this.labels = null;
  }

  define(name, value) {
    var kept = this.kept;
    var i = this.count++;
    if (this.labels === null) {
      if (i < kept.count && kept.names[i] === name && _sameLabelValue(kept.values[i], value)) return;
      this._own(i);
    }
    this.labels.set(name, value);
    kept.names[i] = name;
    kept.values[i] = value;
  }

  /** The map (a `Map`) of the definitions so far, a new one when none has been made yet (later definitions go into it). */
  current() {
    if (this.labels === null) this._own(this.count);
    return this.labels;
  }

  /** The finished map: the kept one when every definition was the same, else the new one; it is kept for the next build. */
  finish() {
    var kept = this.kept;
    if (this.labels === null && kept.labels !== null && this.count === kept.count) return kept.labels;
    kept.labels = this.current();
    kept.count = this.count;
    return kept.labels;
  }

  // From here on the kept definitions are written over, so they no longer stand for the kept map.
  _own(n) {
    var kept = this.kept;
    var labels = new Map();
    for (var k = 0; k < n; k++) labels.set(kept.names[k], kept.values[k]);
    this.labels = labels;
    kept.labels = null;
  }
}

export function addLayoutLabels(labels, line) {
  if (!line || line.conditionallySkipped) return;
  var b = line.block;
  var a = line.address;
  // Every other rule needs a kind flag; an instruction can only carry an automatic buffer.
  if (asmLineKind(line) === null) {
    if (b._autoBufferLabel) _defineAutoBufferLabel(labels, b, a);
    return;
  }
  _addKindLabels(labels, b, a);
}

export function _defineAutoBufferLabel(labels, b, a) {
  _defineLabel(labels, b._autoBufferLabel, typeof b._autoBufferAddress === 'number' ? b._autoBufferAddress : a);
}

export function _defineConstLabel(labels, b, a) {
  if (!b.constName) return;
  var cv = _labelsConstValue(b, a, labels);
  if (cv !== null) { b.constValue = cv; _defineLabel(labels, b.constName, cv); }
}

// The kind flags whose blocks define a name by the rules of _addKindLabels (a block of another kind
// defines none unless it carries an automatic buffer).
export var _LABEL_DEFINING_FLAGS = ['isLabel', 'isLoopMacro', 'isForMacro', 'isTableMacro', 'isConstMacro', 'isVarMacro',
  'isRuntimeElseMacro', 'isRuntimeEndIfMacro', 'isRuntimeWhileMacro', 'isRuntimeEndwMacro', 'isRuntimeRepeatMacro',
  'isTextMacro'].concat(Object.keys(_REMOTE_ADDRESS_FIELDS));

/** The labels of a line at address a whose block carries a kind flag, by every flag it carries. */
export function _addKindLabels(labels, b, a) {
  if (b.isLabel) _defineLabel(labels, b.labelName, a);
  if (b.isLoopMacro || b.isForMacro) _defineLabel(labels, b.loopLabel, a + 2);
  if (b.isTableMacro) {
    var ta = parseAddressValue(b.tableAddress);
    _defineLabel(labels, b.tableName, ta !== null ? ta : a);
  }
  if (b.isConstMacro) _defineConstLabel(labels, b, a);
  if (b.isVarMacro && typeof b._varAddress === 'number') _defineLabel(labels, b.varName, b._varAddress);
  if (b.isRuntimeElseMacro) _defineLabel(labels, b.runtimeIfElseLabel, a + 3);
  if (b.isRuntimeEndIfMacro) {
    _defineLabel(labels, b.runtimeIfEndLabel, a);
    if (!b.hasElse) _defineLabel(labels, b.runtimeIfElseLabel, a);
  }
  if (b.isRuntimeWhileMacro) _defineLabel(labels, b.whileStartLabel, a);
  if (b.isRuntimeEndwMacro) _defineLabel(labels, b.whileEndLabel, a + 3);
  if (b.isRuntimeRepeatMacro) _defineLabel(labels, b.repeatStartLabel, a);
  if (b._autoBufferLabel) _defineAutoBufferLabel(labels, b, a);
  var macroLabel = b.macroLabel === undefined || b.macroLabel === null ? '' : String(b.macroLabel).trim();
  if (macroLabel) {
    if (b.isTextMacro) _defineLabel(labels, macroLabel, _labelsTextValue(b));
    else {
      var field = getDeferredMacroAddressField(b);
      if (field) {
        var ra = parseAddressValue(b[field]);
        _defineLabel(labels, macroLabel, ra !== null ? ra : 0xC000);
      }
    }
  }
}

export function _isAnonLabelLine(line) { return !!line.block.isAnonymousLabel && !line.conditionallySkipped; }

export function _byAddress(x, y) { return x - y; }

export function _collectAnonLabels(layout) {
  return layout.lines.filter(_isAnonLabelLine).map(function (l) { return l.address; }).sort(_byAddress);
}

export function _resolveAnonymousLabel(reference, currentAddress, anonAddrs) {
  if (!anonAddrs || !anonAddrs.length) return null;
  var found = null;
  for (var i = 0; i < anonAddrs.length; i++) {
    var a = anonAddrs[i];
    if (reference === '-' && a < currentAddress) found = a;
    if (reference === '+' && a > currentAddress) return a;
  }
  return reference === '-' ? found : null;
}

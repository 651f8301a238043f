// The layout pass: expands macros, INCLUDE and INVOKE blocks, gives VAR blocks zero-page
// addresses, marks blocks in inactive conditional branches, and gives every line its address
// and size (from the kind table).
import { addConditionName, conditionNameHolds, newConditionNames } from './conditions.js';
import { formatAddress, parseAddressValue, resolveProgramValueWithConst } from './expression.js';
import { asmInput, asmProgram } from './input.js';
import { ASM_KIND_TABLE, asmKindOf, asmKindPlain, asmKindRowAnswers, asmKindRowOf, asmKindSize, instructionSizeForMode } from './kinds.js';
import { createRecentList } from './recent.js';
import { t } from '../i18n/lookup.js';
import { _blockKindFlag } from '../model/block-kinds.js';
import { DEFAULT_ORIGIN, _blockIdStem, _deepCopy, _importMakeInstruction, _newUuid } from '../model/blocks.js';
import { isOpcodeMnemonic } from '../model/catalogue.js';
import { encodePetsciiMacro, encodeTextMacro, parseByteMacro } from '../model/operands.js';


export function _layoutShowMacroSource() {
  return !!asmInput().showMacroSource;
}

export var _REMOTE_ADDRESS_FIELDS = {
  isStringMacro: 'stringAddress', isRawTextMacro: 'rawTextAddress', isDataMacro: 'dataAddress',
  isRawBytesMacro: 'rawBytesAddress', isPetsciiMacro: 'petsciiAddress',
};

/** The name of a block's remote address field (STRING, RAWTEXT, DATA, RAWBYTES, PETSCII), or null. */
export function getDeferredMacroAddressField(block) {
  for (var flag in _REMOTE_ADDRESS_FIELDS) if (block && block[flag] === true) return _REMOTE_ADDRESS_FIELDS[flag];
  return null;
}

export function isBareLabelToken(text) { return /^[A-Za-z_][A-Za-z0-9_]*$/.test(String(text === undefined || text === null ? '' : text)); }

export function makeMacroBufferLabel(invokeId, paramName) {
  var stem = _blockIdStem(invokeId) || 'invk';
  return '__buf_' + stem + '_' + String(paramName).replace(/[^A-Za-z0-9_]/g, '_');
}

/** Splits INVOKE arguments at commas outside quotes; a backslash protects the next character. */
export function splitMacroInvokeArgs(text) {
  var s = String(text === undefined || text === null ? '' : text);
  var parts = [];
  var cur = '';
  var quote = '';
  for (var i = 0; i < s.length; i++) {
    var c = s.charAt(i);
    if (c === '\\' && i + 1 < s.length) { cur += c + s.charAt(i + 1); i++; continue; }
    if (quote) { if (c === quote) quote = ''; cur += c; continue; }
    if (c === '"' || c === "'") { quote = c; cur += c; continue; }
    if (c === ',') { parts.push(cur); cur = ''; continue; }
    cur += c;
  }
  parts.push(cur);
  return parts.map(function (p) { return p.trim(); }).filter(function (p) { return p !== ''; });
}

export function normalizeMacroInvokeArg(arg) {
  var s = String(arg);
  if (s.length >= 2 && (s.charAt(0) === '"' || s.charAt(0) === "'") && s.charAt(s.length - 1) === s.charAt(0)) return s.slice(1, -1);
  return s;
}

export function _escapeRegExp(text) { return String(text).replace(/[.*+?^${}()|[\]\\]/g, '\\$&'); }

export function _replaceWholeWord(text, word, replacement) {
  if (!word) return text;
  var re = new RegExp('(^|[^A-Za-z0-9_])' + _escapeRegExp(word) + '(?![A-Za-z0-9_])', 'g');
  return text.replace(re, function (m, before) { return before + replacement; });
}

/** Substitutes macro parameters in a text: "{name}" first, then the bare name. */
export function applyParams(text, params, args, bufferLabels) {
  if (text === undefined || text === null || text === '' || !params || !params.length) return text;
  var s = String(text);
  params.forEach(function (p, k) {
    var arg = k < args.length ? args[k] : '';
    s = s.split('{' + p + '}').join(arg);
    var bare = bufferLabels && Object.prototype.hasOwnProperty.call(bufferLabels, p) ? bufferLabels[p] : arg;
    s = _replaceWholeWord(s, p, bare);
  });
  return s;
}

export function _layoutLabelBlock(name, extra) {
  var b = { id: _newUuid(), isLabel: true, labelName: name, operand: name, rawOperand: name, mnemonic: 'LABEL',
    addressingMode: 'implied', base: 'hex', _syntheticMacroLabel: true };
  return Object.assign(b, extra || {});
}

/**
 * A copy of a block for the layout. An INCLUDE block among the copied ones keeps its own included
 * blocks as they are: the layout never expands them, and a long chain of them must not be walked.
 */
export function _layoutCopy(block, extra) {
  var copy = _layoutFieldCopy(block);
  if (Array.isArray(block.includedBlocks)) copy.includedBlocks = block.includedBlocks;
  return Object.assign(copy, extra || {});
}

/**
 * A copy of a block's fields as a saved document holds them (what JSON keeps: no undefined values
 * or functions, non-finite numbers as null), made field by field: most fields are plain values,
 * and only lists and records among them are copied through JSON. Included blocks are left out.
 */
export function _layoutFieldCopy(block) {
  var copy = {};
  for (var key in block) {
    if (key === 'includedBlocks' || !Object.prototype.hasOwnProperty.call(block, key)) continue;
    var v = block[key];
    var type = typeof v;
    if (type === 'string' || type === 'boolean' || v === null) copy[key] = v;
    else if (type === 'number') copy[key] = isFinite(v) ? v : null;
    else if (type === 'object') copy[key] = _deepCopy(v);
  }
  return copy;
}

// INCLUDE blocks may hold INCLUDE blocks; a chain deeper than this is an error.
export var INCLUDE_DEPTH_LIMIT = 32;

/** How many INCLUDE blocks deep a block's included blocks nest (1 for a single INCLUDE), counted up to one past the limit. */
export function includeNestingDepth(block) {
  var depth = 0;
  var level = [block];
  while (depth <= INCLUDE_DEPTH_LIMIT) {
    var includes = level.filter(function (b) { return b && b.isIncludeMacro === true; });
    if (!includes.length) break;
    depth++;
    level = [];
    includes.forEach(function (b) { if (Array.isArray(b.includedBlocks)) level = level.concat(b.includedBlocks); });
  }
  return depth;
}

export var _LAYOUT_BRANCHES = ['BEQ', 'BNE', 'BCC', 'BCS', 'BMI', 'BPL', 'BVC', 'BVS', 'BRA'];

// Invocations inside a macro body are expanded where the body is, as deep as they go, except an
// invocation of a macro that invokes itself (the code pass reports it) and one whose expansion
// would take the layout's nested lines past MACRO_EXPANSION_LIMIT or nest deeper than
// MACRO_SIZING_DEPTH_LIMIT: that one stays a line of its macro's size, marked for the code pass.
export var MACRO_EXPANSION_LIMIT = 200000;

/** What one layout knows of nested invocations: the lines each macro expands to, which macros invoke themselves, the nested lines so far. */
export function _newExpansionState() {
  return { lines: 0, counts: Object.create(null), recursive: Object.create(null) };
}

/** True when a macro invokes itself, directly or through others (asked once per layout). */
export function _expansionRecursive(state, name) {
  if (!(name in state.recursive)) state.recursive[name] = macroInvokesItself(name) !== null;
  return state.recursive[name];
}

/** The number of lines an invocation of `name` expands to, its nested invocations included; Infinity past the depth limit. */
export function _expansionLines(state, name, macro, depth) {
  if (name in state.counts) return state.counts[name];
  if (depth >= MACRO_SIZING_DEPTH_LIMIT) return Infinity;
  var n = 1;
  macro.body.forEach(function (b) {
    n += 1;
    var inner = b ? _layoutInvocationOf(b) : null;
    if (inner && !_expansionRecursive(state, inner.name)) n += _expansionLines(state, inner.name, inner.macro, depth + 1) - 1;
  });
  state.counts[name] = n;
  return n;
}

/**
 * Expands the invocation a copy of a macro body line makes, when it is one and may be: answers
 * the lines (the copy as their header first), or null when the copy stays one line.
 */
export function _layoutExpandNested(copy, state, topId) {
  var inv = _layoutInvocationOf(copy);
  if (!inv || _expansionRecursive(state, inv.name)) return null;
  var n = _expansionLines(state, inv.name, inv.macro, 0);
  if (state.lines + n > MACRO_EXPANSION_LIMIT) {
    copy._macroExpansionTooLarge = true;
    return null;
  }
  state.lines += n;
  return _layoutExpandInvocation(copy, inv.name, inv.macro, state, topId);
}

/**
 * The copies one invocation of a macro expands to (header first). Nested invocations expand with
 * `state` (a new one when none is given); `topId` is the id of the program's INVOKE block that
 * the lines come from (the invoking block's own id when not given).
 */
export function _layoutExpandInvocation(invoke, name, macro, state, topId) {
  state = state || _newExpansionState();
  var nested = topId !== undefined;
  if (!nested) topId = invoke.id;
  var out = [nested ? Object.assign(invoke, { _isMacroInvokeHeader: true }) : _layoutCopy(invoke, { _isMacroInvokeHeader: true })];
  var suffix = '__m' + _blockIdStem(invoke.id);
  var params = macro.params || [];
  var locals = [];
  macro.body.forEach(function (b) {
    if (b.isLabel && b.labelName) locals.push(String(b.labelName));
    if ((b.isLoopMacro || b.isForMacro) && b.loopLabel) locals.push(String(b.loopLabel));
  });
  var buffers = {};
  macro.body.forEach(function (b) {
    var f = getDeferredMacroAddressField(b);
    var v = f ? String(b[f] === undefined ? '' : b[f]).trim() : '';
    if (f && isBareLabelToken(v) && params.indexOf(v) >= 0) buffers[v] = makeMacroBufferLabel(invoke.id, v);
  });
  var args = splitMacroInvokeArgs(invoke.isMacroInvoke ? invoke.invokeArgs : invoke.rawOperand).map(normalizeMacroInvokeArg);
  function rewrite(text) {
    var s = applyParams(text, params, args, buffers);
    locals.forEach(function (l) { s = _replaceWholeWord(String(s), l, l + suffix); });
    return s;
  }
  macro.body.forEach(function (body) {
    var c = _layoutCopy(body, { id: _newUuid(), _fromMacro: name, _invokeBlockId: topId });
    if (c.isLabel && locals.indexOf(String(c.labelName)) >= 0) c.labelName = c.labelName + suffix;
    var field = getDeferredMacroAddressField(body);
    if (field) {
      c[field] = applyParams(body[field], params, args, buffers);
      var orig = String(body[field] === undefined ? '' : body[field]).trim();
      if (Object.prototype.hasOwnProperty.call(buffers, orig)) c._autoBufferLabel = buffers[orig];
    }
    if (body.rawOperand !== undefined && body.rawOperand !== null && body.rawOperand !== '') {
      c.rawOperand = rewrite(body.rawOperand);
      if (body.operand !== undefined) c.operand = rewrite(body.operand);
      if (c.rawOperand !== body.rawOperand && isOpcodeMnemonic(body.mnemonic) && !_blockKindFlag(body)) {
        var input = body.addressingMode === 'immediate' ? '#' + c.rawOperand : (c.operand || c.rawOperand);
        var re = _importMakeInstruction(body.mnemonic, input, _LAYOUT_BRANCHES);
        c.addressingMode = re.addressingMode; c.rawOperand = re.rawOperand; c.operand = re.operand; c.base = re.base;
      }
    } else if (params.length && body.operand !== undefined) {
      c.operand = applyParams(body.operand, params, args, buffers);
    }
    if ((c.isLoopMacro || c.isForMacro) && locals.indexOf(String(c.loopLabel)) >= 0) c.loopLabel += suffix;
    if ((c.isNextMacro || c.isEndfMacro) && locals.indexOf(String(c.nextLabel)) >= 0) c.nextLabel += suffix;
    if (c.isMacroInvoke && body.invokeArgs) c.invokeArgs = rewrite(body.invokeArgs);
    var inner = _layoutExpandNested(c, state, topId);
    if (inner) out.push.apply(out, inner);
    else out.push(c);
  });
  return out;
}

/** The macro a block invokes, as {name, macro}, or null. */
export function _layoutInvocationOf(block) {
  var table = asmInput().macros || {};
  var name = block.isMacroInvoke ? String(block.invokeMacroName || '') : String(block.mnemonic || '');
  if (!name || !Object.prototype.hasOwnProperty.call(table, name)) return null;
  if (!block.isMacroInvoke && _blockKindFlag(block)) return null;
  return { name: name, macro: table[name] };
}

export function _layoutIncludeLines(block, out, showSource) {
  var included = Array.isArray(block.includedBlocks) ? block.includedBlocks : [];
  if (!included.length) return;
  var fileName = block.includeFileName || block.includeFile || '';
  var mark = { _fromInclude: block.id, _includeFileName: fileName };
  var addr = String(block.includeAddress === undefined || block.includeAddress === null ? '' : block.includeAddress).trim();
  if (addr) {
    out.push({ id: _newUuid(), _isSavedAddress: true });
    var text = addr.replace(/^\$/, '').toUpperCase();
    while (text.length < 4) text = '0' + text;
    out.push(Object.assign({ id: _newUuid(), mnemonic: 'ORG', addressingMode: 'implied', base: 'hex', operand: '',
      rawOperand: '', validationError: '', isOrgMacro: true, orgAddress: text, _syntheticOrg: true }, mark));
  }
  var def = null;
  included.forEach(function (b) {
    // A document may hold anything in a list; only records are blocks.
    if (!b || typeof b !== 'object' || b.isOrgMacro) return;
    if (b.isMacroDefStart) {
      def = { name: String(b.macroName || ''), library: !!addr && _layoutAssembledWhereDefined(b) };
      if (showSource) out.push(_layoutCopy(b, Object.assign({ _macroSourceBlock: true }, mark)));
      if (def.library && def.name) out.push(_layoutLabelBlock(def.name, { _fromInclude: block.id }));
      return;
    }
    if (b.isMacroDefEnd) {
      if (showSource) out.push(_layoutCopy(b, Object.assign({ _macroSourceBlock: true }, mark)));
      def = null;
      return;
    }
    if (def) {
      if (def.library) out.push(_layoutCopy(b, Object.assign({ _fromLibraryMacro: def.name }, mark)));
      else if (showSource) out.push(_layoutCopy(b, Object.assign({ _macroSourceBlock: true, _fromMacroDef: def.name }, mark)));
      return;
    }
    out.push(_layoutCopy(b, mark));
  });
  if (addr) out.push({ id: _newUuid(), _isRestoreAddress: true });
}

/**
 * The blocks the layout places, macros, INCLUDE and INVOKE blocks expanded. A program without any
 * of them is answered as it is (the same array): nothing is copied for it. The symbols of its
 * DEFINE blocks go into `symbols` (name -> true) when it is given; visitor (optional) has its method
 * block(b, index) called with each of the program's blocks from index visitFrom (optional) on.
 */
export function _layoutExpand(blocks, symbols, visitor, visitFrom) {
  var showSource = _layoutShowMacroSource();
  var out = null;
  var def = null;
  var expansion = _newExpansionState();
  // Switches from passing the program through to a list of its own, from block i on.
  function own(i) { if (out === null) out = blocks.slice(0, i); return out; }
  for (var i = 0; i < blocks.length; i++) {
    var b = blocks[i];
    if (!b) { own(i); continue; }
    if (visitor && !(i < visitFrom)) visitor.block(b, i);
    if (symbols && b.isDefineMacro) _layoutDefineSymbols(symbols, b);
    if (b.isMacroDefStart) {
      def = { name: String(b.macroName || ''), paramless: _layoutAssembledWhereDefined(b) };
      own(i);
      if (def.name && def.paramless) out.push(_layoutLabelBlock(def.name));
      if (showSource) out.push(b);
      continue;
    }
    if (b.isMacroDefEnd) {
      own(i);
      if (showSource) out.push(b);
      def = null;
      continue;
    }
    if (def) {
      own(i);
      if (def.paramless) {
        var copy = _layoutCopy(b, { _fromMacroDef: def.name });
        var lines = _layoutExpandNested(copy, expansion, b.id);
        if (lines) out.push.apply(out, lines);
        else out.push(copy);
      }
      else if (showSource) out.push(_layoutCopy(b, { _macroSourceBlock: true, _fromMacroDef: def.name }));
      continue;
    }
    if (b.isIncludeMacro) {
      own(i).push(b);
      _layoutIncludeLines(b, out, showSource);
      continue;
    }
    var inv = _layoutInvocationOf(b);
    if (inv) {
      own(i);
      out.push.apply(out, _layoutExpandInvocation(b, inv.name, inv.macro, expansion));
      continue;
    }
    if (out !== null) out.push(b);
  }
  return out === null ? blocks : out;
}

/**
 * True for a macro whose body is also assembled where it is defined, as a subroutine behind a label
 * of its name: one without parameters, unless it is marked to be assembled only where invoked.
 */
export function _layoutAssembledWhereDefined(b) {
  return !String(b.macroParams || '').trim() && b.macroInline !== true;
}

/** Gives a VAR block the next zero-page bytes of `vars` ({ cursor }, from $02 on), in block order. */
export function _layoutAllocateVar(b, vars) {
  if (!b.isVarMacro || !b.varName) return;
  var sizeText = b.varSize === undefined || b.varSize === null || String(b.varSize).trim() === '' ? '1' : String(b.varSize);
  var size = resolveProgramValueWithConst(sizeText, 'dec');
  if (typeof size !== 'number' || Math.floor(size) !== size || size < 1 || size > 255) {
    b.validationError = t('compileVarSizeRange');
    b._varAddress = null;
  } else if (vars.cursor + size > 0xFF) {
    b.validationError = t('compileVarZpOutOfSpace');
    b._varAddress = null;
  } else {
    b._varAddress = vars.cursor;
    b.validationError = '';
    vars.cursor += size;
  }
}

/** Adds the symbols a DEFINE block names (a comma-separated list) to `symbols`. */
export function _layoutDefineSymbols(symbols, b) {
  var text = b.defineSymbol !== undefined ? b.defineSymbol : b.rawOperand;
  String(text === undefined || text === null ? '' : text).split(',').forEach(function (name) {
    name = name.trim();
    if (name) symbols[name] = true;
  });
}

/**
 * Whether an IF's condition holds: a DEFINE names it, or it names a constant whose value is not 0
 * or a label whose address is not 0 (`names`, of the expanded blocks, included files too).
 */
export function _layoutConditionHolds(symbols, cond, names, labelAddress) {
  if (Object.prototype.hasOwnProperty.call(symbols, cond)) return true;
  return conditionNameHolds(names, cond, labelAddress);
}

/**
 * Conditional assembly over the expanded blocks in order, with the program's DEFINE symbols: skips
 * answers, for each block passed to it in turn with the address it is placed at, whether the
 * inactive branch of an IF skips it. The constants and labels a condition may name are gathered
 * from `walk.blocks` (the expanded blocks) at the first IF, once.
 */
var _LAYOUT_LABEL_ROW = asmKindRowOf('isLabel');
var _LAYOUT_CONDITION_ROWS = asmKindRowAnswers(function (b) { return !!(b.isIfMacro || b.isElseMacro || b.isEndIfMacro); });

export class _LayoutSkipper {
  // declared empty first, as the walk's (see _LayoutWalk)
  symbols = null;
  walk = null;
  frames = null;
  names = null;
  placed = null;

  constructor(symbols, walk) {
    this.symbols = symbols;
    this.walk = walk;
    this.frames = [];
    this.names = null;
    // The labels placed so far, read from the walk's lines into a map only when a condition names
    // a label (few programs have one): most programs place thousands of labels and look none of
    // them up here.
    this.placed = null;
    this.mapped = 0;
  }

  /** Whether block b is skipped; plainRow is its kind row when it is plain (asmKindPlain), else undefined. */
  skips(b, plainRow) {
    if (plainRow !== undefined ? plainRow !== null && _LAYOUT_CONDITION_ROWS[plainRow.index] : b.isIfMacro || b.isElseMacro || b.isEndIfMacro) return this._condition(b);
    var frames = this.frames;
    return frames.length > 0 && _layoutFramesSkip(frames);
  }

  /** An IF, ELSE or ENDIF line (never skipped itself): opens, turns or closes a branch. */
  _condition(b) {
    var frames = this.frames;
    if (b.isIfMacro) {
      var cond = String(b.ifCondition !== undefined ? b.ifCondition : b.rawOperand || '').trim();
      if (this.names === null) {
        var names = newConditionNames();
        this.walk.blocks.forEach(function (c) { addConditionName(names, c); });
        this.names = names;
      }
      var skipper = this;
      frames.push({ active: _layoutConditionHolds(this.symbols, cond, this.names, function (name) { return skipper.labelAddress(name); }), inElse: false });
    } else if (b.isElseMacro) {
      if (frames.length) frames[frames.length - 1].inElse = true;
    } else {
      frames.pop();
    }
    return false;
  }

  /**
   * The address of a label placed so far (undefined when none is): the walk's lines so far (in its
   * store, or the kept one while that stands for them) that are labels not skipped.
   */
  labelAddress(name) {
    var walk = this.walk;
    var store = walk.store !== null ? walk.store : walk.kept;
    if (this.placed === null) this.placed = new Map();
    for (; this.mapped < walk.n; this.mapped++) {
      var i = this.mapped;
      var b = walk.blocks[i];
      var mark = store.mark[i];
      var label = (mark & _LINE_PLAIN) !== 0 ? store.kind[i] === _LAYOUT_LABEL_ROW.index + 1 : b.isLabel === true;
      if (label && (mark & _LINE_SKIPPED) === 0 && b.labelName) this.placed.set(String(b.labelName), store.address[i]);
    }
    return this.placed.get(name);
  }
}

export function _layoutFramesSkip(frames) {
  for (var i = 0; i < frames.length; i++) if (frames[i].active === frames[i].inElse) return true;
  return false;
}

export var _PLACEHOLDER_RE = /\{[A-Za-z_][A-Za-z0-9_]*\}/;

/** True when a block's raw operand still holds a macro parameter placeholder ("{name}"). */
export function _hasMacroPlaceholder(block) {
  return _PLACEHOLDER_RE.test(String(block.rawOperand === undefined || block.rawOperand === null ? '' : block.rawOperand));
}

export function getInstructionSize(block, address) {
  return block ? _sizeOfKind(block, asmKindOf(block), address) : 0;
}

/** The size of a block whose kind row (or null) is `row`, at an address. */
export function _sizeOfKind(block, row, address) {
  if (block.isBlankLine) return 0;
  if (block._isMacroInvokeHeader || block._macroSourceBlock) return 0;
  // A definition-site body line with an unfilled placeholder emits nothing, so it takes no room.
  if (block._fromMacroDef && _hasMacroPlaceholder(block)) return 0;
  if (block._isSavedAddress || block._isRestoreAddress) return 0;
  if (row) return asmKindSize(row, block, address);
  var inv = _sizedInvocationOf(block);
  if (inv) return _invocationSize(inv.name, inv.macro, address);
  if (block.isMacroInvoke) return 0;
  return instructionSizeForMode(block.addressingMode);
}

/** The macro of an invocation that is sized as a whole (INVOKE, or a mnemonic naming a macro), or null. */
export function _sizedInvocationOf(block) {
  return block.isMacroInvoke || !isOpcodeMnemonic(block.mnemonic) ? _layoutInvocationOf(block) : null;
}

// An invocation that the layout does not expand takes the size of its macro's body. While one
// line is sized, or one layout is made, each macro's body is sized once (once per address when its
// size can depend on the address: ALIGN, FILL, or a macro holding them), so nested invocations cost
// no more than their macros. Bodies whose size moves with the address can still multiply (a chain
// of such macros each invoking the one below many times), so one sizing session sizes at most
// MACRO_SIZING_WORK_LIMIT body lines: past that, invocations add nothing and the line being sized
// is marked, and the code pass reports it. A macro met again inside its own body (one that invokes
// itself, directly or through others) adds nothing there; the code pass reports that line
// (`macroInvokesItself`).
export var _macroSizing = null;

// Invocations nested deeper than this inside one line add nothing to its size.
export var MACRO_SIZING_DEPTH_LIMIT = 64;
export var MACRO_SIZING_WORK_LIMIT = 100000;

/** Runs `fn` inside one sizing session (the one already open, else a new one for this call). */
export function _withMacroSizing(fn) {
  var outermost = _macroSizing === null;
  if (outermost) {
    _macroSizing = { sizes: Object.create(null), movable: Object.create(null), open: Object.create(null), depth: 0, work: 0, stopped: false };
  }
  try {
    return fn(_macroSizing);
  } finally {
    if (outermost) _macroSizing = null;
  }
}

export function _invocationSize(name, macro, address) {
  return _withMacroSizing(function () { return _macroBodySize(name, macro, address); });
}

export function _macroBodySize(name, macro, address) {
  var state = _macroSizing;
  var key = state.movable[name] ? name + '@' + address : name;
  if (key in state.sizes) return state.sizes[key];
  if (state.open[name] || state.depth >= MACRO_SIZING_DEPTH_LIMIT) return 0;
  if (state.work >= MACRO_SIZING_WORK_LIMIT) {
    state.stopped = true;
    return 0;
  }
  state.open[name] = true;
  state.depth++;
  var size = 0;
  var movable = false;
  macro.body.forEach(function (b) {
    state.work++;
    size += getInstructionSize(b, address + size);
    var inner = b ? _sizedInvocationOf(b) : null;
    if (b && (b.isAlignMacro === true || b.isFillMacro === true || (inner && state.movable[inner.name] !== false))) movable = true;
  });
  state.depth--;
  state.open[name] = false;
  state.movable[name] = movable;
  // A size cut short by the work limit is not kept.
  if (!state.stopped) state.sizes[movable ? name + '@' + address : name] = size;
  return size;
}

/**
 * The macro whose body invokes itself, directly or through other macros, that an invocation of
 * `name` reaches; null when there is none.
 */
export function macroInvokesItself(name) {
  var table = asmInput().macros || {};
  var has = function (n) { return Object.prototype.hasOwnProperty.call(table, n); };
  if (!has(name)) return null;
  // Depth-first walk with an explicit stack: a macro met again while it is open closes a cycle.
  var state = Object.create(null);
  var stack = [{ name: name, next: 0 }];
  state[name] = 'open';
  while (stack.length) {
    var top = stack[stack.length - 1];
    var body = table[top.name].body || [];
    if (top.next >= body.length) {
      state[top.name] = 'done';
      stack.pop();
      continue;
    }
    var b = body[top.next++];
    var inv = b ? _sizedInvocationOf(b) : null;
    if (!inv || state[inv.name] === 'done') continue;
    if (state[inv.name] === 'open') return inv.name;
    state[inv.name] = 'open';
    stack.push({ name: inv.name, next: 0 });
  }
  return null;
}

/** The first top-level ORG outside macro definitions whose address reads as 0..$FFFF, or null. */
export function _originOrgBlock() {
  var inDef = false;
  var list = asmProgram();
  for (var i = 0; i < list.length; i++) {
    var b = list[i];
    if (!b) continue;
    if (b.isMacroDefStart) { inDef = true; continue; }
    if (b.isMacroDefEnd) { inDef = false; continue; }
    if (inDef || !b.isOrgMacro) continue;
    var v = parseAddressValue(b.orgAddress);
    if (v !== null && v >= 0 && v <= 0xFFFF) return b;
  }
  return null;
}

export function parseOriginValue() { return _originValueOf(_originOrgBlock()); }

/** The origin an ORG block gives (_originOrgBlock's, or null for the default one). */
export function _originValueOf(org) {
  var value = org ? parseAddressValue(org.orgAddress) : DEFAULT_ORIGIN;
  return { value: value, text: formatAddress(value), error: '' };
}

// A layout keeps its lines compactly: the blocks in one list and, for each line, its address,
// size, kind row and marks in typed arrays (a "store"), with a record for each line made only
// when the lines are first asked for (`layout.lines`). The assembler's own passes read the store
// and make no records: a first build of a long program makes no object per line for the
// collector to copy. Records, once made, are never changed.
//
// The stores of the layouts made last are kept by origin and program (a program is known by its
// first block). A new layout whose every line comes out the same (block, address, size, kind,
// marks) takes the kept store over, and with it its records; one that differs gets a store of its
// own, and its records take over those of the kept store's records that are the same. A record
// taken over says nothing of its block's other fields: an edit changes the block in place.
var _layoutKept = createRecentList(4);

/** The kept entry { origin, first, store } for a layout of the program whose first block is `first`: its own, else the last from that origin; null when there is none. */
export function _layoutKeptEntry(origin, first) {
  return _layoutKept.find(function (e) { return e.origin === origin && e.first === first; }) ||
    _layoutKept.find(function (e) { return e.origin === origin; });
}

/** Keeps a layout's store, in place of the entry it started from when that was the program's own. */
export function _layoutKeep(origin, first, store, from) {
  if (from && from.first === first) from.store = store;
  else from = { origin: origin, first: first, store: store };
  _layoutKept.use(from);
}

/**
 * True when the layout places other blocks than the program's own from this block on (or needs
 * every DEFINE first); noMacros true says the macro table is empty (no block invokes a macro).
 */
export function _layoutExpandsFrom(b, noMacros) {
  return !b || b.isMacroDefStart || b.isMacroDefEnd || b.isIncludeMacro || b.isIfMacro || b.isElseMacro ||
    b.isEndIfMacro || (noMacros !== true && _layoutInvocationOf(b) !== null);
}

/** True when the macro table in force names no macro (most programs): no block needs looking up in it. */
export function _layoutNoMacros() {
  var table = asmInput().macros || {};
  for (var name in table) if (Object.prototype.hasOwnProperty.call(table, name)) return false;
  return true;
}

// A line's marks in a store. _LINE_PLAIN: the line's block is plain (asmKindPlain): the passes
// after the layout go by its kind row and read none of its "is..." and "_..." fields.
var _LINE_SKIPPED = 1;
var _LINE_SIZING_STOPPED = 2;
export var _LINE_PLAIN = 4;

/**
 * A store with room for `room` lines, holding the first `n` lines of `from` (a store, or null);
 * `base` is the store whose records its own records may take over.
 */
export function _layoutNewStore(room, from, n) {
  var store = new _LayoutStore(room, from !== null && from.address instanceof Float64Array);
  store.base = from;
  if (from !== null && n > 0) _layoutStoreCopy(from, store, n);
  return store;
}

// A store is made by its constructor, field by field, every time: the engine then knows the kind
// of each of its fields (a record written as a literal with computed fields loses that when the
// literal runs a second time, and the code that read a store of the build before gives way).
export class _LayoutStore {
  constructor(room, wide) {
    this.count = 0;
    this.blocks = null;
    this.address = wide ? new Float64Array(room) : new Int32Array(room);
    this.size = wide ? new Float64Array(room) : new Int32Array(room);
    this.kind = new Uint8Array(room);
    this.mark = new Uint8Array(room);
    this.lines = null;
    this.base = null;
  }
}

/**
 * Writes line i's fields into a store. Addresses and sizes are kept as 32-bit integers; other
 * numbers (an address past 2^31, after lines that together take more room than that) come only
 * from a program that cannot be built, and a store that meets one keeps every number as it is.
 */
export function _layoutStoreWrite(store, i, address, size, kind, mark) {
  if (i >= store.address.length) _layoutStoreRoom(store, 2 * i + 1, i);
  if ((address | 0) !== address || (size | 0) !== size) _layoutStoreWiden(store, i);
  store.address[i] = address;
  store.size[i] = size;
  store.kind[i] = kind;
  store.mark[i] = mark;
}

/** Makes a store's address and size arrays hold any number, keeping their first n. */
export function _layoutStoreWiden(store, n) {
  if (store.address instanceof Float64Array) return;
  var address = new Float64Array(store.address.length);
  var size = new Float64Array(store.size.length);
  address.set(store.address.subarray(0, n));
  size.set(store.size.subarray(0, n));
  store.address = address;
  store.size = size;
}

/** Copies the first n lines of a store's arrays into another's (the blocks are not copied). */
export function _layoutStoreCopy(from, to, n) {
  if (from.address instanceof Float64Array) _layoutStoreWiden(to, 0);
  to.address.set(from.address.subarray(0, n));
  to.size.set(from.size.subarray(0, n));
  to.kind.set(from.kind.subarray(0, n));
  to.mark.set(from.mark.subarray(0, n));
}

/** Makes room in a store for `room` lines, keeping its first n. */
export function _layoutStoreRoom(store, room, n) {
  if (room <= store.address.length) return;
  var bigger = _layoutNewStore(room, null, 0);
  _layoutStoreCopy(store, bigger, n);
  store.address = bigger.address;
  store.size = bigger.size;
  store.kind = bigger.kind;
  store.mark = bigger.mark;
}

/** True when line i of a store is in an inactive branch of an IF. */
export function _layoutStoreSkipped(store, i) { return (store.mark[i] & _LINE_SKIPPED) !== 0; }

/** The kind row a store's kind number stands for (0 for none). */
export function _layoutKindRow(kind) { return kind === 0 ? null : ASM_KIND_TABLE[kind - 1]; }

/** Fills `line` (a record of a line's fields, reused from line to line) with line i of a store; answers it. */
export function _layoutLineInto(store, i, line) {
  var mark = store.mark[i];
  var address = store.address[i];
  var size = store.size[i];
  _layoutFillLine(line, store.blocks[i], _layoutKindRow(store.kind[i]), size, address, mark);
  return line;
}

/** Fills a line record the passes reuse with a line's fields (its marks as a store keeps them). */
export function _layoutFillLine(line, block, row, size, address, mark) {
  line.block = block;
  line.kindRow = row;
  line.size = size;
  line.address = address;
  line.end = address + size - 1;
  line.plain = (mark & _LINE_PLAIN) !== 0;
  // the marks are written only once a line has had one (a record without them says no)
  if (mark !== 0 || line.conditionallySkipped !== undefined || line.macroSizingStopped !== undefined) {
    line.conditionallySkipped = mark & _LINE_SKIPPED ? true : undefined;
    line.macroSizingStopped = mark & _LINE_SIZING_STOPPED ? true : undefined;
  }
}

/** A record of its own for line i of a store. */
export function _layoutLineRecord(store, i) {
  var mark = store.mark[i];
  return _layoutNewLine(store.blocks[i], _layoutKindRow(store.kind[i]), store.size[i], store.address[i],
    (mark & _LINE_SKIPPED) !== 0, (mark & _LINE_SIZING_STOPPED) !== 0);
}

/**
 * A record the reading passes fill line after line (_layoutLineInto); never handed out. plain is
 * true when the line's block has no set kind flag but its row's (the records handed out lack it).
 */
export function _layoutScratchLine() { return new _LayoutScratchLine(); }

// Made by its constructor, the same fields every time: the code that read the record of a build
// before reads this one as it is (see _LayoutStore).
export class _LayoutScratchLine {
  block = null;
  kindRow = null;
  size = 0;
  address = 0;
  end = 0;
  plain = false;
  conditionallySkipped = undefined;
  macroSizingStopped = undefined;
}

/** True when a record says what line i of a store says. */
export function _layoutRecordSame(line, store, i) {
  var mark = store.mark[i];
  return line !== undefined && line.block === store.blocks[i] && line.kindRow === _layoutKindRow(store.kind[i]) &&
    line.size === store.size[i] && line.address === store.address[i] &&
    line.conditionallySkipped === (mark & _LINE_SKIPPED ? true : undefined) &&
    line.macroSizingStopped === (mark & _LINE_SIZING_STOPPED ? true : undefined);
}

/** The records of a store's lines, made the first time they are asked for; those of its base's records that are the same are taken over. */
export function _layoutStoreLines(store) {
  if (store.lines !== null) return store.lines;
  var base = store.base !== null ? store.base.lines : null;
  store.base = null;
  var lines = [];
  var same = base !== null && base.length === store.count;
  for (var i = 0; i < store.count; i++) {
    var line = base !== null ? base[i] : undefined;
    if (!_layoutRecordSame(line, store, i)) {
      line = _layoutLineRecord(store, i);
      same = false;
    }
    lines.push(line);
  }
  store.lines = same ? base : lines;
  return store.lines;
}

/** The store of a layout that getProgramLayout made, else null. */
export function _layoutStoreOf(layout) { return (layout && layout._store) || null; }

/** A layout { origin, lines, start, end } over a store: its lines are made when first read. */
export function _layoutOver(origin, store) {
  var layout = { origin: origin };
  Object.defineProperty(layout, 'lines', { enumerable: true, get: function () { return _layoutStoreLines(store); } });
  var n = store.count;
  layout.start = origin.value;
  layout.end = n ? store.address[n - 1] + store.size[n - 1] - 1 : origin.value - 1;
  Object.defineProperty(layout, '_store', { value: store });
  return layout;
}

export function _layoutNewLine(block, row, size, address, skipped, stopped) {
  if (skipped) return { block: block, kindRow: row, size: 0, address: address, end: address - 1, conditionallySkipped: true };
  var line = { block: block, kindRow: row, size: size, address: address, end: address + size - 1 };
  // The line whose sizing hit the work limit is marked for the code pass.
  if (stopped) line.macroSizingStopped = true;
  return line;
}

/**
 * The layout of the program in force, from originOverride (optional) or the program's own origin:
 * { origin, lines, start, end }. The walks over the blocks can do more on the way, while each block
 * is at hand: visit (optional) is { block, line }, either one optional, two objects with a method
 * of that name: block.block(b, index, plainRow) is called with each of the program's blocks (and
 * its kind row when the layout found it plain, asmKindPlain; else undefined), and
 * line.line(line, start) with each line as it is made, in layout order (the line record passed is
 * filled anew for the next line: it must not be kept); line.begin(first, start), when the object
 * has it, is called before the first line with the program's first block and the start address.
 */
export function getProgramLayout(originOverride, visit) {
  var hasOverride = typeof originOverride === 'number' && isFinite(originOverride);
  var org = _originOrgBlock();
  var origin = hasOverride ? { value: originOverride, text: formatAddress(originOverride), error: '' } : _originValueOf(org);
  var program = asmProgram();
  var walk = new _LayoutWalk(program, origin, hasOverride ? originOverride : null, visit, org);
  if (walk.visitLine !== null && typeof walk.visitLine.begin === 'function') walk.visitLine.begin(program[0], origin.value);
  // One sizing session for the whole layout: a macro sized for one line is known to the next.
  _withMacroSizing(function (sizing) {
    walk.sizing = sizing;
    for (var i = 0; i < walk.blocks.length; i++) if (!walk.place(i)) break;
  });
  var n = walk.n;
  var kept = walk.kept;
  var store = walk.store;
  var blocks = walk.blocks;
  if (store === null) store = kept !== null && kept.count === n ? kept : _layoutNewStore(n, kept, n);
  if (store !== kept) {
    // The program's own list may change after the layout is made; a list of its own blocks stays.
    store.blocks = blocks === program ? program.slice(0, n) : (blocks.length === n ? blocks : blocks.slice(0, n));
    store.count = n;
    // Only the layout just before may hand its records over: a chain of them is not kept.
    if (kept !== null) kept.base = null;
  }
  _layoutKeep(origin.value, program[0], store, walk.keptEntry);
  var layout = _layoutOver(origin, store);
  _layoutPlaceAutoBuffers(walk.buffered, layout.end + 1);
  return layout;
}

var _LAYOUT_VAR_ROW = asmKindRowOf('isVarMacro');
var _LAYOUT_ORG_ROW = asmKindRowOf('isOrgMacro');
var _LAYOUT_TABLE_ROW = asmKindRowOf('isTableMacro');
var _LAYOUT_BLANK_ROW = asmKindRowOf('isBlankLine');

// _layoutExpandsFrom's flags by kind row index: a plain block (asmKindPlain) has no other.
var _LAYOUT_EXPANDING_ROWS = asmKindRowAnswers(function (b) { return _layoutExpandsFrom(b, true); });

/** _layoutExpandsFrom of a plain block whose kind row is `row`. */
export function _layoutRowExpands(row, b, noMacros) {
  return (row !== null && _LAYOUT_EXPANDING_ROWS[row.index]) || (noMacros !== true && _layoutInvocationOf(b) !== null);
}

/** _sizeOfKind of a plain block (asmKindPlain) whose kind row is `row`: it carries no mark of the layout's. */
export function _sizeOfPlain(b, row, address) {
  if (row !== null) return row === _LAYOUT_BLANK_ROW ? 0 : asmKindSize(row, b, address);
  var inv = isOpcodeMnemonic(b.mnemonic) ? null : _layoutInvocationOf(b);
  if (inv) return _invocationSize(inv.name, inv.macro, address);
  return instructionSizeForMode(b.addressingMode);
}

/**
 * The walk of getProgramLayout over the blocks, one block at a time (place): the program's own
 * blocks are laid out as they come, up to the first block that makes the layout place others (or
 * needs the program's every DEFINE); from there on the expanded blocks are laid out, the same ones
 * up to that block. The kept store stands for the new one as long as every line so far is the same.
 */
export class _LayoutWalk {
  // The fields that hold records of one build are declared empty first: the engine then expects
  // any record in them, and the code made for the walks of the builds before stands (a field that
  // first held a record of one kind gives way when the records of that kind are gone).
  program = null;
  blocks = null;
  origin = null;
  originOrg = null;
  symbols = null;
  visitBlock = null;
  visitLine = null;
  skipper = null;
  vars = null;
  keptEntry = null;
  kept = null;
  buffered = null;
  scratch = null;

  constructor(program, origin, originOverride, visit, org) {
    this.program = program;
    this.blocks = program;
    this.expanded = false;
    this.origin = origin;
    this.originOverride = originOverride;
    this.originOrg = originOverride !== null ? org : null;
    this.symbols = Object.create(null);
    this.visitBlock = (visit && visit.block) || null;
    this.visitLine = (visit && visit.line) || null;
    this.skipper = new _LayoutSkipper(this.symbols, this);
    this.vars = { cursor: 0x02 };
    this.cursor = origin.value;
    this.start = origin.value;
    this.saved = null;
    this.keptEntry = _layoutKeptEntry(origin.value, program[0]);
    this.kept = this.keptEntry ? this.keptEntry.store : null;
    this.keptCount = this.kept !== null ? this.kept.count : 0;
    this.store = null;
    this.buffered = [];
    this.scratch = this.visitLine ? _layoutScratchLine() : null;
    this.n = 0;
    this.noMacros = _layoutNoMacros();
    this.sizing = null;
    // What the first line alone would do is done here, the same for every program: the first
    // lines of a walk are placed before the engine has learnt anything of place(), and a path that
    // only they take makes the code it made for the walks before give way, every walk of another
    // program. Most programs start with the ORG their origin comes from (a plain block): the cursor
    // is moved to its address here (its own, whatever the cursor was), and a kept store of another
    // first block, or none, cannot stand for the first line: the walk has a store of its own at once.
    this.startsAtOrigin = org !== null && program[0] === org && asmKindPlain(asmKindOf(org));
    if (this.startsAtOrigin) {
      this.cursor = this._moveCursor(org, this.cursor);
      if (this.kept === null || this.keptCount === 0 || this.kept.blocks[0] !== org) this.store = _layoutNewStore(program.length, this.kept, 0);
    }
  }

  /** Lays out block i; false when the blocks end there (the expanded ones are fewer). */
  place(i) {
    var b = this.blocks[i];
    var row = asmKindOf(b);
    var plain = asmKindPlain(row);
    if (!this.expanded) {
      if (plain ? _layoutRowExpands(row, b, this.noMacros) : _layoutExpandsFrom(b, this.noMacros)) {
        this.blocks = _layoutExpand(this.program, this.symbols, this.visitBlock, i);
        this.expanded = true;
        if (i >= this.blocks.length) return false;
        b = this.blocks[i];
        row = asmKindOf(b);
        plain = asmKindPlain(row);
      } else if (this.visitBlock !== null) {
        this.visitBlock.block(b, i, plain ? row : undefined);
      }
    }
    if (!plain || row === _LAYOUT_VAR_ROW) _layoutAllocateVar(b, this.vars);
    var cursor = this.cursor;
    var skipped = this.skipper.skips(b, plain ? row : undefined);
    var size = 0;
    var stopped = false;
    if (!skipped) {
      if ((!this.startsAtOrigin || i !== 0) && (!plain || row === _LAYOUT_ORG_ROW || row === _LAYOUT_TABLE_ROW)) cursor = this._moveCursor(b, cursor);
      size = plain ? _sizeOfPlain(b, row, cursor) : _sizeOfKind(b, row, cursor);
      var sizing = this.sizing;
      if (sizing.stopped && !sizing.reported) {
        stopped = true;
        sizing.reported = true;
      }
    }
    var kind = row ? row.index + 1 : 0;
    var mark = (skipped ? _LINE_SKIPPED : 0) | (stopped ? _LINE_SIZING_STOPPED : 0) | (plain ? _LINE_PLAIN : 0);
    if (this.store === null && !this._keptSame(i, b, kind, size, cursor, mark)) this.store = _layoutNewStore(this.blocks.length, this.kept, i);
    if (this.store !== null) _layoutStoreWrite(this.store, i, cursor, size, kind, mark);
    if (!plain && b._autoBufferLabel) this.buffered.push(b);
    this.n = i + 1;
    if (this.visitLine !== null) {
      _layoutFillLine(this.scratch, b, row, size, cursor, mark);
      this.visitLine.line(this.scratch, this.start);
    }
    this.cursor = cursor + size;
    return true;
  }

  /** The address a line starts at: the cursor, unless the line moves it (ORG, TABLE, an INCLUDE's saved address). */
  _moveCursor(b, cursor) {
    if (b._isSavedAddress) this.saved = cursor;
    if (b._isRestoreAddress && this.saved !== null) { cursor = this.saved; this.saved = null; }
    if (b.isTableMacro) {
      var ta = parseAddressValue(b.tableAddress);
      if (ta !== null) cursor = ta;
    }
    if (b.isOrgMacro) {
      var oa = parseAddressValue(b.orgAddress);
      if (oa !== null) cursor = (b === this.originOrg && oa < this.originOverride) ? this.originOverride : oa;
    }
    return cursor;
  }

  /** True when line i of the kept store is the same line. */
  _keptSame(i, b, kind, size, address, mark) {
    var kept = this.kept;
    return i < this.keptCount && kept.blocks[i] === b && kept.kind[i] === kind && kept.size[i] === size &&
      kept.address[i] === address && kept.mark[i] === mark;
  }
}

/** The number of bytes a remote-data block writes at its target address. */
export function _layoutRemoteLength(block) {
  if (block.isStringMacro || block.isRawTextMacro) return encodeTextMacro(block.rawOperand, block.textCharset).length;
  if (block.isPetsciiMacro) return encodePetsciiMacro(block.rawOperand, block.petsciiCharset).length + (block.petsciiNullTerminated ? 1 : 0);
  if (block.isDataMacro || block.isRawBytesMacro) return parseByteMacro(block.rawOperand, block.base).length;
  return 0;
}

/** Places the data of the blocks with an automatic buffer one after another from `cursor` on. */
export function _layoutPlaceAutoBuffers(blocks, cursor) {
  blocks.forEach(function (b) {
    if (!b._autoBufferLabel) return;
    var field = getDeferredMacroAddressField(b);
    if (!field) return;
    b._autoBufferAddress = cursor;
    b[field] = formatAddress(cursor);
    cursor += _layoutRemoteLength(b);
  });
}

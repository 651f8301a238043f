// Per-tab undo and redo. Editors record nothing themselves: markTabDirty schedules an observer
// that compares the whole editor state with the one it saw last and records the previous state
// when they differ. Undo and redo swap whole states.

import { _docEl, _docExpertOn, _docQuendelOn, _docText } from './document.js';
import { _getActiveTab, _tabQdEditor, _tabQdText } from './tab-list.js';
import { modelState, program, userMacros } from '../model/blocks.js';
import { clearBlockSelection } from '../model/editing.js';
import { parseUserMacros } from '../model/macros.js';
import { _xedChangedSpan } from '../core/expert/line-index.js';
import { blockFields, sameFields } from '../core/model/block-fields.js';
import { views } from './views.js';

export var _historyTimer = null;
export var _historyApplying = false;
// Typing in a text editor is one undo step per pause or line: a text change that comes within this
// time of the previous one and keeps the number of lines joins the step in progress.
export var HISTORY_TYPING_PAUSE_MS = 1000;

// The written form (JSON text) of each block's fields as the history last saw it, without the
// block's id and source line, which a state holds beside the text. A block state holds these texts,
// one per block: a block that did not change keeps the very text of the state before, so the
// states of a history share what they have in common and are compared text by text, and blocks
// alike but for their id and line (the blank lines of a text, say) share one text.
// Block -> {text, keys, values}: the keys and plain values the text was written from (null when
// the text is the whole block): a block that still has those keys and values is not written again.
export var _historyBlockTexts = new WeakMap();

/** What a block's text was written from: its keys and a copy of its values (none for a whole block's text). */
export function _historyEntry(text, block) {
  var fields = block ? blockFields(block) : { keys: null, values: null };
  return { text: text, keys: fields.keys, values: fields.values };
}

/**
 * The written form of a block's fields without its id (its first field) and source line (its last),
 * or null when the block is not written in that order (then its whole written form is kept).
 */
export function _historyFieldsText(block, text) {
  var id = block.id;
  var line = block._srcLine;
  if (typeof id !== 'string' || (line !== undefined && !Number.isInteger(line))) return null;
  var head = '{"id":' + JSON.stringify(id);
  if (text.lastIndexOf(head, 0) !== 0) return null;
  var to = text.length - 1;
  if (line !== undefined) {
    // a field nested deeper would end in more than one closing bracket
    var tail = '"_srcLine":' + line + '}';
    to = text.length - tail.length;
    if (!text.endsWith(tail) || (text.charAt(to - 1) !== ',' && to !== head.length)) return null;
  }
  var fields = text.slice(head.length, to);
  if (fields.charAt(0) === ',') fields = fields.slice(1);
  if (fields.charAt(fields.length - 1) === ',') fields = fields.slice(0, -1);
  return '{' + fields + '}';
}

// The fields a block's text leaves out: they differ between blocks alike.
var _HISTORY_OWN_KEYS = { id: true, _srcLine: true };

/**
 * True when `block` has the keys and plain values of `entry` (the fields another block's text, or
 * its own, was written from) but for its id and source line: its text is then `entry`'s.
 */
export function _historyAlike(block, entry) {
  if (typeof block.id !== 'string' || (block._srcLine !== undefined && !Number.isInteger(block._srcLine))) return false;
  return sameFields(block, entry, _HISTORY_OWN_KEYS);
}

/**
 * A block's whole written form (JSON text): made from the text of its fields the history last
 * wrote when the block still has the keys and values that text was written from, else written anew.
 */
export function _historyBlockJson(block) {
  var seen = block && typeof block === 'object' ? _historyBlockTexts.get(block) : undefined;
  if (!seen || !seen.keys || !_historyAlike(block, seen)) return JSON.stringify(block);
  // the id first and the source line last, as the fields' text was cut from
  var fields = seen.text.slice(1, -1);
  var line = block._srcLine;
  return '{"id":' + JSON.stringify(block.id) + (fields ? ',' + fields : '') + (line !== undefined ? ',"_srcLine":' + line : '') + '}';
}

/**
 * The taking of a block state of `blocks`, a piece at a time (`_historyTakeBlocks`): each block's
 * text (shared by blocks alike), id and source line.
 */
export function _historyBlocksTaking(blocks) {
  return {
    blocks: blocks, at: 0, texts: new Array(blocks.length), ids: new Array(blocks.length), lines: new Array(blocks.length),
    // the last block written whose text is its fields alone: its entry
    shared: new Map(), prev: null, userMacros: JSON.stringify(userMacros || {}),
  };
}

/** Takes up to `count` more blocks of a taking; true when it has them all. */
export function _historyTakeBlocks(taking, count) {
  var blocks = taking.blocks;
  var shared = taking.shared;
  var prev = taking.prev;
  var end = Math.min(blocks.length, taking.at + count);
  for (var i = taking.at; i < end; i++) {
    var block = blocks[i];
    var isBlock = !!block && typeof block === 'object';
    var seen = isBlock ? _historyBlockTexts.get(block) : undefined;
    var entry;
    // a block alike the one before it is found again that way: it is not kept among the known texts
    var keep = true;
    if (seen && seen.keys && _historyAlike(block, seen)) {
      entry = seen;
    } else if (prev && isBlock && _historyAlike(block, prev)) {
      entry = prev;
      keep = false;
    } else {
      entry = _historyWrittenEntry(block, seen, shared);
      prev = entry.keys ? entry : null;
    }
    if (keep && isBlock && entry !== seen) _historyBlockTexts.set(block, entry);
    taking.texts[i] = entry.text;
    taking.ids[i] = isBlock ? block.id : undefined;
    taking.lines[i] = isBlock ? block._srcLine : undefined;
  }
  taking.at = end;
  taking.prev = prev;
  return end >= blocks.length;
}

/**
 * The entry of a block whose text is written anew (`seen`: the one the history knew it by, if any),
 * the one of `shared` (text -> entry, optional) when a block alike was written before.
 */
export function _historyWrittenEntry(block, seen, shared) {
  var whole = JSON.stringify(block);
  var fields = !!block && typeof block === 'object' ? _historyFieldsText(block, whole) : null;
  var text = fields === null ? whole : fields;
  if (seen && text === seen.text) text = seen.text;
  var entry = shared ? shared.get(text) : undefined;
  if (!entry || !entry.keys !== (fields === null)) {
    entry = _historyEntry(text, fields === null ? null : block);
    if (shared && !shared.has(text)) shared.set(text, entry);
  }
  return entry;
}

/** The block state a taking took. */
export function _historyTakenState(taking) {
  return { mode: 'block', blocks: taking.texts, ids: taking.ids, lines: taking.lines, userMacros: taking.userMacros };
}

/** A block state of `blocks`: each block's text (shared by blocks alike), id and source line. */
export function _historyBlocksState(blocks) {
  var taking = _historyBlocksTaking(blocks);
  _historyTakeBlocks(taking, blocks.length);
  return _historyTakenState(taking);
}

/** The current state of the editor mode in use: Quendel text, expert text, or blocks and macros. */
export function _historyCaptureState() {
  if (_docQuendelOn()) return { mode: 'qd', text: _tabQdText() };
  if (_docExpertOn()) return { mode: 'expert', text: views._expertSourceTextOrEmpty() };
  return _historyBlocksState(program);
}

export function _historySameState(a, b) {
  // a text state is its mode and its text: compared as they are, not written out as JSON at every keystroke
  if (a.mode !== 'block' || b.mode !== 'block') return a.mode === b.mode && a.text === b.text;
  if (a.userMacros !== b.userMacros || a.blocks.length !== b.blocks.length) return false;
  for (var i = 0; i < a.blocks.length; i++) {
    if (a.blocks[i] !== b.blocks[i] || a.ids[i] !== b.ids[i] || a.lines[i] !== b.lines[i]) return false;
  }
  return true;
}

/** The live blocks of a block state, each known to the history by the text it was made from. */
export function _historyStateBlocks(state) {
  return (state.blocks || []).map(function (text, i) {
    var fields = JSON.parse(text);
    var id = state.ids ? state.ids[i] : undefined;
    var line = state.lines ? state.lines[i] : undefined;
    // a text that kept the whole block (not written id first, source line last) is the block
    if (typeof id !== 'string' || !fields || typeof fields !== 'object' || Object.prototype.hasOwnProperty.call(fields, 'id')) {
      return _historyKnown(fields, text);
    }
    var block = { id: id };
    for (var key in fields) block[key] = fields[key];
    if (line !== undefined) block._srcLine = line;
    return _historyKnown(block, text, fields);
  });
}

function _historyKnown(block, text, fields) {
  if (block && typeof block === 'object') {
    _historyBlockTexts.set(block, fields ? { text: text, keys: Object.keys(block), values: fields } : _historyEntry(text, null));
  }
  return block;
}

// What the edits since the active tab's state was taken changed, as they told it: the tab and the
// program (array) that state was taken of, and the blocks changed since (index -> block). Null when
// an edit did not tell, or the state is not of the program as it stands: the next look then
// compares every block. An edit that tells its blocks changes nothing else of the program (no
// other block, no block added, taken away or moved); the fields the views work out themselves
// (an operand's error, a variable's address) are taken with the next look at every block.
export var _historyChanged = null;

/** The active tab's state was just taken of the program as it stands (of blocks, else nothing is known). */
export function _historyTaken(tab, state) {
  _historyChanged = tab && state && state.mode === 'block' ? { tab: tab, program: program, blocks: new Map() } : null;
}

/** Notes the blocks an edit changed (program indexes), or that it did not tell (none given). */
export function _historyNoteChanged(changed) {
  var known = _historyChanged;
  if (!known) return;
  if (!changed || known.program !== program) {
    _historyChanged = null;
    return;
  }
  changed.forEach(function (index) { known.blocks.set(index, program[index]); });
}

/**
 * The state after the edits that told their blocks, made from the tab's state and those blocks
 * alone: the tab's state itself when none of them changed; null when the edits since did not all
 * tell or what they told does not hold (another program, other blocks in those places).
 */
export function _historyChangedState(tab) {
  var known = _historyChanged;
  var base = tab.historyState;
  if (!known || known.tab !== tab || known.program !== program || !base || base.mode !== 'block') return null;
  if (_docQuendelOn() || _docExpertOn() || program.length !== base.blocks.length) return null;
  var texts = base.blocks;
  var ids = base.ids;
  var lines = base.lines;
  var holds = true;
  known.blocks.forEach(function (block, index) {
    if (!holds || program[index] !== block || !block || typeof block !== 'object') {
      holds = false;
      return;
    }
    var seen = _historyBlockTexts.get(block);
    var entry = seen && seen.keys && _historyAlike(block, seen) ? seen : _historyWrittenEntry(block, seen, null);
    if (entry !== seen) _historyBlockTexts.set(block, entry);
    if (entry.text !== texts[index]) {
      if (texts === base.blocks) texts = texts.slice();
      texts[index] = entry.text;
    }
    if (block.id !== ids[index]) {
      if (ids === base.ids) ids = ids.slice();
      ids[index] = block.id;
    }
    if (block._srcLine !== lines[index]) {
      if (lines === base.lines) lines = lines.slice();
      lines[index] = block._srcLine;
    }
  });
  if (!holds) return null;
  var macros = JSON.stringify(userMacros || {});
  if (texts === base.blocks && ids === base.ids && lines === base.lines && macros === base.userMacros) return base;
  return { mode: 'block', blocks: texts, ids: ids, lines: lines, userMacros: macros };
}

export function _historyCancelObserve() {
  if (_historyTimer !== null) clearTimeout(_historyTimer);
  _historyTimer = null;
}

/**
 * Called on every change: one observation after the current turn of event handling. `changed`
 * (optional): the indexes of the only blocks the change changed.
 */
export function _historyScheduleObserve(changed) {
  _historyFinishTaking();
  if (_historyApplying) return;
  _historyNoteChanged(changed);
  _historyCancelObserve();
  _historyTimer = setTimeout(_historyObserve, 0);
}

export function _historyObserve() {
  _historyTimer = null;
  _historyFinishTaking();
  var tab = _getActiveTab();
  if (!tab || _historyApplying) return;
  // the blocks the edits told, else every block: a state made from the tab's differs from it unless it is it
  var told = _historyChangedState(tab);
  var state = told || _historyCaptureState();
  _historyTaken(tab, state);
  if (!tab.historyState) {
    tab.historyState = state;
    _historyUpdateButtons();
    return;
  }
  if (told ? told === tab.historyState : _historySameState(state, tab.historyState)) return;
  var now = Date.now();
  var lines = state.mode === 'block' ? 0 : _historyLineCount(state.text);
  if (!_historyContinuesTyping(tab, state, now, lines)) tab.undoStack.push(tab.historyState);
  tab._historyTypedAt = state.mode === 'block' ? 0 : now;
  tab._historyTypedLines = lines;
  tab.redoStack = [];
  tab.historyState = state;
  _historyUpdateButtons();
}

// The text whose lines were counted last and their count: the next text, a keystroke away, is
// counted by the line breaks of the span where the two differ.
export var _historyCounted = { text: '', lines: 1 };

export function _historyBreaks(text, from, to) {
  var count = 0;
  for (var at = text.indexOf('\n', from); at !== -1 && at < to; at = text.indexOf('\n', at + 1)) count++;
  return count;
}

export function _historyLineCount(text) {
  var s = _docText(text);
  var last = _historyCounted;
  var span = _xedChangedSpan(last.text, s);
  var lines = last.lines + _historyBreaks(s, span.start, span.afterEnd) - _historyBreaks(last.text, span.start, span.beforeEnd);
  _historyCounted = { text: s, lines: lines };
  return lines;
}

/**
 * True when a text change of `lines` lines goes on typing that the newest undo step already
 * covers (the line count of the state before it was kept when that state was recorded).
 */
export function _historyContinuesTyping(tab, state, now, lines) {
  var base = tab.historyState;
  if (state.mode === 'block' || base.mode !== state.mode || !tab.undoStack.length) return false;
  if (!tab._historyTypedAt || now - tab._historyTypedAt > HISTORY_TYPING_PAUSE_MS) return false;
  return tab._historyTypedLines === lines;
}

/**
 * Takes what is shown as the active tab's base state; the stacks stay. It ends the typing in
 * progress (a switch of mode or tab): the next change starts a step of its own, so what was shown
 * before it is one undo step away however soon it comes.
 */
export function _historySyncCurrent() {
  _historyFinishTaking();
  var tab = _getActiveTab();
  if (!tab) return;
  tab.historyState = _historyCaptureState();
  _historyTaken(tab, tab.historyState);
  tab._historyTypedAt = 0;
  _historyUpdateButtons();
}

/** New content in the active tab: no pending observation, empty stacks, the current state as base. */
export function _historyResetCurrent() {
  _historyFinishTaking();
  _historyCancelObserve();
  var tab = _getActiveTab();
  if (!tab) return;
  tab.undoStack = [];
  tab.redoStack = [];
  tab.historyState = _historyCaptureState();
  _historyTaken(tab, tab.historyState);
  _historyUpdateButtons();
}

// A program of blocks longer than this has its starting point taken after its tab is drawn, this
// many blocks at a time, each turn of the page taking pieces for up to HISTORY_TAKING_MS.
export var HISTORY_TAKING_BLOCKS = 5000;
export var HISTORY_TAKING_MS = 30;
// What the user does first that may change the program: the starting point is finished before it.
var HISTORY_CHANGING_EVENTS = ['keydown', 'pointerdown', 'mousedown', 'paste', 'drop', 'beforeinput'];
// The starting point being taken: { tab, taking }, else null.
export var _historyTaking = null;

/**
 * As _historyResetCurrent, the starting point of a long program of blocks taken a piece at a time
 * while the page goes on, finished at once when the user does something or the history is asked.
 */
export function _historyResetCurrentLater() {
  var tab = _getActiveTab();
  if (!tab || _docQuendelOn() || _docExpertOn() || !Array.isArray(program) || program.length <= HISTORY_TAKING_BLOCKS) {
    _historyResetCurrent();
    return;
  }
  _historyFinishTaking();
  _historyCancelObserve();
  tab.undoStack = [];
  tab.redoStack = [];
  tab.historyState = null;
  _historyChanged = null;
  // the program's blocks as they are now: a block added or taken away later is not in the starting point
  _historyTaking = { tab: tab, taking: _historyBlocksTaking(program.slice()) };
  HISTORY_CHANGING_EVENTS.forEach(function (type) { document.addEventListener(type, _historyFinishTaking, true); });
  _historyUpdateButtons();
  setTimeout(_historyTakePiece, 0);
}

/** One turn's pieces of the starting point being taken; the next turn goes on. */
export function _historyTakePiece() {
  var current = _historyTaking;
  if (!current) return;
  var start = Date.now();
  while (Date.now() - start < HISTORY_TAKING_MS) {
    if (_historyTakeBlocks(current.taking, HISTORY_TAKING_BLOCKS)) { _historyFinishTaking(); return; }
  }
  setTimeout(_historyTakePiece, 0);
}

/** Takes the rest of the starting point being taken at once and makes it its tab's. */
export function _historyFinishTaking() {
  var current = _historyTaking;
  if (!current) return;
  _historyTaking = null;
  HISTORY_CHANGING_EVENTS.forEach(function (type) { document.removeEventListener(type, _historyFinishTaking, true); });
  _historyTakeBlocks(current.taking, current.taking.blocks.length);
  current.tab.historyState = _historyTakenState(current.taking);
  _historyChanged = null;
}

export function _historyApplyExpertText(text) {
  var editor = _docEl('expert-editor');
  views.setExpertSourceText(text);
  if (editor) editor.value = text;
  views._expertRefreshProjection(0, 0);
  views._expertValidate();
  views._expertUpdateCaret();
}

export function _historyApplyQuendelText(text) {
  var editor = _tabQdEditor();
  if (editor) editor.value = text;
  views.setQuendelDirty(true);
  views._qdRefreshEditor();
  views._qdUpdateCursor();
}

export function _historyApplyBlocks(blocks, macros) {
  modelState.program = blocks;
  modelState.userMacros = macros;
  clearBlockSelection();
  parseUserMacros();
  // the block list's drawing refreshes the listing and the views after it
  views.renderProgram();
}

/**
 * Puts a state back; nothing it changes is recorded as a step. A state made in the other of the
 * block and expert modes is shown in the mode in use: expert text becomes blocks, blocks become
 * expert text. A Quendel state goes into the Quendel editor.
 */
export function _historyApplyState(state) {
  _historyApplying = true;
  try {
    if (state.mode === 'qd') {
      _historyApplyQuendelText(_docText(state.text));
    } else if (state.mode === 'expert' && _docExpertOn()) {
      _historyApplyExpertText(_docText(state.text));
    } else if (state.mode === 'expert') {
      _historyApplyBlocks(views._expertBuildProgramFromText(_docText(state.text), program) || [], userMacros);
    } else {
      _historyApplyBlocks(_historyStateBlocks(state), JSON.parse(state.userMacros || '{}'));
      if (_docExpertOn()) views._expertSyncFromProgram();
    }
  } finally {
    _historyApplying = false;
  }
}

/** One step from the `from` stack; the state left goes onto the `to` stack. */
export function _historyStep(from, to) {
  _historyFinishTaking();
  if (_historyTimer !== null) {
    // A change still waiting for its observation is recorded first, so the step starts from it.
    _historyCancelObserve();
    _historyObserve();
  }
  var tab = _getActiveTab();
  if (!tab || !tab[from].length) return;
  var current = tab.historyState || _historyCaptureState();
  var target = tab[from].pop();
  tab[to].push(current);
  _historyApplyState(target);
  // A state of another mode was converted: what is shown now is the base of the next step.
  tab.historyState = _historySameMode(target) ? target : _historyCaptureState();
  _historyChanged = null;
  tab._historyTypedAt = 0;
  views.markTabDirty();
  _historyUpdateButtons();
}

export function _historySameMode(state) {
  var mode = _docQuendelOn() ? 'qd' : _docExpertOn() ? 'expert' : 'block';
  return state.mode === mode || state.mode === 'qd';
}

export function _historyUndo() { _historyStep('undoStack', 'redoStack'); }
export function _historyRedo() { _historyStep('redoStack', 'undoStack'); }

/** Enables the toolbar's undo and redo buttons by the active tab's stacks. */
export function _historyUpdateButtons() {
  var tab = _getActiveTab();
  var undo = _docEl('undo-action');
  var redo = _docEl('redo-action');
  // set only when it changes: a button whose state is set anew is styled anew
  var noUndo = !tab || !tab.undoStack.length;
  var noRedo = !tab || !tab.redoStack.length;
  if (undo && undo.disabled !== noUndo) undo.disabled = noUndo;
  if (redo && redo.disabled !== noRedo) redo.disabled = noRedo;
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const documentsHistoryState = {
  get _historyApplying() { return _historyApplying; }, set _historyApplying(value) { _historyApplying = value; },
  get _historyTimer() { return _historyTimer; }, set _historyTimer(value) { _historyTimer = value; },
  get HISTORY_TAKING_BLOCKS() { return HISTORY_TAKING_BLOCKS; }, set HISTORY_TAKING_BLOCKS(value) { HISTORY_TAKING_BLOCKS = value; },
  get HISTORY_TYPING_PAUSE_MS() { return HISTORY_TYPING_PAUSE_MS; }, set HISTORY_TYPING_PAUSE_MS(value) { HISTORY_TYPING_PAUSE_MS = value; },
  get _historyTaking() { return _historyTaking; },
};

// The expert editor's text area: helpers its views share (the text area's metrics), the status
// message, the caret kept across tab switches and the block of the caret line when the user goes
// back to block mode. The text and comment helpers are page/core/expert/line-text.js; folding,
// highlighting, find, minimaps, autocomplete and the formatter live in the other expert/*.js files.

import { _xedText } from '../core/expert/line-text.js';
import { selectBlockInAsm } from '../editor/listing.js';
import { program } from '../model/blocks.js';
import { provideViews, views } from '../documents/views.js';
import { setTogglePressed } from '../editor/toggle-buttons.js';

export function _xedEl(id) {
  return typeof document !== 'undefined' && document ? document.getElementById(id) : null;
}

// The expert editor's text area (null where the page has none).
export var expertEditor = _xedEl('expert-editor');

// The text's font size in pixels (the zoom of the find bar changes it).
export var _expertFontSize = 13.44;

// The text area's metrics read at one font size: they change only with it, and reading them
// after an edit would make the browser lay the page out again before the frame.
export var _xedMetrics = { size: null };

/** A whole-pixel metric of the text area's computed style, or the fallback when unreadable. */
export function _xedMetric(editor, property, fallback) {
  if (!editor || typeof getComputedStyle !== 'function') return fallback;
  var size = _expertFontSize;
  if (_xedMetrics.size !== size) _xedMetrics = { size: size };
  if (property in _xedMetrics) return _xedMetrics[property];
  var n = parseFloat(getComputedStyle(editor)[property]);
  if (!(Number.isFinite(n) && n > 0)) return fallback;
  _xedMetrics[property] = n;
  return n;
}

// The text area's scroll offsets as its last scroll event left them. The layers under and beside
// it follow these, so that a redraw after an edit never waits for the text to be laid out; every
// scroll, the caret kept in view by typing included, sends its event before the next frame.
export var _expertScroll = { top: 0, left: 0 };

/** Takes the text area's scroll offsets (from its scroll event, when they are current). */
export function _expertNoteScroll(editor) {
  _expertScroll = { top: editor ? editor.scrollTop : 0, left: editor ? editor.scrollLeft : 0 };
  return _expertScroll;
}

export function _expertLineHeight(editor, fallback) { return _xedMetric(editor, 'lineHeight', fallback); }
export function _expertTopPadding(editor, fallback) { return _xedMetric(editor, 'paddingTop', fallback); }

/** The editor's wrapper, which carries the view classes and CSS variables. */
export function _expertWrap() {
  return typeof document !== 'undefined' && document ? document.querySelector('#expert-panel .expert-editor-wrap') : null;
}

export function _expertMarkButton(id, on) {
  setTogglePressed(_xedEl(id), on);
}

export function _expertGetVisibleScrollTop() {
  var editor = _xedEl('expert-editor');
  return editor ? editor.scrollTop : 0;
}

/** Hides the overlay caret: the text area's own caret is the one the user sees. */
export function _expertUpdateCaret() {
  // looked for among the wrap's children only: a search of the whole panel would walk every
  // element of the highlight layer at each keystroke
  var wrap = _expertWrap();
  for (var el = wrap ? wrap.firstElementChild : null; el; el = el.nextElementSibling) {
    if (el.classList.contains('expert-caret') && !el.hidden) el.hidden = true;
  }
}

/** The status message of the editor's status bar, with the kind "ok" or "error" (or none). */
export function _expertSetStatus(text, type) {
  var el = _xedEl('expert-status');
  if (!el) return;
  el.textContent = _xedText(text);
  el.className = 'expert-status' + (type ? ' expert-status--' + type : '');
}

// ---- the caret across tab switches -------------------------------------------------------------

/** The text area's selection and scroll offset, kept with a tab that is left. */
export function _expertCaretOf() {
  var editor = _xedEl('expert-editor');
  if (!editor) return null;
  return { start: editor.selectionStart || 0, end: editor.selectionEnd || 0, scrollTop: editor.scrollTop };
}

/** Puts a kept selection back, cut to the text's length. */
export function _expertRestoreCaret(caret) {
  var editor = _xedEl('expert-editor');
  if (!editor || !caret) return;
  var length = _xedText(editor.value).length;
  editor.setSelectionRange(Math.min(caret.start, length), Math.min(caret.end, length));
  editor.scrollTop = caret.scrollTop || 0;
  views._expertUpdateCursor();
}

// ---- back to block mode ------------------------------------------------------------------------

/** Selects the block of a source line: its own block, else the nearest one above, else the first. */
export function _selectBlockBySourceLine(sourceLine) {
  if (!Array.isArray(program) || !program.length) return;
  var chosen = null;
  for (var i = 0; i < program.length; i++) {
    var b = program[i];
    if (!b || typeof b._srcLine !== 'number') continue;
    if (b._srcLine === sourceLine) { chosen = b; break; }
    if (b._srcLine <= sourceLine && (!chosen || b._srcLine > chosen._srcLine)) chosen = b;
  }
  var block = chosen || program[0];
  requestAnimationFrame(function () {
    selectBlockInAsm(block.id);
    views.scrollBlockCardIntoView(program.indexOf(block), { block: 'center' });
  });
}

// ---- the line and column in the status bar ----------------------------------------------------

// After an edit the line and column are shown once typing pauses. Written in a typed character's
// own frame, the status bar's repaint far below the typed line would join the line's repaint into
// one redraw of everything between them, at every keystroke.
export var CURSOR_TEXT_PAUSE_MS = 150;
export var _cursorTextTimer = 0;

/** Shows the line and column text in `el`: at once when only the caret moved, after a pause in typing after an edit. */
export function _showCursorText(el, text, afterEdit) {
  if (!el) return;
  if (_cursorTextTimer) {
    clearTimeout(_cursorTextTimer);
    _cursorTextTimer = 0;
  }
  if (!afterEdit) {
    // written only when it changed: the status bar is laid out only when what it shows changes
    if (el.textContent !== text) el.textContent = text;
    return;
  }
  _cursorTextTimer = setTimeout(function () {
    _cursorTextTimer = 0;
    if (el.textContent !== text) el.textContent = text;
  }, CURSOR_TEXT_PAUSE_MS);
}

// ---- the line layers under the text fields ------------------------------------------------------

// Lines per block of a line layer: a block is laid out and painted only while it is near the view.
export var LINE_LAYER_BLOCK_LINES = 64;

export function _lineLayerBlock(parts, blockClass) {
  var block = document.createElement('div');
  block.className = blockClass;
  block.style.setProperty('--layer-lines', String(parts.length));
  block.innerHTML = parts.join('');
  return block;
}

/**
 * Shows one markup string per line (each the whole element of its line) in a layer, in blocks of
 * lines whose style keeps the browser from laying out or painting a block far from the view. Only
 * the blocks that hold lines which differ from the last call are built again, so typing in a long
 * text rebuilds one block, and a line break splits or joins no more than the blocks around it.
 */
export function _lineLayerRender(layer, parts, blockClass) {
  var state = layer._lineLayer;
  if (!state || layer.childElementCount !== state.blocks.length) {
    layer.textContent = '';
    state = layer._lineLayer = { parts: [], blocks: [] };
  }
  var old = state.parts;
  var first = 0;
  while (first < old.length && first < parts.length && old[first] === parts[first]) first++;
  if (first === old.length && first === parts.length) return;
  var tail = 0;
  while (tail < old.length - first && tail < parts.length - first && old[old.length - 1 - tail] === parts[parts.length - 1 - tail]) tail++;
  var blocks = state.blocks;
  // blocks a..b hold the old lines start..end-1, which cover every changed old line
  var a = 0;
  var start = 0;
  while (a < blocks.length - 1 && start + blocks[a].count <= first) start += blocks[a++].count;
  var b = a - 1;
  var end = start;
  while (b < blocks.length - 1 && (b < a || end < old.length - tail)) end += blocks[++b].count;
  var newEnd = end + parts.length - old.length;
  var count = newEnd - start;
  if (a === b && count > 0 && count <= 2 * LINE_LAYER_BLOCK_LINES) {
    // the changed lines lie in one block that stays a fair size: it keeps its element (and the
    // browser its state of being near the view) and only those lines are replaced
    var block = blocks[a];
    if (parts.length === old.length) {
      // as many lines as before: each changed line's element is replaced by its new markup
      for (var line = first; line < parts.length - tail; line++) {
        if (parts[line] !== old[line]) block.el.children[line - start].outerHTML = parts[line];
      }
      state.parts = parts;
      return;
    }
    var range = document.createRange();
    range.setStart(block.el, first - start);
    range.setEnd(block.el, old.length - tail - start);
    range.deleteContents();
    var markup = parts.slice(first, parts.length - tail).join('');
    if (markup) range.insertNode(range.createContextualFragment(markup));
    if (block.count !== count) block.el.style.setProperty('--layer-lines', String(count));
    block.count = count;
    state.parts = parts;
    return;
  }
  var fresh = [];
  for (var i = start; i < newEnd; i += LINE_LAYER_BLOCK_LINES) {
    var slice = parts.slice(i, Math.min(newEnd, i + LINE_LAYER_BLOCK_LINES));
    fresh.push({ el: _lineLayerBlock(slice, blockClass), count: slice.length });
  }
  var before = b + 1 < blocks.length ? blocks[b + 1].el : null;
  for (var k = a; k <= b; k++) blocks[k].el.remove();
  var frag = document.createDocumentFragment();
  fresh.forEach(function (block) { frag.appendChild(block.el); });
  layer.insertBefore(frag, before);
  state.blocks = blocks.slice(0, a).concat(fresh, blocks.slice(b + 1));
  state.parts = parts;
}

/** Forgets what a line layer shows (its content was replaced some other way). */
export function _lineLayerReset(layer) {
  if (layer) layer._lineLayer = null;
}

/** The element of line `index` of a line layer, or null. */
export function _lineLayerLine(layer, index) {
  var state = layer && layer._lineLayer;
  if (!state || index < 0) return null;
  for (var k = 0; k < state.blocks.length; k++) {
    if (index < state.blocks[k].count) return state.blocks[k].el.children[index] || null;
    index -= state.blocks[k].count;
  }
  return null;
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const expertEditorState = {
  get _expertFontSize() { return _expertFontSize; }, set _expertFontSize(value) { _expertFontSize = value; },
  get _expertScroll() { return _expertScroll; }, set _expertScroll(value) { _expertScroll = value; },
  get _xedMetrics() { return _xedMetrics; }, set _xedMetrics(value) { _xedMetrics = value; },
  get expertEditor() { return expertEditor; }, set expertEditor(value) { expertEditor = value; },
};

// What the documents layer calls in this file without importing it.
provideViews({
  _expertCaretOf, _expertRestoreCaret, _expertSetStatus, _expertUpdateCaret,
});

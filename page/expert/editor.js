// The expert editor's text area: helpers its views share (escaping, the comment split, the text
// area's metrics), the status message, the caret kept across tab switches and the block of the
// caret line when the user goes back to block mode. Folding, highlighting, find, minimaps,
// autocomplete and the formatter live in the other expert/*.js files.

function _xedEl(id) {
  return typeof document !== 'undefined' && document ? document.getElementById(id) : null;
}

// The expert editor's text area (null where the page has none).
var expertEditor = _xedEl('expert-editor');

function _xedText(value) { return value === undefined || value === null ? '' : String(value); }

/** Escapes a text for the highlight markup: it always shows as text, never as markup. */
function _xedEscape(text) {
  return _xedText(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

/** Where a line's comment starts (";" or "//" outside quoted texts), or -1. */
function _expertCommentStart(line) {
  // The reader's own split, so quoted texts ('"', "'", and "\"" inside them) never start a comment.
  var split = _splitAsmLineComment(_xedText(line));
  return split.commentPrefix ? split.code.length : -1;
}

// The text area's metrics read at one font size: they change only with it, and reading them
// after an edit would make the browser lay the page out again before the frame.
var _xedMetrics = { size: null };

/** A whole-pixel metric of the text area's computed style, or the fallback when unreadable. */
function _xedMetric(editor, property, fallback) {
  if (!editor || typeof getComputedStyle !== 'function') return fallback;
  var size = typeof _expertFontSize !== 'undefined' ? _expertFontSize : null;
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
var _expertScroll = { top: 0, left: 0 };

/** Takes the text area's scroll offsets (from its scroll event, when they are current). */
function _expertNoteScroll(editor) {
  _expertScroll = { top: editor ? editor.scrollTop : 0, left: editor ? editor.scrollLeft : 0 };
  return _expertScroll;
}

function _expertLineHeight(editor, fallback) { return _xedMetric(editor, 'lineHeight', fallback); }
function _expertTopPadding(editor, fallback) { return _xedMetric(editor, 'paddingTop', fallback); }

/** The editor's wrapper, which carries the view classes and CSS variables. */
function _expertWrap() {
  return typeof document !== 'undefined' && document ? document.querySelector('#expert-panel .expert-editor-wrap') : null;
}

function _expertMarkButton(id, on) {
  var el = _xedEl(id);
  if (!el) return;
  el.classList.toggle('expert-hl-toggle--on', !!on);
  el.setAttribute('aria-pressed', on ? 'true' : 'false');
}

function _expertGetVisibleScrollTop() {
  var editor = _xedEl('expert-editor');
  return editor ? editor.scrollTop : 0;
}

/** Hides the overlay caret: the text area's own caret is the one the user sees. */
function _expertUpdateCaret() {
  var caret = typeof document !== 'undefined' && document ? document.querySelector('#expert-panel .expert-caret') : null;
  if (caret) caret.hidden = true;
}

/** The status message of the editor's status bar, with the kind "ok" or "error" (or none). */
function _expertSetStatus(text, type) {
  var el = _xedEl('expert-status');
  if (!el) return;
  el.textContent = _xedText(text);
  el.className = 'expert-status' + (type ? ' expert-status--' + type : '');
}

function _expertResetRegionHighlight() {
  globalThis._expertRegionHighlight = null;
  if (typeof expertMode !== 'undefined' && expertMode) _expertApplyHighlight();
}

// ---- the caret across tab switches -------------------------------------------------------------

/** The text area's selection and scroll offset, kept with a tab that is left. */
function _expertCaretOf() {
  var editor = _xedEl('expert-editor');
  if (!editor) return null;
  return { start: editor.selectionStart || 0, end: editor.selectionEnd || 0, scrollTop: editor.scrollTop };
}

/** Puts a kept selection back, cut to the text's length. */
function _expertRestoreCaret(caret) {
  var editor = _xedEl('expert-editor');
  if (!editor || !caret) return;
  var length = _xedText(editor.value).length;
  editor.setSelectionRange(Math.min(caret.start, length), Math.min(caret.end, length));
  editor.scrollTop = caret.scrollTop || 0;
  _expertUpdateCursor();
}

// ---- back to block mode ------------------------------------------------------------------------

/** Selects the block of a source line: its own block, else the nearest one above, else the first. */
function _selectBlockBySourceLine(sourceLine) {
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
    if (typeof selectBlockInAsm === 'function') selectBlockInAsm(block.id);
    var card = document.querySelector('[data-block-id="' + CSS.escape(String(block.id)) + '"]');
    if (card && typeof card.scrollIntoView === 'function') card.scrollIntoView({ block: 'center' });
  });
}

// The expert editor's text area and what is drawn around it: the source text it edits (the
// shown text itself while nothing is folded), the line layer behind the text that marks the
// error lines, the status message, the caret kept across tab switches and the block of the caret
// line when the user goes back to block mode.

function _xedEl(id) {
  return typeof document !== 'undefined' && document ? document.getElementById(id) : null;
}

function _xedText(value) { return value === undefined || value === null ? '' : String(value); }

/** The full source text of the editor. */
function _expertGetSourceText() {
  var editor = _xedEl('expert-editor');
  if (editor && !globalThis._expertProjectionActive) return _xedText(editor.value);
  return _xedText(globalThis._expertSourceText);
}

/** Brings the source text up to date with the text area; the selection in source positions. */
function _expertSyncSourceTextFromEditor() {
  var editor = _xedEl('expert-editor');
  if (!editor) return null;
  globalThis._expertSourceText = _xedText(editor.value);
  return { start: editor.selectionStart || 0, end: editor.selectionEnd || 0 };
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

// ---- the line layer ----------------------------------------------------------------------------

/**
 * Redraws the layer behind the text: one block per shown line carrying the line's text (as text,
 * never markup), the error lines with the class "expert-err-line".
 */
function _expertApplyHighlight() {
  var code = _xedEl('expert-highlight-code');
  var editor = _xedEl('expert-editor');
  if (!code || !editor) return;
  var errors = typeof _expertErrorLineNos !== 'undefined' && _expertErrorLineNos ? _expertErrorLineNos : new Set();
  var lines = _xedText(editor.value).split('\n');
  var fragment = document.createDocumentFragment();
  lines.forEach(function (line, i) {
    var span = document.createElement('span');
    span.className = errors.has(i) ? 'expert-hl-line expert-err-line' : 'expert-hl-line';
    span.textContent = (line === '' ? '\u200B' : line) + (i < lines.length - 1 ? '\n' : '');
    fragment.appendChild(span);
  });
  code.replaceChildren(fragment);
  var layer = _xedEl('expert-highlight');
  if (layer) layer.style.transform = 'translate(' + -editor.scrollLeft + 'px, ' + -editor.scrollTop + 'px)';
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

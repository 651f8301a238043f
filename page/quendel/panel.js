// The Quendel editor mode: the third editor mode of the page. One panel replaces the block editor:
// a toolbar, the project view and command reference on the left, the source editor (a plain text
// field over a highlighted copy, a drawn caret, the line-number gutter with breakpoint marks, a
// minimap, a find bar) and the build views on the right, with a status bar underneath.

import { electronAPI } from '../bridge.js';
import { t, uiLanguage } from '../core/i18n/lookup.js';
import { _qdAsmStates, _qdEsc, _qdHighlightLine } from '../core/quendel/language.js';
import { _historySyncCurrent } from '../documents/history.js';
import { _getActiveTab } from '../documents/tab-list.js';
import { markTabDirty } from '../documents/tabs.js';
import { _updateEditorModeIndicator } from '../editor/context-menu.js';
import { _lineLayerLine, _lineLayerRender, _showCursorText } from '../expert/editor.js';
import { _setStyleVar, _syncLineNumberButtons } from '../expert/find.js';
import { setExpertMode } from '../expert/mode.js';
import {
  _getTabBreakpointLines, _qdEditorEl, _qdEditorText, _qdMessageOf, _setBreakpointLine, quendelBuildState,
} from './build.js';
import { _qdRenderCommandReference } from './command-help.js';
import {
  _qdApplyLeftViews, _qdCommandsVisible, _qdEl, _qdExplicit, _qdFilePath, _qdOutputVisible, _qdPanelEl,
  _qdProjectVisible, _qdSetStatus, _qdSetToggle, quendelSharedState,
} from './panel-state.js';
import {
  _qdAcActive, _qdAcCommit, _qdAcHide, _qdAcMove, _qdAcUpdate, _qdAcVisible, _qdAutocompleteEnabled,
  quendelLanguageState,
} from './language.js';
import { _qdRenderProjectFiles } from './project.js';
import {
  _qdApplyMachineViewQuietly, _qdDisasmPaneWidth, _qdDisasmWidth, _qdVerbose, quendelViewsState,
} from './views.js';
import { currentLanguage } from '../documents/language.js';
import { _noteTarget } from '../editor/control-targets.js';
import { saveUiSettings } from '../documents/settings.js';
import { _xedLineIndex, _xliLineAt } from '../core/expert/line-index.js';
import { editorModesState, expertMode, quendelMode } from '../documents/editor-modes.js';
import { provideViews } from '../documents/views.js';

export var _qdHighlightEnabled = true;
export var _qdLinesEnabled = true;
export var _qdMinimapEnabled = true;
export var _qdFontSize = 14;
export var _qdCommandListHeight = 220;
export var _qdProjectSymbolsHeight = 190;
export var _qdFindMatches = [];
export var _qdFindIndex = -1;

export var QD_DEFAULT_TEXT = 'color bg 0\ncolor border 0\n\nprint "HELLO FROM QUENDEL"';
export var QD_FONT_MIN = 8;
export var QD_FONT_MAX = 28;
export var QD_FALLBACK_LINE_HEIGHT = 21;
export var QD_FALLBACK_PAD_TOP = 16;
export var QD_CARET_WIDTH = 2;
export var QD_FIND_NO_RESULTS = { hu: 'Nincs találat.', es: 'Sin resultados.', de: 'Keine Treffer.', nl: 'Geen resultaten.' };

/** True when the Quendel editor is the one in use. */
export function _isQuendelEditorActive() {
  if (quendelMode) return true;
  if (document.body && document.body.classList.contains('qd-mode')) return true;
  var tab = _getActiveTab();
  if (tab && tab.editorMode === 'qd') return true;
  var panel = _qdPanelEl();
  return !!(panel && !panel.hidden);
}

/** The main working-folder button chooses the Quendel folder while the Quendel editor is active. */
export function _updateWorkingFolderButtonTooltip() {
  var btn = _qdEl('set-working-folder');
  if (!btn) return;
  var text = t(_isQuendelEditorActive() ? 'setQdWorkingFolderHint' : 'setBlWorkingFolderHint');
  btn.title = text;
  btn.setAttribute('aria-label', text);
}

// ---- mode switch ----------------------------------------------------------------------------

export function _qdApplyPanelClasses() {
  var panel = _qdPanelEl();
  if (!panel) return;
  panel.classList.toggle('qd-show-lines', _qdLinesEnabled);
  panel.classList.toggle('qd-show-minimap', _qdMinimapEnabled);
  panel.classList.toggle('qd-hide-output', !_qdOutputVisible);
  _qdSetToggle('qd-hl-btn', _qdHighlightEnabled);
  _qdSetToggle('qd-lines-btn', _qdLinesEnabled);
  _qdSetToggle('qd-minimap-btn', _qdMinimapEnabled);
  _qdSetToggle('qd-output-btn', _qdOutputVisible);
  _qdSetToggle('qd-autocomplete-btn', _qdAutocompleteEnabled);
  _qdSetToggle('qd-explicit-btn', _qdExplicit);
  _qdSetToggle('qd-verbose-btn', _qdVerbose);
}

/** Turns the Quendel editor mode on or off. */
export function setQuendelMode(on) {
  var turnOn = !!on;
  var tab = _getActiveTab();
  if (!turnOn && quendelMode && tab && tab.editorMode === 'qd') {
    tab.qdText = _qdEditorText();
    tab.qdFilePath = _qdFilePath;
    tab.editorMode = 'block';
  }
  if (turnOn && typeof expertMode !== 'undefined' && expertMode) setExpertMode(false);
  var wasOn = quendelMode === true;
  editorModesState.quendelMode = turnOn;
  document.body.classList.toggle('qd-mode', turnOn);
  var panel = _qdPanelEl();
  if (panel) panel.hidden = !turnOn;
  var btn = _qdEl('qd-mode-tb-btn');
  if (btn) {
    btn.classList.toggle('main-tb-btn--active', turnOn);
    btn.setAttribute('aria-pressed', turnOn ? 'true' : 'false');
  }
  _updateWorkingFolderButtonTooltip();
  _updateEditorModeIndicator();
  if (turnOn) {
    var editor = _qdEditorEl();
    // A tab that held no Quendel view so far shows its own Quendel text and file (none yet: the
    // starter text), never what the editor kept from the last tab that was in Quendel mode.
    if (tab && !wasOn && tab.editorMode !== 'qd') {
      if (editor) editor.value = tab.qdText || '';
      quendelSharedState._qdFilePath = tab.qdFilePath || '';
      quendelBuildState._qdBreakpointLines = (tab.qdBreakpointLines || []).slice();
    }
    if (tab) tab.editorMode = 'qd';
    if (editor && !editor.value) editor.value = QD_DEFAULT_TEXT;
    if (editor) editor.focus();
    _qdUpdateCursor();
    _qdApplyPanelClasses();
    _qdApplyFontSize();
    _qdApplyLeftViews(false);
    _qdApplyMachineViewQuietly();
    _qdRefreshEditor();
    _qdRenderProjectFiles();
    _qdRenderCommandReference();
  } else {
    _qdAcHide();
  }
  _historySyncCurrent();
  saveUiSettings();
}

// ---- left column ----------------------------------------------------------------------------

export function _qdApplyCommandListHeight() {
  var panel = _qdPanelEl();
  if (panel) panel.style.setProperty('--qd-command-list-height', _qdCommandListHeight + 'px');
}

export function _qdApplyProjectSymbolsHeight() {
  var panel = _qdPanelEl();
  if (panel) panel.style.setProperty('--qd-project-symbols-height', _qdProjectSymbolsHeight + 'px');
}

// ---- editor drawing -------------------------------------------------------------------------

// The line index of the text field's text (page/core/expert/line-index.js), kept from one
// keystroke to the next, so that a keystroke splits only the lines it changed.
export var _qdLines = null;

export function _qdLineIndex(text) {
  _qdLines = _xedLineIndex(String(text), _qdLines);
  return _qdLines;
}

export function _qdLineCount(text) {
  return _qdLineIndex(text).lines.length;
}

/** Gutter width in pixels for `lines` lines at font size `size`. */
export function _qdGutterWidth(lines, size) {
  var digits = Math.max(2, String(lines).length);
  return Math.max(48, Math.ceil(digits * size * 0.62 + 28));
}

export var _qdGutterKey = '';

/** One button per line; touched only when the line count, the breakpoints or the language change. */
export function _qdRenderGutter(text) {
  var content = _qdEl('qd-line-numbers-content');
  if (!content) return;
  var count = _qdLineCount(text);
  var lines = _getTabBreakpointLines('qd');
  var label = t('breakpointToggle');
  var key = count + '|' + lines.join(',') + '|' + label;
  if (key === _qdGutterKey && content.childNodes.length === count) return;
  _qdGutterKey = key;
  _syncLineNumberButtons(content, count, function (i) { return i; }, new Set(lines), label);
}

// What the highlight layer shows: each line's text, the markup of its element and whether the
// lines before it are inline assembly; the markup setting it was made with.
export var _qdLayer = { lines: [], parts: [], inAsm: [], highlight: null };

export function _qdLinePart(line, inAsm, failed) {
  return '<div class="qd-line' + (failed ? ' expert-err-line' : '') + '">' + (_qdHighlightEnabled ? _qdHighlightLine(line, inAsm) : _qdEsc(line)) + '</div>';
}

// The 0-based lines of the editor's text that its last build named in an error, marked until the
// next build; a mark moves with its line's text as lines are added or removed above it.
export var _qdErrorLines = new Set();

/** Marks the lines a build of the editor's text failed on (none after a build that succeeded). */
export function _qdMarkErrorLines(lines) {
  _qdErrorLines = new Set(lines);
  _qdLayer = { lines: [], parts: [], inAsm: [], highlight: null };
  _qdRefreshEditor();
}

/**
 * The markup of every line of a text, worked out again only for the lines that changed since the
 * last text and for the lines after them whose assembly state the change turned: typing in a long
 * text colours one line. The last, empty element keeps the layer as tall as the text field.
 */
export function _qdLayerParts(text) {
  var lines = _qdLineIndex(text).lines;
  var last = _qdLayer.highlight === _qdHighlightEnabled ? _qdLayer : { lines: [], parts: [], inAsm: [] };
  var old = last.lines;
  var first = 0;
  while (first < old.length && first < lines.length && old[first] === lines[first]) first++;
  var tail = 0;
  while (tail < old.length - first && tail < lines.length - first && old[old.length - 1 - tail] === lines[lines.length - 1 - tail]) tail++;
  var shift = old.length - lines.length;
  var parts = last.parts.slice(0, first);
  var before = last.inAsm.slice(0, first);
  var inAsm = first > 0 && first < last.inAsm.length ? last.inAsm[first] : (first > 0 ? _qdAsmStates(lines[first - 1], before[first - 1]).after : false);
  for (var i = first; i < lines.length; i++) {
    if (i >= lines.length - tail && last.inAsm[i + shift] === inAsm) {
      parts = parts.concat(last.parts.slice(i + shift, old.length));
      before = before.concat(last.inAsm.slice(i + shift));
      break;
    }
    var states = _qdAsmStates(lines[i], inAsm);
    before.push(inAsm);
    parts.push(_qdLinePart(lines[i], states.at, _qdErrorLines.has(i)));
    inAsm = states.after;
  }
  _qdLayer = { lines: lines, parts: parts, inAsm: before, highlight: _qdHighlightEnabled };
  return parts.concat('<div class="qd-line"></div>');
}

/** Redraws the highlight layer and the gutter after any change; the views that follow the scroll at the next frame, the minimap and the symbols once typing pauses. */
export function _qdRefreshEditor() {
  var editor = _qdEditorEl();
  if (!editor) return;
  var text = String(editor.value || '');
  var code = _qdEl('qd-highlight-code');
  if (code) _lineLayerRender(code, _qdLayerParts(text), 'qd-line-block');
  var panel = _qdPanelEl();
  if (panel) _setStyleVar(panel, '--qd-line-number-width', _qdGutterWidth(_qdLineCount(text), _qdFontSize) + 'px');
  _qdRenderGutter(text);
  _qdSyncScrollAtFrame();
  _qdRedrawAfterPause();
}

// The layers follow the text field's scroll, and the caret and the line and column its selection,
// at the next frame: read then, the text field's layout after a keystroke is the one the frame
// draws anyway, where reading its selection or scroll at once would lay out the whole text twice.
export var _qdFrame = 0;

export function _qdSyncScrollAtFrame() {
  if (_qdFrame) return;
  if (typeof requestAnimationFrame !== 'function') {
    _qdShowCursorPosition();
    return;
  }
  _qdFrame = requestAnimationFrame(function () {
    _qdFrame = 0;
    var shown = _qdCursorShownFor;
    var state = _qdCursorShownFor = _qdCursorState();
    // the caret is measured before the status bar changes, so the measure lays out the layer alone
    _qdSyncScroll(false, state);
    _qdShowCursorPosition(!!shown && !!state && shown.lines !== state.lines, state);
  });
}

// What the caret and the line and column were last drawn for: the selection, the text, the
// focus and the scroll of the text field.
export var _qdCursorShownFor = null;

/**
 * The text field's selection, text (as its line index, the same object while the text stays the
 * same), focus and scroll, each read once: the selection's offsets are counted through the text
 * at every read, so one drawing of the caret and the line and column reads them once.
 */
export function _qdCursorState() {
  var editor = _qdEditorEl();
  if (!editor) return null;
  return { start: editor.selectionStart, end: editor.selectionEnd, lines: _qdLineIndex(editor.value), focused: document.activeElement === editor, top: editor.scrollTop, left: editor.scrollLeft };
}

export function _qdSameCursorState(a, b) {
  return !!a && !!b && a.start === b.start && a.end === b.end && a.lines === b.lines && a.focused === b.focused && a.top === b.top && a.left === b.left;
}

// The minimap and the symbols outline follow the text once typing pauses.
export var QD_PAUSE_MS = 300;
export var _qdPauseTimer = 0;

export function _qdRedrawAfterPause() {
  if (_qdPauseTimer) clearTimeout(_qdPauseTimer);
  _qdPauseTimer = setTimeout(function () {
    _qdPauseTimer = 0;
    _qdDrawMinimap();
    _qdRenderProjectSymbols();
  }, QD_PAUSE_MS);
}

/** Whether a redraw is still to come (the next frame, or the pause after typing). */
export function _qdRedrawPending() {
  return !!(_qdFrame || _qdPauseTimer);
}

/**
 * Keeps the highlight layer and the gutter in step with the text field's scroll; `state` is the
 * text field as _qdCursorState read it, when the caller has it.
 */
export function _qdSyncScroll(withMinimap, state) {
  var editor = _qdEditorEl();
  if (!editor) return;
  var s = state || _qdCursorState();
  var code = _qdEl('qd-highlight-code');
  if (code) code.style.transform = 'translate(' + (-s.left) + 'px, ' + (-s.top) + 'px)';
  var gutter = _qdEl('qd-line-numbers-content');
  if (gutter) gutter.style.transform = 'translateY(' + (-s.top) + 'px)';
  _qdUpdateCaret(s);
  if (withMinimap !== false) _qdDrawMinimap();
}

/** "Ln L, Col C" of the selection start; after an edit (`afterEdit`) once typing pauses. */
export function _qdShowCursorPosition(afterEdit, state) {
  var el = _qdEl('qd-cursor-pos');
  var s = state || _qdCursorState();
  if (!s || !el) return;
  var pos = s.start || 0;
  var index = _xliLineAt(s.lines.starts, pos);
  _showCursorText(el, 'Ln ' + (index + 1) + ', Col ' + (pos - s.lines.starts[index] + 1), afterEdit);
}

/**
 * "Ln L, Col C" of the selection start and the drawn caret, at the next frame; nothing when they
 * were drawn for the text field as it is (a released key that typed, the selection event of an
 * edit already shown), so such an event asks for no frame of its own.
 */
export function _qdUpdateCursor() {
  if (!_qdFrame && _qdSameCursorState(_qdCursorShownFor, _qdCursorState())) return;
  _qdSyncScrollAtFrame();
}

/** The box of the character position `offset` of a line element, or null when it has none. */
export function _qdCaretBox(lineEl, offset) {
  var walker = document.createTreeWalker(lineEl, NodeFilter.SHOW_TEXT);
  for (var node = walker.nextNode(); node; node = walker.nextNode()) {
    if (offset <= node.nodeValue.length) {
      // a collapsed range at the offset measures the caret without changing the layer
      var range = document.createRange();
      range.setStart(node, offset);
      range.collapse(true);
      var rect = range.getBoundingClientRect();
      if (rect && rect.height) return rect;
      break;
    }
    offset -= node.nodeValue.length;
  }
  // an empty line, or a position the range cannot measure: a zero-width marker at the end
  var marker = document.createElement('span');
  marker.textContent = '\u200b';
  lineEl.appendChild(marker);
  var box = marker.getBoundingClientRect();
  marker.remove();
  return box && (box.height || box.width || box.top) ? box : null;
}

/** The box of the text field's caret in the highlight layer, or null when no caret is drawn. */
export function _qdCaretPosition(state) {
  var code = _qdEl('qd-highlight-code');
  var s = state || _qdCursorState();
  if (!s || !code || !s.focused || s.start !== s.end) return null;
  var index = _xliLineAt(s.lines.starts, s.start);
  var lineEl = _lineLayerLine(code, index);
  return lineEl ? _qdCaretBox(lineEl, s.start - s.lines.starts[index]) : null;
}

/** Places the drawn caret at the text field's caret, measured in the highlight layer. */
export function _qdUpdateCaret(state) {
  var caret = _qdEl('qd-caret');
  if (!caret) return;
  // shown or hidden only when that changes: the caret sits in the editor's flex box, and each
  // switch would lay the text field out again
  var box = _qdCaretPosition(state);
  if (!box) {
    if (!caret.hidden) caret.hidden = true;
    return;
  }
  var editor = _qdEditorEl();
  var wrap = editor.parentNode.getBoundingClientRect();
  var editorBox = editor.getBoundingClientRect();
  var left = Math.min(box.left, editorBox.right - QD_CARET_WIDTH) - wrap.left;
  // moved by a transform from the wrap's corner, so that placing it lays nothing out again
  var place = 'translate(' + left + 'px, ' + (box.top - wrap.top) + 'px)';
  var height = (box.height || parseFloat(getComputedStyle(editor).lineHeight) || QD_FALLBACK_LINE_HEIGHT) + 'px';
  if (caret.hidden) caret.hidden = false;
  if (caret.style.transform === place && caret.style.height === height) return;
  if (caret.style.left !== '0px') caret.style.left = '0px';
  if (caret.style.top !== '0px') caret.style.top = '0px';
  caret.style.transform = place;
  if (caret.style.height !== height) caret.style.height = height;
  _qdHoldCaretBlink(caret);
}

// The caret stays lit while it moves and blinks again, from lit, once it has rested this long: a
// blink running through the typing would ask for frames of its own between the keystrokes.
export var QD_CARET_REST_MS = 500;
export var _qdCaretRestTimer = 0;

export function _qdHoldCaretBlink(caret) {
  if (!caret.classList.contains('qd-caret--moving')) caret.classList.add('qd-caret--moving');
  if (_qdCaretRestTimer) clearTimeout(_qdCaretRestTimer);
  _qdCaretRestTimer = setTimeout(function () {
    _qdCaretRestTimer = 0;
    caret.classList.remove('qd-caret--moving');
  }, QD_CARET_REST_MS);
}

export function _qdLineMetrics(editor) {
  var style = getComputedStyle(editor);
  return {
    lineHeight: parseFloat(style.lineHeight) || QD_FALLBACK_LINE_HEIGHT,
    padTop: parseFloat(style.paddingTop) || QD_FALLBACK_PAD_TOP,
  };
}

/** Selects line `lineIndex` (0-based), focuses the editor and scrolls it to a third of the view. */
export function _qdGotoLine(lineIndex) {
  var editor = _qdEditorEl();
  if (!editor || !(lineIndex >= 0)) return;
  var lines = String(editor.value || '').split('\n');
  var index = Math.min(Math.floor(lineIndex), lines.length - 1);
  var start = 0;
  for (var i = 0; i < index; i++) start += lines[i].length + 1;
  editor.focus();
  editor.setSelectionRange(start, start + lines[index].length);
  var m = _qdLineMetrics(editor);
  editor.scrollTop = Math.max(0, m.padTop + index * m.lineHeight - editor.clientHeight / 3);
  _qdSyncScroll();
  _qdUpdateCursor();
}

// ---- symbols outline ------------------------------------------------------------------------

export function _qdSymbolEntries(text) {
  var groups = { label: [], sub: [], fn: [] };
  String(text).split('\n').forEach(function (line, i) {
    var m = /^\s*(label|sub|fn)\s+([A-Za-z_][A-Za-z0-9_]*)/i.exec(line);
    if (m) groups[m[1].toLowerCase()].push({ name: m[2], line: i });
  });
  return groups;
}

/** The outline of labels, subs and fns under the project view; a click goes to the line. */
export var _qdSymbolsKey = '';

export function _qdRenderProjectSymbols() {
  var el = _qdEl('qd-project-symbols');
  if (!el) return;
  var groups = _qdSymbolEntries(_qdEditorText());
  var key = JSON.stringify(groups) + uiLanguage();
  if (key === _qdSymbolsKey && el.childNodes.length) return;
  _qdSymbolsKey = key;
  el.textContent = '';
  var any = false;
  [['label', 'projLabels', '\u2691'], ['sub', 'qdSubs', '\u0192'], ['fn', 'qdFunctions', '\u03BB']].forEach(function (g) {
    var entries = groups[g[0]];
    if (!entries.length) return;
    any = true;
    var head = document.createElement('div');
    head.className = 'expert-symbols-header';
    head.textContent = t(g[1]);
    el.appendChild(head);
    entries.forEach(function (entry) {
      var row = document.createElement('button');
      row.type = 'button';
      row.className = 'expert-symbol-item';
      row.textContent = g[2] + ' ' + entry.name;
      row.setAttribute('aria-label', entry.name + ' \u00B7 ' + t('qdLine') + ' ' + (entry.line + 1));
      row.addEventListener('click', function () { _qdGotoLine(entry.line); });
      el.appendChild(row);
    });
  });
  if (!any) {
    var empty = document.createElement('p');
    empty.className = 'expert-project-empty';
    empty.textContent = t('qdNoSymbols');
    el.appendChild(empty);
  }
}

// ---- toggles --------------------------------------------------------------------------------

export function _qdToggleHighlight() {
  _qdHighlightEnabled = !_qdHighlightEnabled;
  _qdSetToggle('qd-hl-btn', _qdHighlightEnabled);
  _qdRefreshEditor();
}

export function _qdToggleLines() {
  _qdLinesEnabled = !_qdLinesEnabled;
  _qdSetToggle('qd-lines-btn', _qdLinesEnabled);
  var panel = _qdPanelEl();
  if (panel) panel.classList.toggle('qd-show-lines', _qdLinesEnabled);
  _qdSyncScroll();
}

export function _qdToggleMinimap() {
  _qdMinimapEnabled = !_qdMinimapEnabled;
  _qdSetToggle('qd-minimap-btn', _qdMinimapEnabled);
  var panel = _qdPanelEl();
  if (panel) panel.classList.toggle('qd-show-minimap', _qdMinimapEnabled);
  _qdDrawMinimap();
}

export function _qdToggleProject() {
  quendelSharedState._qdProjectVisible = !_qdProjectVisible;
  _qdApplyLeftViews();
}

export function _qdToggleCommands() {
  quendelSharedState._qdCommandsVisible = !_qdCommandsVisible;
  _qdApplyLeftViews();
}

export function _qdToggleExplicit() {
  quendelSharedState._qdExplicit = !_qdExplicit;
  _qdSetToggle('qd-explicit-btn', _qdExplicit);
  saveUiSettings();
}

export function _qdToggleAutocomplete() {
  quendelLanguageState._qdAutocompleteEnabled = !_qdAutocompleteEnabled;
  _qdSetToggle('qd-autocomplete-btn', _qdAutocompleteEnabled);
  if (_qdAutocompleteEnabled) _qdAcUpdate();
  else _qdAcHide();
  saveUiSettings();
}

/** The Breakpoints button: shows the line-number gutter where breakpoints are set. */
export function _qdShowBreakpoints() {
  _qdLinesEnabled = true;
  var panel = _qdPanelEl();
  if (panel) panel.classList.add('qd-show-lines');
  _qdSetToggle('qd-lines-btn', true);
  _qdSetToggle('qd-breakpoints-btn', true);
  _qdApplyLeftViews();
  _qdRefreshEditor();
}

// ---- zoom -----------------------------------------------------------------------------------

export function _qdApplyFontSize() {
  var size = Math.min(QD_FONT_MAX, Math.max(QD_FONT_MIN, Number(_qdFontSize) || 14));
  _qdFontSize = size;
  ['qd-editor', 'qd-highlight', 'qd-line-numbers'].forEach(function (id) {
    var el = _qdEl(id);
    if (el) el.style.fontSize = size + 'px';
  });
}

export function _qdZoom(delta) {
  _qdFontSize = Math.min(QD_FONT_MAX, Math.max(QD_FONT_MIN, _qdFontSize + delta));
  _qdApplyFontSize();
  _qdRefreshEditor();
  saveUiSettings();
}

// ---- find -----------------------------------------------------------------------------------

export function _qdOpenFind() {
  var bar = _qdEl('qd-find-bar');
  var input = _qdEl('qd-find-input');
  var editor = _qdEditorEl();
  if (!bar || !input) return;
  bar.hidden = false;
  _qdSetToggle('qd-find-btn', true);
  if (editor) {
    var selected = editor.value.slice(editor.selectionStart, editor.selectionEnd);
    if (selected && selected.length < 80 && selected.indexOf('\n') < 0) input.value = selected;
  }
  input.focus();
  input.select();
  _qdFind(0);
}

export function _qdCloseFind() {
  var bar = _qdEl('qd-find-bar');
  if (bar) bar.hidden = true;
  _qdSetToggle('qd-find-btn', false);
  _qdFindMatches = [];
  _qdFindIndex = -1;
  var editor = _qdEditorEl();
  if (editor) editor.focus();
}

/** Offsets of `term` in `text`, case ignored, left to right without overlap. */
export function _qdFindAll(text, term) {
  var out = [];
  if (!term) return out;
  var hay = text.toLowerCase();
  var needle = term.toLowerCase();
  var at = hay.indexOf(needle);
  while (at >= 0) {
    out.push(at);
    at = hay.indexOf(needle, at + needle.length);
  }
  return out;
}

export function _qdFindNoResultsText() {
  var lang = typeof currentLanguage === 'string' ? currentLanguage : 'en';
  return QD_FIND_NO_RESULTS[lang] || 'No results.';
}

/** Searches the editor: 0 selects the first match, +1 the next, -1 the previous (wrapping). */
export function _qdFind(direction) {
  var input = _qdEl('qd-find-input');
  var count = _qdEl('qd-find-count');
  var editor = _qdEditorEl();
  if (!input || !editor) return;
  var term = input.value;
  _qdFindMatches = _qdFindAll(String(editor.value || ''), term);
  if (count) count.classList.remove('qd-find-count--none');
  if (!term) {
    _qdFindIndex = -1;
    if (count) count.textContent = '';
    return;
  }
  if (!_qdFindMatches.length) {
    _qdFindIndex = -1;
    if (count) {
      count.textContent = _qdFindNoResultsText();
      count.classList.add('qd-find-count--none');
    }
    return;
  }
  var n = _qdFindMatches.length;
  if (!direction) _qdFindIndex = 0;
  else if (_qdFindIndex < 0) _qdFindIndex = direction > 0 ? 0 : n - 1;
  else _qdFindIndex = (_qdFindIndex + (direction > 0 ? 1 : -1) + n) % n;
  var start = _qdFindMatches[_qdFindIndex];
  editor.setSelectionRange(start, start + term.length);
  if (direction) editor.focus();
  var line = editor.value.slice(0, start).split('\n').length - 1;
  var m = _qdLineMetrics(editor);
  editor.scrollTop = Math.max(0, m.padTop + line * m.lineHeight - editor.clientHeight / 2);
  _qdSyncScroll();
  if (count) count.textContent = (_qdFindIndex + 1) + ' / ' + n;
}

// ---- minimap --------------------------------------------------------------------------------

export function _qdCssVar(name, fallback) {
  var value = getComputedStyle(document.documentElement).getPropertyValue(name).trim();
  return value || fallback;
}

export function _qdMinimapColourOf(line, colours) {
  var s = line.replace(/^\s+/, '');
  if (s[0] === '#' || /^rem\b/i.test(s)) return colours.comment;
  if (/^[A-Za-z_][A-Za-z0-9_]*:/.test(s)) return colours.label;
  if (/^(var|const|sub|fn|label|include|incbin|load|data)\b/i.test(s)) return colours.declaration;
  if (/^(\d|\$[0-9A-Fa-f]|%[01])/.test(s)) return colours.number;
  return colours.keyword;
}

/** Vertical shift of the minimap drawing so the view stays in sight in a long text. */
export function _qdMinimapShift(editor, lines, canvasHeight) {
  var h = editor.scrollHeight / lines;
  var top = editor.scrollTop / h;
  var visible = editor.clientHeight / h;
  if (lines * 2 <= canvasHeight) return { shift: 0, top: top, visible: visible };
  var shift = Math.min(Math.max((top + visible / 2) * 2 - canvasHeight / 2, 0), lines * 2 - canvasHeight);
  return { shift: shift, top: top, visible: visible };
}

export function _qdDrawMinimap() {
  var canvas = _qdEl('qd-minimap');
  var editor = _qdEditorEl();
  if (!canvas || !editor || !_qdMinimapEnabled) return;
  var width = canvas.clientWidth;
  var height = canvas.clientHeight;
  if (!width || !height) return;
  var ratio = Math.min(window.devicePixelRatio || 1, 2);
  if (canvas.width !== Math.round(width * ratio)) canvas.width = Math.round(width * ratio);
  if (canvas.height !== Math.round(height * ratio)) canvas.height = Math.round(height * ratio);
  var ctx = canvas.getContext('2d');
  if (!ctx) return;
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  var colours = {
    background: _qdCssVar('--expert-editor-bg', '#1a1b26'),
    comment: _qdCssVar('--hl-comment', '#6a9955'),
    keyword: _qdCssVar('--hl-mnem', '#dcdcaa'),
    label: _qdCssVar('--hl-label', '#9cdcfe'),
    declaration: _qdCssVar('--hl-directive', '#569cd6'),
    number: _qdCssVar('--hl-number', '#b5cea8'),
    viewport: _qdCssVar('--primary', '#2563eb'),
  };
  ctx.globalAlpha = 1;
  ctx.fillStyle = colours.background;
  ctx.fillRect(0, 0, width, height);
  var lines = String(editor.value || '').split('\n');
  var n = Math.max(1, lines.length);
  var view = _qdMinimapShift(editor, n, height);
  var first = Math.max(0, Math.floor(view.shift / 2));
  var last = Math.min(lines.length, Math.ceil((view.shift + height) / 2));
  ctx.globalAlpha = 0.72;
  for (var i = first; i < last; i++) {
    var line = lines[i];
    if (!line.trim()) continue;
    var lead = line.length - line.replace(/^\s+/, '').length;
    var indent = 3 + Math.min(lead * 1.5, (width - 6) * 0.35);
    var bar = Math.max(3, Math.min(line.trim().length * 1.3, width - 6 - indent));
    ctx.fillStyle = _qdMinimapColourOf(line, colours);
    ctx.fillRect(indent, i * 2 - view.shift, bar, 1.7);
  }
  var bandTop = view.top * 2 - view.shift;
  var bandHeight = Math.max(8, view.visible * 2);
  ctx.fillStyle = colours.viewport;
  ctx.globalAlpha = 0.12;
  ctx.fillRect(0, bandTop, width, bandHeight);
  ctx.globalAlpha = 0.5;
  ctx.strokeStyle = colours.viewport;
  ctx.lineWidth = 1;
  ctx.strokeRect(0.5, bandTop + 0.5, width - 1, bandHeight - 1);
  ctx.globalAlpha = 1;
}

/** Scrolls the editor so that the minimap line under the pointer sits in the middle of the view. */
export function _qdMinimapScrollTo(clientY) {
  var canvas = _qdEl('qd-minimap');
  var editor = _qdEditorEl();
  if (!canvas || !editor) return;
  var lines = Math.max(1, String(editor.value || '').split('\n').length);
  var view = _qdMinimapShift(editor, lines, canvas.clientHeight);
  var line = (clientY - canvas.getBoundingClientRect().top + view.shift) / 2;
  var h = editor.scrollHeight / lines;
  editor.scrollTop = Math.max(0, line * h - editor.clientHeight / 2);
  _qdSyncScroll();
}

// ---- editor events --------------------------------------------------------------------------

/** Every change of the text: the tab is dirty, the editor redrawn, the autocomplete updated. */
export function _qdOnInput() {
  quendelSharedState._qdDirty = true;
  markTabDirty();
  _qdRefreshEditor();
  _qdAcUpdate();
}

export function _qdInsertTab(editor) {
  var start = editor.selectionStart;
  editor.value = editor.value.slice(0, start) + '  ' + editor.value.slice(editor.selectionEnd);
  editor.setSelectionRange(start + 2, start + 2);
  editor.dispatchEvent(new Event('input', { bubbles: true }));
}

export function _qdOnEditorKeyDown(event) {
  var editor = event.currentTarget;
  if (_qdAcVisible()) {
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      _qdAcMove(event.key === 'ArrowDown' ? 1 : -1);
      return;
    }
    if (event.key === 'Enter' && _qdAcActive >= 0) {
      if (_qdAcCommit()) event.preventDefault();
      return;
    }
    if (event.key === 'Tab') {
      if (_qdAcActive < 0) quendelLanguageState._qdAcActive = 0;
      if (_qdAcCommit()) { event.preventDefault(); return; }
    }
    if (event.key === 'Escape') {
      _qdAcHide();
      return;
    }
  }
  if ((event.ctrlKey || event.metaKey) && String(event.key).toLowerCase() === 'f') {
    event.preventDefault();
    _qdOpenFind();
    return;
  }
  if (event.key === 'Tab' && !event.ctrlKey && !event.metaKey && !event.altKey) {
    event.preventDefault();
    _qdInsertTab(editor);
  }
}

export function _qdOnFindKeyDown(event) {
  if (event.key === 'Enter') {
    event.preventDefault();
    _qdFind(event.shiftKey ? -1 : 1);
  } else if (event.key === 'Escape') {
    event.preventDefault();
    _qdCloseFind();
  }
}

export function _qdOnGutterClick(event) {
  var btn = event.target && event.target.closest ? event.target.closest('.bp-toggle') : null;
  if (!btn) return;
  _setBreakpointLine('qd', Number(btn.dataset.line));
}

// ---- splitters ------------------------------------------------------------------------------

/**
 * A mouse drag from `event` on a strip: `move(dx, dy)` on every move, `done()` once at release;
 * the strip shows its dragging look meanwhile.
 */
export function _qdDrag(event, move, done) {
  event.preventDefault();
  var strip = event.currentTarget;
  if (strip && strip.classList) strip.classList.add('dragging');
  var x0 = event.clientX;
  var y0 = event.clientY;
  var onMove = function (e) { move(e.clientX - x0, e.clientY - y0); };
  var onUp = function () {
    if (strip && strip.classList) strip.classList.remove('dragging');
    document.removeEventListener('mousemove', onMove);
    document.removeEventListener('mouseup', onUp);
    done();
  };
  document.addEventListener('mousemove', onMove);
  document.addEventListener('mouseup', onUp);
}

export function _qdSidePanelsWidth() {
  var project = _qdProjectVisible ? (_qdCommandsVisible ? 195 : 220) : 0;
  return project + (_qdCommandsVisible ? 220 : 0);
}

export function _qdWireSplitters() {
  var column = _qdEl('qd-disasm-resizer');
  if (column) column.addEventListener('mousedown', function (event) {
    var start = _qdDisasmWidth;
    _qdDrag(event, function (dx) {
      var max = Math.max(240, window.innerWidth - _qdSidePanelsWidth() - 300);
      quendelViewsState._qdDisasmWidth = Math.round(Math.min(max, Math.max(180, start - dx)));
      _qdApplyMachineViewQuietly();
    }, saveUiSettings);
  });
  var pane = _qdEl('qd-panels-resizer');
  if (pane) pane.addEventListener('mousedown', function (event) {
    var start = _qdDisasmPaneWidth;
    var box = document.querySelector('#qd-panel .qd-right-panels');
    var columnWidth = box && box.getBoundingClientRect().width ? box.getBoundingClientRect().width : 480;
    _qdDrag(event, function (dx) {
      quendelViewsState._qdDisasmPaneWidth = Math.round(Math.min(Math.max(120, columnWidth - 125), Math.max(120, start - dx)));
      _qdApplyMachineViewQuietly();
    }, saveUiSettings);
  });
  _qdWireHeightSplitter('qd-command-resizer', 'qd-command-list', 'qd-commands-view', 80, 1, function () {
    return _qdCommandListHeight;
  }, function (h) {
    _qdCommandListHeight = h;
    _qdApplyCommandListHeight();
  }, function (view, list) {
    var height = view.getBoundingClientRect().height || 420;
    return Math.max(80, height - (list.getBoundingClientRect().top - view.getBoundingClientRect().top) - 143);
  });
  _qdWireHeightSplitter('qd-symbols-splitter', 'qd-project-symbols', 'qd-project-view', 48, -1, function () {
    return _qdProjectSymbolsHeight;
  }, function (h) {
    _qdProjectSymbolsHeight = h;
    _qdApplyProjectSymbolsHeight();
  }, function (view) {
    return Math.max(48, (view.getBoundingClientRect().height || 420) - 96);
  });
}

/**
 * A strip that sets a list's height: `sign` 1 grows it when dragged down (ArrowDown +16), -1 when
 * dragged up (ArrowUp +16). Drags save at release, key steps at once.
 */
export function _qdWireHeightSplitter(id, listId, viewId, min, sign, valueOf, apply, maxOf) {
  var strip = _qdEl(id);
  if (!strip) return;
  var current = function () {
    var list = _qdEl(listId);
    return list ? list.getBoundingClientRect().height : min;
  };
  strip.addEventListener('mousedown', function (event) {
    strip.focus();
    var start = current();
    var view = _qdEl(viewId);
    var list = _qdEl(listId);
    var max = view && list ? maxOf(view, list) : Infinity;
    _qdDrag(event, function (dx, dy) {
      apply(Math.round(Math.min(max, Math.max(min, start + sign * dy))));
    }, saveUiSettings);
  });
  strip.addEventListener('keydown', function (event) {
    if (event.key !== 'ArrowDown' && event.key !== 'ArrowUp') return;
    event.preventDefault();
    var step = (event.key === 'ArrowDown' ? 16 : -16) * sign;
    apply(Math.max(min, valueOf() + step));
    saveUiSettings();
  });
}

// ---- wiring ---------------------------------------------------------------------------------

/** The manual button: the host opens the Quendel manual; a failure shows in the status bar. */
export function _qdOpenManual() {
  return Promise.resolve().then(function () { return electronAPI.openQuendelManual(); }).catch(function (e) {
    _qdSetStatus(_qdMessageOf(e) || String(e), true);
  });
}

/**
 * Attaches the Quendel panel's handlers; start-up calls it once with the panel's buttons
 * ([id, operation, arguments] rows: the operations are in the Quendel files that import this one).
 */
export function _qdWirePanel(clicks) {
  quendelSharedState.qdEditor = _qdEl('qd-editor');
  clicks.forEach(function (row) {
    var el = _qdEl(row[0]);
    if (!el) return;
    var fn = row[1];
    el.addEventListener('click', function () { return fn.apply(null, row[2] || []); });
    _noteTarget(row[0], [fn]);
  });
  var search = _qdEl('qd-command-search');
  if (search) search.addEventListener('input', _qdRenderCommandReference);
  var find = _qdEl('qd-find-input');
  if (find) {
    find.addEventListener('input', function () { _qdFind(0); });
    find.addEventListener('keydown', _qdOnFindKeyDown);
  }
  var gutter = _qdEl('qd-line-numbers');
  if (gutter) gutter.addEventListener('click', _qdOnGutterClick);
  var editor = _qdEditorEl();
  if (editor) {
    editor.addEventListener('input', _qdOnInput);
    editor.addEventListener('keydown', _qdOnEditorKeyDown);
    editor.addEventListener('scroll', _qdSyncScroll);
    ['keyup', 'click', 'select', 'focus'].forEach(function (name) { editor.addEventListener(name, _qdUpdateCursor); });
    editor.addEventListener('blur', function () {
      _qdUpdateCursor();
      setTimeout(_qdAcHide, 0);
    });
    document.addEventListener('selectionchange', function () {
      if (document.activeElement === editor) _qdUpdateCursor();
    });
  }
  var minimap = _qdEl('qd-minimap');
  if (minimap) minimap.addEventListener('mousedown', function (event) {
    if (!_qdMinimapEnabled) return;
    _qdMinimapScrollTo(event.clientY);
    var onMove = function (e) { _qdMinimapScrollTo(e.clientY); };
    var onUp = function () {
      document.removeEventListener('mousemove', onMove);
      document.removeEventListener('mouseup', onUp);
    };
    document.addEventListener('mousemove', onMove);
    document.addEventListener('mouseup', onUp);
    event.preventDefault();
  });
  var wrap = document.querySelector('#qd-panel .qd-editor-wrap');
  if (wrap && typeof ResizeObserver === 'function') new ResizeObserver(function () { _qdDrawMinimap(); }).observe(wrap);
  _qdWireSplitters();
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const quendelPanelState = {
  get _qdCommandListHeight() { return _qdCommandListHeight; }, set _qdCommandListHeight(value) { _qdCommandListHeight = value; },
  get _qdFindIndex() { return _qdFindIndex; }, set _qdFindIndex(value) { _qdFindIndex = value; },
  get _qdFindMatches() { return _qdFindMatches; }, set _qdFindMatches(value) { _qdFindMatches = value; },
  get _qdFontSize() { return _qdFontSize; }, set _qdFontSize(value) { _qdFontSize = value; },
  get _qdFrame() { return _qdFrame; }, set _qdFrame(value) { _qdFrame = value; },
  get _qdGutterKey() { return _qdGutterKey; }, set _qdGutterKey(value) { _qdGutterKey = value; },
  get _qdHighlightEnabled() { return _qdHighlightEnabled; }, set _qdHighlightEnabled(value) { _qdHighlightEnabled = value; },
  get _qdLayer() { return _qdLayer; }, set _qdLayer(value) { _qdLayer = value; },
  get _qdLinesEnabled() { return _qdLinesEnabled; }, set _qdLinesEnabled(value) { _qdLinesEnabled = value; },
  get _qdMinimapEnabled() { return _qdMinimapEnabled; }, set _qdMinimapEnabled(value) { _qdMinimapEnabled = value; },
  get _qdPauseTimer() { return _qdPauseTimer; }, set _qdPauseTimer(value) { _qdPauseTimer = value; },
  get _qdProjectSymbolsHeight() { return _qdProjectSymbolsHeight; }, set _qdProjectSymbolsHeight(value) { _qdProjectSymbolsHeight = value; },
  get _qdSymbolsKey() { return _qdSymbolsKey; }, set _qdSymbolsKey(value) { _qdSymbolsKey = value; },
};

// What the documents layer calls in this file without importing it.
provideViews({
  _qdRefreshEditor, _qdUpdateCursor, setQuendelMode,
  quendelStarterText: function () { return QD_DEFAULT_TEXT; },
  quendelFilePath: function () { return _qdFilePath; },
  setQuendelDirty: function (dirty) { quendelSharedState._qdDirty = dirty; },
});

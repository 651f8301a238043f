// The expert editor's find bar, font-size zoom and line-number column. The column shows source
// line numbers (folded lines leave gaps) and each number toggles that source line's breakpoint.

import { _xedText } from '../core/expert/line-text.js';
import { t } from '../core/i18n/lookup.js';
import {
  _expertFontSize, _expertLineHeight, _expertMarkButton, _expertScroll, _expertTopPadding, _expertWrap, _xedEl,
  expertEditorState,
} from './editor.js';
import {
  _expertDisplayToSourceLines, _expertGetSourceText, _expertProjectionActive, _expertUpdateRegionFolds,
  _xfLineOf,
} from './folding.js';
import { _getTabBreakpointLines, _setBreakpointLine } from '../quendel/build.js';
import { currentLanguage } from '../documents/language.js';
import { saveUiSettings } from '../documents/settings.js';
import { provideViews, views } from '../documents/views.js';

export var _expertFindVisible = false;
export var _expertFindTerm = '';
export var _expertFindMatches = [];
export var _expertFindIdx = -1;
export var _expertLineNumbersEnabled = false;

// A search stops collecting once it holds more than this many matches.
export var EXPERT_FIND_MAX_MATCHES = 5000;
export var EXPERT_FONT_MIN = 8;
export var EXPERT_FONT_MAX = 28;

export var EXPERT_FIND_NO_RESULTS = { hu: 'Nincs találat.', es: 'Sin resultados.', de: 'Keine Treffer.', nl: 'Geen resultaten.', en: 'No results.' };

// ---- find --------------------------------------------------------------------------------------

export function _expertFindOpen() {
  var bar = _xedEl('expert-find-bar');
  var input = _xedEl('expert-find-input');
  if (!bar || !input) return;
  _expertFindVisible = true;
  bar.hidden = false;
  var button = _xedEl('expert-find-btn');
  if (button) button.setAttribute('aria-pressed', 'true');
  var editor = _xedEl('expert-editor');
  if (editor) {
    var selected = _xedText(editor.value).slice(editor.selectionStart, editor.selectionEnd);
    if (selected.length >= 1 && selected.length <= 79 && selected.indexOf('\n') < 0) input.value = selected;
  }
  input.focus();
  input.select();
  _expertFindExecute();
}

export function _expertFindClose() {
  var bar = _xedEl('expert-find-bar');
  if (bar) bar.hidden = true;
  var button = _xedEl('expert-find-btn');
  if (button) button.setAttribute('aria-pressed', 'false');
  _expertFindVisible = false;
  _expertFindTerm = '';
  _expertFindMatches = [];
  _expertFindIdx = -1;
  views._expertApplyHighlight();
  var editor = _xedEl('expert-editor');
  if (editor) editor.focus();
}

/** Every occurrence of a literal term in a text, any letter case, without overlaps (up to the limit + 1). */
export function _expertFindAll(text, term) {
  var matches = [];
  if (!term) return matches;
  var re = new RegExp(term.replace(/[.*+?^${}()|[\]\\/-]/g, '\\$&'), 'gi');
  var m;
  while ((m = re.exec(text))) {
    matches.push({ start: m.index, end: m.index + m[0].length });
    if (matches.length > EXPERT_FIND_MAX_MATCHES) break;
  }
  return matches;
}

export function _expertFindExecute() {
  var input = _xedEl('expert-find-input');
  var editor = _xedEl('expert-editor');
  _expertFindTerm = input ? _xedText(input.value) : '';
  _expertFindMatches = editor ? _expertFindAll(_xedText(editor.value), _expertFindTerm) : [];
  _expertFindIdx = _expertFindMatches.length ? 0 : -1;
  if (_expertFindIdx >= 0) _expertFindGotoIdx(0, false);
  _expertFindUpdateCounter();
  views._expertApplyHighlight();
}

export function _expertFindNavigate(dir) {
  var count = _expertFindMatches.length;
  if (!count) return;
  _expertFindIdx = (((_expertFindIdx + dir) % count) + count) % count;
  _expertFindGotoIdx(_expertFindIdx, true);
  _expertFindUpdateCounter();
  views._expertApplyHighlight();
}

/** Selects a match and scrolls its line to the middle of the view. */
export function _expertFindGotoIdx(idx, moveFocus) {
  var editor = _xedEl('expert-editor');
  var match = _expertFindMatches[idx];
  if (!editor || !match) return;
  if (moveFocus) editor.focus();
  editor.setSelectionRange(match.start, match.end);
  var line = _xedText(editor.value).slice(0, match.start).split('\n').length - 1;
  var top = _expertTopPadding(editor, 16) + line * _expertLineHeight(editor, 21);
  editor.scrollTop = Math.max(0, top - editor.clientHeight / 2);
}

export function _expertFindUpdateCounter() {
  var counter = _xedEl('expert-find-counter');
  if (!counter) return;
  if (!_expertFindTerm) {
    counter.textContent = '';
    counter.style.color = '';
  } else if (!_expertFindMatches.length) {
    var lang = typeof currentLanguage === 'string' ? currentLanguage : 'en';
    counter.textContent = EXPERT_FIND_NO_RESULTS[lang] || EXPERT_FIND_NO_RESULTS.en;
    counter.style.color = 'var(--error, #f44)';
  } else {
    counter.textContent = (_expertFindIdx + 1) + ' / ' + _expertFindMatches.length;
    counter.style.color = '';
  }
}

// ---- zoom --------------------------------------------------------------------------------------

/** Applies the font size to the text, the highlight layer and the line numbers together. */
export function _applyExpertFontSize() {
  var size = _expertFontSize;
  var wrap = _expertWrap();
  if (wrap) wrap.style.setProperty('--expert-line-height', Math.round(size * 1.6) + 'px');
  ['expert-editor', 'expert-hl', 'expert-line-numbers'].forEach(function (id) {
    var el = _xedEl(id);
    if (el) el.style.fontSize = size + 'px';
  });
  _expertUpdateRegionFolds();
}

export function _expertZoom(delta) {
  var next = Math.round((Number(_expertFontSize) + delta) * 100) / 100;
  expertEditorState._expertFontSize = Math.min(EXPERT_FONT_MAX, Math.max(EXPERT_FONT_MIN, next));
  _applyExpertFontSize();
  _expertUpdateLineNumbers();
  saveUiSettings();
}

// ---- line numbers and breakpoints ------------------------------------------------------------

export function _expertApplyLineNumbers() {
  var on = !!_expertLineNumbersEnabled;
  var wrap = _expertWrap();
  if (wrap) wrap.classList.toggle('expert-show-ln', on);
  _expertMarkButton('expert-line-numbers-btn', on);
  if (!on) {
    _expertMarkButton('expert-breakpoints-btn', false);
    if (wrap) wrap.style.removeProperty('--expert-ln-w');
    return;
  }
  _expertUpdateLineNumbers();
}

/** The line-number column's width for a line count at a font size. */
export function _expertLineNumberWidth(count, fontSize) {
  return Math.max(36, String(count).length * fontSize * 0.62 + 22);
}

export function _expertUpdateLineNumbers() {
  if (!_expertLineNumbersEnabled) return;
  var column = _xedEl('expert-line-numbers');
  var editor = _xedEl('expert-editor');
  var wrap = _expertWrap();
  if (!column || !editor) return;
  var inner = column.querySelector('.expert-line-numbers-inner');
  if (!inner) {
    inner = document.createElement('div');
    inner.className = 'expert-line-numbers-inner';
    inner.addEventListener('click', function (event) {
      var button = event.target.closest('.bp-toggle');
      if (button) _setBreakpointLine('expert', Number(button.dataset.line));
    });
    column.appendChild(inner);
  }
  var displayCount = _xfLineOf(_xedText(editor.value), Infinity) + 1;
  var source = _expertGetSourceText();
  var sourceCount = Math.max(1, _xfLineOf(source, Infinity) + 1);
  if (wrap) _setStyleVar(wrap, '--expert-ln-w', _expertLineNumberWidth(Math.max(sourceCount, displayCount), _expertFontSize) + 'px');
  _syncLineNumberButtons(inner, displayCount, function (i) { return _expertProjectionActive ? _expertDisplayToSourceLines[i] : i; },
    new Set(_getTabBreakpointLines('expert')), t('breakpointToggle'));
  inner.style.transform = 'translateY(' + -_expertScroll.top + 'px)';
}

/** Sets a CSS variable of an element when its value differs (an equal value restyles nothing either way). */
export function _setStyleVar(el, name, value) {
  if (el.style.getPropertyValue(name) !== value) el.style.setProperty(name, value);
}

/**
 * Makes a column hold one breakpoint toggle per shown line: button i shows source line
 * `lineAt(i)` (0-based) numbered from 1, marked while that line is a breakpoint. Only the buttons
 * whose line or mark changed are touched, and buttons are added or removed at the end, so typing
 * within a line changes nothing and a new line adds one button.
 */
export function _syncLineNumberButtons(column, count, lineAt, breakpoints, label) {
  var rows = column._lineRows;
  if (!rows || column._lineLabel !== label || column.childElementCount !== rows.length) {
    column.replaceChildren();
    rows = [];
  }
  column._lineLabel = label;
  column._lineRows = rows;
  while (rows.length > count) {
    rows.pop();
    column.lastChild.remove();
  }
  var added = document.createDocumentFragment();
  for (var i = 0; i < count; i++) {
    var line = lineAt(i);
    var active = breakpoints.has(line);
    var row = rows[i];
    if (row && row.line === line && row.active === active) continue;
    var button = row ? column.children[i] : document.createElement('button');
    if (!row) {
      button.type = 'button';
      added.appendChild(button);
    }
    button.className = 'source-line-number bp-toggle' + (active ? ' bp-active' : '');
    if (!row || row.line !== line) {
      button.dataset.line = String(line);
      button.textContent = String(line + 1);
      button.setAttribute('aria-label', label + ' ' + (line + 1));
    }
    rows[i] = { line: line, active: active };
  }
  column.appendChild(added);
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const expertFindState = {
  get _expertFindIdx() { return _expertFindIdx; }, set _expertFindIdx(value) { _expertFindIdx = value; },
  get _expertFindMatches() { return _expertFindMatches; }, set _expertFindMatches(value) { _expertFindMatches = value; },
  get _expertFindTerm() { return _expertFindTerm; }, set _expertFindTerm(value) { _expertFindTerm = value; },
  get _expertFindVisible() { return _expertFindVisible; }, set _expertFindVisible(value) { _expertFindVisible = value; },
  get _expertLineNumbersEnabled() { return _expertLineNumbersEnabled; }, set _expertLineNumbersEnabled(value) { _expertLineNumbersEnabled = value; },
};

// What the breakpoint toggles shared with the Quendel editor call in this file without importing it.
provideViews({ _expertUpdateLineNumbers });

// The Quendel editor's language helpers on the page: the Format button and the autocomplete popup.
// The word tables, the highlighter's markup and the formatter are page/core/quendel/language.js.

import { t } from '../core/i18n/lookup.js';
import {
  _qdAcCandidates, _qdAcDescription, _qdFormatText, _qdMapFormattedPosition,
} from '../core/quendel/language.js';
import { _xfLineOf } from '../expert/folding.js';
import { _qdEditorEl } from './build.js';
import { _qdSetStatus } from './panel-state.js';

export var _qdAcActive = -1;
export var _qdAutocompleteEnabled = true;

/** The Format button: re-indents the editor's text, keeping the selection on the same code. */
export function _qdFormatSource() {
  var editor = _qdEditorEl();
  if (!editor) return;
  var text = String(editor.value || '');
  var formatted = _qdFormatText(text);
  if (formatted === text) return;
  var oldLines = text.split('\n');
  var newLines = formatted.split('\n');
  var start = _qdMapFormattedPosition(oldLines, newLines, editor.selectionStart || 0);
  var end = _qdMapFormattedPosition(oldLines, newLines, editor.selectionEnd || 0);
  editor.value = formatted;
  editor.setSelectionRange(start, end);
  editor.dispatchEvent(new Event('input', { bubbles: true }));
  _qdSetStatus(t('qdFormatSource'), false);
}

// ---- Autocomplete ----

export function _qdAcEl() {
  var el = document.getElementById('qd-ac');
  if (!el) {
    el = document.createElement('div');
    el.id = 'qd-ac';
    el.className = 'expert-autocomplete';
    el.hidden = true;
    document.body.appendChild(el);
  }
  return el;
}

export function _qdAcVisible() {
  var el = document.getElementById('qd-ac');
  return !!(el && !el.hidden);
}

export function _qdAcHide() {
  var el = document.getElementById('qd-ac');
  // written only when shown: a keystroke that offers nothing changes nothing on the page
  if (el && !el.hidden) el.hidden = true;
  if (el && el.firstChild) el.textContent = '';
  _qdAcActive = -1;
}

/** The identifier that ends at the caret: {start, word}, or null. */
export function _qdAcPrefix(editor) {
  var pos = editor.selectionStart || 0;
  var text = String(editor.value || '');
  // an identifier never spans lines: only the caret's line is searched
  var m = /[A-Za-z_][A-Za-z0-9_]*\$?$/.exec(text.slice(pos > 0 ? text.lastIndexOf('\n', pos - 1) + 1 : 0, pos));
  return m ? { start: pos - m[0].length, word: m[0] } : null;
}

export function _qdAcPlace(el, editor) {
  var box = editor.getBoundingClientRect();
  var style = getComputedStyle(editor);
  var lineHeight = parseFloat(style.lineHeight) || 21;
  var padTop = parseFloat(style.paddingTop) || 0;
  var pos = editor.selectionStart || 0;
  var line = _xfLineOf(String(editor.value || ''), pos);
  var lineTop = box.top + padTop + line * lineHeight - editor.scrollTop;
  var lineBottom = lineTop + lineHeight;
  var viewH = window.innerHeight || document.documentElement.clientHeight;
  var below = Math.max(32, Math.max(box.bottom - 8, viewH - 8) - lineBottom - 4);
  var above = Math.max(32, lineTop - Math.min(box.top + 8, 8) - 4);
  el.style.left = Math.min(box.left + 60, box.right - 300) + 'px';
  el.style.maxHeight = '';
  var natural = el.scrollHeight;
  var down = below >= Math.min(natural, 120) || below >= above;
  var room = Math.min(260, down ? below : above);
  el.style.maxHeight = room + 'px';
  var height = Math.min(natural, room);
  el.style.top = (down ? lineBottom + 4 : lineTop - 4 - height) + 'px';
}

/** Runs after every change of the text: offers words for the identifier before the caret. */
export function _qdAcUpdate() {
  var editor = _qdEditorEl();
  if (!_qdAutocompleteEnabled || !editor || document.activeElement !== editor) { _qdAcHide(); return; }
  var prefix = _qdAcPrefix(editor);
  if (!prefix || prefix.word.length < 2) { _qdAcHide(); return; }
  var words = _qdAcCandidates(prefix.word);
  if (!words.length) { _qdAcHide(); return; }
  var el = _qdAcEl();
  el.textContent = '';
  _qdAcActive = -1;
  words.forEach(function (word, i) {
    var item = document.createElement('div');
    item.className = 'expert-ac-item';
    item.value = word;
    item.dataset.value = word;
    var kw = document.createElement('span');
    kw.className = 'expert-ac-item-kw';
    kw.textContent = word;
    var desc = document.createElement('span');
    desc.className = 'expert-ac-item-desc';
    desc.textContent = _qdAcDescription(word);
    item.appendChild(kw);
    item.appendChild(desc);
    item.addEventListener('mousedown', function (event) {
      event.preventDefault();
      _qdAcActive = i;
      _qdAcCommit();
    });
    el.appendChild(item);
  });
  el.hidden = false;
  _qdAcPlace(el, editor);
}

export function _qdAcItems() {
  var el = document.getElementById('qd-ac');
  return el ? Array.prototype.slice.call(el.querySelectorAll('.expert-ac-item')) : [];
}

export function _qdAcMove(direction) {
  var items = _qdAcItems();
  if (!items.length) return;
  if (_qdAcActive < 0) _qdAcActive = direction > 0 ? 0 : items.length - 1;
  else _qdAcActive = (_qdAcActive + (direction > 0 ? 1 : -1) + items.length) % items.length;
  items.forEach(function (item, i) { item.classList.toggle('active', i === _qdAcActive); });
  if (typeof items[_qdAcActive].scrollIntoView === 'function') items[_qdAcActive].scrollIntoView({ block: 'nearest' });
}

/** Replaces the identifier before the caret with the active word; answers true when it did. */
export function _qdAcCommit() {
  var items = _qdAcItems();
  var editor = _qdEditorEl();
  if (!editor || _qdAcActive < 0 || _qdAcActive >= items.length) return false;
  var word = items[_qdAcActive].dataset.value;
  var prefix = _qdAcPrefix(editor);
  var start = prefix ? prefix.start : editor.selectionStart;
  var end = editor.selectionStart;
  editor.value = editor.value.slice(0, start) + word + editor.value.slice(end);
  editor.setSelectionRange(start + word.length, start + word.length);
  _qdAcHide();
  editor.dispatchEvent(new Event('input', { bubbles: true }));
  _qdAcHide();
  return true;
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const quendelLanguageState = {
  get _qdAcActive() { return _qdAcActive; }, set _qdAcActive(value) { _qdAcActive = value; },
  get _qdAutocompleteEnabled() { return _qdAutocompleteEnabled; }, set _qdAutocompleteEnabled(value) { _qdAutocompleteEnabled = value; },
};

// The expert editor's completion popup: directives after a ".", mnemonics at the start of an
// instruction and the text's labels in an instruction's operand, for the word left of the caret.

import { _xedText } from '../core/expert/line-text.js';
import { _AC_DIRECTIVE_DESC, _DIRECTIVE_TO_MNEM, _EXPERT_MNEM_SET } from '../core/expert/vocabulary.js';
import { mnemonicDescriptionsEn } from '../core/model/descriptions.js';
import { markTabDirty } from '../documents/tabs.js';
import { _xedEl } from './editor.js';
import { _expertSyncSourceTextFromEditor, _xfLineOf } from './folding.js';
import { renderExpertOriginInfo } from './formatter.js';
import { _expertApplyHighlight } from './highlight.js';
import { provideViews, views } from '../documents/views.js';

export var _expertAcEnabled = true;
export var _acActive = -1;
export var _expertAcItems = [];

/** The popup element, made on first use. */
export function _expertAcEl() {
  var el = _xedEl('expert-ac');
  if (el) return el;
  el = document.createElement('div');
  el.id = 'expert-ac';
  el.className = 'expert-autocomplete';
  el.hidden = true;
  document.body.appendChild(el);
  return el;
}

export function _expertAcVisible() {
  var el = _xedEl('expert-ac');
  return !!el && !el.hidden;
}

export function _expertAcHide() {
  var el = _xedEl('expert-ac');
  if (el) el.hidden = true;
  _acActive = -1;
}

// The labels of the last text asked about: the caret moving through an operand asks again for the same text.
export var _expertLabelsOfText = { text: null, labels: [] };

/** The labels of a text: identifiers at a line's first column directly followed by ":". */
export function _expertGetLabels(src) {
  var text = _xedText(src);
  if (_expertLabelsOfText.text === text) return _expertLabelsOfText.labels.slice();
  var labels = [];
  var re = /^([A-Za-z_][A-Za-z0-9_]*):/gm;
  var m;
  while ((m = re.exec(text))) labels.push(m[1]);
  _expertLabelsOfText = { text: text, labels: labels };
  return labels.slice();
}

/** The completions for the text of a line up to the caret, or an empty list. */
export function _expertAcCandidates(typed, displayText) {
  var m = /^\s*(\.[A-Za-z0-9_]*)$/.exec(typed);
  if (m) {
    var word = m[1].toLowerCase();
    return Object.keys(_DIRECTIVE_TO_MNEM).filter(function (d) { return ('.' + d).indexOf(word) === 0; }).map(function (d) {
      return { value: '.' + d, label: '.' + d, desc: _AC_DIRECTIVE_DESC['.' + d] || '', kind: 'directive' };
    });
  }
  m = /^\s+([A-Za-z]{1,4})$/.exec(typed);
  if (m) {
    var prefix = m[1].toUpperCase();
    return Array.from(_EXPERT_MNEM_SET).filter(function (x) { return x.indexOf(prefix) === 0; }).sort().map(function (x) {
      var desc = typeof mnemonicDescriptionsEn !== 'undefined' && mnemonicDescriptionsEn[x] ? String(mnemonicDescriptionsEn[x]) : '';
      return { value: x, label: x, desc: desc.replace(/\.$/, ''), kind: 'mnemonic' };
    });
  }
  m = /^\s+[A-Za-z]{2,4}\s+([A-Za-z_][A-Za-z0-9_]*)$/.exec(typed);
  if (m) {
    var start = m[1];
    return _expertGetLabels(displayText).filter(function (l) { return l.indexOf(start) === 0; }).map(function (l) {
      return { value: l, label: l, desc: 'label', kind: 'label' };
    });
  }
  return [];
}

export function _expertAcUpdate() {
  var editor = _xedEl('expert-editor');
  if (!editor) return;
  if (_expertAcEnabled === false) { _expertAcHide(); return; }
  var text = _xedText(editor.value);
  var pos = editor.selectionStart || 0;
  var typed = text.slice(pos > 0 ? text.lastIndexOf('\n', pos - 1) + 1 : 0, pos);
  var items = _expertAcCandidates(typed, text);
  if (!items.length) { _expertAcHide(); return; }
  _expertAcShowList(items, editor, pos);
}

/** Draws the items and places the popup under the caret's line (above it near the window's bottom). */
export function _expertAcShowList(items, ta, pos) {
  var el = _expertAcEl();
  _acActive = -1;
  _expertAcItems = items;
  var fragment = document.createDocumentFragment();
  items.forEach(function (item) {
    var row = document.createElement('div');
    row.className = 'expert-ac-item';
    row.dataset.value = item.value;
    row.dataset.kind = item.kind;
    var kw = document.createElement('span');
    kw.className = 'expert-ac-item-kw';
    kw.textContent = item.label;
    row.appendChild(kw);
    if (item.desc) {
      var desc = document.createElement('span');
      desc.className = 'expert-ac-item-desc';
      desc.textContent = item.desc;
      row.appendChild(desc);
    }
    row.addEventListener('mousedown', function (event) {
      event.preventDefault();
      _expertAcInsert(item.value, item.kind);
    });
    fragment.appendChild(row);
  });
  el.replaceChildren(fragment);
  var box = ta.getBoundingClientRect();
  var style = getComputedStyle(ta);
  var lh = Math.round(parseFloat(style.lineHeight)) || 18;
  var pad = Math.round(parseFloat(style.paddingTop)) || 0;
  var line = _xfLineOf(_xedText(ta.value), pos);
  var caretTop = box.top + pad + line * lh - ta.scrollTop;
  el.style.visibility = 'hidden';
  el.hidden = false;
  var width = el.offsetWidth || 220;
  var height = el.offsetHeight || 200;
  var x = box.left + 8;
  var y = caretTop + lh + 4;
  if (x + width > window.innerWidth - 8) x = window.innerWidth - width - 8;
  if (y + height > window.innerHeight - 8) y = caretTop - height - 2;
  el.style.left = x + 'px';
  el.style.top = Math.max(8, y) + 'px';
  el.style.visibility = '';
}

export function _expertAcMove(dir) {
  var el = _xedEl('expert-ac');
  var rows = el ? el.querySelectorAll('.expert-ac-item') : [];
  if (!rows.length) return;
  if (_acActive < 0) _acActive = dir > 0 ? 0 : rows.length - 1;
  else _acActive = (_acActive + dir + rows.length) % rows.length;
  rows.forEach(function (row, i) { row.classList.toggle('active', i === _acActive); });
  if (typeof rows[_acActive].scrollIntoView === 'function') rows[_acActive].scrollIntoView({ block: 'nearest' });
}

/**
 * Inserts the highlighted item, else the first; false when there is none. Return (`key` "Enter")
 * after a word that already is the only item inserts nothing and hides the list: the key then
 * makes its new line.
 */
export function _expertAcCommit(key) {
  var item = _expertAcItems[_acActive >= 0 ? _acActive : 0];
  if (!_expertAcVisible() || !item) return false;
  if (key === 'Enter' && _expertAcItems.length === 1 && _expertAcWordIs(item)) {
    _expertAcHide();
    return false;
  }
  _expertAcInsert(item.value, item.kind);
  return true;
}

/** True when the word left of the caret is the item already (a label's letter case counts). */
export function _expertAcWordIs(item) {
  var editor = _xedEl('expert-editor');
  if (!editor) return false;
  var before = _xedText(editor.value).slice(0, editor.selectionStart || 0);
  var word = /\S*$/.exec(before)[0];
  if (item.kind === 'label') return word === item.value;
  return word.toLowerCase() === String(item.value).toLowerCase();
}

/** Replaces the word left of the caret by a completion. */
export function _expertAcInsert(value, kind) {
  var editor = _xedEl('expert-editor');
  if (!editor) return;
  var text = _xedText(editor.value);
  var pos = editor.selectionStart || 0;
  var before = text.slice(0, pos);
  var from;
  var replacement;
  if (kind === 'directive') {
    from = before.lastIndexOf('.');
    if (from < 0) return;
    replacement = value + ' ';
  } else {
    var lead = /^[\s\S]*\s/.exec(before);
    if (!lead) return;
    from = lead[0].length;
    var part = before.slice(from);
    if (!(kind === 'mnemonic' ? /^[A-Za-z]{0,4}$/ : /^(?:[A-Za-z_][A-Za-z0-9_]*)?$/).test(part)) return;
    replacement = kind === 'mnemonic' ? value + ' ' : value;
  }
  editor.value = before.slice(0, from) + replacement + text.slice(pos);
  var caret = from + replacement.length;
  editor.setSelectionRange(caret, caret);
  _expertSyncSourceTextFromEditor();
  _expertAcHide();
  _expertApplyHighlight();
  views._expertValidate();
  renderExpertOriginInfo();
  markTabDirty();
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const expertAutocompleteState = {
  get _acActive() { return _acActive; }, set _acActive(value) { _acActive = value; },
  get _expertAcEnabled() { return _expertAcEnabled; }, set _expertAcEnabled(value) { _expertAcEnabled = value; },
  get _expertAcItems() { return _expertAcItems; }, set _expertAcItems(value) { _expertAcItems = value; },
  get _expertLabelsOfText() { return _expertLabelsOfText; }, set _expertLabelsOfText(value) { _expertLabelsOfText = value; },
};

// What the documents layer calls in this file without importing it.
provideViews({
  _expertAcHide,
});

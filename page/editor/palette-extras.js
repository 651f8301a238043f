// The palette's category menu refresh, the output-mode tabs and the operand suggestion list.

import { getCategoryLabel, mnemonicLibrary } from '../core/model/catalogue.js';
import { _buildToolkitPalette } from '../graphics/palette.js';
import { refreshShownOutputViews } from './listing.js';
import { provideViews } from '../documents/views.js';
import { saveUiSettings, uiSettings } from '../documents/settings.js';

// The palette's element by id (null where the page has none) and a stored palette setting.
export function _palEl(id) { return typeof document !== 'undefined' && document ? document.getElementById(id) : null; }

export function _palSetting(key) {
  return uiSettings && typeof uiSettings === 'object' ? uiSettings[key] : undefined;
}

export var _operandSuggestions = [];
export var _operandActiveIndex = -1;

/** Fills the category menu with the catalogue's categories, named in the current language. */
export function _fillCategorySelect() {
  var select = _palEl('category-select');
  if (!select || typeof mnemonicLibrary !== 'object' || !mnemonicLibrary) return;
  select.textContent = '';
  Object.keys(mnemonicLibrary).forEach(function (key) {
    var option = document.createElement('option');
    option.value = key;
    option.textContent = getCategoryLabel(key);
    select.appendChild(option);
  });
}

/** Rebuilds the category menu in the current language, keeping the chosen category. */
export function refreshCategoryOptions() {
  var select = _palEl('category-select');
  if (!select) return;
  var chosen = select.value;
  _fillCategorySelect();
  if (chosen) select.value = chosen;
}

export function _outputTabs() {
  return typeof document !== 'undefined' && document ? Array.prototype.slice.call(document.querySelectorAll('.view-mode-tab[data-mode]')) : [];
}

export function getSelectedOutputMode() {
  var tabs = _outputTabs();
  // A page without the tabs keeps the stored mode.
  if (!tabs.length) return _palSetting('outputMode') || 'asm';
  var active = tabs.filter(function (tab) { return tab.classList.contains('active'); })[0];
  return active ? active.getAttribute('data-mode') : 'asm';
}

export function setOutputMode(mode) {
  _outputTabs().forEach(function (tab) {
    var on = tab.getAttribute('data-mode') === mode;
    tab.classList.toggle('active', on);
    tab.setAttribute('aria-selected', on ? 'true' : 'false');
  });
  var stack = _palEl('output-stack');
  if (stack) stack.setAttribute('data-mode', mode);
  if (mode === 'toolkit') { try { _buildToolkitPalette(); } catch (e) { /* the colour grid is optional */ } }
  refreshShownOutputViews();
  saveUiSettings();
}

export function renderOutputMode() {
  var stack = _palEl('output-stack');
  if (stack) stack.setAttribute('data-mode', getSelectedOutputMode());
  refreshShownOutputViews();
  saveUiSettings();
}

export function _operandDropdown() {
  var list = _palEl('operand-dropdown');
  if (!list && typeof document !== 'undefined' && document && document.body) {
    list = document.createElement('div');
    list.id = 'operand-dropdown';
    list.className = 'operand-dropdown';
    list.hidden = true;
    document.body.appendChild(list);
  }
  return list;
}

export function closeOperandDropdown() {
  var list = _palEl('operand-dropdown');
  if (list) list.hidden = true;
  _operandActiveIndex = -1;
}

export function _operandRows() {
  var list = _palEl('operand-dropdown');
  return list ? Array.prototype.slice.call(list.querySelectorAll('.operand-dropdown-item')) : [];
}

export function _operandTake(input, row) {
  input.value = row.getAttribute('data-value');
  input.dispatchEvent(new Event('input'));
  closeOperandDropdown();
}

/** Opens the suggestion list filtered by the field's text; nothing left closes it. */
export function openOperandDropdown() {
  var input = _palEl('operand-input');
  var list = _operandDropdown();
  if (!input || !list) return;
  var q = String(input.value || '').toLowerCase();
  var entries = (_operandSuggestions || []).filter(function (e) { return !q || e.label.toLowerCase().indexOf(q) >= 0; });
  if (!entries.length) { closeOperandDropdown(); return; }
  list.textContent = '';
  entries.forEach(function (e, i) {
    var row = document.createElement('div');
    row.className = 'operand-dropdown-item';
    row.setAttribute('data-value', e.value);
    row.setAttribute('data-index', String(i));
    row.title = e.label;
    row.textContent = e.label;
    row.addEventListener('mousedown', function (ev) {
      if (ev.button !== 0) return;
      ev.preventDefault();
      _operandTake(input, row);
    });
    list.appendChild(row);
  });
  var r = input.getBoundingClientRect();
  list.style.position = 'fixed';
  list.style.left = r.left + 'px';
  list.style.top = (r.bottom + 4) + 'px';
  list.style.minWidth = r.width + 'px';
  list.hidden = false;
}

export function _operandMark() {
  _operandRows().forEach(function (row, i) {
    var on = i === _operandActiveIndex;
    row.classList.toggle('active', on);
    if (on && typeof row.scrollIntoView === 'function') row.scrollIntoView({ block: 'nearest' });
  });
}

export function setupOperandDropdown() {
  var input = _palEl('operand-input');
  _operandDropdown();
  if (!input) return;
  input.addEventListener('focus', openOperandDropdown);
  input.addEventListener('input', openOperandDropdown);
  input.addEventListener('blur', function () { setTimeout(closeOperandDropdown, 150); });
  input.addEventListener('keydown', function (e) {
    var list = _palEl('operand-dropdown');
    if (!list || list.hidden) return;
    var rows = _operandRows();
    if (e.key === 'ArrowDown') { e.preventDefault(); _operandActiveIndex = _operandActiveIndex < 0 ? 0 : Math.min(_operandActiveIndex + 1, rows.length - 1); }
    else if (e.key === 'ArrowUp') { e.preventDefault(); _operandActiveIndex = _operandActiveIndex < 0 ? 0 : Math.max(_operandActiveIndex - 1, 0); }
    else if (e.key === 'Enter') {
      if (rows[_operandActiveIndex]) { e.preventDefault(); _operandTake(input, rows[_operandActiveIndex]); }
      return;
    } else if (e.key === 'Escape') { closeOperandDropdown(); return; }
    _operandMark();
  });
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const editorPaletteExtrasState = {
  get _operandActiveIndex() { return _operandActiveIndex; }, set _operandActiveIndex(value) { _operandActiveIndex = value; },
  get _operandSuggestions() { return _operandSuggestions; }, set _operandSuggestions(value) { _operandSuggestions = value; },
};

// What the documents layer calls in this file without importing it.
provideViews({
  getSelectedOutputMode, renderOutputMode,
});

// Instruction palette: category and mnemonic menus, the operand field, the palette list,
// search, block creation from the chosen item and the Add button.

import { getOperandPlaceholder, renderOriginPreview } from '../asm/autostart.js';
import { t } from '../core/i18n/lookup.js';
import { BLOCK_KIND_FLAGS } from '../core/model/block-kinds.js';
import { createBlockForPaletteItem, normalizeProgramOperands } from '../core/model/blocks.js';
import { _blockToExpertLine } from '../core/expert/writer.js';
import { expertMode } from '../documents/editor-modes.js';
import {
  _catalogLanguage, addressingModes, findPaletteCategory, findPaletteItem, getCategoryLabel,
  getKernalRoutineNote, kernalRoutines, mnemonicLibrary, modeText,
} from '../core/model/catalogue.js';
import { getItemDescription, mnemonicExpertHints } from '../core/model/descriptions.js';
import { buildOperandPreview, formatByteMacroPreview } from '../core/model/operands.js';
import { _palEl, _palSetting, closeOperandDropdown, editorPaletteExtrasState } from './palette-extras.js';
import { blockPaletteSync, modelState, program, selectedBlockId, userMacros } from '../model/blocks.js';
import { insertBlock, startMouseDnd } from '../model/editing.js';
import { provideViews, views } from '../documents/views.js';
import { saveUiSettings } from '../documents/settings.js';

/** The value of the chosen number-base radio, "hex" when none is chosen. */
export function getSelectedBase() {
  var doc = typeof document !== 'undefined' && document ? document : null;
  var radio = doc ? doc.querySelector('input[name="number-base"]:checked') : null;
  if (radio) return radio.value;
  // A page without the switch keeps the stored base.
  if (doc && !doc.querySelector('input[name="number-base"]')) return _palSetting('numberBase') || 'hex';
  return 'hex';
}

export function _palCategory() { var s = _palEl('category-select'); return s ? s.value : ''; }

/** The catalogue item of the chosen category whose mnemonic is chosen, or null. */
export function getSelectedMnemonic() {
  var list = mnemonicLibrary[_palCategory()] || [];
  var select = _palEl('mnemonic-select');
  var m = select ? select.value : '';
  for (var i = 0; i < list.length; i++) if (list[i].mnemonic === m) return list[i];
  return null;
}

export function _palChosenMode() { var s = _palEl('addressing-select'); return s ? s.value : ''; }

export function _palTyped() { var i = _palEl('operand-input'); return i ? String(i.value || '').trim() : ''; }

export function _palItemKind(item) {
  for (var i = 0; i < BLOCK_KIND_FLAGS.length; i++) if (item && item[BLOCK_KIND_FLAGS[i]] === true) return BLOCK_KIND_FLAGS[i];
  return '';
}

// Items whose operand field takes text although they are not instructions.
export var PALETTE_TEXT_ITEMS = ['TEXT', 'BYTE', 'STRING', 'DATA', 'RAWBYTES', 'RAWTEXT', 'PETSCII', 'COMMENT'];

/** Fills the mnemonic menu for the chosen category, then the modes and the list. */
export function syncMnemonicMenu() {
  var select = _palEl('mnemonic-select');
  if (!select) return;
  var items = mnemonicLibrary[_palCategory()] || [];
  select.textContent = '';
  items.forEach(function (item) {
    var o = document.createElement('option');
    o.value = item.mnemonic;
    o.textContent = item.mnemonic === 'END' ? '.end' : item.mnemonic;
    select.appendChild(o);
  });
  var saved = _palSetting('mnemonic');
  if (items.some(function (it) { return it.mnemonic === saved; })) select.value = saved;
  else if (items.length) select.selectedIndex = 0;
  syncAddressingModes();
  renderPaletteItems();
}

/** Fills the addressing menu with the chosen item's modes. */
export function syncAddressingModes() {
  var select = _palEl('addressing-select');
  var item = getSelectedMnemonic();
  if (!select) return;
  select.textContent = '';
  if (!item) {
    var card = _palEl('mnemonic-description');
    var list = _palEl('palette-list');
    if (card) card.textContent = '';
    if (list) list.textContent = '';
    return;
  }
  item.modes.forEach(function (mode) {
    var o = document.createElement('option');
    o.value = mode;
    o.textContent = modeText(mode, 'label');
    select.appendChild(o);
  });
  var saved = _palSetting('addressingMode');
  select.value = item.modes.indexOf(saved) >= 0 ? saved : item.modes[0];
  updateOperandField();
  renderMnemonicDescription();
}

/** Names the addressing menu's modes in the UI language again (after a language change), keeping the chosen one. */
export function relabelAddressingModes() {
  var select = _palEl('addressing-select');
  if (!select) return;
  Array.prototype.forEach.call(select.options, function (o) { o.textContent = modeText(o.value, 'label'); });
}

export function handleAddressingChange() { updateOperandField(); renderMnemonicDescription(); }

export function handleBaseChange() {
  updateOperandField();
  renderMnemonicDescription();
  renderPaletteItems();
  views.renderProgram();
  renderOriginPreview();
  saveUiSettings();
}

export var _PALETTE_PLACEHOLDERS = {
  TEXT: ['Peldaul HELLO C64', 'For example HELLO C64'],
  BYTE: ['Peldaul 169,0,141,32,208', 'For example 169,0,141,32,208'],
  STRING: ['Peldaul HELLO', 'For example HELLO'],
  COMMENT: ['Peldaul border scroll demo', 'For example border scroll demo'],
};
_PALETTE_PLACEHOLDERS.DATA = _PALETTE_PLACEHOLDERS.RAWBYTES = _PALETTE_PLACEHOLDERS.BYTE;
_PALETTE_PLACEHOLDERS.RAWTEXT = _PALETTE_PLACEHOLDERS.STRING;

/** Enables, labels and empties the operand field for the chosen item and mode. */
export function updateOperandField() {
  var input = _palEl('operand-input');
  if (!input) return;
  var item = getSelectedMnemonic();
  var mode = _palChosenMode();
  var hu = _catalogLanguage() === 'hu';
  var field = _palEl('addressing-field');
  if (field) field.hidden = !item || item.mnemonic === 'COMMENT' || item.modes.length <= 1;
  var wrap = input.closest ? input.closest('.field') : null;
  if (wrap) wrap.hidden = !!item && item.mnemonic === 'TABLE';
  editorPaletteExtrasState._operandSuggestions = item && (item.mnemonic === 'JSR' || item.mnemonic === 'JMP') ? _palKernalSuggestions() : [];
  closeOperandDropdown();
  if (!item || !addressingModes[mode]) {
    input.disabled = true;
    input.placeholder = hu ? 'Valassz elobb mnemonikot' : 'Select a mnemonic first';
    return;
  }
  var instruction = !_palItemKind(item);
  var takesOperand = instruction && addressingModes[mode].needsOperand;
  var textItem = PALETTE_TEXT_ITEMS.indexOf(item.mnemonic) >= 0;
  input.disabled = !(takesOperand || textItem);
  var ph = _PALETTE_PLACEHOLDERS[item.mnemonic];
  input.placeholder = ph ? ph[hu ? 0 : 1] : getOperandPlaceholder(mode, getSelectedBase());
  if (!takesOperand && !(textItem && item.mnemonic !== 'PETSCII')) input.value = '';
}

export function _palKernalSuggestions() {
  return kernalRoutines.map(function (r) {
    return { value: r.addr, label: r.addr + '  ' + r.name + ' \u2013 ' + getKernalRoutineNote(r) };
  });
}

export function _palQuoted(text) { return '"' + (text || 'HELLO C64') + '"'; }

export function _palBytePreview(text) { return text ? formatByteMacroPreview(text, 'dec').preview : '169,0,141,32,208'; }

export function _palDefaultMode(item, mode) { return item.modes.indexOf(mode) >= 0 ? mode : item.modes[0]; }

export function _palPreviewText(mode, typed) {
  if (!addressingModes[mode] || !addressingModes[mode].needsOperand) return t('noOperand');
  if (!typed) return t('missingOperand');
  return buildOperandPreview(mode, typed, getSelectedBase()).operand;
}

/** The description line of one palette item in the category list. */
export function getPaletteItemLine(item, mode) {
  var typed = _palTyped();
  var m = item.mnemonic;
  if (m === 'TEXT') return t('paletteScreenXY') + ' | ' + _palQuoted(typed);
  if (m === 'BYTE') return t('paletteByteArray') + ' | ' + _palBytePreview(typed);
  if (m === 'STRING') return t('paletteAbsAddr') + ' | ' + _palQuoted(typed);
  if (m === 'DATA') return t('paletteAbsAddr') + ' | ' + _palBytePreview(typed);
  if (m === 'RAWBYTES') return t('paletteRawBytes') + ' | ' + _palBytePreview(typed);
  if (m === 'RAWTEXT') return t('paletteRawText') + ' | ' + _palQuoted(typed);
  if (m === 'INCBIN') return t('paletteBinAtAddr');
  if (m === 'INCLUDE') return t('paletteIncludeProj');
  if (m === 'SID') return t('paletteSidHeader');
  if (m === 'COMMENT') return t('paletteComment') + ' | ; ' + (typed || t('newCommentPlaceholder'));
  var dm = _palDefaultMode(item, mode);
  return modeText(dm, 'label') + ' | ' + _palPreviewText(dm, typed);
}

/** Redraws the description card of the chosen item and mode. */
export function renderMnemonicDescription() {
  var card = _palEl('mnemonic-description');
  if (!card) return;
  card.textContent = '';
  var item = getSelectedMnemonic();
  var mode = _palChosenMode();
  if (!item || !addressingModes[mode]) return;
  var add = function (cls, label, text) {
    var p = document.createElement('p');
    p.className = cls;
    if (label) { var b = document.createElement('span'); b.className = 'mnemonic-card-label'; b.textContent = label + ': '; p.appendChild(b); }
    p.appendChild(document.createTextNode(text));
    card.appendChild(p);
  };
  var title = document.createElement('strong');
  title.textContent = item.mnemonic;
  card.appendChild(title);
  if (mnemonicExpertHints[item.mnemonic]) add('mnemonic-card-syntax', t('mnemonicSyntaxLabel'), mnemonicExpertHints[item.mnemonic]);
  add('mnemonic-card-text', t('mnemonicDescriptionLabel'), getItemDescription(item));
  if (!_palItemKind(item) || PALETTE_TEXT_ITEMS.indexOf(item.mnemonic) < 0) {
    add('mnemonic-card-note', '', t('addressingLabel') + ': ' + modeText(mode, 'label') + '. ' + modeText(mode, 'help'));
    add('mnemonic-card-note', '', t('allowedModesLabel') + ': ' + item.modes.map(function (k) { return modeText(k, 'label'); }).join(', '));
    var typed = _palTyped();
    add('mnemonic-card-example', t('mnemonicExampleLabel'), _palPreviewText(mode, typed));
    var pv = addressingModes[mode].needsOperand && typed ? buildOperandPreview(mode, typed, getSelectedBase()) : null;
    if (pv && pv.error) add('mnemonic-card-error', '', pv.error);
  }
}

export function _palItemNode(mnemonicText, descriptionText) {
  var tpl = _palEl('palette-item-template');
  var node = tpl && tpl.content ? tpl.content.firstElementChild.cloneNode(true) : document.createElement('div');
  node.classList.add('palette-item');
  node.removeAttribute('draggable');
  var m = node.querySelector('.palette-item-mnemonic') || node.appendChild(document.createElement('span'));
  var d = node.querySelector('.palette-item-description') || node.appendChild(document.createElement('span'));
  m.classList.add('palette-mnemonic');
  d.classList.add('palette-description');
  m.textContent = mnemonicText;
  d.textContent = descriptionText;
  return node;
}

export function _palChoose(category, mnemonic) {
  var cs = _palEl('category-select');
  var ms = _palEl('mnemonic-select');
  if (category !== null && cs && cs.value !== category) { cs.value = category; syncMnemonicMenu(); }
  if (ms) ms.value = mnemonic;
  syncAddressingModes();
}

// A press arms a drag of a block made now; a release without moving only chooses the item.
export function _palArm(node, category, item, listMode, macroName) {
  node.addEventListener('click', function () { _palChoose(category, item.mnemonic); });
  node.addEventListener('mousedown', function (e) {
    if (e.button !== 0) return;
    _palChoose(category, item.mnemonic);
    var as = _palEl('addressing-select');
    if (as && item.modes.indexOf(listMode) >= 0 && as.value !== listMode) { as.value = listMode; updateOperandField(); }
    renderMnemonicDescription();
    var block = createBlockFromMnemonic(item);
    if (macroName) block.invokeMacroName = macroName;
    startMouseDnd(e, node, { type: 'palette', block: block }, item.mnemonic);
  });
}

/** Draws the palette list of the chosen category, or the search results. */
export function renderPaletteItems() {
  var list = _palEl('palette-list');
  if (!list) return;
  var search = _palEl('palette-search');
  if (search && String(search.value || '').trim()) { renderSearchResults(search.value); return; }
  list.textContent = '';
  var category = _palCategory();
  var mode = _palChosenMode();
  (mnemonicLibrary[category] || []).forEach(function (item) {
    var node = _palItemNode(item.mnemonic, getPaletteItemLine(item, mode));
    _palArm(node, null, item, mode);
    list.appendChild(node);
  });
  _highlightActivePaletteItem();
}

export var renderPalette = renderPaletteItems;

/** Ranks catalogue items and user macros against a query. Entries: {category, item, score, macro}. */
export function searchPaletteEntries(query) {
  var q = String(query || '').trim().toLowerCase();
  if (!q) return [];
  var found = [];
  Object.keys(mnemonicLibrary).forEach(function (cat) {
    var catName = String(getCategoryLabel(cat)).toLowerCase();
    mnemonicLibrary[cat].forEach(function (item) {
      var m = item.mnemonic.toLowerCase();
      var score = m === q ? 3 : m.indexOf(q) === 0 ? 2 : m.indexOf(q) >= 0 ? 1 :
        (String(getItemDescription(item)).toLowerCase().indexOf(q) >= 0 || catName.indexOf(q) >= 0) ? 0 : -1;
      if (score >= 0) found.push({ category: cat, item: item, score: score });
    });
  });
  if (found.some(function (e) { return e.score >= 1; })) found = found.filter(function (e) { return e.score >= 1; });
  found = found.map(function (e, i) { e.order = i; return e; })
    .sort(function (a, b) { return b.score - a.score || a.order - b.order; });
  var invoke = findPaletteItem('INVOKE');
  Object.keys(userMacros || {}).forEach(function (name) {
    if (invoke && name.toLowerCase().indexOf(q) >= 0) found.push({ category: 'Makrok', item: invoke, score: -1, macro: name });
  });
  return found;
}

/** Shows the search results for a query, or the category list for an empty one. */
export function renderSearchResults(query) {
  var list = _palEl('palette-list');
  if (!list) return;
  var q = String(query || '').trim();
  list.textContent = '';
  if (!q) { renderPaletteItems(); return; }
  var entries = searchPaletteEntries(q);
  if (!entries.length) {
    var none = document.createElement('p');
    none.className = 'palette-no-results';
    none.textContent = t('noResults');
    list.appendChild(none);
    return;
  }
  var mode = _palChosenMode();
  var prev = null;
  entries.forEach(function (e) {
    if (e.category !== prev) {
      var h = document.createElement('p');
      h.className = 'palette-search-group';
      h.textContent = getCategoryLabel(e.category);
      list.appendChild(h);
      prev = e.category;
    }
    var node = e.macro ? _palItemNode('INVOKE: ' + e.macro, t('callUserMacro'))
      : _palItemNode(e.item.mnemonic, getItemDescription(e.item));
    _palArm(node, e.category, e.item, mode, e.macro);
    list.appendChild(node);
  });
}

/** Marks the first palette item showing the mnemonic and scrolls it into view. */
export function _highlightPaletteItemByMnemonic(mnemonic, behavior) {
  if (typeof document === 'undefined' || !document) return;
  Array.prototype.forEach.call(document.querySelectorAll('.palette-item--active'), function (n) { n.classList.remove('palette-item--active'); });
  var list = _palEl('palette-list');
  if (!mnemonic || !list) return;
  var items = list.querySelectorAll('.palette-item');
  for (var i = 0; i < items.length; i++) {
    var m = items[i].querySelector('.palette-mnemonic');
    if (m && m.textContent === mnemonic) {
      items[i].classList.add('palette-item--active');
      if (typeof items[i].scrollIntoView === 'function') items[i].scrollIntoView({ block: 'nearest', behavior: behavior || 'smooth' });
      return;
    }
  }
}

export function _palBlockById(id) {
  for (var i = 0; i < program.length; i++) if (program[i] && program[i].id === id) return program[i];
  return null;
}

export function _highlightActivePaletteItem() {
  var b = selectedBlockId ? _palBlockById(selectedBlockId) : null;
  if (b) _highlightPaletteItemByMnemonic(b.mnemonic, 'smooth');
}

/** Makes the palette show the block's item; without force only while palette sync is on. */
export function _syncPaletteToBlock(blockId, force) {
  if (expertMode) return;
  if (blockPaletteSync === false && !force) return;
  var search = _palEl('palette-search');
  if (search && String(search.value || '').trim()) return;
  var b = _palBlockById(blockId);
  var category = b ? findPaletteCategory(b.mnemonic) : '';
  if (!category) return;
  var cs = _palEl('category-select');
  var ms = _palEl('mnemonic-select');
  if (cs && cs.value !== category) { cs.value = category; syncMnemonicMenu(); }
  else _highlightActivePaletteItem();
  if (ms && ms.value !== b.mnemonic) { ms.value = b.mnemonic; syncAddressingModes(); }
  else renderMnemonicDescription();
}

// The absolute form of each zero-page mode, which an operand too wide for zero page takes.
export var PALETTE_WIDE_MODES = { zeroPage: 'absolute', zeroPageX: 'absoluteX', zeroPageY: 'absoluteY' };

/**
 * The mode a block of `item` takes for the operand `typed` in `mode`: a zero-page mode whose
 * operand does not fit in a byte but reads as an address becomes its absolute form, as in every
 * 6502 assembler.
 */
export function _palFittingMode(item, mode, typed) {
  var wide = PALETTE_WIDE_MODES[mode];
  if (!wide || !item || item.modes.indexOf(wide) < 0 || !typed) return mode;
  var base = getSelectedBase();
  return buildOperandPreview(mode, typed, base).error && !buildOperandPreview(wide, typed, base).error ? wide : mode;
}

/** The operand field changed: an operand too wide for the chosen zero-page mode chooses its absolute form. */
export function fitAddressingToOperand() {
  var select = _palEl('addressing-select');
  var fitting = _palFittingMode(getSelectedMnemonic(), _palChosenMode(), _palTyped());
  if (select && fitting !== select.value) {
    select.value = fitting;
    renderPaletteItems();
  }
}

/** A new block for a palette item, from what the palette shows now. Changes no state. */
export function createBlockFromMnemonic(item) {
  return createBlockForPaletteItem(item, {
    category: _palCategory() || findPaletteCategory(item.mnemonic),
    input: _palTyped(),
    mode: _palFittingMode(item, _palChosenMode(), _palTyped()),
    base: getSelectedBase(),
  });
}

/** The Add button: the chosen item's block after the selected block, or at the end. */
export function addSelectedBlock() {
  var item = getSelectedMnemonic();
  if (!item) return;
  var block = createBlockFromMnemonic(item);
  if (expertMode) {
    views._expertInsertLine(_blockToExpertLine(block));
    return;
  }
  var at = -1;
  for (var i = 0; i < program.length; i++) if (program[i].id === selectedBlockId) { at = i; break; }
  var index = at >= 0 ? at + 1 : program.length;
  insertBlock(index, block);
  modelState.selectedBlockIds = new Set([block.id]);
  modelState.selectedBlockId = block.id;
  modelState.selectionAnchorIndex = index;
  _syncPaletteToBlock(block.id, true);
  var mark = function () {
    var list = _palEl('program-list');
    if (!list) return;
    Array.prototype.forEach.call(list.querySelectorAll('.asm-block'), function (c) { c.classList.remove('asm-block--selected'); });
    var card = views.scrollBlockCardIntoView(program.findIndex(function (b) { return b.id === block.id; }), { block: 'nearest', behavior: 'smooth' });
    if (card) card.classList.add('asm-block--selected');
  };
  if (typeof requestAnimationFrame === 'function') requestAnimationFrame(mark); else mark();
}

/** A loaded sample's blocks: normalised, every card folded, loop registers paired again. */
export function collapseLoadedProgram(blocks) {
  var list = normalizeProgramOperands(blocks);
  list.forEach(function (b) {
    b.collapsed = true;
    if (b.isRegionMacro) b.regionCollapsed = true;
  });
  var first = function (flag, label) {
    for (var i = 0; i < list.length; i++) if (list[i][flag] && list[i].loopLabel === label) return list[i];
    return null;
  };
  list.forEach(function (b) {
    var loop = b.nextLabel ? (b.isNextMacro ? first('isLoopMacro', b.nextLabel) : b.isEndfMacro ? first('isForMacro', b.nextLabel) : null) : null;
    if (!loop) return;
    b.nextReg = loop.loopReg || 'X';
    if (b.isEndfMacro) b.nextCount = loop.loopCount || '0A';
  });
  return list;
}

// What the documents layer calls in this file without importing it.
provideViews({
  _syncPaletteToBlock, getSelectedBase, renderMnemonicDescription,
});

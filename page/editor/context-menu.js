// The block context menu (copy, cut, paste before and after, duplicate, delete; a REGION acts
// with its body), the tool dialogs that move by their headers and remember where they were
// left, and the editor-mode label of the toolbar.

import { _importMakeEndRegion } from '../core/expert/asm-lines.js';
import { t } from '../core/i18n/lookup.js';
import { _deepCopy } from '../core/model/blocks.js';
import {
  _copiedBlock, _editorDialogDrag, _editorDialogPositions, modelState, program, selectedBlockIds,
} from '../model/blocks.js';
import {
  _editInsertCopies, _editMarkDirty, _editRerender, _freshBlockCopies, _regionEndIndex,
  _setBlockSelection, clearBlockSelection, insertBlock,
} from '../model/editing.js';
import { parseUserMacros } from '../model/macros.js';
import { currentLanguage } from '../documents/language.js';
import { saveUiSettings } from '../documents/settings.js';
import { selectBlockInAsm } from './listing.js';
import { expertMode, quendelMode } from '../documents/editor-modes.js';

export var BLOCK_CTX_ACTIONS = [
  // [action, Hungarian, English, Hungarian region form, English region form, icon]
  ['copy', 'Másolás', 'Copy', 'Régió másolása', 'Copy region', '\u274F'],
  ['cut', 'Kivágás', 'Cut', 'Régió kivágása', 'Cut region', '\u2702'],
  ['paste-before', 'Beillesztés elé', 'Paste before', 'Régió beillesztése elé', 'Paste region before', '\u2912'],
  ['paste-after', 'Beillesztés után', 'Paste after', 'Régió beillesztése után', 'Paste region after', '\u2913'],
  ['duplicate', 'Duplikálás', 'Duplicate', 'Régió duplikálása', 'Duplicate region', '\u229E'],
  ['delete', 'Törlés', 'Delete', 'Törlés', 'Delete', '\u2715'],
];

export var BLOCK_CTX_MARGIN = 8;

export function _ctxIsRegion(b) { return !!b && (b.isRegionMacro || b.mnemonic === 'REGION'); }

export function _ctxMenu() {
  var menu = document.getElementById('block-ctx-menu');
  if (menu) return menu;
  menu = document.createElement('div');
  menu.id = 'block-ctx-menu';
  menu.className = 'block-ctx-menu';
  menu.hidden = true;
  menu.setAttribute('role', 'menu');
  document.body.appendChild(menu);
  document.addEventListener('keydown', function (e) { if (e.key === 'Escape' && !menu.hidden) _hideBlockCtxMenu(); });
  return menu;
}

export function _hideBlockCtxMenu() {
  var menu = document.getElementById('block-ctx-menu');
  if (menu) menu.hidden = true;
}

export function _ctxClipboardEmpty() { return !_copiedBlock || (Array.isArray(_copiedBlock) && !_copiedBlock.length); }

export function _ctxFill(menu, index) {
  var block = program[index];
  var hu = currentLanguage === 'hu';
  var regionBlock = _ctxIsRegion(block);
  var listClipboard = Array.isArray(_copiedBlock);
  menu.textContent = '';
  BLOCK_CTX_ACTIONS.forEach(function (a) {
    var action = a[0];
    var paste = action === 'paste-before' || action === 'paste-after';
    var regionForm = paste ? listClipboard : (action !== 'delete' && regionBlock);
    if (action === 'delete') {
      var sep = document.createElement('div');
      sep.className = 'block-ctx-sep';
      menu.appendChild(sep);
    }
    var item = document.createElement('button');
    item.type = 'button';
    item.className = 'block-ctx-item' + (action === 'delete' ? ' block-ctx-item--danger' : '');
    item.setAttribute('data-action', action);
    item.setAttribute('role', 'menuitem');
    var icon = document.createElement('span');
    icon.className = 'block-ctx-icon';
    icon.textContent = a[5];
    icon.setAttribute('aria-hidden', 'true');
    item.appendChild(icon);
    item.appendChild(document.createTextNode(regionForm ? (hu ? a[3] : a[4]) : (hu ? a[1] : a[2])));
    if (paste && _ctxClipboardEmpty()) item.classList.add('block-ctx-item--disabled');
    item.addEventListener('click', function (e) {
      e.stopPropagation();
      e.preventDefault();
      if (item.classList.contains('block-ctx-item--disabled')) return;
      var at = Number(menu.getAttribute('data-block-index'));
      _hideBlockCtxMenu();
      _handleBlockCtxAction(action, at);
    });
    menu.appendChild(item);
  });
}

/** Places the menu at the pointer, kept 8 pixels inside the window. */
export function _ctxPlace(menu, x, y) {
  menu.style.position = 'fixed';
  menu.style.visibility = 'hidden';
  menu.hidden = false;
  var w = menu.offsetWidth || 180;
  var h = menu.offsetHeight || 230;
  var vw = window.innerWidth;
  var vh = window.innerHeight;
  var left = x;
  var top = y;
  if (left + w > vw - BLOCK_CTX_MARGIN) left = vw - BLOCK_CTX_MARGIN - w;
  if (top + h > vh - BLOCK_CTX_MARGIN) top = vh - BLOCK_CTX_MARGIN - h;
  left = Math.max(BLOCK_CTX_MARGIN, left);
  top = Math.max(BLOCK_CTX_MARGIN, top);
  menu.style.left = left + 'px';
  menu.style.top = top + 'px';
  menu.style.visibility = '';
}

export function _showBlockCtxMenu(event, index) {
  var menu = _ctxMenu();
  var block = program[index];
  if (!block) return;
  if (!selectedBlockIds.has(block.id)) {
    _setBlockSelection([block.id], index);
    selectBlockInAsm(block.id, event, true);
  }
  menu.setAttribute('data-block-index', String(index));
  _ctxFill(menu, index);
  _ctxPlace(menu, event && typeof event.clientX === 'number' ? event.clientX : 0, event && typeof event.clientY === 'number' ? event.clientY : 0);
}

/** The blocks from the REGION at index through its closing ENDREGION; REGION and a new ENDREGION when nothing closes it. */
export function _ctxRegionGroupCopies(index) {
  var end = _regionEndIndex(index);
  if (end >= 0) return _deepCopy(program.slice(index, end + 1));
  return _deepCopy([program[index]]).concat([_importMakeEndRegion()]);
}

export function _ctxSelectedBlocks() {
  return program.filter(function (b) { return b && selectedBlockIds.has(b.id); });
}

/** What copy and cut put on the clipboard: the region group of a lone selected REGION, else the selection. */
export function _ctxCopies(index) {
  var selected = _ctxSelectedBlocks();
  if (selected.length === 1 && _ctxIsRegion(selected[0])) return _ctxRegionGroupCopies(program.indexOf(selected[0]));
  return _deepCopy(selected.length ? selected : [program[index]]);
}

/** One past the ENDREGION that closes the REGION at index (the end of the program when none). */
export function _ctxPastRegion(index) {
  var end = _regionEndIndex(index);
  return end >= 0 ? end + 1 : program.length;
}

export function _ctxRemoveIds(ids) {
  var gone = new Set(ids);
  modelState.program = program.filter(function (b) { return !(b && gone.has(b.id)); });
  _editMarkDirty();
  parseUserMacros();
  clearBlockSelection();
  _editRerender();
}

export function _handleBlockCtxAction(action, index) {
  var block = program[index];
  if (!block) return;
  if (action === 'copy' || action === 'cut') {
    var copies = _ctxCopies(index);
    modelState._copiedBlock = copies.length > 1 || _ctxIsRegion(block) ? copies : copies[0];
    if (action === 'cut') _ctxRemoveIds(copies.map(function (b) { return b.id; }));
  } else if (action === 'paste-before' || action === 'paste-after') {
    if (_ctxClipboardEmpty()) return;
    var at = action === 'paste-before' ? index : (_ctxIsRegion(block) ? _ctxPastRegion(index) : index + 1);
    if (Array.isArray(_copiedBlock)) {
      _editInsertCopies(at, _copiedBlock);
    } else {
      var copy = _freshBlockCopies([_copiedBlock])[0];
      insertBlock(at, copy);
      _setBlockSelection([copy.id], at);
    }
  } else if (action === 'duplicate') {
    var selected = _ctxSelectedBlocks();
    if (!selected.length) selected = [block];
    var lone = selected.length === 1 && _ctxIsRegion(selected[0]);
    var last = program.indexOf(selected[selected.length - 1]);
    var source = lone ? _ctxRegionGroupCopies(last) : _deepCopy(selected);
    var after = lone ? (_regionEndIndex(last) >= 0 ? _regionEndIndex(last) + 1 : index + 1) : last + 1;
    _editInsertCopies(after, source);
  } else if (action === 'delete') {
    var chosen = _ctxSelectedBlocks();
    var ids;
    if (chosen.length === 1 && _ctxIsRegion(chosen[0])) {
      var start = program.indexOf(chosen[0]);
      var end = _regionEndIndex(start);
      ids = program.slice(start, (end < 0 ? start : end) + 1).map(function (b) { return b.id; });
    } else {
      ids = (chosen.length ? chosen : [block]).map(function (b) { return b.id; });
    }
    _ctxRemoveIds(ids);
  }
}

// ---- draggable tool dialogs ----------------------------------------------------------------

export var EDITOR_DIALOG_HEADERS = [
  ['c64-chrrom-dialog', '.c64-chrrom-hdr'], ['char-editor-dialog', '.ce-hdr'], ['charset-canvas-dialog', '.cc-hdr'],
  ['map-editor-dialog', '.me-hdr'], ['hires-editor-dialog', '.hg-hdr'], ['sprite-editor-dialog', '.se-hdr'],
  ['sid-editor-dialog', '.sid-hdr'], ['curve-gen-dialog', '.cg-hdr'],
];

export var EDITOR_DIALOG_MARGIN = 8;

/** left and top kept inside the window, 8 pixels from its edges. */
export function clampEditorDialogPosition(left, top, width, height) {
  var m = EDITOR_DIALOG_MARGIN;
  return {
    left: Math.min(Math.max(m, left), Math.max(m, window.innerWidth - width - m)),
    top: Math.min(Math.max(m, top), Math.max(m, window.innerHeight - height - m)),
  };
}

export function _dialogFix(dialog, left, top) {
  var p = clampEditorDialogPosition(left, top, dialog.offsetWidth, dialog.offsetHeight);
  dialog.style.position = 'fixed';
  dialog.style.margin = '0';
  dialog.style.transform = 'none';
  dialog.style.left = p.left + 'px';
  dialog.style.top = p.top + 'px';
}

export function _dialogPlaceOnOpen(dialog) {
  var saved = _editorDialogPositions && _editorDialogPositions[dialog.id];
  if (saved && isFinite(saved.left) && isFinite(saved.top) && typeof saved.left === 'number' && typeof saved.top === 'number') {
    _dialogFix(dialog, saved.left, saved.top);
    return;
  }
  dialog.style.position = 'fixed';
  dialog.style.margin = '0';
  dialog.style.left = '50%';
  dialog.style.top = '50%';
  dialog.style.transform = 'translate(-50%, -50%)';
}

export function _dialogNoDragTarget(target) {
  return !!(target && target.closest && target.closest('button, input, select, textarea, label, .ed-file-menu'));
}

export function _dialogBind(dialog, header) {
  if (header.getAttribute('data-drag-bound') === '1') return;
  header.setAttribute('data-drag-bound', '1');
  header.classList.add('editor-drag-handle');
  var later = function (fn) { requestAnimationFrame(function () { requestAnimationFrame(fn); }); };
  dialog.addEventListener('toggle', function () { if (dialog.open) later(function () { _dialogPlaceOnOpen(dialog); }); });
  header.addEventListener('pointerdown', function (e) {
    if (e.button !== 0 || _dialogNoDragTarget(e.target)) return;
    var r = dialog.getBoundingClientRect();
    _dialogFix(dialog, r.left, r.top);
    var fixed = dialog.getBoundingClientRect();
    modelState._editorDialogDrag = { dialog: dialog, dx: e.clientX - fixed.left, dy: e.clientY - fixed.top };
    try { header.setPointerCapture(e.pointerId); } catch (err) { /* a refused capture still drags while the pointer stays on the header */ }
    e.preventDefault();
  });
  header.addEventListener('pointermove', function (e) {
    if (!_editorDialogDrag || _editorDialogDrag.dialog !== dialog) return;
    _dialogFix(dialog, e.clientX - _editorDialogDrag.dx, e.clientY - _editorDialogDrag.dy);
  });
  var end = function (e) {
    if (!_editorDialogDrag || _editorDialogDrag.dialog !== dialog) return;
    modelState._editorDialogDrag = null;
    try { header.releasePointerCapture(e.pointerId); } catch (err) { /* nothing was captured */ }
    var r = dialog.getBoundingClientRect();
    if (!_editorDialogPositions || typeof _editorDialogPositions !== 'object') modelState._editorDialogPositions = {};
    _editorDialogPositions[dialog.id] = { left: Math.round(r.left), top: Math.round(r.top) };
    saveUiSettings();
  };
  header.addEventListener('pointerup', end);
  header.addEventListener('pointercancel', end);
}

/** Makes every tool dialog that has its header movable by it; binding twice is harmless. */
export function setupDraggableEditorDialogs() {
  EDITOR_DIALOG_HEADERS.forEach(function (row) {
    var dialog = document.getElementById(row[0]);
    var header = dialog ? dialog.querySelector(row[1]) : null;
    if (header) _dialogBind(dialog, header);
  });
}

// ---- editor-mode label ---------------------------------------------------------------------

export function _updateEditorModeIndicator() {
  var el = typeof document !== 'undefined' && document ? document.getElementById('editor-mode-indicator') : null;
  if (!el) return;
  el.textContent = t(quendelMode ? 'editorModeQuendel' : expertMode ? 'editorModeExpert' : 'editorModeBlock');
}

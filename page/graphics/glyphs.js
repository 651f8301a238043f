// The character-ROM viewer and glyph painting; the glyphs themselves are
// page/core/graphics/glyphs.js.
// Offers `_c64DrawGlyph` (paints a glyph on a canvas) and the viewer dialog `c64-chrrom-dialog`
// (`setupC64CharRom`, `_buildC64CharRomGrid`, `_c64RomSelect`, ...).

import {
  _c64GlyphBytes, _c64GlyphRowsOf, _c64RomDisplayChar, _c64RomPetsciiCode,
} from '../core/graphics/glyphs.js';
import { t } from '../core/i18n/lookup.js';
import { _hex2, toHex } from '../core/model/operands.js';
import {
  _registerToolDialogTexts, _toolBuild, _toolCopyText, _toolFlashText, _toolLazyDialog, _toolOpenDialog,
} from './tool-dialog.js';

/** Paints the 8 row bytes at (x, y) with `size` pixels per glyph pixel; lit pixels in `ink`. */
export function _c64DrawGlyph(ctx, rows, x, y, size, ink, paper) {
  if (paper) {
    ctx.fillStyle = paper;
    ctx.fillRect(x, y, 8 * size, 8 * size);
  }
  ctx.fillStyle = ink;
  for (var r = 0; r < 8; r++) {
    for (var c = 0; c < 8; c++) if ((rows[r] >> (7 - c)) & 1) ctx.fillRect(x + c * size, y + r * size, size, size);
  }
}

// ---- the character-ROM viewer -------------------------------------------------------------

export var _c64RomSet = 1;
export var _c64RomSelected = null;

export var C64_ROM_INK = '#6c5eb5';
export var C64_ROM_PAPER = '#352879';

export function _c64RomGlyphCanvas(code, size, ink, paper) {
  var canvas = document.createElement('canvas');
  canvas.width = 8 * size;
  canvas.height = 8 * size;
  canvas.className = 'c64-chrrom-glyph';
  var rows = _c64GlyphRowsOf(_c64RomDisplayChar(code, _c64RomSet));
  _c64DrawGlyph(canvas.getContext('2d'), rows, 0, 0, size, ink, paper);
  return canvas;
}

/** Rebuilds the 256 cells of the viewer's grid for the current set. */
export function _buildC64CharRomGrid() {
  var grid = document.getElementById('c64-chrrom-grid');
  if (!grid) return;
  grid.textContent = '';
  for (var code = 0; code < 256; code++) {
    var reversed = code >= 128;
    var cell = document.createElement('button');
    cell.type = 'button';
    cell.className = 'c64-chrrom-cell' + (reversed ? ' c64-chrrom-cell--rev' : '') +
      (code === _c64RomSelected ? ' active' : '');
    cell.setAttribute('data-code', String(code));
    cell.setAttribute('aria-label', 'SC ' + code);
    // The cell shows the glyph unreversed in dark ink; the reversed style gives codes 128-255 their
    // light purple background.
    cell.appendChild(_c64RomGlyphCanvas(code & 0x7F, 2, reversed ? '#2a2250' : '#ddd8ff', null));
    grid.appendChild(cell);
  }
}

/** The 8 x 8 pixel grid of the selected glyph inside `parent`. */
export function _c64RomRenderPixgrid(parent, code) {
  var grid = document.createElement('div');
  grid.id = 'c64-chrrom-pixgrid';
  grid.className = 'c64-chrrom-pixgrid';
  var bytes = _c64GlyphBytes(code, _c64RomSet);
  bytes.forEach(function (b) {
    var row = document.createElement('div');
    row.className = 'c64-chrrom-pixrow';
    for (var c = 0; c < 8; c++) {
      var px = document.createElement('span');
      px.className = 'c64-chrrom-px' + ((b >> (7 - c)) & 1 ? ' on' : '');
      row.appendChild(px);
    }
    var value = document.createElement('span');
    value.className = 'c64-chrrom-byte';
    value.textContent = '$' + _hex2(b);
    row.appendChild(value);
    grid.appendChild(row);
  });
  parent.appendChild(grid);
  return bytes;
}

export function _c64RomDetailRow(parent, label, value) {
  var row = document.createElement('div');
  row.className = 'c64-chrrom-detail-row';
  var k = document.createElement('span');
  k.className = 'c64-chrrom-detail-key';
  k.textContent = label;
  var v = document.createElement('span');
  v.className = 'c64-chrrom-detail-val';
  v.textContent = value;
  row.appendChild(k);
  row.appendChild(v);
  parent.appendChild(row);
}

/** Selects a code: marks its cell and fills the detail panel. */
export function _c64RomSelect(code) {
  _c64RomSelected = code;
  var cells = document.querySelectorAll('#c64-chrrom-grid .c64-chrrom-cell');
  Array.prototype.forEach.call(cells, function (cell) {
    cell.classList.toggle('active', Number(cell.getAttribute('data-code')) === code);
  });
  var hint = document.getElementById('c64-chrrom-info-hint');
  if (hint) hint.hidden = true;
  var detail = document.getElementById('c64-chrrom-detail');
  if (!detail) return;
  detail.textContent = '';
  var reversed = code >= 128;
  var preview = _c64RomGlyphCanvas(code & 0x7F, 8, reversed ? C64_ROM_PAPER : C64_ROM_INK,
    reversed ? C64_ROM_INK : C64_ROM_PAPER);
  preview.className = 'c64-chrrom-preview';
  detail.appendChild(preview);
  var name = document.createElement('div');
  name.className = 'c64-chrrom-name';
  name.textContent = _c64RomDisplayChar(code, _c64RomSet) || '?';
  detail.appendChild(name);
  var petscii = _c64RomPetsciiCode(code);
  _c64RomDetailRow(detail, 'SC', code + ' ($' + _hex2(code) + ')');
  _c64RomDetailRow(detail, 'PETSCII', petscii + ' ($' + _hex2(petscii) + ')');
  _c64RomDetailRow(detail, 'Offset', toHex((code % 128) * 8, 4));
  _c64RomDetailRow(detail, 'Rev', reversed ? 'Yes' : 'No');
  var bytes = _c64RomRenderPixgrid(detail, code);
  var copy = document.createElement('button');
  copy.type = 'button';
  copy.id = 'c64-chrrom-copy';
  copy.className = 'ed-btn';
  copy.textContent = t('chrromCopyBytes');
  copy.addEventListener('click', function () {
    var text = bytes.map(function (b) { return '$' + _hex2(b); }).join(', ');
    _toolCopyText(text).then(function () { _toolFlashText(copy, t('copied'), 1200); }, function () {});
  });
  detail.appendChild(copy);
}

export function _c64RomSetSet(set) {
  _c64RomSet = set;
  ['c64-chrrom-tab1', 'c64-chrrom-tab2'].forEach(function (id, i) {
    var tab = document.getElementById(id);
    if (tab) tab.classList.toggle('active', i + 1 === set);
  });
  _buildC64CharRomGrid();
  if (_c64RomSelected !== null) _c64RomSelect(_c64RomSelected);
}

export function _c64RomBuildDialog(dialog) {
  _toolBuild(dialog, ['div', { class: 'c64-chrrom-hdr tool-hdr' },
    ['span', { class: 'c64-chrrom-title tool-title' }],
    ['button', { type: 'button', id: 'c64-chrrom-close', class: 'tool-close', 'aria-label': 'Close' }, '\u00D7']]);
  _toolBuild(dialog, ['div', { class: 'c64-chrrom-tabs' },
    ['button', { type: 'button', id: 'c64-chrrom-tab1', class: 'c64-chrrom-tab active' }],
    ['button', { type: 'button', id: 'c64-chrrom-tab2', class: 'c64-chrrom-tab' }]]);
  _toolBuild(dialog, ['div', { class: 'c64-chrrom-body' },
    ['div', { id: 'c64-chrrom-grid', class: 'c64-chrrom-grid' }],
    ['div', { class: 'c64-chrrom-info' },
      ['div', { id: 'c64-chrrom-info-hint', class: 'c64-chrrom-hint' }],
      ['div', { id: 'c64-chrrom-detail', class: 'c64-chrrom-detail' }]]]);
}

/** Wires the character-ROM viewer's button; called once at start-up. The dialog is made when first opened. */
export function setupC64CharRom() {
  var dialog = _toolLazyDialog('c64-chrrom-dialog', 'c64-chrrom-btn', _c64RomMakeDialog, function () {
    _buildC64CharRomGrid();
    if (_c64RomSelected !== null) _c64RomSelect(_c64RomSelected);
    _toolOpenDialog(dialog);
  });
  if (!dialog) return;
  _registerToolDialogTexts([
    ['.c64-chrrom-title', 'chrromTitle'], ['#c64-chrrom-tab1', 'chrromSet1'], ['#c64-chrrom-tab2', 'chrromSet2'],
    ['#c64-chrrom-info-hint', 'chrromHint'],
  ]);
  // the grid is made again on every open
  dialog.addEventListener('close', function () {
    var grid = document.getElementById('c64-chrrom-grid');
    if (grid) grid.textContent = '';
  });
}

// Builds and wires the character-ROM viewer's dialog.
export function _c64RomMakeDialog(dialog) {
  _c64RomBuildDialog(dialog);
  document.getElementById('c64-chrrom-close').addEventListener('click', function () { dialog.close(); });
  document.getElementById('c64-chrrom-tab1').addEventListener('click', function () { _c64RomSetSet(1); });
  document.getElementById('c64-chrrom-tab2').addEventListener('click', function () { _c64RomSetSet(2); });
  document.getElementById('c64-chrrom-grid').addEventListener('click', function (event) {
    var cell = event.target && event.target.closest ? event.target.closest('.c64-chrrom-cell') : null;
    if (cell) _c64RomSelect(Number(cell.getAttribute('data-code')));
  });
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const graphicsGlyphsState = {
  get _c64RomSelected() { return _c64RomSelected; }, set _c64RomSelected(value) { _c64RomSelected = value; },
  get _c64RomSet() { return _c64RomSet; }, set _c64RomSet(value) { _c64RomSet = value; },
};

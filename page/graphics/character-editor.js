// Character editor (`char-editor-dialog`): one character of a 256-character C64 charset at a time
// on an 8 x 8 grid, in hires or multicolour character mode, with a colour-RAM value per character.
// Row r of character c is byte c x 8 + r. Hires: column c is bit 7 - c. Multicolour: four
// double-wide pixels, column c the bit pair at bits 7 - 2c and 6 - 2c (0 background, 1 MC1,
// 2 MC2, 3 the character's colour AND 7). Saves "charset.bin" as a "ce-charset" container.
// Keeps no undo history. The map editor reads `_ceData`, `_ceCharColors`, `_ceMulticolor`,
// `_ceBg`, `_ceMc1`, `_ceMc2`.

import { _blBuildBinWithMeta, _blReadBinWithMeta } from '../core/graphics/bin-container.js';
import { _c64GlyphBytes } from '../core/graphics/glyphs.js';
import { _CE_COLORS } from '../core/graphics/palette.js';
import { t } from '../core/i18n/lookup.js';
import { _hex2 } from '../core/model/operands.js';
import { showToast } from '../documents/notices.js';
import { _saveBinFile } from './bin-container.js';
import {
  _registerToolDialogTexts, _toolBuild, _toolCanvasPoint, _toolCopyText, _toolFilesMenu, _toolFlashText,
  _toolHeader, _toolKeepEditKeys, _toolLazyDialog, _toolOpenDialog, _toolSwatch, _toolWireFileInput,
} from './tool-dialog.js';
import { syncEditorDialogTooltips } from '../editor/tooltips.js';

export var _ceData = null;
export var _ceCharColors = null;
export var _ceSel = 0;
export var _ceFg = 14;
export var _ceBg = 6;
export var _ceMc1 = 5;
export var _ceMc2 = 13;
export var _ceMulticolor = false;
export var _ceInk = 3;
export var _cePaint = null; // the value a running stroke writes, or null

export var CE_MAP_CELL = 16;
export var CE_SELECTED_CELL_BG = '#4a3a9a';
export var CE_COPIED_MS = 1300;
export var CE_LOADED_MS = 1400;

export function _ceEl(id) { return document.getElementById(id); }

export function _ceEnsureColors() {
  if (!_ceCharColors) _ceCharColors = new Uint8Array(256).fill(14);
  return _ceCharColors;
}

/** First creation of the charset (2048 zero bytes) and the colour table. */
export function _ceInit() {
  if (!_ceData) _ceData = new Uint8Array(2048);
  _ceEnsureColors();
}

export function _ceDefaultColor(c) { return _ceEnsureColors()[c & 255] & 15; }

export function _ceSetDefaultColor(c, color) { _ceEnsureColors()[c & 255] = color & 15; }

export function _ceMaskFg(color) { return _ceMulticolor ? color & 7 : color & 15; }

export function _ceGetPixel(row, col) {
  var b = _ceData[_ceSel * 8 + row];
  return _ceMulticolor ? (b >> (6 - 2 * col)) & 3 : (b >> (7 - col)) & 1;
}

export function _ceSetPixel(row, col, value) {
  var at = _ceSel * 8 + row;
  if (_ceMulticolor) {
    var shift = 6 - 2 * col;
    _ceData[at] = (_ceData[at] & ~(3 << shift)) | ((value & 3) << shift);
  } else {
    _ceData[at] = value ? _ceData[at] | (0x80 >> col) : _ceData[at] & ~(0x80 >> col);
  }
}

// The display colour of pixel value v of character c.
export function _cePixelColor(c, v) {
  if (!_ceMulticolor) return _CE_COLORS[v ? _ceDefaultColor(c) : _ceBg];
  return _CE_COLORS[[_ceBg, _ceMc1, _ceMc2, _ceDefaultColor(c) & 7][v]];
}

export function _ceUpdateInfo() {
  var info = _ceEl('ce-char-info');
  if (info) info.textContent = t('ceCharLabel') + ' ' + _ceSel + ' ($' + _hex2(_ceSel) + ')';
}

export function _ceColumns() { return _ceMulticolor ? 4 : 8; }

export function _ceRenderEditor() {
  var grid = _ceEl('ce-editor-grid');
  if (!grid || !_ceData) return;
  var cols = _ceColumns();
  grid.classList.toggle('ce-grid--mc', _ceMulticolor);
  if (grid.children.length !== cols * 8) {
    grid.textContent = '';
    for (var i = 0; i < cols * 8; i++) {
      _toolBuild(grid, ['div', { class: 'ce-cell', 'data-row': Math.floor(i / cols), 'data-col': i % cols }]);
    }
  }
  Array.prototype.forEach.call(grid.children, function (cell) {
    var v = _ceGetPixel(Number(cell.getAttribute('data-row')), Number(cell.getAttribute('data-col')));
    cell.style.background = _cePixelColor(_ceSel, v);
    cell.setAttribute('data-v', String(v));
  });
}

export function _ceRenderMap() {
  var canvas = _ceEl('ce-map-canvas');
  if (!canvas || !_ceData) return;
  var ctx = canvas.getContext('2d');
  if (!ctx) return;
  var pw = _ceMulticolor ? 4 : 2;
  for (var c = 0; c < 256; c++) {
    var x0 = (c % 16) * CE_MAP_CELL;
    var y0 = Math.floor(c / 16) * CE_MAP_CELL;
    ctx.fillStyle = c === _ceSel ? CE_SELECTED_CELL_BG : _CE_COLORS[_ceBg];
    ctx.fillRect(x0, y0, CE_MAP_CELL, CE_MAP_CELL);
    for (var r = 0; r < 8; r++) {
      var b = _ceData[c * 8 + r];
      for (var col = 0; col < _ceColumns(); col++) {
        var v = _ceMulticolor ? (b >> (6 - 2 * col)) & 3 : (b >> (7 - col)) & 1;
        if (!v) continue;
        ctx.fillStyle = _cePixelColor(c, v);
        ctx.fillRect(x0 + col * pw, y0 + r * 2, pw, 2);
      }
    }
  }
  ctx.strokeStyle = 'rgba(255,255,255,0.6)';
  ctx.lineWidth = 1;
  ctx.strokeRect((_ceSel % 16) * CE_MAP_CELL + 0.5, Math.floor(_ceSel / 16) * CE_MAP_CELL + 0.5, CE_MAP_CELL - 1, CE_MAP_CELL - 1);
}

export function _ceAsmText() {
  var color = _ceDefaultColor(_ceSel);
  var hex = function (n) { return (n & 15).toString(16).toUpperCase(); };
  var first = _ceMulticolor
    ? '; Multicolor: $D016 bit 4 = 1, $D021=$' + hex(_ceBg) + ', $D022=$' + hex(_ceMc1) + ', $D023=$' + hex(_ceMc2) +
      ', Color RAM=$' + hex(8 | (color & 7))
    : '; Color RAM=$' + hex(color);
  var bytes = [];
  for (var r = 0; r < 8; r++) bytes.push('$' + _hex2(_ceData[_ceSel * 8 + r]));
  return [first, 'char_' + _hex2(_ceSel) + ':  ; $' + _hex2(_ceSel), '        .byte ' + bytes.join(', ')].join('\n');
}

export function _ceUpdateAsm() {
  var out = _ceEl('ce-asm-out');
  if (out && _ceData) out.textContent = _ceAsmText();
}

export function _ceRedraw() {
  _ceUpdateInfo();
  _ceBuildColorRows();
  _ceRenderEditor();
  _ceRenderMap();
  _ceUpdateAsm();
}

export function _ceSelect(c) {
  _ceSel = c & 255;
  _ceFg = _ceMaskFg(_ceDefaultColor(_ceSel));
  _ceRedraw();
}

// [container id, ink, chosen colour, number of swatches]
export function _ceColorRows() {
  return [
    ['ce-fg-colors', 3, _ceFg, _ceMulticolor ? 8 : 16],
    ['ce-bg-colors', 0, _ceBg, 16],
    ['ce-mc1-colors', 1, _ceMc1, 16],
    ['ce-mc2-colors', 2, _ceMc2, 16],
  ];
}

export function _ceBuildColorRows() {
  _ceColorRows().forEach(function (row) {
    var box = _ceEl(row[0]);
    if (!box) return;
    box.textContent = '';
    for (var i = 0; i < row[3]; i++) {
      var swatch = _toolBuild(box, _toolSwatch(i, { 'data-ce-swatch': row[1] }, _ceChooseColor.bind(null, row[1])));
      if (i === row[2]) swatch.classList.add('active');
    }
    var line = box.parentNode;
    if (row[1] === 1 || row[1] === 2) line.hidden = !_ceMulticolor;
  });
  Array.prototype.forEach.call(document.querySelectorAll('#char-editor-dialog .ed-lbl[data-ce-ink]'), function (label) {
    label.classList.toggle('active', _ceMulticolor && Number(label.getAttribute('data-ce-ink')) === _ceInk);
  });
  syncEditorDialogTooltips();
}

export function _ceChooseColor(ink, color) {
  if (ink === 3) {
    _ceSetDefaultColor(_ceSel, color);
    _ceFg = _ceMaskFg(color);
  } else if (ink === 0) {
    _ceBg = color;
  } else if (ink === 1) {
    _ceMc1 = color;
  } else {
    _ceMc2 = color;
  }
  if (_ceMulticolor) _ceInk = ink;
  _ceRedraw();
}

export function _ceModifyChar(fn) {
  var rows = Array.prototype.slice.call(_ceData.subarray(_ceSel * 8, _ceSel * 8 + 8));
  rows = fn(rows);
  for (var r = 0; r < 8; r++) _ceData[_ceSel * 8 + r] = rows[r] & 0xFF;
  _ceRedraw();
}

export function _ceClear() { _ceModifyChar(function () { return [0, 0, 0, 0, 0, 0, 0, 0]; }); }

export function _ceInvert() { _ceModifyChar(function (rows) { return rows.map(function (b) { return b ^ 0xFF; }); }); }

export function _ceMirrorByte(b) {
  var out = 0;
  if (_ceMulticolor) {
    for (var p = 0; p < 4; p++) out |= ((b >> (2 * p)) & 3) << (6 - 2 * p);
  } else {
    for (var i = 0; i < 8; i++) out |= ((b >> i) & 1) << (7 - i);
  }
  return out;
}

export function _ceFlipH() { _ceModifyChar(function (rows) { return rows.map(_ceMirrorByte); }); }

export function _ceFlipV() { _ceModifyChar(function (rows) { return rows.reverse(); }); }

/** Rotates the selected character: dx -1 left, 1 right (one pixel); dy -1 up, 1 down (one row). */
export function _ceShift(dx, dy) {
  _ceModifyChar(function (rows) {
    if (dy < 0) rows.push(rows.shift());
    if (dy > 0) rows.unshift(rows.pop());
    var n = _ceMulticolor ? 2 : 1;
    return rows.map(function (b) {
      if (dx < 0) return ((b << n) | (b >> (8 - n))) & 0xFF;
      if (dx > 0) return ((b >> n) | (b << (8 - n))) & 0xFF;
      return b;
    });
  });
}

export function _ceToast(text) {
  showToast(text, false);
}

export function _ceLoadRom() {
  _ceInit();
  for (var c = 0; c < 256; c++) _ceData.set(_c64GlyphBytes(c, 1), c * 8);
  _ceRedraw();
  _ceToast(t('ceLoadRomDone'));
}

export function _ceSetMode(multicolor) {
  _ceMulticolor = !!multicolor;
  _ceFg = _ceMaskFg(_ceDefaultColor(_ceSel));
  _ceInk = _ceMulticolor ? 3 : 1;
  var box = _ceEl('ce-multicolor');
  if (box) box.checked = _ceMulticolor;
  var grid = _ceEl('ce-editor-grid');
  if (grid) grid.textContent = '';
  _ceRedraw();
}

/** Applies the settings of a loaded "ce-charset" or "cc-charset" container. */
export function _ceApplySerializedState(settings) {
  settings = settings || {};
  if (typeof settings.bg === 'number') _ceBg = settings.bg & 15;
  if (typeof settings.mc1 === 'number') _ceMc1 = settings.mc1 & 15;
  if (typeof settings.mc2 === 'number') _ceMc2 = settings.mc2 & 15;
  _ceSetMode(settings.multicolor === true);
}

export function _ceSaveBin() {
  _ceInit();
  var bytes = _blBuildBinWithMeta(_ceData, {
    kind: 'ce-charset',
    settings: { multicolor: _ceMulticolor, fg: _ceFg, bg: _ceBg, mc1: _ceMc1, mc2: _ceMc2 },
    extras: new Map([['charColors', Uint8Array.from(_ceCharColors)]]),
  });
  return _saveBinFile(bytes, 'charset.bin');
}

export function _ceLoadBytes(bytes) {
  _ceInit();
  var file = _blReadBinWithMeta(bytes);
  _ceData.fill(0);
  _ceData.set(file.payload.subarray(0, 2048));
  _ceCharColors.fill(14);
  var colors = file.extras.get('charColors') || file.extras.get('color');
  if (colors) _ceCharColors.set(colors.subarray(0, 256));
  var kind = file.manifest ? file.manifest.kind : '';
  if (kind === 'ce-charset' || kind === 'cc-charset') _ceApplySerializedState(file.manifest.settings);
  _ceFg = _ceMaskFg(_ceDefaultColor(_ceSel));
  var grid = _ceEl('ce-editor-grid');
  if (grid) grid.textContent = '';
  _ceRedraw();
  _toolFlashText(_ceEl('ce-load-bin'), t('loaded'), CE_LOADED_MS);
}

export function _ceCopyAsm() {
  if (!_ceData) return;
  _toolCopyText(_ceAsmText()).then(function () { _toolFlashText(_ceEl('ce-copy-asm'), t('copied'), CE_COPIED_MS); }, function () {});
}

// ---- markup and wiring ------------------------------------------------------------------------

export function _ceColorRowSpec(id, ink, key) {
  return ['div', { class: 'tool-row ce-color-row' }, ['span', { class: 'ed-lbl', 'data-ce-ink': ink }, key], ['div', { id: id, class: 'ce-swatches' }]];
}

export function _ceBuildDialog(dialog) {
  var opButton = function (id, text) { return ['button', { type: 'button', id: id, class: 'ed-btn', title: id }, text]; };
  _toolBuild(dialog, _toolHeader('ce-hdr', 'ce-title', 'ce-close', [
    ['span', { class: 'ce-hdr-titles' }, ['span', { id: 'ce-char-info', class: 'ce-char-info' }]],
    _toolFilesMenu([['ce-load-bin'], ['ce-save-bin'], ['ce-copy-asm']], [['ce-load-file']]),
  ]));
  var menu = dialog.querySelector('.ed-file-menu');
  menu.insertBefore(_toolBuild(null, ['div', { class: 'ed-file-label ce-export-lbl' }]), menu.firstChild);
  // the title sits inside the titles group
  var titles = dialog.querySelector('.ce-hdr-titles');
  titles.insertBefore(dialog.querySelector('.ce-title'), titles.firstChild);
  _toolBuild(dialog, ['div', { class: 'tool-body' },
    ['div', { class: 'tool-col' },
      ['div', { id: 'ce-editor-grid', class: 'ce-editor-grid' }],
      ['div', { class: 'tool-row' }, opButton('ce-load-rom', 'ROM'), opButton('ce-clear', '\u2327'),
        opButton('ce-invert', '\u25D1'), opButton('ce-fliph', '\u21C6'), opButton('ce-flipv', '\u21C5')],
      ['div', { class: 'tool-row' }, opButton('ce-shl', '\u2190'), opButton('ce-shr', '\u2192'), opButton('ce-shu', '\u2191'),
        opButton('ce-shd', '\u2193'),
        ['label', { class: 'ed-check ce-mode-check' }, ['input', { type: 'checkbox', id: 'ce-multicolor' }],
          ['span', { id: 'ce-multicolor-label' }]]],
      _ceColorRowSpec('ce-fg-colors', 3), _ceColorRowSpec('ce-bg-colors', 0), _ceColorRowSpec('ce-mc1-colors', 1),
      _ceColorRowSpec('ce-mc2-colors', 2)],
    ['div', { class: 'tool-col' }, ['span', { class: 'ce-map-lbl ed-section-lbl' }],
      ['canvas', { id: 'ce-map-canvas', class: 'ed-canvas ce-map-canvas', width: 256, height: 256 }],
      ['pre', { id: 'ce-asm-out', class: 'ce-asm-out', hidden: true }]]]);
}

export function _ceGridCellAt(event) {
  var grid = _ceEl('ce-editor-grid');
  var rect = grid.getBoundingClientRect();
  var cols = _ceColumns();
  var col = Math.floor((event.clientX - rect.left) / (rect.width / cols));
  var row = Math.floor((event.clientY - rect.top) / (rect.height / 8));
  if (col < 0 || row < 0 || col >= cols || row > 7) return null;
  return { row: row, col: col };
}

export function _ceWireGrid() {
  var grid = _ceEl('ce-editor-grid');
  var paintAt = function (event) {
    var cell = _ceGridCellAt(event);
    if (!cell || _ceGetPixel(cell.row, cell.col) === _cePaint) return;
    _ceSetPixel(cell.row, cell.col, _cePaint);
    _ceRenderEditor();
    _ceRenderMap();
    _ceUpdateAsm();
  };
  grid.addEventListener('pointerdown', function (event) {
    if (event.button !== 0 || !_ceData) return;
    var cell = _ceGridCellAt(event);
    if (!cell) return;
    event.preventDefault();
    try { grid.setPointerCapture(event.pointerId); } catch (e) { /* strokes still follow the pointer over the grid */ }
    var v = _ceGetPixel(cell.row, cell.col);
    _cePaint = _ceMulticolor ? (v === _ceInk ? 0 : _ceInk) : (v ? 0 : 1);
    paintAt(event);
  });
  grid.addEventListener('pointermove', function (event) { if (_cePaint !== null) paintAt(event); });
  var end = function () { _cePaint = null; };
  grid.addEventListener('pointerup', end);
  grid.addEventListener('pointercancel', end);
}

/** Wires the character editor's button; called once at start-up. The dialog is made when first opened. */
export function setupCharEditor() {
  var dialog = _toolLazyDialog('char-editor-dialog', 'char-editor-btn', _ceMakeDialog, function () {
    _ceInit();
    _ceFg = _ceMaskFg(_ceDefaultColor(_ceSel));
    _ceRedraw();
    _toolOpenDialog(dialog);
  });
  if (!dialog) return;
  _toolKeepEditKeys(dialog);
  // a stroke ends wherever the pointer is let go
  var end = function () { _cePaint = null; };
  document.addEventListener('pointerup', end);
  document.addEventListener('pointercancel', end);
  _registerToolDialogTexts([
    ['.ce-hdr-titles .ce-title', 'ceEditorLabel'], ['.ce-map-lbl', 'ceMapLabel'], ['.ce-export-lbl', 'ceExport'],
    ['#ce-copy-asm', 'ceCopyAsm'], ['#ce-load-bin', 'ceLoadBin'], ['#ce-save-bin', 'ceSaveBin'],
    ['#ce-multicolor-label', 'ceMulticolorMode'], ['[data-ce-ink="3"]', 'ceFg'], ['[data-ce-ink="0"]', 'ceBg'],
    ['[data-ce-ink="1"]', 'ceMc1'], ['[data-ce-ink="2"]', 'ceMc2'],
  ], [
    ['#ce-clear', 'ceClear'], ['#ce-invert', 'ceInvert'], ['#ce-fliph', 'ceFlipH'], ['#ce-flipv', 'ceFlipV'],
    ['#ce-load-rom', 'ceLoadRom'], ['.ce-mode-check', 'ceMulticolorMode'], ['#ce-shl', 'shiftLeft'],
    ['#ce-shr', 'shiftRight'], ['#ce-shu', 'shiftUp'], ['#ce-shd', 'shiftDown'],
  ]);
}

// Builds and wires the character editor's dialog.
export function _ceMakeDialog(dialog) {
  _ceBuildDialog(dialog);
  _ceEl('ce-close').addEventListener('click', function () { dialog.close(); });
  _ceWireGrid();
  _ceEl('ce-map-canvas').addEventListener('click', function (event) {
    if (!_ceData) return;
    var p = _toolCanvasPoint(event.currentTarget, event);
    var col = Math.min(15, Math.max(0, Math.floor(p.x / CE_MAP_CELL)));
    var row = Math.min(15, Math.max(0, Math.floor(p.y / CE_MAP_CELL)));
    _ceSelect(row * 16 + col);
  });
  var ops = { 'ce-clear': _ceClear, 'ce-invert': _ceInvert, 'ce-fliph': _ceFlipH, 'ce-flipv': _ceFlipV,
    'ce-shl': function () { _ceShift(-1, 0); }, 'ce-shr': function () { _ceShift(1, 0); },
    'ce-shu': function () { _ceShift(0, -1); }, 'ce-shd': function () { _ceShift(0, 1); } };
  Object.keys(ops).forEach(function (id) {
    _ceEl(id).addEventListener('click', function () { if (_ceData) ops[id](); });
  });
  _ceEl('ce-load-rom').addEventListener('click', _ceLoadRom);
  _ceEl('ce-multicolor').addEventListener('change', function (event) { _ceInit(); _ceSetMode(event.target.checked); });
  Array.prototype.forEach.call(dialog.querySelectorAll('.ed-lbl[data-ce-ink]'), function (label) {
    label.addEventListener('click', function () {
      if (!_ceMulticolor) return;
      _ceInk = Number(label.getAttribute('data-ce-ink'));
      _ceBuildColorRows();
    });
  });
  _ceEl('ce-save-bin').addEventListener('click', _ceSaveBin);
  _ceEl('ce-copy-asm').addEventListener('click', _ceCopyAsm);
  _ceEl('ce-load-bin').addEventListener('click', function () { _ceEl('ce-load-file').click(); });
  _toolWireFileInput(_ceEl('ce-load-file'), _ceLoadBytes);
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const graphicsCharacterEditorState = {
  get _ceBg() { return _ceBg; }, set _ceBg(value) { _ceBg = value; },
  get _ceCharColors() { return _ceCharColors; }, set _ceCharColors(value) { _ceCharColors = value; },
  get _ceData() { return _ceData; }, set _ceData(value) { _ceData = value; },
  get _ceFg() { return _ceFg; }, set _ceFg(value) { _ceFg = value; },
  get _ceInk() { return _ceInk; }, set _ceInk(value) { _ceInk = value; },
  get _ceMc1() { return _ceMc1; }, set _ceMc1(value) { _ceMc1 = value; },
  get _ceMc2() { return _ceMc2; }, set _ceMc2(value) { _ceMc2 = value; },
  get _ceMulticolor() { return _ceMulticolor; }, set _ceMulticolor(value) { _ceMulticolor = value; },
  get _cePaint() { return _cePaint; }, set _cePaint(value) { _cePaint = value; },
  get _ceSel() { return _ceSel; }, set _ceSel(value) { _ceSel = value; },
};

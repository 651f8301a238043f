// Map editor (`map-editor-dialog`): a 40 x 25 C64 text screen (screen codes and colour-RAM values)
// built from the characters of the C64 glyphs or of a custom charset, in layers drawn over each
// other (screen code $20 is empty and lets lower layers show through). Tools: paint, line,
// rectangle, oval, bucket fill, fill-all, select with copy and paste, pick; undo and redo of 60
// whole-state snapshots. Saves the flattened map as "map.bin" (codes, the colours as the extra
// `color`) or "map-color.bin" (codes then colours) in a "me-map" container, single layers as
// plain files, and copies codes or colours as assembly-style text.
// Colour of a cell: in multicolour mode a colour 8-15 marks a multicolour character (bit pairs
// background, MC1, MC2, colour AND 7); any other cell draws its set pixels in its colour.

import { _blBuildBinWithMeta, _blReadBinWithMeta } from '../core/graphics/bin-container.js';
import { _c64GlyphBytes } from '../core/graphics/glyphs.js';
import { _CE_COLORS } from '../core/graphics/palette.js';
import { t } from '../core/i18n/lookup.js';
import { _hex2, toHex } from '../core/model/operands.js';
import { _saveBinFile } from './bin-container.js';
import { _ceBg, _ceCharColors, _ceData, _ceMc1, _ceMc2, _ceMulticolor } from './character-editor.js';
import { _ccDrawLine, _ccDrawOval, _ccDrawRect } from './charset-editor.js';
import { _c64FillColorSelect } from './palette.js';
import {
  _registerToolDialogTexts, _toolBuild, _toolCanvasPoint, _toolCopyText, _toolFilesMenu, _toolFlashText,
  _toolHeader, _toolKeepEditKeys, _toolLazyDialog, _toolOpenDialog, _toolSwatch, _toolWireFileInput,
} from './tool-dialog.js';
import { syncEditorDialogTooltips } from '../editor/tooltips.js';

export var ME_COLS = 40;
export var ME_ROWS = 25;
export var ME_CELLS = 1000;
export var ME_EMPTY = 0x20;
export var ME_UNDO_LIMIT = 60;
export var ME_TILE_PX = 16;
export var ME_GRID_COLOR = 'rgba(170,160,225,0.22)';
export var ME_BANK_BG = '#23263a';
export var ME_TILE_MARK = '#ffcc33';
export var ME_COPIED_MS = 1200;
export var ME_EDITOR_EMPTY_MS = 1400;

export var _meLayers = null;
export var _meActiveLayer = 0;
export var _meTile = 1;
export var _meColor = 14;
export var _meBgColor = 6;
export var _meMc1Color = 5;
export var _meMc2Color = 13;
export var _meMulticolor = false;
export var _meTool = 'paint';
export var _meZoom = 16;
export var _meGrid = true;
export var _meCharSource = 'rom';
export var _meCustomData = null;
export var _meCustomColors = null;
export var _meClipboard = null;
export var _meUndo = [];
export var _meRedo = [];
export var _meRomGlyphs = null;
export var _meBuffer = null;
export var _meSelection = null; // {a, b} cell indexes of two corners
export var _meSelecting = false;
export var _mePasteMode = null; // null, 'normal' or 'transparent'
export var _meShapeStart = null;
export var _mePainting = false;
export var _mePointerCell = null;

export function _meEl(id) { return document.getElementById(id); }

export function _meNewLayer(name) {
  return { name: name, screen: new Uint8Array(ME_CELLS).fill(ME_EMPTY), color: new Uint8Array(ME_CELLS).fill(_meColor & 15), visible: true };
}

export function _meInit() {
  if (_meLayers) return;
  _meLayers = [_meNewLayer(t('meBackground'))];
  _meActiveLayer = 0;
  _meBuffer = document.createElement('canvas');
}

export function _meLayer() { return _meLayers[_meActiveLayer]; }

/** The flattened map: the topmost visible non-empty layer's code and colour of each cell. */
export function _meComposite() {
  var screen = new Uint8Array(ME_CELLS).fill(ME_EMPTY);
  var color = new Uint8Array(ME_CELLS).fill(_meColor & 15);
  for (var i = 0; i < ME_CELLS; i++) {
    for (var l = _meLayers.length - 1; l >= 0; l--) {
      var layer = _meLayers[l];
      if (!layer.visible || layer.screen[i] === ME_EMPTY) continue;
      screen[i] = layer.screen[i];
      color[i] = layer.color[i];
      break;
    }
  }
  return { screen: screen, color: color };
}

// ---- charset ----------------------------------------------------------------------------------

/** Builds the glyph cache of the C64 charset (set 1) once; `done` runs when it is ready. */
export function _meEnsureRomFont(done) {
  if (!_meRomGlyphs) {
    _meRomGlyphs = [];
    for (var c = 0; c < 256; c++) _meRomGlyphs.push(_c64GlyphBytes(c, 1));
  }
  if (typeof done === 'function') done();
}

/** The 8 row bytes of tile `code` in the current charset. */
export function _meTileBits(code) {
  if (_meCharSource === 'custom' && _meCustomData) return _meCustomData.subarray(code * 8, code * 8 + 8);
  _meEnsureRomFont();
  return _meRomGlyphs[code & 255];
}

export function _meSetCustomCharset(data, colors) {
  _meCustomData = new Uint8Array(2048);
  _meCustomData.set(data.subarray ? data.subarray(0, 2048) : data.slice(0, 2048));
  _meCustomColors = colors ? Uint8Array.from(colors) : null;
  _meCharSource = 'custom';
}

export function _meDefaultColorForTile(code) {
  if (_meCharSource === 'custom' && _meCustomColors) {
    var c = _meCustomColors[code & 255] & 15;
    return _meMulticolor ? 8 | (c & 7) : c;
  }
  return _meColor;
}

// the selected colour follows the selected tile's default colour (custom charset with colours)
export function _meFollowTileColor() {
  if (_meCharSource === 'custom' && _meCustomColors) _meColor = _meDefaultColorForTile(_meTile);
}

// ---- drawing ----------------------------------------------------------------------------------

export function _meDrawTile(ctx, code, color, x, y, size, background) {
  var bits = _meTileBits(code);
  var px = size / 8;
  if (_meMulticolor && color >= 8) {
    var colors = [null, _meMc1Color, _meMc2Color, color & 7];
    for (var r = 0; r < 8; r++) {
      for (var p = 0; p < 4; p++) {
        var v = (bits[r] >> (6 - 2 * p)) & 3;
        if (!v) continue;
        ctx.fillStyle = _CE_COLORS[colors[v]];
        ctx.fillRect(x + p * 2 * px, y + r * px, 2 * px, px);
      }
    }
    return;
  }
  if (background) { ctx.fillStyle = background; ctx.fillRect(x, y, size, size); }
  ctx.fillStyle = _CE_COLORS[color & 15];
  for (var row = 0; row < 8; row++) {
    for (var col = 0; col < 8; col++) if ((bits[row] >> (7 - col)) & 1) ctx.fillRect(x + col * px, y + row * px, px, px);
  }
}

/** Draws cell i (every visible layer, bottom up) into the off-screen buffer. */
export function _meDrawCellBuf(i) {
  var ctx = _meBuffer.getContext('2d');
  if (!ctx) return;
  var z = _meZoom;
  var x = (i % ME_COLS) * z;
  var y = Math.floor(i / ME_COLS) * z;
  ctx.fillStyle = _CE_COLORS[_meBgColor];
  ctx.fillRect(x, y, z, z);
  _meLayers.forEach(function (layer) {
    if (layer.visible && layer.screen[i] !== ME_EMPTY) _meDrawTile(ctx, layer.screen[i], layer.color[i], x, y, z, null);
  });
  if (_meGrid) {
    ctx.strokeStyle = ME_GRID_COLOR;
    ctx.lineWidth = 1;
    ctx.strokeRect(x + 0.5, y + 0.5, z - 1, z - 1);
  }
}

export function _meOverlay(ctx) {
  var z = _meZoom;
  if (_meSelection) {
    var box = _meBox(_meSelection.a, _meSelection.b);
    ctx.save();
    ctx.strokeStyle = '#ffffff';
    ctx.lineWidth = 2;
    ctx.setLineDash([5, 4]);
    ctx.strokeRect(box.x0 * z + 1, box.y0 * z + 1, (box.x1 - box.x0 + 1) * z - 2, (box.y1 - box.y0 + 1) * z - 2);
    ctx.restore();
  }
  if (_mePasteMode && _meClipboard && _mePointerCell !== null) {
    var cx = _mePointerCell % ME_COLS;
    var cy = Math.floor(_mePointerCell / ME_COLS);
    ctx.save();
    ctx.globalAlpha = 0.6;
    for (var r = 0; r < _meClipboard.h; r++) {
      for (var c = 0; c < _meClipboard.w; c++) {
        if (cx + c >= ME_COLS || cy + r >= ME_ROWS) continue;
        var k = r * _meClipboard.w + c;
        _meDrawTile(ctx, _meClipboard.screen[k], _meClipboard.color[k], (cx + c) * z, (cy + r) * z, z, _CE_COLORS[_meBgColor]);
      }
    }
    ctx.restore();
    ctx.save();
    ctx.strokeStyle = 'rgba(255,230,0,0.9)';
    ctx.setLineDash([5, 4]);
    ctx.lineWidth = 2;
    ctx.strokeRect(cx * z + 1, cy * z + 1, _meClipboard.w * z - 2, _meClipboard.h * z - 2);
    ctx.restore();
  }
}

/** Copies the buffer to the canvas, with the selection, paste preview and shape preview on top. */
export function _meBlit(preview) {
  var canvas = _meEl('me-canvas');
  if (!canvas) return;
  var ctx = canvas.getContext('2d');
  ctx.drawImage(_meBuffer, 0, 0);
  if (preview) {
    ctx.save();
    ctx.globalAlpha = 0.55;
    ctx.fillStyle = _CE_COLORS[_meColor & 15];
    preview.forEach(function (i) { ctx.fillRect((i % ME_COLS) * _meZoom, Math.floor(i / ME_COLS) * _meZoom, _meZoom, _meZoom); });
    ctx.restore();
  }
  _meOverlay(ctx);
}

export function _meRenderAll() {
  var canvas = _meEl('me-canvas');
  if (!canvas || !_meLayers) return;
  var w = ME_COLS * _meZoom;
  var h = ME_ROWS * _meZoom;
  if (canvas.width !== w || canvas.height !== h) { canvas.width = w; canvas.height = h; }
  _meBuffer.width = w;
  _meBuffer.height = h;
  for (var i = 0; i < ME_CELLS; i++) _meDrawCellBuf(i);
  _meBlit();
}

export function _meRenderCells(cells) {
  cells.forEach(_meDrawCellBuf);
  _meBlit();
}

export function _meRenderBanks() {
  [0, 1].forEach(function (bank) {
    var canvas = _meEl('me-bank' + bank);
    if (!canvas) return;
    var ctx = canvas.getContext('2d');
    ctx.fillStyle = ME_BANK_BG;
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    for (var k = 0; k < 128; k++) {
      var code = bank * 128 + k;
      var color = _meDefaultColorForTile(code);
      var x = (k % 16) * ME_TILE_PX;
      var y = Math.floor(k / 16) * ME_TILE_PX;
      var multi = _meMulticolor && color >= 8;
      if (multi) { ctx.fillStyle = _CE_COLORS[_meBgColor]; ctx.fillRect(x, y, ME_TILE_PX, ME_TILE_PX); }
      _meDrawTile(ctx, code, color, x, y, ME_TILE_PX, null);
      if (code === _meTile) {
        ctx.strokeStyle = ME_TILE_MARK;
        ctx.lineWidth = 2;
        ctx.strokeRect(x + 1, y + 1, ME_TILE_PX - 2, ME_TILE_PX - 2);
      }
    }
  });
}

export function _meUpdateStatus(cell) {
  var status = _meEl('me-status');
  if (!status) return;
  if (cell === null || cell === undefined) {
    status.textContent = 'Col: -   Row: -   Tile: --   Offset: ----';
    return;
  }
  var col = cell % ME_COLS;
  var row = Math.floor(cell / ME_COLS);
  status.textContent = 'Col: ' + col + '   Row: ' + row + '   Tile: $' + _hex2(_meLayer().screen[cell]) +
    '   Offset: ' + toHex(row * ME_COLS + col, 4);
}

// ---- editing ----------------------------------------------------------------------------------

export function _meSetCell(i, code, color) {
  if (i < 0 || i >= ME_CELLS) return;
  _meLayer().screen[i] = code & 255;
  _meLayer().color[i] = color & 15;
}

export function _meFloodFill(start) {
  var layer = _meLayer();
  var target = layer.screen[start];
  if (target === _meTile) { _meSetCell(start, _meTile, _meColor); return [start]; }
  var changed = [];
  var stack = [start];
  while (stack.length) {
    var i = stack.pop();
    if (layer.screen[i] !== target) continue;
    _meSetCell(i, _meTile, _meColor);
    changed.push(i);
    var x = i % ME_COLS;
    if (x > 0) stack.push(i - 1);
    if (x < ME_COLS - 1) stack.push(i + 1);
    if (i >= ME_COLS) stack.push(i - ME_COLS);
    if (i + ME_COLS < ME_CELLS) stack.push(i + ME_COLS);
  }
  return changed;
}

export function _meFillAll() {
  _meLayer().screen.fill(_meTile);
  _meLayer().color.fill(_meColor & 15);
}

export function _meBox(a, b) {
  return { x0: Math.min(a % ME_COLS, b % ME_COLS), x1: Math.max(a % ME_COLS, b % ME_COLS),
    y0: Math.min(Math.floor(a / ME_COLS), Math.floor(b / ME_COLS)), y1: Math.max(Math.floor(a / ME_COLS), Math.floor(b / ME_COLS)) };
}

export function _meCellList(points) {
  var seen = {};
  var cells = [];
  points.forEach(function (p) {
    if (p[0] < 0 || p[1] < 0 || p[0] >= ME_COLS || p[1] >= ME_ROWS) return;
    var i = p[1] * ME_COLS + p[0];
    if (!seen[i]) { seen[i] = true; cells.push(i); }
  });
  return cells;
}

export function _meLine(a, b) {
  return _meCellList(_ccDrawLine(a % ME_COLS, Math.floor(a / ME_COLS), b % ME_COLS, Math.floor(b / ME_COLS)));
}

export function _meRect(a, b) {
  return _meCellList(_ccDrawRect(a % ME_COLS, Math.floor(a / ME_COLS), b % ME_COLS, Math.floor(b / ME_COLS)));
}

export function _meOval(a, b) {
  var box = _meBox(a, b);
  if (box.x0 === box.x1 || box.y0 === box.y1) return _meLine(a, b);
  return _meCellList(_ccDrawOval(a % ME_COLS, Math.floor(a / ME_COLS), b % ME_COLS, Math.floor(b / ME_COLS)));
}

export function _meShapeCells(a, b) {
  if (_meTool === 'line') return _meLine(a, b);
  if (_meTool === 'rect') return _meRect(a, b);
  return _meOval(a, b);
}

export function _meCopy() {
  if (!_meSelection) return;
  var box = _meBox(_meSelection.a, _meSelection.b);
  var w = box.x1 - box.x0 + 1;
  var h = box.y1 - box.y0 + 1;
  var clip = { w: w, h: h, screen: new Uint8Array(w * h), color: new Uint8Array(w * h) };
  for (var r = 0; r < h; r++) {
    for (var c = 0; c < w; c++) {
      var i = (box.y0 + r) * ME_COLS + box.x0 + c;
      clip.screen[r * w + c] = _meLayer().screen[i];
      clip.color[r * w + c] = _meLayer().color[i];
    }
  }
  _meClipboard = clip;
  _meSyncButtons();
}

/** Stamps the clipboard with its top-left at cell `at`. */
export function _mePasteCommit(at) {
  if (!_meClipboard) return [];
  var cx = at % ME_COLS;
  var cy = Math.floor(at / ME_COLS);
  var changed = [];
  for (var r = 0; r < _meClipboard.h; r++) {
    for (var c = 0; c < _meClipboard.w; c++) {
      if (cx + c >= ME_COLS || cy + r >= ME_ROWS) continue;
      var k = r * _meClipboard.w + c;
      if (_mePasteMode === 'transparent' && _meClipboard.screen[k] === ME_EMPTY) continue;
      var i = (cy + r) * ME_COLS + cx + c;
      _meSetCell(i, _meClipboard.screen[k], _meClipboard.color[k]);
      changed.push(i);
    }
  }
  return changed;
}

export function _meEnterPaste(mode) {
  if (!_meClipboard) return;
  _mePasteMode = mode;
  _meSelection = null;
  var canvas = _meEl('me-canvas');
  if (canvas) canvas.style.cursor = 'copy';
  _meSyncButtons();
  _meBlit();
}

export function _meLeavePaste() {
  _mePasteMode = null;
  var canvas = _meEl('me-canvas');
  if (canvas) canvas.style.cursor = '';
}

// ---- undo -------------------------------------------------------------------------------------

export function _meSnapshot() {
  return {
    active: _meActiveLayer, charSource: _meCharSource,
    customData: _meCustomData ? Uint8Array.from(_meCustomData) : null,
    customColors: _meCustomColors ? Uint8Array.from(_meCustomColors) : null,
    multicolor: _meMulticolor, bg: _meBgColor, mc1: _meMc1Color, mc2: _meMc2Color,
    layers: _meLayers.map(function (l) {
      return { name: l.name, visible: l.visible, screen: Uint8Array.from(l.screen), color: Uint8Array.from(l.color) };
    }),
  };
}

export function _meRestore(s) {
  _meLayers = s.layers.map(function (l) {
    return { name: l.name, visible: l.visible, screen: Uint8Array.from(l.screen), color: Uint8Array.from(l.color) };
  });
  _meActiveLayer = Math.min(Math.max(0, s.active | 0), _meLayers.length - 1);
  _meMulticolor = !!s.multicolor;
  _meBgColor = typeof s.bg === 'number' ? s.bg : 6;
  _meMc1Color = typeof s.mc1 === 'number' ? s.mc1 : 5;
  _meMc2Color = typeof s.mc2 === 'number' ? s.mc2 : 13;
  if (s.charSource === 'custom' && s.customData) {
    _meCustomData = Uint8Array.from(s.customData);
    _meCustomColors = s.customColors ? Uint8Array.from(s.customColors) : null;
    _meCharSource = 'custom';
  } else {
    _meCharSource = 'rom';
    _meCustomData = null;
    _meCustomColors = null;
  }
  _meSelection = null;
  _meShapeStart = null;
  _meLeavePaste();
  _meRedrawEverything();
}

export function _mePushUndo() {
  _meUndo.push(_meSnapshot());
  if (_meUndo.length > ME_UNDO_LIMIT) _meUndo.shift();
  _meRedo = [];
}

export function _meUndoOp() {
  if (!_meUndo.length) return;
  _meRedo.push(_meSnapshot());
  _meRestore(_meUndo.pop());
}

export function _meRedoOp() {
  if (!_meRedo.length) return;
  _meUndo.push(_meSnapshot());
  _meRestore(_meRedo.pop());
}

// ---- layers -----------------------------------------------------------------------------------

export function _meSetActiveLayer(index) {
  _meActiveLayer = Math.min(Math.max(0, index), _meLayers.length - 1);
  _meBuildLayers();
  _meRenderAll();
}

export function _meAddLayer() {
  _mePushUndo();
  _meLayers.push(_meNewLayer(t('meNewLayerName') + ' ' + _meLayers.length));
  _meSetActiveLayer(_meLayers.length - 1);
}

export function _meDeleteLayer(index, event) {
  if (event) event.stopPropagation();
  if (_meLayers.length < 2) return;
  _mePushUndo();
  _meLayers.splice(index, 1);
  _meSetActiveLayer(Math.min(_meActiveLayer, _meLayers.length - 1));
}

export function _meFlatten() {
  if (_meLayers.length < 2) return;
  _mePushUndo();
  var flat = _meComposite();
  var layer = _meNewLayer(t('meBackground'));
  layer.screen = flat.screen;
  layer.color = flat.color;
  _meLayers = [layer];
  _meSetActiveLayer(0);
}

export function _meToggleLayer(index, event) {
  event.stopPropagation();
  _mePushUndo();
  _meLayers[index].visible = !_meLayers[index].visible;
  _meBuildLayers();
  _meRenderAll();
}

export function _meRenameLayer(index, event) {
  if (!event.target.closest || !event.target.closest('.me-layer-name')) return;
  var answer = window.prompt(t('meLayerNamePrompt'), _meLayers[index].name);
  if (answer === null || !String(answer).trim()) return;
  _mePushUndo();
  _meLayers[index].name = String(answer).trim();
  _meBuildLayers();
}

export function _meBuildLayers() {
  var list = _meEl('me-layers-list');
  if (!list) return;
  list.textContent = '';
  for (var i = _meLayers.length - 1; i >= 0; i--) {
    var layer = _meLayers[i];
    var row = _toolBuild(list, ['div', { class: 'me-layer' + (i === _meActiveLayer ? ' active' : ''), 'data-layer': i,
      on: { click: _meSetActiveLayer.bind(null, i), dblclick: _meRenameLayer.bind(null, i) } },
      ['button', { type: 'button', class: 'me-layer-eye', title: t(layer.visible ? 'meLayerHide' : 'meLayerShow'),
        on: { click: _meToggleLayer.bind(null, i) } }, layer.visible ? '\u25C9' : '\u25CB'],
      ['span', { class: 'me-layer-name', title: t('meLayerRename') }],
      _meLayers.length >= 2 ? ['button', { type: 'button', class: 'me-layer-del', title: t('meLayerDelete'),
        on: { click: _meDeleteLayer.bind(null, i) } }, '\u00D7'] : null]);
    row.querySelector('.me-layer-name').textContent = layer.name;
  }
  var flatten = _meEl('me-layer-flatten');
  if (flatten) flatten.hidden = _meLayers.length < 2;
  syncEditorDialogTooltips();
}

// ---- controls ---------------------------------------------------------------------------------

export function _meSyncButtons() {
  var copy = _meEl('me-copy');
  if (!copy) return;
  copy.disabled = !(_meSelection && _meSelection.a !== _meSelection.b);
  _meEl('me-paste').disabled = !_meClipboard;
  _meEl('me-paste-transparent').disabled = !_meClipboard;
  Array.prototype.forEach.call(document.querySelectorAll('#map-editor-dialog .me-tool'), function (b) {
    b.classList.toggle('active', !_mePasteMode && b.getAttribute('data-tool') === _meTool);
  });
}

export function _meSyncControls() {
  var box = _meEl('me-multicolor');
  if (box) box.checked = _meMulticolor;
  [['me-bg-color', _meBgColor], ['me-mc1-color', _meMc1Color], ['me-mc2-color', _meMc2Color]].forEach(function (row) {
    var select = _meEl(row[0]);
    if (select) select.value = String(row[1]);
  });
  var selects = _meEl('me-color-selects');
  if (selects) selects.classList.toggle('me-dimmed', !_meMulticolor);
  var hint = _meEl('me-color-mode-hint');
  if (hint) hint.hidden = !_meMulticolor;
  Array.prototype.forEach.call(document.querySelectorAll('#me-palette .ed-swatch'), function (s) {
    s.classList.toggle('active', Number(s.getAttribute('data-color')) === _meColor);
  });
  _meSyncButtons();
}

export function _meRedrawEverything() {
  _meSyncControls();
  _meBuildLayers();
  _meRenderBanks();
  _meRenderAll();
}

// ---- exports ----------------------------------------------------------------------------------

export function _meListText(bytes) {
  var lines = [];
  for (var r = 0; r < ME_ROWS; r++) {
    var values = [];
    for (var c = 0; c < ME_COLS; c++) values.push('$' + _hex2(bytes[r * ME_COLS + c]));
    lines.push(values.join(', ') + (r < ME_ROWS - 1 ? ',' : '') + '\n');
  }
  return lines.join('');
}

export function _meContainer() {
  var extras = new Map();
  if (_meCharSource === 'custom' && _meCustomData) {
    extras.set('charset', Uint8Array.from(_meCustomData));
    if (_meCustomColors) extras.set('charColors', Uint8Array.from(_meCustomColors));
  }
  return extras;
}

export function _meSettings() {
  return { multicolor: _meMulticolor, bgColor: _meBgColor, mc1Color: _meMc1Color, mc2Color: _meMc2Color, charSource: _meCharSource };
}

/** Runs export `kind` (a data-export value). */
export function _meExport(kind) {
  _meInit();
  var flat = _meComposite();
  var copy = function (text) {
    _toolCopyText(text).then(function () {
      _toolFlashText(document.querySelector('#map-editor-dialog .ed-file-btn'), t('copied'), ME_COPIED_MS);
    }, function () {});
  };
  if (kind === 'bin') {
    var extras = _meContainer();
    extras.set('color', flat.color);
    return _saveBinFile(_blBuildBinWithMeta(flat.screen, { kind: 'me-map', settings: _meSettings(), extras: extras }), 'map.bin');
  }
  if (kind === 'bin-color') {
    var both = new Uint8Array(2 * ME_CELLS);
    both.set(flat.screen);
    both.set(flat.color, ME_CELLS);
    return _saveBinFile(_blBuildBinWithMeta(both, { kind: 'me-map', settings: _meSettings(), extras: _meContainer() }), 'map-color.bin');
  }
  if (kind === 'screen') return copy(_meListText(flat.screen));
  if (kind === 'color') return copy(_meListText(flat.color));
  if (kind === 'layer-bin') return _saveBinFile(Uint8Array.from(_meLayer().screen), 'layer-' + _meActiveLayer + '.bin');
  if (kind === 'layers-bin') {
    var all = new Uint8Array(ME_CELLS * _meLayers.length);
    _meLayers.forEach(function (layer, i) { all.set(layer.screen, i * ME_CELLS); });
    return _saveBinFile(all, 'layers.bin');
  }
  if (kind === 'layer-screen') return copy(_meListText(_meLayer().screen));
  return undefined;
}

// ---- loading ----------------------------------------------------------------------------------

export function _meApplyModeSettings(s) {
  _meMulticolor = s.multicolor === true;
  if (typeof s.bgColor === 'number') _meBgColor = s.bgColor & 15;
  if (typeof s.mc1Color === 'number') _meMc1Color = s.mc1Color & 15;
  if (typeof s.mc2Color === 'number') _meMc2Color = s.mc2Color & 15;
}

export function _meLoadMap(bytes) {
  var file = _blReadBinWithMeta(bytes);
  _mePushUndo();
  var layer = _meLayer();
  var payload = file.payload;
  for (var i = 0; i < ME_CELLS; i++) layer.screen[i] = i < payload.length ? payload[i] : ME_EMPTY;
  var color = file.extras.get('color');
  if (payload.length >= 2 * ME_CELLS) {
    for (var j = 0; j < ME_CELLS; j++) layer.color[j] = payload[ME_CELLS + j] & 15;
  } else if (color && color.length >= ME_CELLS) {
    for (var k = 0; k < ME_CELLS; k++) layer.color[k] = color[k] & 15;
  }
  var manifest = file.manifest;
  if (manifest && (manifest.kind === 'me-map' || manifest.kind === 'cc-map')) {
    var s = manifest.settings && typeof manifest.settings === 'object' ? manifest.settings : {};
    _meApplyModeSettings(s);
    var charset = file.extras.get('charset');
    if (charset && (s.charSource === 'custom' || manifest.kind === 'cc-map')) {
      _meSetCustomCharset(charset, file.extras.get('charColors') || null);
    } else if (s.charSource === 'rom') {
      _meCharSource = 'rom';
      _meCustomData = null;
      _meCustomColors = null;
    }
  }
  _meRedrawEverything();
}

export function _meLoadColorMap(bytes) {
  if (bytes.length < ME_CELLS) return;
  _mePushUndo();
  for (var i = 0; i < ME_CELLS; i++) _meLayer().color[i] = bytes[i] & 15;
  _meRenderAll();
}

export function _meLoadCharsetFile(bytes) {
  var file = _blReadBinWithMeta(bytes);
  _mePushUndo();
  var extra = file.extras.get('charColors') || file.extras.get('color');
  var colors = null;
  if (extra) {
    colors = new Uint8Array(256).fill(_meColor & 15);
    colors.set(extra.subarray(0, 256));
  }
  _meSetCustomCharset(file.payload, colors);
  var manifest = file.manifest;
  if (manifest && (manifest.kind === 'ce-charset' || manifest.kind === 'cc-charset')) {
    var s = manifest.settings && typeof manifest.settings === 'object' ? manifest.settings : {};
    if (typeof s.multicolor === 'boolean') _meMulticolor = s.multicolor;
    if (typeof s.bg === 'number') _meBgColor = s.bg & 15;
    if (typeof s.mc1 === 'number') _meMc1Color = s.mc1 & 15;
    if (typeof s.mc2 === 'number') _meMc2Color = s.mc2 & 15;
  }
  _meFollowTileColor();
  _meRedrawEverything();
}

export function _meCharsetFromEditor() {
  if (typeof _ceData === 'undefined' || !_ceData) {
    var button = _meEl('me-charset-editor');
    if (!button) return;
    var before = button.getAttribute('aria-label');
    button.setAttribute('aria-label', t('meEditorEmpty'));
    setTimeout(function () { button.setAttribute('aria-label', before); }, ME_EDITOR_EMPTY_MS);
    return;
  }
  _meSetCustomCharset(_ceData, _ceCharColors);
  _meMulticolor = !!_ceMulticolor;
  _meBgColor = _ceBg & 15;
  _meMc1Color = _ceMc1 & 15;
  _meMc2Color = _ceMc2 & 15;
  _meFollowTileColor();
  _meRedrawEverything();
}

export function _meCharsetFromRom() {
  _meCharSource = 'rom';
  _meCustomData = null;
  _meCustomColors = null;
  _meRomGlyphs = null;
  _meEnsureRomFont(_meRedrawEverything);
}

// ---- pointer and keys -------------------------------------------------------------------------

export function _meCellAt(event) {
  var p = _toolCanvasPoint(_meEl('me-canvas'), event);
  var col = Math.floor(p.x / _meZoom);
  var row = Math.floor(p.y / _meZoom);
  if (col < 0 || row < 0 || col >= ME_COLS || row >= ME_ROWS) return null;
  return row * ME_COLS + col;
}

export function _meOnPointerDown(event) {
  if (event.button !== 0) return;
  var cell = _meCellAt(event);
  if (cell === null) return;
  event.preventDefault();
  var canvas = _meEl('me-canvas');
  try { canvas.setPointerCapture(event.pointerId); } catch (e) { /* the stroke still follows the pointer over the canvas */ }
  if (_mePasteMode) {
    _mePushUndo();
    _meRenderCells(_mePasteCommit(cell));
    return;
  }
  switch (_meTool) {
    case 'paint':
      _mePushUndo();
      _mePainting = true;
      _meSetCell(cell, _meTile, _meColor);
      _meRenderCells([cell]);
      break;
    case 'line': case 'rect': case 'circle':
      _mePushUndo();
      _meShapeStart = cell;
      _meBlit(_meShapeCells(cell, cell));
      break;
    case 'fill':
      _mePushUndo();
      _meRenderCells(_meFloodFill(cell));
      break;
    case 'flood':
      _mePushUndo();
      _meFillAll();
      _meRenderAll();
      break;
    case 'select':
      _meSelection = { a: cell, b: cell };
      _meSelecting = true;
      _meSyncButtons();
      _meBlit();
      break;
    case 'pick':
      _meTile = _meLayer().screen[cell];
      _meColor = _meLayer().color[cell];
      _meSyncControls();
      _meRenderBanks();
      break;
  }
}

export function _meOnPointerMove(event) {
  var cell = _meCellAt(event);
  _mePointerCell = cell;
  _meUpdateStatus(cell);
  if (cell === null) return;
  if (_mePasteMode) { _meBlit(); return; }
  if (_mePainting) {
    if (_meLayer().screen[cell] !== _meTile || _meLayer().color[cell] !== (_meColor & 15)) {
      _meSetCell(cell, _meTile, _meColor);
      _meRenderCells([cell]);
    }
  } else if (_meShapeStart !== null) {
    _meBlit(_meShapeCells(_meShapeStart, cell));
  } else if (_meSelecting) {
    _meSelection.b = cell;
    _meBlit();
  }
}

export function _meOnPointerUp(event) {
  var cell = _meCellAt(event);
  if (_meShapeStart !== null) {
    var start = _meShapeStart;
    _meShapeStart = null;
    if (cell !== null) {
      var cells = _meShapeCells(start, cell);
      cells.forEach(function (i) { _meSetCell(i, _meTile, _meColor); });
      _meRenderCells(cells);
    } else {
      _meBlit();
    }
  }
  if (_meSelecting) {
    _meSelecting = false;
    _meSyncButtons();
    _meBlit();
  }
  _mePainting = false;
}

export function _meOnPointerCancel() {
  _mePainting = false;
  _meSelecting = false;
  if (_meShapeStart !== null) { _meShapeStart = null; _meBlit(); }
}

export function _meChooseTool(tool) {
  _meTool = tool;
  _meLeavePaste();
  if (tool !== 'select') _meSelection = null;
  _meShapeStart = null;
  _meSyncButtons();
  _meBlit();
}

export function _meOnKey(event) {
  if (event.key === 'Escape' && (_mePasteMode || _meSelection || _meShapeStart !== null)) {
    event.preventDefault();
    _meLeavePaste();
    _meSelection = null;
    _meShapeStart = null;
    _meSyncButtons();
    _meBlit();
    return;
  }
  if (!(event.ctrlKey || event.metaKey)) return;
  var key = String(event.key).toLowerCase();
  if (key === 'z' && !event.shiftKey) _meUndoOp();
  else if ((key === 'z' && event.shiftKey) || key === 'y') _meRedoOp();
  else if (key === 'c') _meCopy();
  else if (key === 'v') _meEnterPaste(event.shiftKey ? 'transparent' : 'normal');
  else return;
  event.preventDefault();
}

// ---- markup and wiring ------------------------------------------------------------------------

export var ME_TOOL_ICONS = [['paint', '\u270E'], ['line', '\u2571'], ['rect', '\u25AD'], ['circle', '\u25EF'], ['fill', '\u25A7'],
  ['flood', '\u25A9'], ['select', '\u2B1A'], ['pick', '\u2316']];
export var ME_EXPORTS = [['bin', 'meExportBin'], ['bin-color', 'meExportBinColor'], ['screen', 'meExportScreen'],
  ['color', 'meExportColor'], ['layer-bin', 'meExportLayerBin'], ['layers-bin', 'meExportAllLayersBin'],
  ['layer-screen', 'meExportLayerScreen']];

export function _meBuildDialog(dialog) {
  var button = function (id, text, extra) {
    return ['button', Object.assign({ type: 'button', id: id, class: 'ed-btn', title: id }, extra || {}), text];
  };
  var menuItems = [['me-load-map'], ['me-load-colormap']];
  ME_EXPORTS.forEach(function (row) { menuItems.push([null, { 'data-export': row[0] }]); });
  _toolBuild(dialog, _toolHeader('me-hdr', 'me-title', 'me-close', [
    _toolFilesMenu(menuItems, [['me-map-file'], ['me-colormap-file']])]));
  var tools = ['div', { class: 'tool-row me-toolbar' }];
  ME_TOOL_ICONS.forEach(function (row) {
    tools.push(['button', { type: 'button', class: 'ed-tool me-tool', 'data-tool': row[0], title: row[0] }, row[1]]);
  });
  tools.push(button('me-undo', '\u21B6'), button('me-redo', '\u21B7'), button('me-copy', 'Copy', { disabled: true }),
    button('me-paste', 'Paste', { disabled: true }), button('me-paste-transparent', 'Paste \u25CC', { disabled: true }),
    button('me-clear', '\u2327'),
    button('me-charset-rom', 'ROM'), button('me-charset-load', '.bin'), button('me-charset-editor', '\u25A6'),
    ['input', { type: 'file', id: 'me-charset-file', accept: '.bin,application/octet-stream', hidden: true }],
    ['label', { class: 'ed-check' }, ['input', { type: 'checkbox', id: 'me-multicolor' }], ['span', { id: 'me-multicolor-label' }]],
    ['label', { class: 'ed-check' }, ['input', { type: 'checkbox', id: 'me-grid-toggle', checked: true }], ['span', { id: 'me-grid-label' }]],
    ['input', { type: 'range', id: 'me-zoom', min: 8, max: 32, step: 2, value: 16, 'aria-label': 'Zoom' }]);
  _toolBuild(dialog, tools);
  var palette = ['div', { id: 'me-palette', class: 'ce-swatches me-palette' }];
  for (var c = 0; c < 16; c++) palette.push(_toolSwatch(c, null, function (color) { _meColor = color; _meSyncControls(); }));
  var select = function (labelId, id) { return ['label', { class: 'ed-check' }, ['span', { id: labelId }], ['select', { id: id }]]; };
  _toolBuild(dialog, ['div', { class: 'tool-body me-body' },
    ['div', { class: 'tool-col me-side' },
      ['div', { class: 'me-bank' }, ['div', { class: 'ed-section-lbl' }, 'BANK 0 $00\u2013$7F'],
        ['canvas', { id: 'me-bank0', class: 'ed-canvas me-bank-canvas', width: 256, height: 128 }]],
      ['div', { class: 'me-bank' }, ['div', { class: 'ed-section-lbl' }, 'BANK 1 $80\u2013$FF'],
        ['canvas', { id: 'me-bank1', class: 'ed-canvas me-bank-canvas', width: 256, height: 128 }]],
      ['div', { class: 'me-palette-wrap' }, ['div', { class: 'me-section-lbl ed-section-lbl' }], palette],
      ['div', { id: 'me-color-selects', class: 'tool-col me-color-selects' }, select('me-bg-label', 'me-bg-color'),
        select('me-mc1-label', 'me-mc1-color'), select('me-mc2-label', 'me-mc2-color')],
      ['div', { id: 'me-color-mode-hint', class: 'me-hint', hidden: true }],
      ['div', { class: 'me-layers' }, ['div', { class: 'tool-row' }, ['span', { class: 'me-section-lbl ed-section-lbl' }],
        button('me-layer-add', '+'), button('me-layer-flatten', '\u2935')],
        ['div', { id: 'me-layers-list', class: 'me-layers-list' }]]],
    ['div', { class: 'me-canvas-wrap' }, ['canvas', { id: 'me-canvas', class: 'ed-canvas me-canvas', width: 640, height: 400 }]]]);
  _toolBuild(dialog, ['div', { id: 'me-status', class: 'tool-status' }]);
}

export function _meWire(dialog) {
  var canvas = _meEl('me-canvas');
  canvas.addEventListener('pointerdown', _meOnPointerDown);
  canvas.addEventListener('pointermove', _meOnPointerMove);
  canvas.addEventListener('pointerup', _meOnPointerUp);
  canvas.addEventListener('pointercancel', _meOnPointerCancel);
  canvas.addEventListener('pointerleave', function () { _mePointerCell = null; _meUpdateStatus(null); if (_mePasteMode) _meBlit(); });
  dialog.addEventListener('keydown', _meOnKey);
  _toolKeepEditKeys(dialog);
  Array.prototype.forEach.call(dialog.querySelectorAll('.me-tool'), function (tool) {
    tool.addEventListener('click', function () { _meChooseTool(tool.getAttribute('data-tool')); });
  });
  Array.prototype.forEach.call(dialog.querySelectorAll('[data-export]'), function (item) {
    item.addEventListener('click', function () { _meExport(item.getAttribute('data-export')); });
  });
  [0, 1].forEach(function (bank) {
    _meEl('me-bank' + bank).addEventListener('click', function (event) {
      var p = _toolCanvasPoint(event.currentTarget, event);
      var col = Math.min(15, Math.max(0, Math.floor(p.x / ME_TILE_PX)));
      var row = Math.min(7, Math.max(0, Math.floor(p.y / ME_TILE_PX)));
      _meTile = bank * 128 + row * 16 + col;
      _meFollowTileColor();
      _meSyncControls();
      _meRenderBanks();
    });
  });
  _meEl('me-undo').addEventListener('click', _meUndoOp);
  _meEl('me-redo').addEventListener('click', _meRedoOp);
  _meEl('me-copy').addEventListener('click', _meCopy);
  _meEl('me-paste').addEventListener('click', function () { _meEnterPaste('normal'); });
  _meEl('me-paste-transparent').addEventListener('click', function () { _meEnterPaste('transparent'); });
  _meEl('me-clear').addEventListener('click', function () {
    _mePushUndo();
    _meLayer().screen.fill(ME_EMPTY);
    _meLayer().color.fill(_meColor & 15);
    _meRenderAll();
  });
  _meEl('me-layer-add').addEventListener('click', _meAddLayer);
  _meEl('me-layer-flatten').addEventListener('click', _meFlatten);
  _meEl('me-charset-rom').addEventListener('click', _meCharsetFromRom);
  _meEl('me-charset-editor').addEventListener('click', _meCharsetFromEditor);
  _meEl('me-charset-load').addEventListener('click', function () { _meEl('me-charset-file').click(); });
  _toolWireFileInput(_meEl('me-charset-file'), _meLoadCharsetFile);
  _meEl('me-load-map').addEventListener('click', function () { _meEl('me-map-file').click(); });
  _toolWireFileInput(_meEl('me-map-file'), _meLoadMap);
  _meEl('me-load-colormap').addEventListener('click', function () { _meEl('me-colormap-file').click(); });
  _toolWireFileInput(_meEl('me-colormap-file'), _meLoadColorMap);
  _meEl('me-multicolor').addEventListener('change', function (event) {
    _mePushUndo();
    _meMulticolor = !!event.target.checked;
    _meFollowTileColor();
    _meSyncControls();
    _meRenderBanks();
    _meRenderAll();
  });
  [['me-bg-color', '_meBgColor'], ['me-mc1-color', '_meMc1Color'], ['me-mc2-color', '_meMc2Color']].forEach(function (row) {
    _c64FillColorSelect(_meEl(row[0]), graphicsMapEditorState[row[1]]);
    _meEl(row[0]).addEventListener('change', function (event) {
      _mePushUndo();
      graphicsMapEditorState[row[1]] = Number(event.target.value) & 15;
      _meRenderBanks();
      _meRenderAll();
    });
  });
  _meEl('me-grid-toggle').addEventListener('change', function (event) { _meGrid = !!event.target.checked; _meRenderAll(); });
  _meEl('me-zoom').addEventListener('input', function (event) {
    _meZoom = Math.min(32, Math.max(8, Number(event.target.value) || 16));
    _meRenderAll();
  });
}

/** Wires the map editor's button; called once at start-up. The dialog is made when first opened. */
export function setupMapEditor() {
  var dialog = _toolLazyDialog('map-editor-dialog', 'map-editor-btn', _meMakeDialog, function () {
    var first = !_meLayers;
    _meInit();
    _meRedrawEverything();
    if (first) _meUpdateStatus(null);
    _toolOpenDialog(dialog);
    _meEnsureRomFont(function () { _meRenderBanks(); _meRenderAll(); });
  });
  if (!dialog) return;
  // the map's drawing buffer is sized again when the map is drawn
  dialog.addEventListener('close', function () {
    if (_meBuffer) _meBuffer.width = _meBuffer.height = 0;
  });
  var texts = [
    ['.me-title', 'meTitle'], ['#me-load-map', 'meLoadMap'], ['#me-load-colormap', 'meLoadColorMap'],
    ['#me-grid-label', 'meGrid'], ['#me-multicolor-label', 'meMulticolor'], ['#me-color-mode-hint', 'meColorModeHint'],
    ['#me-bg-label', 'ceBg'], ['#me-mc1-label', 'ceMc1'], ['#me-mc2-label', 'ceMc2'],
    ['.me-palette-wrap .me-section-lbl', 'meColorLabel'], ['.me-layers .me-section-lbl', 'meLayers'],
    ['#me-copy', 'seCopy'], ['#me-paste', 'sePaste'],
  ];
  ME_EXPORTS.forEach(function (row) { texts.push(['#map-editor-dialog [data-export="' + row[0] + '"]', row[1]]); });
  var labels = [['me-undo', 'hgUndo'], ['me-redo', 'hgRedo'], ['me-copy', 'meCopy'], ['me-paste', 'mePaste'],
    ['me-paste-transparent', 'mePasteTransparent'], ['me-layer-flatten', 'meMergeLayersTitle'],
    ['me-layer-add', 'meAddLayerTitle'], ['me-clear', 'meClearMap'], ['me-charset-rom', 'meCharsetRom'],
    ['me-charset-load', 'meCharsetFile'], ['me-charset-editor', 'meCharsetEditor'], ['me-zoom', 'seZoom']].map(function (row) { return ['#' + row[0], row[1]]; });
  [['paint', 'mePaint'], ['line', 'meLine'], ['rect', 'meRect'], ['circle', 'meCircle'], ['fill', 'meFill'],
    ['flood', 'meFlood'], ['select', 'meSelect'], ['pick', 'mePick']].forEach(function (row) {
    labels.push(['#map-editor-dialog .me-tool[data-tool="' + row[0] + '"]', row[1]]);
  });
  _registerToolDialogTexts(texts, labels);
}

// Builds and wires the map editor's dialog.
export function _meMakeDialog(dialog) {
  _meBuildDialog(dialog);
  _meWire(dialog);
  _meEl('me-close').addEventListener('click', function () { dialog.close(); });
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const graphicsMapEditorState = {
  get _meActiveLayer() { return _meActiveLayer; }, set _meActiveLayer(value) { _meActiveLayer = value; },
  get _meBgColor() { return _meBgColor; }, set _meBgColor(value) { _meBgColor = value; },
  get _meBuffer() { return _meBuffer; }, set _meBuffer(value) { _meBuffer = value; },
  get _meCharSource() { return _meCharSource; }, set _meCharSource(value) { _meCharSource = value; },
  get _meClipboard() { return _meClipboard; }, set _meClipboard(value) { _meClipboard = value; },
  get _meColor() { return _meColor; }, set _meColor(value) { _meColor = value; },
  get _meCustomColors() { return _meCustomColors; }, set _meCustomColors(value) { _meCustomColors = value; },
  get _meCustomData() { return _meCustomData; }, set _meCustomData(value) { _meCustomData = value; },
  get _meGrid() { return _meGrid; }, set _meGrid(value) { _meGrid = value; },
  get _meLayers() { return _meLayers; }, set _meLayers(value) { _meLayers = value; },
  get _meMc1Color() { return _meMc1Color; }, set _meMc1Color(value) { _meMc1Color = value; },
  get _meMc2Color() { return _meMc2Color; }, set _meMc2Color(value) { _meMc2Color = value; },
  get _meMulticolor() { return _meMulticolor; }, set _meMulticolor(value) { _meMulticolor = value; },
  get _mePainting() { return _mePainting; }, set _mePainting(value) { _mePainting = value; },
  get _mePasteMode() { return _mePasteMode; }, set _mePasteMode(value) { _mePasteMode = value; },
  get _mePointerCell() { return _mePointerCell; }, set _mePointerCell(value) { _mePointerCell = value; },
  get _meRedo() { return _meRedo; }, set _meRedo(value) { _meRedo = value; },
  get _meRomGlyphs() { return _meRomGlyphs; }, set _meRomGlyphs(value) { _meRomGlyphs = value; },
  get _meSelecting() { return _meSelecting; }, set _meSelecting(value) { _meSelecting = value; },
  get _meSelection() { return _meSelection; }, set _meSelection(value) { _meSelection = value; },
  get _meShapeStart() { return _meShapeStart; }, set _meShapeStart(value) { _meShapeStart = value; },
  get _meTile() { return _meTile; }, set _meTile(value) { _meTile = value; },
  get _meTool() { return _meTool; }, set _meTool(value) { _meTool = value; },
  get _meUndo() { return _meUndo; }, set _meUndo(value) { _meUndo = value; },
  get _meZoom() { return _meZoom; }, set _meZoom(value) { _meZoom = value; },
};

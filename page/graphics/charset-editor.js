// Charset canvas editor (`charset-canvas-dialog`): the 256 characters of a C64 charset laid out
// 16 x 16 as one picture of 128 x 128 hires pixels (64 x 128 double-wide pixels in multicolour),
// so drawings run across character borders. Pixel (x, y) is character (y div 8) x 16 + (x div w),
// row y mod 8, column x mod w (w = 8 hires, 4 multicolour). Tools: pencil, eraser, spray, line,
// rectangle, oval, flood fill; undo and redo of 60 whole-state snapshots. Saves the charset
// ("charset-canvas.bin", kind "cc-charset") or a 16 x 16 screen of codes 0-255 with its colours
// ("charset-canvas-map-color.bin", kind "cc-map").

import { _blBuildBinWithMeta, _blReadBinWithMeta } from '../core/graphics/bin-container.js';
import { _CE_COLORS, _c64HexToRgb } from '../core/graphics/palette.js';
import { _saveBinFile } from './bin-container.js';
import { _c64FillColorSelect } from './palette.js';
import {
  _registerToolDialogTexts, _toolBuild, _toolCanvasPoint, _toolDropdownSetOpen, _toolDropdownSyncActive,
  _toolFilesMenu, _toolFrame, _toolFrameImage, _toolFramePut, _toolFrameRelease, _toolHeader, _toolKeepEditKeys,
  _toolLazyDialog, _toolOpenDialog, _toolSwatch, _toolWireFileInput,
} from './tool-dialog.js';

export var _ccData = null;
export var _ccFrame = _toolFrame(); // the picture at one pixel per pixel, scaled onto the canvas
export var _ccColorRam = null;
export var _ccMulticolor = false;
export var _ccTool = 'pencil';
export var _ccColor = 14;
export var _ccBg = 6;
export var _ccMc1 = 5;
export var _ccMc2 = 13;
export var _ccInk = 3;
export var _ccGrid = true;
export var _ccSprayIntensity = 3;
export var _ccUndo = [];
export var _ccRedo = [];
export var _ccStroke = null; // {start, end, preview points} while the button is held

export var CC_UNDO_LIMIT = 60;
export var CC_CANVAS_SIZE = 768;
export var CC_PIXEL_H = 6;
export var CC_GRID_COLOR = 'rgba(170,160,225,0.28)';
export var CC_SPRAY_DROPS_HIRES = [3, 5, 8, 11, 15];
export var CC_SPRAY_DROPS_MC = [2, 4, 6, 9, 12];
export var CC_TOOLS = ['pencil', 'eraser', 'spray', 'line', 'rect', 'oval', 'fill'];

export function _ccEl(id) { return document.getElementById(id); }

export function _ccInit() {
  if (!_ccData) _ccData = new Uint8Array(2048);
  if (!_ccColorRam) _ccColorRam = new Uint8Array(256).fill(14);
}

export function _ccWidth() { return _ccMulticolor ? 64 : 128; }
export function _ccCellW() { return _ccMulticolor ? 4 : 8; }

/** The character, row and column of picture pixel (x, y), or null outside the picture. */
export function _ccCellFromPixel(x, y) {
  if (x < 0 || y < 0 || x >= _ccWidth() || y >= 128) return null;
  var w = _ccCellW();
  return { ch: Math.floor(y / 8) * 16 + Math.floor(x / w), row: y % 8, col: x % w };
}

export function _ccGetPixel(x, y) {
  var cell = _ccCellFromPixel(x, y);
  if (!cell) return 0;
  var b = _ccData[cell.ch * 8 + cell.row];
  return _ccMulticolor ? (b >> (6 - 2 * cell.col)) & 3 : (b >> (7 - cell.col)) & 1;
}

export function _ccSetPixel(x, y, v) {
  var cell = _ccCellFromPixel(x, y);
  if (!cell) return;
  var at = cell.ch * 8 + cell.row;
  if (_ccMulticolor) {
    var shift = 6 - 2 * cell.col;
    _ccData[at] = (_ccData[at] & ~(3 << shift)) | ((v & 3) << shift);
    _ccColorRam[cell.ch] = v === 3 ? 8 | (_ccColor & 7) : 8 | (_ccColorRam[cell.ch] & 7);
  } else if (v) {
    _ccData[at] |= 0x80 >> cell.col;
    _ccColorRam[cell.ch] = _ccColor & 15;
  } else {
    _ccData[at] &= ~(0x80 >> cell.col);
  }
}

/** The value the current tool writes. */
export function _ccInkValue() {
  if (_ccTool === 'eraser') return 0;
  if (!_ccMulticolor) return _ccColor === _ccBg ? 0 : 1;
  return _ccInk;
}

/** The colour index of pixel (x, y). */
export function _ccPixelColor(x, y) {
  var v = _ccGetPixel(x, y);
  var cell = _ccCellFromPixel(x, y);
  var ram = cell ? _ccColorRam[cell.ch] : 0;
  if (!_ccMulticolor) return v ? ram & 15 : _ccBg;
  return [_ccBg, _ccMc1, _ccMc2, ram & 7][v];
}

export function _ccSyncControls() {
  var box = _ccEl('cc-multicolor');
  if (box) box.checked = _ccMulticolor;
  [['cc-bg-color', _ccBg], ['cc-mc1-color', _ccMc1], ['cc-mc2-color', _ccMc2]].forEach(function (row) {
    var select = _ccEl(row[0]);
    if (select) select.value = String(row[1]);
  });
  var mcOnly = document.querySelectorAll('#charset-canvas-dialog .cc-mc-only');
  Array.prototype.forEach.call(mcOnly, function (el) { el.hidden = !_ccMulticolor; });
  Array.prototype.forEach.call(document.querySelectorAll('#cc-palette .ed-swatch'), function (s) {
    s.classList.toggle('active', Number(s.getAttribute('data-color')) === _ccColor);
  });
  Array.prototype.forEach.call(document.querySelectorAll('#charset-canvas-dialog [data-cc-tool]'), function (b) {
    b.classList.toggle('active', b.getAttribute('data-cc-tool') === _ccTool);
  });
}

/** Picks palette colour c as the drawing colour; in multicolour the ink follows. */
export function _ccPickColor(c) {
  _ccColor = c & 15;
  if (_ccMulticolor) {
    if (_ccColor === _ccBg) _ccInk = 0;
    else if (_ccColor === _ccMc1) _ccInk = 1;
    else if (_ccColor === _ccMc2) _ccInk = 2;
    else if (_ccColor >= 8) { _ccMc2 = _ccColor; _ccInk = 2; }
    else _ccInk = 3;
  }
  _ccSyncControls();
}

export function _ccDrawLine(x0, y0, x1, y1) {
  var points = [];
  var dx = Math.abs(x1 - x0);
  var dy = Math.abs(y1 - y0);
  var sx = x0 < x1 ? 1 : -1;
  var sy = y0 < y1 ? 1 : -1;
  var err = dx - dy;
  for (;;) {
    points.push([x0, y0]);
    if (x0 === x1 && y0 === y1) break;
    var e2 = 2 * err;
    if (e2 > -dy) { err -= dy; x0 += sx; }
    if (e2 < dx) { err += dx; y0 += sy; }
  }
  return points;
}

export function _ccDrawRect(x0, y0, x1, y1) {
  var points = [];
  var left = Math.min(x0, x1), right = Math.max(x0, x1), top = Math.min(y0, y1), bottom = Math.max(y0, y1);
  for (var x = left; x <= right; x++) { points.push([x, top]); points.push([x, bottom]); }
  for (var y = top; y <= bottom; y++) { points.push([left, y]); points.push([right, y]); }
  return points;
}

export function _ccDrawOval(x0, y0, x1, y1) {
  var cx = (x0 + x1) / 2;
  var cy = (y0 + y1) / 2;
  var rx = Math.max(0.5, Math.abs(x1 - x0) / 2);
  var ry = Math.max(0.5, Math.abs(y1 - y0) / 2);
  var steps = Math.max(8, Math.round((rx + ry) * 4));
  var points = [];
  var prev = null;
  for (var i = 0; i <= steps; i++) {
    var a = (i / steps) * 2 * Math.PI;
    var p = [Math.round(cx + rx * Math.cos(a)), Math.round(cy + ry * Math.sin(a))];
    if (prev) points = points.concat(_ccDrawLine(prev[0], prev[1], p[0], p[1]));
    else points.push(p);
    prev = p;
  }
  return points;
}

export function _ccFill(x, y, v) {
  if (!_ccCellFromPixel(x, y)) return;
  var target = _ccGetPixel(x, y);
  if (target === v) return;
  var stack = [[x, y]];
  while (stack.length) {
    var p = stack.pop();
    if (!_ccCellFromPixel(p[0], p[1]) || _ccGetPixel(p[0], p[1]) !== target) continue;
    _ccSetPixel(p[0], p[1], v);
    stack.push([p[0] + 1, p[1]], [p[0] - 1, p[1]], [p[0], p[1] + 1], [p[0], p[1] - 1]);
  }
}

export function _ccSpray(x, y, v) {
  var level = Math.min(5, Math.max(1, _ccSprayIntensity | 0)) - 1;
  var radius = _ccMulticolor ? 2 : 3;
  var drops = (_ccMulticolor ? CC_SPRAY_DROPS_MC : CC_SPRAY_DROPS_HIRES)[level];
  for (var i = 0; i < drops; i++) {
    var a = Math.random() * 2 * Math.PI;
    var d = Math.sqrt(Math.random()) * radius;
    _ccSetPixel(Math.round(x + Math.cos(a) * d), Math.round(y + Math.sin(a) * d), v);
  }
}

export function _ccSnapshot() {
  return { data: Uint8Array.from(_ccData), colorRam: Uint8Array.from(_ccColorRam), multicolor: _ccMulticolor,
    color: _ccColor, bg: _ccBg, mc1: _ccMc1, mc2: _ccMc2, ink: _ccInk };
}

export function _ccRestore(s) {
  _ccData = Uint8Array.from(s.data);
  _ccColorRam = Uint8Array.from(s.colorRam);
  _ccMulticolor = s.multicolor;
  _ccColor = s.color;
  _ccBg = s.bg;
  _ccMc1 = s.mc1;
  _ccMc2 = s.mc2;
  _ccInk = s.ink;
  _ccSyncControls();
  _ccRender();
}

export function _ccPushUndo() {
  _ccInit();
  _ccUndo.push(_ccSnapshot());
  if (_ccUndo.length > CC_UNDO_LIMIT) _ccUndo.shift();
  _ccRedo = [];
}

export function _ccUndoOp() {
  if (!_ccUndo.length) return;
  _ccRedo.push(_ccSnapshot());
  _ccRestore(_ccUndo.pop());
}

export function _ccRedoOp() {
  if (!_ccRedo.length) return;
  _ccUndo.push(_ccSnapshot());
  _ccRestore(_ccRedo.pop());
}

/** Redraws the whole canvas (and a shape preview when `preview` lists points). */
export function _ccRender(preview) {
  var canvas = _ccEl('cc-canvas');
  if (!canvas || !_ccData) return;
  var ctx = canvas.getContext('2d');
  var w = _ccWidth();
  var pw = CC_CANVAS_SIZE / w;
  var rgb = _CE_COLORS.map(_c64HexToRgb);
  var image = _toolFrameImage(_ccFrame, w, 128);
  for (var y = 0; y < 128; y++) {
    for (var x = 0; x < w; x++) {
      var c = rgb[_ccPixelColor(x, y)];
      var at = (y * w + x) * 4;
      image.data[at] = c[0];
      image.data[at + 1] = c[1];
      image.data[at + 2] = c[2];
      image.data[at + 3] = 255;
    }
  }
  var small = _toolFramePut(_ccFrame);
  ctx.imageSmoothingEnabled = false;
  ctx.clearRect(0, 0, CC_CANVAS_SIZE, CC_CANVAS_SIZE);
  ctx.drawImage(small, 0, 0, CC_CANVAS_SIZE, CC_CANVAS_SIZE);
  if (preview) {
    ctx.globalAlpha = 0.55;
    ctx.fillStyle = _CE_COLORS[_ccColor];
    preview.forEach(function (p) {
      if (_ccCellFromPixel(p[0], p[1])) ctx.fillRect(p[0] * pw, p[1] * CC_PIXEL_H, pw, CC_PIXEL_H);
    });
    ctx.globalAlpha = 1;
  }
  if (_ccGrid) {
    ctx.strokeStyle = CC_GRID_COLOR;
    ctx.lineWidth = 1;
    ctx.beginPath();
    for (var i = 0; i <= 16; i++) {
      var at2 = Math.min(CC_CANVAS_SIZE - 0.5, i * 48 + 0.5);
      ctx.moveTo(at2, 0);
      ctx.lineTo(at2, CC_CANVAS_SIZE);
      ctx.moveTo(0, at2);
      ctx.lineTo(CC_CANVAS_SIZE, at2);
    }
    ctx.stroke();
  }
}

/** The colour RAM as saved: 8 OR (colour AND 7) in multicolour, else colour AND 15. */
export function _ccExportColorRam() {
  _ccInit();
  return Uint8Array.from(_ccColorRam, function (c) { return _ccMulticolor ? 8 | (c & 7) : c & 15; });
}

/** The "cc-map" file: screen codes 0-255 then the exported colour RAM, with the charset. */
export function _ccExportMapColor() {
  var ram = _ccExportColorRam();
  var payload = new Uint8Array(512);
  for (var i = 0; i < 256; i++) payload[i] = i;
  payload.set(ram, 256);
  return _blBuildBinWithMeta(payload, {
    kind: 'cc-map',
    settings: { multicolor: _ccMulticolor, bgColor: _ccBg, mc1Color: _ccMc1, mc2Color: _ccMc2 },
    extras: new Map([['charset', Uint8Array.from(_ccData)], ['charColors', ram]]),
  });
}

export function _ccExportCharset() {
  var ram = _ccExportColorRam();
  return _blBuildBinWithMeta(_ccData, {
    kind: 'cc-charset',
    settings: { multicolor: _ccMulticolor, fg: _ccColor, bg: _ccBg, mc1: _ccMc1, mc2: _ccMc2 },
    extras: new Map([['color', ram], ['charColors', Uint8Array.from(ram)]]),
  });
}

export function _ccClear() {
  _ccPushUndo();
  _ccData.fill(0);
  _ccColorRam.fill(_ccMulticolor ? 8 | (_ccColor & 7) : _ccColor & 15);
  _ccRender();
}

export function _ccSetMode(multicolor) {
  _ccInit();
  _ccMulticolor = !!multicolor;
  if (_ccMulticolor) {
    for (var i = 0; i < 256; i++) _ccColorRam[i] = 8 | (_ccColorRam[i] & 7);
    _ccPickColor(_ccColor);
  }
  _ccSyncControls();
  _ccRender();
}

export function _ccLoadBytes(bytes) {
  _ccPushUndo();
  var file = _blReadBinWithMeta(bytes);
  var manifest = file.manifest || {};
  _ccData.fill(0);
  var charset = file.extras.get('charset') || file.payload;
  _ccData.set(charset.subarray(0, 2048));
  if (manifest.kind === 'cc-map' && file.payload.length >= 512) _ccColorRam.set(file.payload.subarray(256, 512));
  ['color', 'charColors'].forEach(function (id) {
    var extra = file.extras.get(id);
    if (extra) _ccColorRam.set(extra.subarray(0, 256));
  });
  var s = manifest.settings && typeof manifest.settings === 'object' ? manifest.settings : {};
  var pick = function (a, b, current) {
    if (typeof s[a] === 'number') return s[a] & 15;
    if (typeof s[b] === 'number') return s[b] & 15;
    return current;
  };
  _ccMulticolor = s.multicolor === true;
  if (typeof s.fg === 'number') _ccColor = s.fg & 15;
  _ccBg = pick('bg', 'bgColor', _ccBg);
  _ccMc1 = pick('mc1', 'mc1Color', _ccMc1);
  _ccMc2 = pick('mc2', 'mc2Color', _ccMc2);
  _ccPickColor(_ccColor);
  _ccRender();
}

// ---- pointer, keys and wiring -----------------------------------------------------------------

export function _ccPointAt(event) {
  var canvas = _ccEl('cc-canvas');
  var p = _toolCanvasPoint(canvas, event);
  return [Math.floor(p.x / (_ccMulticolor ? 12 : 6)), Math.floor(p.y / CC_PIXEL_H)];
}

export function _ccShapePoints(a, b) {
  if (_ccTool === 'line') return _ccDrawLine(a[0], a[1], b[0], b[1]);
  if (_ccTool === 'rect') return _ccDrawRect(a[0], a[1], b[0], b[1]);
  return _ccDrawOval(a[0], a[1], b[0], b[1]);
}

export function _ccApplyAt(p) {
  if (!_ccCellFromPixel(p[0], p[1])) return;
  var v = _ccInkValue();
  if (_ccTool === 'fill') _ccFill(p[0], p[1], v);
  else if (_ccTool === 'spray') _ccSpray(p[0], p[1], v);
  else _ccSetPixel(p[0], p[1], v);
}

export function _ccIsShape() { return _ccTool === 'line' || _ccTool === 'rect' || _ccTool === 'oval'; }

export function _ccWireCanvas() {
  var canvas = _ccEl('cc-canvas');
  canvas.addEventListener('pointerdown', function (event) {
    if (event.button !== 0) return;
    var p = _ccPointAt(event);
    if (!_ccCellFromPixel(p[0], p[1])) return;
    event.preventDefault();
    _ccPushUndo();
    try { canvas.setPointerCapture(event.pointerId); } catch (e) { /* the stroke still follows the pointer over the canvas */ }
    _ccStroke = { start: p, end: p };
    if (_ccIsShape()) _ccRender(_ccShapePoints(p, p));
    else { _ccApplyAt(p); _ccRender(); }
  });
  canvas.addEventListener('pointermove', function (event) {
    if (!_ccStroke) return;
    var p = _ccPointAt(event);
    _ccStroke.end = p;
    if (_ccIsShape()) { _ccRender(_ccShapePoints(_ccStroke.start, p)); return; }
    if (_ccTool === 'fill') return;
    _ccApplyAt(p);
    _ccRender();
  });
  canvas.addEventListener('pointerup', function (event) {
    if (!_ccStroke) return;
    var stroke = _ccStroke;
    _ccStroke = null;
    if (_ccIsShape()) {
      var v = _ccInkValue();
      _ccShapePoints(stroke.start, _ccPointAt(event)).forEach(function (q) { _ccSetPixel(q[0], q[1], v); });
    }
    _ccRender();
  });
  canvas.addEventListener('pointercancel', function () {
    _ccStroke = null;
    _ccRender();
  });
}

export function _ccOnKey(event) {
  if (!(event.ctrlKey || event.metaKey)) return;
  var key = String(event.key).toLowerCase();
  if (key === 'z' && !event.shiftKey) { event.preventDefault(); _ccUndoOp(); }
  else if ((key === 'z' && event.shiftKey) || key === 'y') { event.preventDefault(); _ccRedoOp(); }
}

export function _ccBuildDialog(dialog) {
  var toolButton = function (tool, text) {
    return ['button', { type: 'button', class: 'ed-tool', 'data-cc-tool': tool, title: tool }, text];
  };
  var colorSelect = function (key, id) {
    return ['label', { class: 'ed-check cc-mc-only' }, ['span', { id: key }], ['select', { id: id }]];
  };
  _toolBuild(dialog, _toolHeader('cc-hdr', 'cc-title-text', 'cc-close', [
    _toolFilesMenu([['cc-load-bin'], ['cc-save-charset'], ['cc-save-map']], [['cc-load-file']]),
  ]));
  dialog.querySelector('.cc-title-text').id = 'cc-title';
  var spray = ['div', { class: 'ed-dropdown' },
    ['button', { type: 'button', id: 'cc-spray-tool', class: 'ed-tool', 'data-cc-tool': 'spray', title: 'spray',
      'aria-expanded': 'false' }, '\u2059'],
    ['div', { id: 'cc-spray-menu', class: 'ed-dropdown-menu', hidden: true }]];
  for (var i = 1; i <= 5; i++) {
    spray[3].push(['button', { type: 'button', 'data-cc-spray-intensity': i, class: i === 3 ? 'active' : '' }, String(i)]);
  }
  var palette = ['div', { id: 'cc-palette', class: 'ce-swatches cc-palette' }];
  for (var c = 0; c < 16; c++) palette.push(_toolSwatch(c, null, _ccPickColor));
  _toolBuild(dialog, ['div', { class: 'tool-row cc-toolbar' },
    toolButton('pencil', '\u270E'), toolButton('eraser', '\u232B'), spray, toolButton('line', '\u2571'),
    toolButton('rect', '\u25AD'), toolButton('oval', '\u25EF'), toolButton('fill', '\u25A7'),
    ['button', { type: 'button', id: 'cc-undo', class: 'ed-btn', title: 'undo' }, '\u21B6'],
    ['button', { type: 'button', id: 'cc-redo', class: 'ed-btn', title: 'redo' }, '\u21B7'],
    ['button', { type: 'button', id: 'cc-clear', class: 'ed-btn', title: 'clear' }, '\u2327'],
    ['label', { class: 'ed-check' }, ['input', { type: 'checkbox', id: 'cc-multicolor' }], ['span', { id: 'cc-multicolor-label' }]],
    ['label', { class: 'ed-check' }, ['input', { type: 'checkbox', id: 'cc-grid', checked: true }], ['span', { id: 'cc-grid-label' }]]]);
  _toolBuild(dialog, ['div', { class: 'tool-row cc-colors' }, palette, colorSelect('cc-bg-label', 'cc-bg-color'),
    colorSelect('cc-mc1-label', 'cc-mc1-color'), colorSelect('cc-mc2-label', 'cc-mc2-color')]);
  _toolBuild(dialog, ['div', { class: 'tool-body' },
    ['canvas', { id: 'cc-canvas', class: 'ed-canvas cc-canvas', width: CC_CANVAS_SIZE, height: CC_CANVAS_SIZE }]]);
  _toolBuild(dialog, ['div', { class: 'tool-status' }, '128x128 mono / 64x128 multicolor, 256 chars']);
}

/** Wires the charset canvas editor's button; called once at start-up. The dialog is made when first opened. */
export function setupCharsetCanvasEditor() {
  var dialog = _toolLazyDialog('charset-canvas-dialog', 'charset-canvas-btn', _ccMakeDialog, function () {
    _ccInit();
    _ccSyncControls();
    _ccRender();
    _toolOpenDialog(dialog);
  });
  if (!dialog) return;
  dialog.addEventListener('close', function () { _toolFrameRelease(_ccFrame); });
  dialog.addEventListener('keydown', _ccOnKey);
  _toolKeepEditKeys(dialog);
  dialog.addEventListener('click', function (event) {
    var target = event.target;
    if (target.closest && !target.closest('.ed-dropdown')) _toolDropdownSetOpen('cc-spray-tool', 'cc-spray-menu', false);
  });
  _registerToolDialogTexts([
    ['#cc-title', 'ccTitle'], ['#cc-multicolor-label', 'ceMulticolorMode'], ['#cc-grid-label', 'meGrid'],
    ['#cc-load-bin', 'ccLoadCharset'], ['#cc-save-charset', 'ccSaveCharset'], ['#cc-save-map', 'ccSaveMapColor'],
    ['#cc-bg-label', 'ceBg'], ['#cc-mc1-label', 'ceMc1'], ['#cc-mc2-label', 'ceMc2'],
  ], [
    ['#charset-canvas-dialog [data-cc-tool="pencil"]', 'mePaint'], ['#charset-canvas-dialog [data-cc-tool="eraser"]', 'hgToolEraser'],
    ['#charset-canvas-dialog [data-cc-tool="spray"]', 'hgToolSpray'], ['#charset-canvas-dialog [data-cc-tool="line"]', 'meLine'],
    ['#charset-canvas-dialog [data-cc-tool="rect"]', 'meRect'], ['#charset-canvas-dialog [data-cc-tool="oval"]', 'meCircle'],
    ['#charset-canvas-dialog [data-cc-tool="fill"]', 'meFill'], ['#cc-undo', 'hgUndo'], ['#cc-redo', 'hgRedo'],
    ['#cc-clear', 'ceClear'],
  ]);
}

// Builds and wires the charset canvas editor's dialog.
export function _ccMakeDialog(dialog) {
  _ccBuildDialog(dialog);
  ['cc-bg-color', 'cc-mc1-color', 'cc-mc2-color'].forEach(function (id) { _c64FillColorSelect(_ccEl(id), 0); });
  _ccEl('cc-close').addEventListener('click', function () { dialog.close(); });
  _ccWireCanvas();
  Array.prototype.forEach.call(dialog.querySelectorAll('[data-cc-tool]'), function (tool) {
    tool.addEventListener('click', function () {
      _ccTool = tool.getAttribute('data-cc-tool');
      if (tool.id === 'cc-spray-tool') _toolDropdownSetOpen('cc-spray-tool', 'cc-spray-menu', _ccEl('cc-spray-menu').hidden);
      _ccSyncControls();
    });
  });
  Array.prototype.forEach.call(dialog.querySelectorAll('[data-cc-spray-intensity]'), function (level) {
    level.addEventListener('click', function () {
      _ccSprayIntensity = Number(level.getAttribute('data-cc-spray-intensity')) || 3;
      _toolDropdownSyncActive('cc-spray-menu', 'data-cc-spray-intensity', _ccSprayIntensity);
      _toolDropdownSetOpen('cc-spray-tool', 'cc-spray-menu', false);
    });
  });
  [['cc-bg-color', 0], ['cc-mc1-color', 1], ['cc-mc2-color', 2]].forEach(function (row) {
    _ccEl(row[0]).addEventListener('change', function (event) {
      var value = Number(event.target.value) & 15;
      if (row[1] === 0) _ccBg = value;
      if (row[1] === 1) _ccMc1 = value;
      if (row[1] === 2) _ccMc2 = value;
      if (_ccMulticolor) {
        if (row[1] === 1 || row[1] === 2) { _ccInk = row[1]; _ccColor = value; }
        if (row[1] === 0 && _ccInk === 0) _ccColor = value;
      }
      _ccSyncControls();
      _ccRender();
    });
  });
  _ccEl('cc-undo').addEventListener('click', _ccUndoOp);
  _ccEl('cc-redo').addEventListener('click', _ccRedoOp);
  _ccEl('cc-clear').addEventListener('click', _ccClear);
  _ccEl('cc-multicolor').addEventListener('change', function (event) { _ccSetMode(event.target.checked); });
  _ccEl('cc-grid').addEventListener('change', function (event) { _ccGrid = !!event.target.checked; _ccRender(); });
  _ccEl('cc-save-charset').addEventListener('click', function () { _ccInit(); _saveBinFile(_ccExportCharset(), 'charset-canvas.bin'); });
  _ccEl('cc-save-map').addEventListener('click', function () { _ccInit(); _saveBinFile(_ccExportMapColor(), 'charset-canvas-map-color.bin'); });
  _ccEl('cc-load-bin').addEventListener('click', function () { _ccEl('cc-load-file').click(); });
  _toolWireFileInput(_ccEl('cc-load-file'), _ccLoadBytes);
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const graphicsCharsetEditorState = {
  get _ccBg() { return _ccBg; }, set _ccBg(value) { _ccBg = value; },
  get _ccColor() { return _ccColor; }, set _ccColor(value) { _ccColor = value; },
  get _ccColorRam() { return _ccColorRam; }, set _ccColorRam(value) { _ccColorRam = value; },
  get _ccData() { return _ccData; }, set _ccData(value) { _ccData = value; },
  get _ccGrid() { return _ccGrid; }, set _ccGrid(value) { _ccGrid = value; },
  get _ccInk() { return _ccInk; }, set _ccInk(value) { _ccInk = value; },
  get _ccMc1() { return _ccMc1; }, set _ccMc1(value) { _ccMc1 = value; },
  get _ccMc2() { return _ccMc2; }, set _ccMc2(value) { _ccMc2 = value; },
  get _ccMulticolor() { return _ccMulticolor; }, set _ccMulticolor(value) { _ccMulticolor = value; },
  get _ccRedo() { return _ccRedo; }, set _ccRedo(value) { _ccRedo = value; },
  get _ccSprayIntensity() { return _ccSprayIntensity; }, set _ccSprayIntensity(value) { _ccSprayIntensity = value; },
  get _ccStroke() { return _ccStroke; }, set _ccStroke(value) { _ccStroke = value; },
  get _ccTool() { return _ccTool; }, set _ccTool(value) { _ccTool = value; },
  get _ccUndo() { return _ccUndo; }, set _ccUndo(value) { _ccUndo = value; },
};

// The bitmap editor: a full-screen C64 bitmap in hires mode (320 x 200, two colours per 8 x 8 cell)
// or multicolour mode (160 x 200 double-wide pixels), painted with pencil, eraser, spray, shapes,
// flood fill and a selection clipboard, with 40 steps of undo.
//
// It writes the hires and multicolour files (their layout: page/core/graphics/bitmap-data.js) and
// reads those files, a few raw layouts (see `_hgImportBytes`) and images the web view decodes.

import { _hgHiresFile, _hgHiresOfFile, _hgMultiFile, _hgMultiOfFile } from '../core/graphics/bitmap-data.js';
import { _CE_COLORS } from '../core/graphics/palette.js';
import {
  _hgHiresFromRGB, _hgNearestColor, _pictureColorRgb, _pictureIsImageFile,
} from '../core/graphics/picture-colors.js';
import { t, tf } from '../core/i18n/lookup.js';
import { exportAsmToBlocks } from '../expert/sync.js';
import { d64ExportState } from '../export/d64-dialog.js';
import { showToast } from '../documents/notices.js';
import { _saveBinFile } from './bin-container.js';
import { _pictureDecodeScaled, _pictureNotDecoded, _pictureReadBytes } from './picture-import.js';
import {
  _registerToolDialogTexts, _toolBuild, _toolDropdownSetOpen, _toolDropdownSyncActive, _toolFilesMenu,
  _toolFrame, _toolFrameImage, _toolFramePut, _toolFrameRelease, _toolHeader, _toolLazyDialog, _toolOpenDialog,
  _toolSwatch,
} from './tool-dialog.js';

export var HG_UNDO_LIMIT = 40;
export var HG_STATUS_FLASH_MS = 1800;
export var HG_TOOLS = ['pencil', 'eraser', 'spray', 'line', 'rect', 'fillrect', 'oval', 'filloval', 'fill', 'select'];
export var HG_SHAPE_TOOLS = ['line', 'rect', 'fillrect', 'oval', 'filloval'];

export var _hgMulti = false;
export var _hgBit = null;      // 64000 hires bits, index y * 320 + x
export var _hgFgCell = null;   // 1000 hires foregrounds (set bits)
export var _hgBgCell = null;   // 1000 hires backgrounds (clear bits)
export var _hgPixMC = null;    // 32000 multicolour pixels, one free colour each, index y * 160 + x
export var _hgColor = 1;
export var _hgPaper = 0;
export var _hgTool = 'pencil';
export var _hgZoom = 3;
export var _hgGrid = false;
export var _hgRaster = false;
export var _hgSprayIntensity = 3;
export var _hgSelection = null;
export var _hgClipboard = null;
export var _hgUndo = [];
export var _hgRedo = [];

export var _hgStroke = null;   // the stroke under way: {tool, start, last, end}
export var _hgPaste = null;    // paste mode: {transparent, x, y}
export var _hgSelectStart = null;
export var _hgFlashTimer = null;
export var _hgFrame = _toolFrame(); // the picture at one pixel per pixel, scaled onto the canvas

// ---- picture data ---------------------------------------------------------------------------

/** Creates the picture on first use. */
export function _hgInit() {
  if (_hgBit) return;
  _hgBit = new Uint8Array(64000);
  _hgFgCell = new Uint8Array(1000).fill(1);
  _hgBgCell = new Uint8Array(1000).fill(_hgPaper);
  _hgPixMC = new Uint8Array(32000).fill(_hgPaper);
}

/** Picture width in the current mode's pixels. */
export function _hgWidth() { return _hgMulti ? 160 : 320; }

export function _hgInside(x, y) { return x >= 0 && y >= 0 && x < _hgWidth() && y < 200; }

export function _hgCellOf(x, y) { return (y >> 3) * 40 + (x >> 3); }

/** The colour shown at a pixel of the current mode, -1 outside the picture. */
export function _hgGet(x, y) {
  if (!_hgInside(x, y)) return -1;
  if (_hgMulti) return _hgPixMC[y * 160 + x];
  var cell = _hgCellOf(x, y);
  return _hgBit[y * 320 + x] ? _hgFgCell[cell] : _hgBgCell[cell];
}

/**
 * Writes colour c at a pixel. In hires mode the cell's background clears the bit; any other
 * colour becomes the cell's foreground and sets the bit (so the cell's set pixels all take it).
 */
export function _hgSet(x, y, c) {
  if (!_hgInside(x, y)) return;
  c &= 15;
  if (_hgMulti) { _hgPixMC[y * 160 + x] = c; return; }
  var cell = _hgCellOf(x, y);
  if (c === _hgBgCell[cell]) { _hgBit[y * 320 + x] = 0; return; }
  _hgFgCell[cell] = c;
  _hgBit[y * 320 + x] = 1;
}

// ---- shapes -----------------------------------------------------------------------------------

/** Bresenham points from (x0, y0) to (x1, y1), both ends included. */
export function _hgLinePoints(x0, y0, x1, y1) {
  var pts = [];
  var dx = Math.abs(x1 - x0), dy = Math.abs(y1 - y0);
  var sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  var err = dx - dy;
  for (;;) {
    pts.push([x0, y0]);
    if (x0 === x1 && y0 === y1) break;
    var e2 = 2 * err;
    if (e2 > -dy) { err -= dy; x0 += sx; }
    if (e2 < dx) { err += dx; y0 += sy; }
  }
  return pts;
}

/** The points of a rectangle's outline, or of the whole box when filled. */
export function _hgRectPoints(x0, y0, x1, y1, filled) {
  var left = Math.min(x0, x1), right = Math.max(x0, x1), top = Math.min(y0, y1), bottom = Math.max(y0, y1);
  var pts = [];
  for (var y = top; y <= bottom; y++) {
    for (var x = left; x <= right; x++) {
      if (filled || y === top || y === bottom || x === left || x === right) pts.push([x, y]);
    }
  }
  return pts;
}

/**
 * The points of the oval inscribed in the box of two corners: an outline of joined lines through
 * points on the ellipse, or, filled, every pixel of the box inside the ellipse.
 */
export function _hgOvalPoints(x0, y0, x1, y1, filled) {
  var cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  var rx = Math.max(0.5, Math.abs(x1 - x0) / 2), ry = Math.max(0.5, Math.abs(y1 - y0) / 2);
  var pts = [];
  if (filled) {
    for (var y = Math.min(y0, y1); y <= Math.max(y0, y1); y++) {
      for (var x = Math.min(x0, x1); x <= Math.max(x0, x1); x++) {
        var u = (x - cx) / rx, v = (y - cy) / ry;
        if (u * u + v * v <= 1) pts.push([x, y]);
      }
    }
    return pts;
  }
  var steps = Math.max(8, Math.round((rx + ry) * 4));
  var prev = null;
  for (var i = 0; i <= steps; i++) {
    var a = i / steps * 2 * Math.PI;
    var p = [Math.round(cx + rx * Math.cos(a)), Math.round(cy + ry * Math.sin(a))];
    if (prev) pts = pts.concat(_hgLinePoints(prev[0], prev[1], p[0], p[1]));
    prev = p;
  }
  return pts;
}

/** The points a shape tool draws from `a` to `b`. */
export function _hgShapePoints(tool, a, b) {
  switch (tool) {
    case 'line': return _hgLinePoints(a.x, a.y, b.x, b.y);
    case 'rect': return _hgRectPoints(a.x, a.y, b.x, b.y, false);
    case 'fillrect': return _hgRectPoints(a.x, a.y, b.x, b.y, true);
    case 'oval': return _hgOvalPoints(a.x, a.y, b.x, b.y, false);
    case 'filloval': return _hgOvalPoints(a.x, a.y, b.x, b.y, true);
    default: return [];
  }
}

export function _hgDrawPoints(pts, c) {
  pts.forEach(function (p) { _hgSet(p[0], p[1], c); });
}

export function _hgLine(x0, y0, x1, y1, c) { _hgDrawPoints(_hgLinePoints(x0, y0, x1, y1), c); }
export function _hgRect(x0, y0, x1, y1, c, filled) { _hgDrawPoints(_hgRectPoints(x0, y0, x1, y1, filled), c); }
export function _hgOval(x0, y0, x1, y1, c, filled) { _hgDrawPoints(_hgOvalPoints(x0, y0, x1, y1, filled), c); }

/** Fills the 4-connected area of the start pixel's shown colour with colour c. */
export function _hgFloodFill(x, y, c) {
  var target = _hgGet(x, y);
  if (target < 0 || target === (c & 15)) return;
  var w = _hgWidth();
  var visited = new Uint8Array(w * 200);
  var stack = [x, y];
  while (stack.length) {
    var py = stack.pop(), px = stack.pop();
    if (!_hgInside(px, py) || visited[py * w + px]) continue;
    visited[py * w + px] = 1;
    if (_hgGet(px, py) !== target) continue;
    _hgSet(px, py, c);
    stack.push(px + 1, py, px - 1, py, px, py + 1, px, py - 1);
  }
}

/** Sprays drops of colour c around a pixel. */
export function _hgSpray(x, y, c) {
  var radius = _hgMulti ? 3 : 5;
  var drops = 6 + 6 * _hgSprayIntensity;
  for (var i = 0; i < drops; i++) {
    var angle = Math.random() * 2 * Math.PI;
    var dist = Math.sqrt(Math.random()) * radius;
    var px = Math.round(x + Math.cos(angle) * dist), py = Math.round(y + Math.sin(angle) * dist);
    if (_hgInside(px, py)) _hgSet(px, py, c);
  }
}

// ---- selection and clipboard ------------------------------------------------------------------

export function _hgCopySelection() {
  var s = _hgSelection;
  if (!s) { _hgStatusFlash(t('hgSelectFirst')); return false; }
  var pixels = [];
  for (var y = 0; y < s.h; y++) {
    for (var x = 0; x < s.w; x++) pixels.push(_hgGet(s.x + x, s.y + y) & 15);
  }
  _hgClipboard = { w: s.w, h: s.h, multi: _hgMulti, transparentColor: _hgPaper, pixels: pixels };
  _hgStatusFlash(tf('hgCopiedPixels', { size: s.w + '\u00D7' + s.h }));
  return true;
}

export function _hgStartPaste(transparent) {
  if (!_hgClipboard) { _hgStatusFlash(t('hgNothingToPaste')); return false; }
  _hgPaste = { transparent: !!transparent, x: _hgSelection ? _hgSelection.x : 0, y: _hgSelection ? _hgSelection.y : 0 };
  _hgStatusFlash(t(transparent ? 'hgPasteTransparentHint' : 'hgPasteHint'));
  _hgRender();
  return true;
}

/** Writes the clipboard with its top-left at (x, y); transparent mode skips its paper pixels. */
export function _hgStampClipboard(x, y, transparent) {
  var clip = _hgClipboard;
  if (!clip) return;
  for (var j = 0; j < clip.h; j++) {
    for (var i = 0; i < clip.w; i++) {
      var c = clip.pixels[j * clip.w + i];
      if (transparent && c === clip.transparentColor) continue;
      _hgSet(x + i, y + j, c);
    }
  }
}

export function _hgStatusFlash(text) {
  var el = _hgEl('hg-status');
  if (!el) return;
  el.textContent = text;
  if (_hgFlashTimer !== null) clearTimeout(_hgFlashTimer);
  _hgFlashTimer = setTimeout(function () {
    _hgFlashTimer = null;
    el.textContent = '';
  }, HG_STATUS_FLASH_MS);
}

// ---- undo -------------------------------------------------------------------------------------

export function _hgSnapshot() {
  if (_hgMulti) return { multi: true, pix: _hgPixMC.slice() };
  return { multi: false, bit: _hgBit.slice(), fg: _hgFgCell.slice(), bg: _hgBgCell.slice() };
}

export function _hgRestore(snap) {
  _hgMulti = snap.multi;
  if (snap.multi) {
    _hgPixMC = snap.pix.slice();
  } else {
    _hgBit = snap.bit.slice();
    _hgFgCell = snap.fg.slice();
    _hgBgCell = snap.bg.slice();
  }
  var box = _hgEl('hg-multicolor');
  if (box) box.checked = _hgMulti;
}

export function _hgPushUndo() {
  _hgInit();
  _hgUndo.push(_hgSnapshot());
  if (_hgUndo.length > HG_UNDO_LIMIT) _hgUndo.shift();
  _hgRedo = [];
}

export function _hgUndoOp() {
  if (!_hgUndo.length) return;
  _hgRedo.push(_hgSnapshot());
  _hgRestore(_hgUndo.pop());
  _hgAfterPictureChange();
}

export function _hgRedoOp() {
  if (!_hgRedo.length) return;
  _hgUndo.push(_hgSnapshot());
  _hgRestore(_hgRedo.pop());
  _hgAfterPictureChange();
}

// ---- paper, clear and mode ----------------------------------------------------------------

/** Sets the paper; in hires mode every cell's background becomes it. */
export function _hgSetPaper(c) {
  _hgInit();
  _hgPaper = c & 15;
  if (!_hgMulti) _hgBgCell.fill(_hgPaper);
  _hgUpdateColorControls();
  _hgRender();
}

export function _hgClear() {
  _hgPushUndo();
  if (_hgMulti) {
    _hgPixMC.fill(_hgPaper);
  } else {
    _hgBit.fill(0);
    _hgFgCell.fill(1);
    _hgBgCell.fill(_hgPaper);
  }
  _hgRender();
}

/** Switches between hires and multicolour, converting the picture; the same mode only redraws. */
export function _hgSetMulti(multi) {
  _hgInit();
  multi = !!multi;
  if (multi === _hgMulti) { _hgRender(); return; }
  _hgPushUndo();
  if (multi) {
    var pix = new Uint8Array(32000);
    for (var y = 0; y < 200; y++) {
      for (var x = 0; x < 160; x++) {
        var a = _hgGet(2 * x, y), b = _hgGet(2 * x + 1, y);
        pix[y * 160 + x] = a === _hgPaper && b !== _hgPaper ? b : a;
      }
    }
    _hgPixMC = pix;
    _hgMulti = true;
  } else {
    var source = _hgPixMC;
    _hgApplyHiresReduction(_hgHiresFromRGB(function (hx, hy) {
      return _pictureColorRgb(source[hy * 160 + (hx >> 1)]);
    }));
    _hgMulti = false;
  }
  _hgSelection = null;
  _hgPaste = null;
  _hgAfterPictureChange();
}

export function _hgApplyHiresReduction(r) {
  _hgBit = r.bits;
  _hgFgCell = r.fg;
  _hgBgCell = r.bg;
}

// ---- files ------------------------------------------------------------------------------------

/** The 9000-byte hires file of the hires picture. */
export function _hgExportBytes() {
  _hgInit();
  return _hgHiresFile(_hgBit, _hgFgCell, _hgBgCell);
}

/** The 10000-byte multicolour file of the multicolour picture. */
export function _hgExportMultiNative() {
  _hgInit();
  return _hgMultiFile(_hgPixMC, _hgPaper);
}

/** The export file of the current mode with its suggested name. */
export function _hgExportFile() {
  return _hgMulti
    ? { bytes: _hgExportMultiNative(), name: 'image-mc-native.bin', source: '(multicolor editor — image-mc-native)' }
    : { bytes: _hgExportBytes(), name: 'image-hires.bin', source: '(hires editor — image-hires)' };
}

export function _hgRgbOfIndex(bytes, i) {
  return _pictureColorRgb(i < bytes.length ? bytes[i] & 15 : _hgPaper);
}

/** Loads C64 bitmap bytes, chosen by their length; the mode follows the file. */
export function _hgImportBytes(bytes) {
  _hgPushUndo();
  var n = bytes.length, i;
  if (n === 32000) {
    _hgMulti = true;
    for (i = 0; i < 32000; i++) _hgPixMC[i] = bytes[i] & 15;
  } else if (n === 10000) {
    _hgMulti = true;
    _hgPixMC.set(_hgMultiOfFile(bytes, _hgPaper));
  } else if (n === 9000 || n === 8000) {
    _hgMulti = false;
    var hires = _hgHiresOfFile(bytes);
    _hgBit.set(hires.bits);
    _hgFgCell.set(hires.fg);
    _hgBgCell.set(hires.bg);
  } else if (n === 64000) {
    _hgMulti = false;
    _hgApplyHiresReduction(_hgHiresFromRGB(function (x, y) { return _hgRgbOfIndex(bytes, y * 320 + x); }));
  } else if (_hgMulti) {
    for (i = 0; i < 32000; i++) _hgPixMC[i] = i < n ? bytes[i] & 15 : _hgPaper;
  } else {
    _hgApplyHiresReduction(_hgHiresFromRGB(function (x, y) { return _hgRgbOfIndex(bytes, y * 320 + x); }));
  }
  _hgSelection = null;
  _hgPaste = null;
  _hgAfterPictureChange();
}

/** Puts decoded pixels (ImageData of 320 x 200 or 160 x 200, as the mode) into the picture. */
export function _hgImportImage(image) {
  _hgPushUndo();
  var d = image.data;
  if (_hgMulti) {
    for (var i = 0; i < 32000; i++) _hgPixMC[i] = _hgNearestColor(d[i * 4], d[i * 4 + 1], d[i * 4 + 2]);
  } else {
    _hgApplyHiresReduction(_hgHiresFromRGB(function (x, y) {
      var k = (y * 320 + x) * 4;
      return [d[k], d[k + 1], d[k + 2]];
    }));
  }
  _hgAfterPictureChange();
}

/** Imports a picked file: C64 bytes for .bin, .prg and .raw files, else an image. */
export function _hgImportImageFile(file) {
  var name = String(file.name || '').toLowerCase();
  var isImage = _pictureIsImageFile(file);
  var isBin = !isImage && (/\.(bin|prg|raw)$/.test(name) || file.type === 'application/octet-stream');
  if (isBin) return _pictureReadBytes(file).then(_hgImportBytes);
  _hgInit();
  return _pictureDecodeScaled(file, _hgWidth(), 200, false).then(function (image) {
    if (image) _hgImportImage(image);
    else _pictureNotDecoded(file);
  });
}

export function _hgHex(n, digits) {
  return ('000' + n.toString(16).toUpperCase()).slice(-digits);
}

/** The loader program text for the current mode. */
export function _hgLoaderText() {
  var lines = [
    _hgMulti ? '; Multicolor bitmap loader' : '; Hi-res bitmap loader',
    '; 1) Export (.bin) -> D64-en legyen HIRES neven',
    '; 2) Compile, SYS 2061',
    '',
    '* = $080D',
    '',
    '.loadfile "HIRES", 8, $2000',
    '',
  ];
  var copy = function (title, name, source, target) {
    lines.push(title);
    for (var i = 0; i < 4; i++) {
      lines.push('.for X, $FA, ' + name + i, 'LDA $' + _hgHex(source + 250 * i, 4) + ',X',
        'STA $' + _hgHex(target + 250 * i, 4) + ',X', '.endf ' + name + i);
    }
    lines.push('');
  };
  copy('; Screen RAM $3F40 → $0400', 'scr', 0x3F40, 0x0400);
  if (_hgMulti) copy('; Color RAM $4328 → $D800', 'col', 0x4328, 0xD800);
  lines.push('; VIC-II ' + (_hgMulti ? 'multicolor' : 'hires') + ' bitmap',
    'LDA #$3B', 'STA $D011',
    'LDA #' + (_hgMulti ? '$18' : '$08'), 'STA $D016',
    'LDA #$18', 'STA $D018',
    'LDA #$00', 'STA $D020',
    'LDA #$' + (_hgMulti ? _hgHex(_hgPaper, 2) : '00'), 'STA $D021',
    '', 'hires_loop:', 'JMP hires_loop');
  return lines.join('\n');
}

/** Inserts the loader program at the end of the program; closes the dialog when it added blocks. */
export function _hgExportBlocks() {
  _hgInit();
  var added = exportAsmToBlocks(_hgLoaderText());
  if (added > 0) {
    var dialog = _hgEl('hires-editor-dialog');
    if (dialog && dialog.open) dialog.close();
  }
  return added;
}

/** Puts the picture among the D64 export's extra files as "HIRES", loaded at $2000. */
export function _hgSaveToD64() {
  var file = _hgExportFile();
  d64ExportState.extras = d64ExportState.extras.filter(function (e) { return e.name !== 'HIRES'; });
  d64ExportState.extras.push({
    name: 'HIRES', sourcePath: file.source, bytes: Array.from(file.bytes), loadAddress: '2000',
    decompressAddress: '', crunch: false,
  });
  showToast(tf('hgAddedToD64', { n: file.bytes.length }), false);
}

// ---- drawing the canvas -----------------------------------------------------------------------

export function _hgEl(id) {
  return typeof document !== 'undefined' && document ? document.getElementById(id) : null;
}

export function _hgPixelSize() { return { w: _hgZoom * (_hgMulti ? 2 : 1), h: _hgZoom }; }

export function _hgRender() {
  var canvas = _hgEl('hg-canvas');
  if (!canvas || !canvas.getContext) return;
  _hgInit();
  var w = _hgWidth();
  if (canvas.width !== 320 * _hgZoom) canvas.width = 320 * _hgZoom;
  if (canvas.height !== 200 * _hgZoom) canvas.height = 200 * _hgZoom;
  var ctx = canvas.getContext('2d');
  if (!ctx) return;
  var img = _toolFrameImage(_hgFrame, w, 200);
  var rgbs = [];
  for (var c = 0; c < 16; c++) rgbs.push(_pictureColorRgb(c));
  for (var y = 0; y < 200; y++) {
    for (var x = 0; x < w; x++) {
      var p = rgbs[_hgGet(x, y)], k = (y * w + x) * 4;
      img.data[k] = p[0];
      img.data[k + 1] = p[1];
      img.data[k + 2] = p[2];
      img.data[k + 3] = 255;
    }
  }
  ctx.imageSmoothingEnabled = false;
  ctx.drawImage(_toolFramePut(_hgFrame), 0, 0, canvas.width, canvas.height);
  _hgDrawOverlays(ctx, canvas);
}

export function _hgDrawOverlays(ctx, canvas) {
  var size = _hgPixelSize();
  if (_hgStroke && _hgStroke.end && HG_SHAPE_TOOLS.indexOf(_hgStroke.tool) >= 0) {
    ctx.fillStyle = _CE_COLORS[_hgColor];
    _hgShapePoints(_hgStroke.tool, _hgStroke.start, _hgStroke.end).forEach(function (p) {
      if (_hgInside(p[0], p[1])) ctx.fillRect(p[0] * size.w, p[1] * size.h, size.w, size.h);
    });
  }
  if (_hgGrid) {
    ctx.strokeStyle = 'rgba(120,130,160,0.5)';
    ctx.lineWidth = 1;
    ctx.beginPath();
    for (var gx = 0; gx <= 40; gx++) { ctx.moveTo(gx * 8 * _hgZoom + 0.5, 0); ctx.lineTo(gx * 8 * _hgZoom + 0.5, canvas.height); }
    for (var gy = 0; gy <= 25; gy++) { ctx.moveTo(0, gy * 8 * _hgZoom + 0.5); ctx.lineTo(canvas.width, gy * 8 * _hgZoom + 0.5); }
    ctx.stroke();
  }
  if (_hgRaster) {
    ctx.fillStyle = 'rgba(0,0,0,0.28)';
    for (var ry = 1; ry < canvas.height; ry += 2) ctx.fillRect(0, ry, canvas.width, 1);
  }
  if (_hgPaste && _hgClipboard) {
    var clip = _hgClipboard;
    ctx.globalAlpha = 0.6;
    for (var j = 0; j < clip.h; j++) {
      for (var i = 0; i < clip.w; i++) {
        var c = clip.pixels[j * clip.w + i];
        if (_hgPaste.transparent && c === clip.transparentColor) continue;
        ctx.fillStyle = _CE_COLORS[c];
        ctx.fillRect((_hgPaste.x + i) * size.w, (_hgPaste.y + j) * size.h, size.w, size.h);
      }
    }
    ctx.globalAlpha = 1;
    ctx.strokeStyle = '#ffd400';
    ctx.setLineDash([3, 2]);
    ctx.strokeRect(_hgPaste.x * size.w + 0.5, _hgPaste.y * size.h + 0.5, clip.w * size.w, clip.h * size.h);
    ctx.setLineDash([]);
  }
  if (_hgSelection) {
    var s = _hgSelection;
    var box = [s.x * size.w + 0.5, s.y * size.h + 0.5, s.w * size.w, s.h * size.h];
    ctx.setLineDash([4, 3]);
    ctx.strokeStyle = '#ffffff';
    ctx.lineDashOffset = 0;
    ctx.strokeRect(box[0], box[1], box[2], box[3]);
    ctx.strokeStyle = '#000000';
    ctx.lineDashOffset = 4;
    ctx.strokeRect(box[0], box[1], box[2], box[3]);
    ctx.setLineDash([]);
    ctx.lineDashOffset = 0;
  }
}

export function _hgAfterPictureChange() {
  var box = _hgEl('hg-multicolor');
  if (box) box.checked = _hgMulti;
  _hgRender();
}

// ---- controls ---------------------------------------------------------------------------------

export function _hgUpdateColorControls() {
  var palette = _hgEl('hg-palette');
  if (palette) {
    Array.prototype.forEach.call(palette.children, function (sw, i) {
      sw.classList.toggle('active', i === _hgColor);
      sw.classList.toggle('paper', i === _hgPaper);
    });
  }
  var paper = _hgEl('hg-paper');
  if (paper) paper.style.background = _CE_COLORS[_hgPaper];
}

export function _hgSelectTool(tool) {
  if (HG_TOOLS.indexOf(tool) < 0) return;
  _hgTool = tool;
  if (tool !== 'select') { _hgSelection = null; _hgPaste = null; }
  var dialog = _hgEl('hires-editor-dialog');
  if (dialog) {
    dialog.querySelectorAll('.hg-tool').forEach(function (b) {
      b.classList.toggle('active', b.getAttribute('data-tool') === tool);
    });
  }
  _hgRender();
}

export function _hgSetZoom(z) {
  _hgZoom = Math.max(1, Math.min(8, Math.round(Number(z)) || 3));
  var label = _hgEl('hg-zoom-val');
  if (label) label.textContent = _hgZoom + '×';
  _hgRender();
}

/** The picture pixel under a pointer event, in the current mode's coordinates. */
export function _hgEventPixel(e, canvas) {
  var rect = canvas.getBoundingClientRect();
  if (!rect.width || !rect.height) return null;
  var size = _hgPixelSize();
  var cx = (e.clientX - rect.left) * canvas.width / rect.width;
  var cy = (e.clientY - rect.top) * canvas.height / rect.height;
  return { x: Math.floor(cx / size.w), y: Math.floor(cy / size.h) };
}

export function _hgShowPos(p) {
  var el = _hgEl('hg-status');
  if (el) el.textContent = p && _hgInside(p.x, p.y) ? '(' + p.x + ', ' + p.y + ')' : '(-, -)';
}

export function _hgPointerDown(e, canvas) {
  if (e.button !== 0) return;
  var p = _hgEventPixel(e, canvas);
  if (!p || !_hgInside(p.x, p.y)) return;
  e.preventDefault();
  canvas.focus({ preventScroll: true }); // the dialog's keys work after drawing
  try { canvas.setPointerCapture(e.pointerId); } catch (err) { /* capture is optional */ }
  if (_hgPaste && _hgClipboard) {
    _hgPushUndo();
    _hgStampClipboard(p.x, p.y, _hgPaste.transparent);
    _hgSelection = { x: p.x, y: p.y, w: _hgClipboard.w, h: _hgClipboard.h };
    _hgPaste = null;
    _hgRender();
    return;
  }
  if (_hgTool === 'select') {
    _hgSelectStart = p;
    _hgSelection = { x: p.x, y: p.y, w: 1, h: 1 };
    _hgStroke = { tool: 'select', start: p, last: p };
    _hgRender();
    return;
  }
  _hgPushUndo();
  var ink = _hgTool === 'eraser' ? _hgPaper : _hgColor;
  _hgStroke = { tool: _hgTool, start: p, last: p, end: null };
  if (_hgTool === 'pencil' || _hgTool === 'eraser') _hgSet(p.x, p.y, ink);
  else if (_hgTool === 'spray') _hgSpray(p.x, p.y, ink);
  else if (_hgTool === 'fill') { _hgFloodFill(p.x, p.y, ink); _hgStroke = null; }
  _hgRender();
}

export function _hgPointerMove(e, canvas) {
  var p = _hgEventPixel(e, canvas);
  _hgShowPos(p);
  if (!p) return;
  if (_hgPaste) { _hgPaste.x = p.x; _hgPaste.y = p.y; _hgRender(); return; }
  var s = _hgStroke;
  if (!s) return;
  if (s.tool === 'select') {
    var a = _hgSelectStart;
    var bx = Math.max(0, Math.min(_hgWidth() - 1, p.x)), by = Math.max(0, Math.min(199, p.y));
    _hgSelection = { x: Math.min(a.x, bx), y: Math.min(a.y, by), w: Math.abs(bx - a.x) + 1, h: Math.abs(by - a.y) + 1 };
  } else if (s.tool === 'pencil' || s.tool === 'eraser') {
    _hgLine(s.last.x, s.last.y, p.x, p.y, s.tool === 'eraser' ? _hgPaper : _hgColor);
  } else if (s.tool === 'spray') {
    _hgSpray(p.x, p.y, _hgColor);
  } else {
    s.end = p;
  }
  s.last = p;
  _hgRender();
}

export function _hgPointerUp(e, canvas) {
  var s = _hgStroke;
  if (!s) return;
  _hgStroke = null;
  if (HG_SHAPE_TOOLS.indexOf(s.tool) >= 0) {
    var p = e.type === 'pointercancel' ? null : _hgEventPixel(e, canvas);
    var end = p || s.last;
    _hgDrawPoints(_hgShapePoints(s.tool, s.start, end), _hgColor);
  }
  try { canvas.releasePointerCapture(e.pointerId); } catch (err) { /* nothing was captured */ }
  _hgRender();
}

export function _hgKeyDown(e) {
  var mod = e.ctrlKey || e.metaKey;
  var key = String(e.key || '').toLowerCase();
  if (mod && key === 'c') { e.preventDefault(); _hgCopySelection(); return; }
  if (mod && key === 'v') { e.preventDefault(); _hgStartPaste(e.shiftKey); return; }
  // Escape first drops a paste or a selection; with neither it closes the dialog as in every tool.
  if (key === 'escape' && (_hgPaste || _hgSelection)) {
    e.preventDefault();
    if (_hgPaste) _hgPaste = null;
    else _hgSelection = null;
    _hgRender();
  }
}

export function _hgBuildPalette() {
  var palette = _hgEl('hg-palette');
  if (!palette || palette.children.length) return;
  for (var i = 0; i < 16; i++) {
    var sw = _toolBuild(palette, _toolSwatch(i, { title: 'Color ' + i + ' \u2014 left-click: ink, right-click: paper' }));
    sw.addEventListener('click', function (e) {
      _hgColor = Number(e.currentTarget.getAttribute('data-color'));
      _hgUpdateColorControls();
    });
    sw.addEventListener('contextmenu', function (e) {
      e.preventDefault();
      _hgSetPaper(Number(e.currentTarget.getAttribute('data-color')));
    });
  }
  _hgUpdateColorControls();
}

export function _hgOn(id, event, fn) {
  var el = _hgEl(id);
  if (el) el.addEventListener(event, fn);
  return el;
}

/** Opens the dialog, creating the picture on the first opening. */
export function _hgOpen() {
  _hgInit();
  _hgBuildPalette();
  _hgAfterPictureChange();
}

export var HG_TOOL_GLYPHS = [['pencil', '\u270E'], ['eraser', '\u232B'], ['spray', '\u2059'], ['line', '\u2571'], ['rect', '\u25AD'],
  ['fillrect', '\u25AC'], ['oval', '\u25EF'], ['filloval', '\u25CF'], ['fill', '\u25CD'], ['select', '\u2B1A']];

export function _hgBuildDialog(dialog) {
  var tools = ['div', { class: 'tool-row hg-tools' }];
  HG_TOOL_GLYPHS.forEach(function (row) {
    var button = ['button', { type: 'button', class: 'ed-tool hg-tool' + (row[0] === _hgTool ? ' active' : ''), 'data-tool': row[0] }, row[1]];
    if (row[0] !== 'spray') { tools.push(button); return; }
    button[1].id = 'hg-spray-tool';
    button[1]['aria-haspopup'] = 'true';
    button[1]['aria-expanded'] = 'false';
    var menu = ['div', { id: 'hg-spray-menu', class: 'ed-dropdown-menu', hidden: true }];
    for (var i = 1; i <= 5; i++) {
      menu.push(['button', { type: 'button', 'data-hg-spray-intensity': i, class: i === _hgSprayIntensity ? 'active' : '' }, String(i)]);
    }
    tools.push(['div', { class: 'ed-dropdown hg-spray-wrap' }, button, menu]);
  });
  [['hg-undo', '\u21B6'], ['hg-redo', '\u21B7'], ['hg-copy', '\u2750'], ['hg-paste', '\u274F'], ['hg-paste-transparent', '\u2751'],
    ['hg-clear', '\u2327']].forEach(function (row) {
    tools.push(['button', { type: 'button', id: row[0], class: 'ed-btn' }, row[1]]);
  });
  var check = function (id) {
    return ['label', { class: 'ed-check' }, ['input', { type: 'checkbox', id: id }], ['span', { id: id + '-label' }]];
  };
  _toolBuild(dialog, _toolHeader('hg-hdr', 'hg-title', 'hg-close', [
    _toolFilesMenu([['hg-import'], ['hg-export'], ['hg-export-blocks'], ['hg-save-d64']],
      [['hg-import-file', 'image/png,image/jpeg,image/webp,image/bmp,.png,.jpg,.jpeg,.webp,.bmp,.bin,application/octet-stream']]),
  ]));
  _toolBuild(dialog, ['div', { class: 'tool-col hg-body' },
    tools,
    ['div', { class: 'tool-row' }, check('hg-multicolor'), check('hg-grid'), check('hg-raster'),
      ['span', { id: 'hg-zoom-lbl', class: 'ed-mini-lbl' }],
      ['input', { type: 'range', id: 'hg-zoom', min: 1, max: 8, step: 1, value: _hgZoom }],
      ['span', { id: 'hg-zoom-val' }, _hgZoom + '\u00D7']],
    ['div', { class: 'tool-row' }, ['span', { id: 'hg-color-lbl', class: 'ed-mini-lbl' }],
      ['div', { id: 'hg-palette', class: 'hg-palette' }],
      ['span', { id: 'hg-paper-lbl', class: 'ed-mini-lbl' }],
      ['button', { type: 'button', id: 'hg-paper', class: 'ed-swatch hg-paper' }]],
    ['div', { class: 'hg-canvas-wrap' }, ['canvas', { id: 'hg-canvas', class: 'ed-canvas', tabindex: 0, width: 320 * _hgZoom, height: 200 * _hgZoom }]]]);
  _toolBuild(dialog, ['div', { class: 'tool-status hg-statusbar' }, ['span', { id: 'hg-status' }, '(-, -)']]);
}

export var HG_TEXT_ROWS = [
  ['.hg-title', 'hgTitle'], ['#hg-import', 'hgImport'], ['#hg-export', 'hgExport'], ['#hg-export-blocks', 'hgExportBlocks'],
  ['#hg-save-d64', 'hgSaveD64'], ['#hg-multicolor-label', 'hgMulticolor'], ['#hg-grid-label', 'hgGrid'],
  ['#hg-color-lbl', 'hgColorLabel'], ['#hg-paper-lbl', 'hgPaperLabel'], ['#hg-zoom-lbl', 'hgZoomLabel'],
  ['#hg-raster-label', 'hgRaster'],
];

export var HG_LABEL_ROWS = [
  ['.hg-tool[data-tool="pencil"]', 'hgToolPencil'], ['.hg-tool[data-tool="eraser"]', 'hgToolEraser'],
  ['.hg-tool[data-tool="spray"]', 'hgToolSpray'], ['.hg-tool[data-tool="line"]', 'hgToolLine'],
  ['.hg-tool[data-tool="rect"]', 'hgToolRect'], ['.hg-tool[data-tool="fillrect"]', 'hgToolFillRect'],
  ['.hg-tool[data-tool="oval"]', 'hgToolOval'], ['.hg-tool[data-tool="filloval"]', 'hgToolFillOval'],
  ['.hg-tool[data-tool="fill"]', 'hgToolFill'], ['.hg-tool[data-tool="select"]', 'hgToolSelect'],
  ['#hg-undo', 'hgUndo'], ['#hg-redo', 'hgRedo'], ['#hg-copy', 'hgCopy'], ['#hg-paste', 'hgPaste'],
  ['#hg-paste-transparent', 'hgPasteTransparent'], ['#hg-clear', 'hgClear'], ['#hg-close', 'close'],
];

/** Wires the bitmap editor's button and keys; called once at start-up. The dialog is made when first opened. */
export function setupHiresEditor() {
  var dialog = _toolLazyDialog('hires-editor-dialog', 'hires-editor-btn', _hgMakeDialog, function () {
    _hgOpen();
    _toolOpenDialog(dialog);
  });
  if (!dialog) return;
  _registerToolDialogTexts(HG_TEXT_ROWS, HG_LABEL_ROWS);
  // The keys act while the dialog is open, also when the focus left it (a closed Files menu).
  document.addEventListener('keydown', function (e) { if (dialog.open) _hgKeyDown(e); });
  dialog.addEventListener('close', function () { _toolFrameRelease(_hgFrame); });
}

// Builds and wires the bitmap editor's dialog.
export function _hgMakeDialog(dialog) {
  _hgBuildDialog(dialog);
  _hgOn('hg-close', 'click', function () { dialog.close(); });
  dialog.querySelectorAll('.hg-tool').forEach(function (b) {
    if (b.id === 'hg-spray-tool') return;
    b.addEventListener('click', function () { _hgSelectTool(b.getAttribute('data-tool')); });
  });
  _hgOn('hg-spray-tool', 'click', function (e) {
    e.stopPropagation();
    var menu = _hgEl('hg-spray-menu');
    var open = !!(menu && menu.hidden);
    _hgSelectTool('spray');
    _toolDropdownSetOpen('hg-spray-tool', 'hg-spray-menu', open);
  });
  dialog.querySelectorAll('[data-hg-spray-intensity]').forEach(function (item) {
    item.addEventListener('click', function (e) {
      e.stopPropagation();
      var v = parseInt(item.getAttribute('data-hg-spray-intensity'), 10);
      _hgSprayIntensity = v >= 1 && v <= 5 ? v : 3;
      _toolDropdownSyncActive('hg-spray-menu', 'data-hg-spray-intensity', String(_hgSprayIntensity));
      _toolDropdownSetOpen('hg-spray-tool', 'hg-spray-menu', false);
    });
  });
  dialog.addEventListener('click', function (e) {
    if (!e.target.closest || !e.target.closest('.hg-spray-wrap')) _toolDropdownSetOpen('hg-spray-tool', 'hg-spray-menu', false);
  });
  _hgOn('hg-undo', 'click', _hgUndoOp);
  _hgOn('hg-redo', 'click', _hgRedoOp);
  _hgOn('hg-copy', 'click', _hgCopySelection);
  _hgOn('hg-paste', 'click', function () { _hgStartPaste(false); });
  _hgOn('hg-paste-transparent', 'click', function () { _hgStartPaste(true); });
  _hgOn('hg-clear', 'click', _hgClear);
  _hgOn('hg-multicolor', 'change', function (e) { _hgSetMulti(e.target.checked); });
  _hgOn('hg-grid', 'change', function (e) { _hgGrid = e.target.checked; _hgRender(); });
  _hgOn('hg-raster', 'change', function (e) { _hgRaster = e.target.checked; _hgRender(); });
  _hgOn('hg-paper', 'click', function () { _hgSetPaper(_hgColor); });
  _hgOn('hg-zoom', 'input', function (e) { _hgSetZoom(e.target.value); });
  var canvas = _hgEl('hg-canvas');
  canvas.addEventListener('pointerdown', function (e) { _hgPointerDown(e, canvas); });
  canvas.addEventListener('pointermove', function (e) { _hgPointerMove(e, canvas); });
  canvas.addEventListener('pointerup', function (e) { _hgPointerUp(e, canvas); });
  canvas.addEventListener('pointercancel', function (e) { _hgPointerUp(e, canvas); });
  canvas.addEventListener('pointerleave', function () { _hgShowPos(null); });
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  _hgOn('hg-import', 'click', function () { _hgEl('hg-import-file').click(); });
  var input = _hgEl('hg-import-file');
  input.addEventListener('change', function () {
    var file = input.files && input.files[0];
    if (!file) return;
    _hgImportImageFile(file).then(function () { input.value = ''; }, function () { input.value = ''; });
  });
  _hgOn('hg-export', 'click', function () {
    var file = _hgExportFile();
    _saveBinFile(file.bytes, file.name);
  });
  _hgOn('hg-export-blocks', 'click', _hgExportBlocks);
  _hgOn('hg-save-d64', 'click', _hgSaveToD64);
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const graphicsBitmapEditorState = {
  get _hgBgCell() { return _hgBgCell; }, set _hgBgCell(value) { _hgBgCell = value; },
  get _hgBit() { return _hgBit; }, set _hgBit(value) { _hgBit = value; },
  get _hgClipboard() { return _hgClipboard; }, set _hgClipboard(value) { _hgClipboard = value; },
  get _hgColor() { return _hgColor; }, set _hgColor(value) { _hgColor = value; },
  get _hgFgCell() { return _hgFgCell; }, set _hgFgCell(value) { _hgFgCell = value; },
  get _hgFlashTimer() { return _hgFlashTimer; }, set _hgFlashTimer(value) { _hgFlashTimer = value; },
  get _hgGrid() { return _hgGrid; }, set _hgGrid(value) { _hgGrid = value; },
  get _hgMulti() { return _hgMulti; }, set _hgMulti(value) { _hgMulti = value; },
  get _hgPaper() { return _hgPaper; }, set _hgPaper(value) { _hgPaper = value; },
  get _hgPaste() { return _hgPaste; }, set _hgPaste(value) { _hgPaste = value; },
  get _hgPixMC() { return _hgPixMC; }, set _hgPixMC(value) { _hgPixMC = value; },
  get _hgRaster() { return _hgRaster; }, set _hgRaster(value) { _hgRaster = value; },
  get _hgRedo() { return _hgRedo; }, set _hgRedo(value) { _hgRedo = value; },
  get _hgSelectStart() { return _hgSelectStart; }, set _hgSelectStart(value) { _hgSelectStart = value; },
  get _hgSelection() { return _hgSelection; }, set _hgSelection(value) { _hgSelection = value; },
  get _hgSprayIntensity() { return _hgSprayIntensity; }, set _hgSprayIntensity(value) { _hgSprayIntensity = value; },
  get _hgStroke() { return _hgStroke; }, set _hgStroke(value) { _hgStroke = value; },
  get _hgTool() { return _hgTool; }, set _hgTool(value) { _hgTool = value; },
  get _hgZoom() { return _hgZoom; }, set _hgZoom(value) { _hgZoom = value; },
};

// The sprite editor: C64 hardware sprites of 24 x 21 pixels in hires or multicolour mode, drawn as
// an animation of frames with preview, onion skin and playback; 60 steps of undo. The frames and
// the sprite file are page/core/graphics/sprite-data.js.

import { _CE_COLORS } from '../core/graphics/palette.js';
import { _hgNearestColor, _pictureDistance } from '../core/graphics/picture-colors.js';
import { SP_H, SP_W, _spDecodeFrame, _spEmptyFrame, _spEncodeFrame } from '../core/graphics/sprite-data.js';
import { t } from '../core/i18n/lookup.js';
import { _saveBinFile } from './bin-container.js';
import { _hgLinePoints, _hgOvalPoints, _hgRectPoints } from './bitmap-editor.js';
import { _pictureDecodeScaled, _pictureNotDecoded } from './picture-import.js';
import {
  _registerToolDialogTexts, _toolBuild, _toolCopyText, _toolFilesMenu, _toolHeader, _toolLazyDialog,
  _toolOpenDialog, _toolSwatch, _toolWireFileInput,
} from './tool-dialog.js';

export var SP_UNDO_LIMIT = 60;
export var SP_TOOLS = ['pencil', 'line', 'rect', 'circle'];

export var _spFrames = null;
export var _spFrame = 0;
export var _spMulti = false;
export var _spCol = { sprite: 1, bg: 6, mc1: 0, mc2: 11 };
export var _spSlot = 'sprite';
export var _spTool = 'pencil';
export var _spZoom = 13;
export var _spGrid = true;
export var _spWrap = false;
export var _spFps = 6;
export var _spPingPong = false;
export var _spOnion = false;
export var _spFrameClipboard = null;
export var _spUndo = [];
export var _spRedo = [];

export var _spTimer = null;     // the playback interval
export var _spDirection = 1;    // ping-pong direction
export var _spStroke = null;    // {tool, value, start, end}

// ---- frames and pixels ----------------------------------------------------------------------

/** Creates the animation on first use. */
export function _spInit() {
  if (!_spFrames) _spFrames = [_spEmptyFrame()];
}

export function _spCurrent() { _spInit(); return _spFrames[_spFrame]; }

export function _spInside(x, y) { return x >= 0 && y >= 0 && x < SP_W && y < SP_H; }

export function _spGet(x, y, frame) {
  if (!_spInside(x, y)) return 0;
  return (frame || _spCurrent())[y * SP_W + x];
}

/** Writes value v at a pixel; in multicolour mode the whole pair of columns 2k and 2k + 1. */
export function _spSet(x, y, v, frame) {
  if (!_spInside(x, y)) return;
  var f = frame || _spCurrent();
  if (_spMulti) {
    var left = x & ~1;
    f[y * SP_W + left] = v;
    f[y * SP_W + left + 1] = v;
  } else {
    f[y * SP_W + x] = v;
  }
}

/** The pixel value the active slot (or `slot`) writes. */
export function _spSlotVal(slot) {
  slot = slot || _spSlot;
  if (slot === 'bg') return 0;
  if (!_spMulti) return 1;
  return slot === 'mc1' ? 1 : slot === 'mc2' ? 3 : 2;
}

/** The colour index a pixel value shows in the current mode. */
export function _spPenColor(v) {
  if (!v) return _spCol.bg;
  if (!_spMulti) return _spCol.sprite;
  return v === 1 ? _spCol.mc1 : v === 3 ? _spCol.mc2 : _spCol.sprite;
}

// ---- the sprite file ------------------------------------------------------------------------

/** The 64 sprite-file bytes of a frame in the current mode. */
export function _spFrameBytes(frame) { return _spEncodeFrame(frame || _spCurrent(), _spMulti); }

/** Decodes 63 sprite-file bytes (missing ones 0) into a frame of the current mode. */
export function _spFrameFromBytes(bytes, offset) { return _spDecodeFrame(bytes, offset, _spMulti); }

/** The current frame's first 63 bytes as "$XX, $XX, ...". */
export function _spHexCSV() {
  return Array.from(_spFrameBytes().slice(0, 63)).map(function (v) {
    return '$' + ('0' + v.toString(16).toUpperCase()).slice(-2);
  }).join(', ');
}

/** Loads a sprite file: max(1, length div 64) frames of 64 bytes each. */
export function _spImportBin(bytes) {
  _spStop();
  _spPushUndo();
  var count = Math.max(1, Math.floor(bytes.length / 64));
  _spFrames = [];
  for (var f = 0; f < count; f++) _spFrames.push(_spFrameFromBytes(bytes, f * 64));
  _spFrame = 0;
  _spRefresh();
}

// ---- picture import -------------------------------------------------------------------------

export var SP_ALPHA_MIN = 48;

/** Chooses the slot colours from decoded pixels (see the sprite editor's picture import). */
export function _spAutoPalette(image) {
  var d = image.data, counts = new Array(16).fill(0), transparent = false;
  for (var k = 0; k < d.length; k += 4) {
    if (d[k + 3] < SP_ALPHA_MIN) { transparent = true; continue; }
    counts[_hgNearestColor(d[k], d[k + 1], d[k + 2])]++;
  }
  var order = [];
  for (var c = 0; c < 16; c++) if (counts[c] > 0) order.push(c);
  order.sort(function (a, b) { return counts[b] - counts[a] || a - b; });
  if (!transparent && order.length) _spCol.bg = order[0];
  var others = order.filter(function (c2) { return c2 !== _spCol.bg; });
  if (_spMulti) {
    if (others.length > 0) _spCol.mc1 = others[0];
    if (others.length > 1) _spCol.sprite = others[1];
    if (others.length > 2) _spCol.mc2 = others[2];
  } else if (others.length) {
    _spCol.sprite = others[0];
  } else if (!transparent && _spCol.sprite === _spCol.bg) {
    _spCol.sprite = _spCol.bg === 1 ? 0 : 1;
  }
}

/** The value whose slot colour is nearest to an RGB value; the first of equal distances wins. */
export function _spNearestValue(r, g, b) {
  var values = _spMulti ? [0, 1, 2, 3] : [0, 1];
  var best = 0, bestDist = Infinity;
  values.forEach(function (v) {
    var dist = _pictureDistance(r, g, b, _spPenColor(v));
    if (dist < bestDist) { best = v; bestDist = dist; }
  });
  return best;
}

/** Puts decoded pixels (24 x 21 hires, 12 x 21 multicolour) into the current frame. */
export function _spImportImage(image) {
  _spStop();
  _spPushUndo();
  _spAutoPalette(image);
  var f = _spEmptyFrame(), d = image.data, w = image.width;
  for (var y = 0; y < SP_H; y++) {
    for (var x = 0; x < w; x++) {
      var k = (y * w + x) * 4;
      var v = d[k + 3] < SP_ALPHA_MIN ? 0 : _spNearestValue(d[k], d[k + 1], d[k + 2]);
      _spSet(_spMulti ? 2 * x : x, y, v, f);
    }
  }
  _spFrames[_spFrame] = f;
  _spRefresh();
}

export function _spImportImageFile(file) {
  _spInit();
  return _pictureDecodeScaled(file, _spMulti ? SP_W / 2 : SP_W, SP_H, true).then(function (image) {
    if (image) _spImportImage(image);
    else _pictureNotDecoded(file);
  });
}

// ---- shapes and frame operations ------------------------------------------------------------

/** The points a shape tool draws from `a` to `b`. */
export function _spShapePoints(tool, a, b) {
  if (tool === 'line') return _hgLinePoints(a.x, a.y, b.x, b.y);
  if (tool === 'rect') return _hgRectPoints(a.x, a.y, b.x, b.y, false);
  if (tool === 'circle') {
    if (a.x === b.x || a.y === b.y) return _hgLinePoints(a.x, a.y, b.x, b.y);
    return _hgOvalPoints(a.x, a.y, b.x, b.y, false);
  }
  return [];
}

export function _spFlipH() {
  _spPushUndo();
  var f = _spCurrent(), src = f.slice();
  for (var y = 0; y < SP_H; y++) {
    for (var x = 0; x < SP_W; x++) f[y * SP_W + x] = src[y * SP_W + SP_W - 1 - x];
  }
  _spRefresh();
}

export function _spFlipV() {
  _spPushUndo();
  var f = _spCurrent(), src = f.slice();
  for (var y = 0; y < SP_H; y++) {
    for (var x = 0; x < SP_W; x++) f[y * SP_W + x] = src[(SP_H - 1 - y) * SP_W + x];
  }
  _spRefresh();
}

export function _spClearFrame() {
  _spPushUndo();
  _spCurrent().fill(0);
  _spRefresh();
}

/** Moves the frame by dx columns and dy rows; vacated pixels are 0, or wrap around with Wrap. */
export function _spShift(dx, dy) {
  _spPushUndo();
  if (_spMulti) dx *= 2;
  var f = _spCurrent(), src = f.slice();
  for (var y = 0; y < SP_H; y++) {
    for (var x = 0; x < SP_W; x++) {
      var sx = x - dx, sy = y - dy;
      if (_spWrap) {
        sx = (sx + SP_W) % SP_W;
        sy = (sy + SP_H) % SP_H;
      }
      f[y * SP_W + x] = _spInside(sx, sy) ? src[sy * SP_W + sx] : 0;
    }
  }
  _spRefresh();
}

/** Switches multicolour mode; entering it merges each pair into one value. */
export function _spSetMulti(multi) {
  _spInit();
  multi = !!multi;
  if (multi === _spMulti) return;
  _spPushUndo();
  _spMulti = multi;
  if (multi) {
    _spFrames.forEach(function (f) {
      for (var i = 0; i < f.length; i += 2) {
        var v = f[i] || f[i + 1];
        f[i] = v;
        f[i + 1] = v;
      }
    });
  }
  if (!_spMulti && (_spSlot === 'mc1' || _spSlot === 'mc2')) _spSlot = 'sprite';
  _spRefresh();
}

// ---- animation frames -----------------------------------------------------------------------

export function _spAddFrame(copy) {
  _spStop();
  _spPushUndo();
  _spFrames.splice(_spFrame + 1, 0, copy ? _spCurrent().slice() : _spEmptyFrame());
  _spFrame++;
  _spRefresh();
}

export function _spCopyFrame() { _spFrameClipboard = _spCurrent().slice(); }

export function _spPasteFrame() {
  if (!_spFrameClipboard) return;
  _spPushUndo();
  _spFrames[_spFrame] = _spFrameClipboard.slice();
  _spRefresh();
}

export function _spDeleteFrame() {
  _spStop();
  _spPushUndo();
  if (_spFrames.length === 1) _spFrames[0] = _spEmptyFrame();
  else {
    _spFrames.splice(_spFrame, 1);
    _spFrame = Math.min(_spFrame, _spFrames.length - 1);
  }
  _spRefresh();
}

export function _spSelectFrame(i) {
  _spStop();
  _spFrame = Math.max(0, Math.min(_spFrames.length - 1, i));
  _spRefresh();
}

/** One playback step: the next frame, cyclic, or back and forth in ping-pong mode. */
export function _spAdvance() {
  var last = _spFrames.length - 1;
  if (_spPingPong) {
    if (_spFrame + _spDirection > last || _spFrame + _spDirection < 0) _spDirection = -_spDirection;
    _spFrame = Math.max(0, Math.min(last, _spFrame + _spDirection));
  } else {
    _spFrame = _spFrame >= last ? 0 : _spFrame + 1;
  }
  _spRefresh();
}

export function _spStartTimer() {
  if (_spTimer !== null) clearInterval(_spTimer);
  _spTimer = setInterval(_spAdvance, Math.round(1000 / _spFps));
}

export function _spTogglePlay() {
  _spInit();
  if (_spTimer !== null) { _spStop(); return; }
  if (_spFrames.length < 2) return;
  _spDirection = 1;
  _spStartTimer();
  _spUpdatePlayButton();
}

export function _spStop() {
  if (_spTimer !== null) clearInterval(_spTimer);
  _spTimer = null;
  _spUpdatePlayButton();
}

export function _spSetFps(v) {
  _spFps = Math.max(1, Math.min(30, Math.round(Number(v)) || 6));
  var label = _spEl('se-fps-val');
  if (label) label.textContent = String(_spFps);
  if (_spTimer !== null) _spStartTimer();
}

// ---- undo -----------------------------------------------------------------------------------

export function _spSnapshot() {
  return {
    frame: _spFrame,
    multi: _spMulti,
    col: { sprite: _spCol.sprite, bg: _spCol.bg, mc1: _spCol.mc1, mc2: _spCol.mc2 },
    frames: _spFrames.map(function (f) { return f.slice(); }),
  };
}

export function _spRestore(snap) {
  _spStop();
  _spFrames = snap.frames.map(function (f) { return f.slice(); });
  _spFrame = Math.max(0, Math.min(_spFrames.length - 1, snap.frame));
  _spMulti = snap.multi;
  _spCol = { sprite: snap.col.sprite, bg: snap.col.bg, mc1: snap.col.mc1, mc2: snap.col.mc2 };
  if (!_spMulti && (_spSlot === 'mc1' || _spSlot === 'mc2')) _spSlot = 'sprite';
  _spRefresh();
}

export function _spPushUndo() {
  _spInit();
  _spUndo.push(_spSnapshot());
  if (_spUndo.length > SP_UNDO_LIMIT) _spUndo.shift();
  _spRedo = [];
}

export function _spUndoOp() {
  if (!_spUndo.length) return;
  _spRedo.push(_spSnapshot());
  _spRestore(_spUndo.pop());
}

export function _spRedoOp() {
  if (!_spRedo.length) return;
  _spUndo.push(_spSnapshot());
  _spRestore(_spRedo.pop());
}

// ---- drawing --------------------------------------------------------------------------------

export function _spEl(id) {
  return typeof document !== 'undefined' && document ? document.getElementById(id) : null;
}

/** Paints a frame at `scale` display pixels per sprite pixel over the background colour. */
export function _spPaintFrame(ctx, frame, scale, alpha, skipZero) {
  ctx.globalAlpha = alpha;
  for (var y = 0; y < SP_H; y++) {
    for (var x = 0; x < SP_W; x++) {
      var v = frame[y * SP_W + x];
      if (skipZero && !v) continue;
      ctx.fillStyle = _CE_COLORS[_spPenColor(v)];
      ctx.fillRect(x * scale, y * scale, scale, scale);
    }
  }
  ctx.globalAlpha = 1;
}

export function _spRender() {
  _spInit();
  var canvas = _spEl('se-canvas');
  if (canvas && canvas.getContext) {
    if (canvas.width !== SP_W * _spZoom) canvas.width = SP_W * _spZoom;
    if (canvas.height !== SP_H * _spZoom) canvas.height = SP_H * _spZoom;
    var ctx = canvas.getContext('2d');
    if (ctx) _spDrawCanvas(ctx, canvas);
  }
  var preview = _spEl('se-preview');
  if (preview && preview.getContext) {
    var pctx = preview.getContext('2d');
    if (pctx) _spPaintFrame(pctx, _spCurrent(), 4, 1, false);
  }
}

export function _spDrawCanvas(ctx, canvas) {
  var z = _spZoom;
  _spPaintFrame(ctx, _spCurrent(), z, 1, false);
  if (_spOnion && _spFrames.length >= 2) {
    var prev = _spFrames[_spFrame === 0 ? _spFrames.length - 1 : _spFrame - 1];
    _spPaintFrame(ctx, prev, z, 0.3, true);
  }
  var s = _spStroke;
  if (s && s.end && s.tool !== 'pencil') {
    ctx.globalAlpha = 0.72;
    ctx.fillStyle = _CE_COLORS[_spPenColor(s.value)];
    _spShapePoints(s.tool, s.start, s.end).forEach(function (p) {
      if (!_spInside(p[0], p[1])) return;
      var x = _spMulti ? p[0] & ~1 : p[0];
      ctx.fillRect(x * z, p[1] * z, (_spMulti ? 2 : 1) * z, z);
    });
    ctx.globalAlpha = 1;
  }
  if (!_spGrid) return;
  ctx.lineWidth = 1;
  ctx.strokeStyle = 'rgba(255,255,255,0.12)';
  ctx.beginPath();
  for (var x = 1; x < SP_W; x += _spMulti ? 2 : 1) { ctx.moveTo(x * z + 0.5, 0); ctx.lineTo(x * z + 0.5, canvas.height); }
  for (var y = 1; y < SP_H; y++) { ctx.moveTo(0, y * z + 0.5); ctx.lineTo(canvas.width, y * z + 0.5); }
  ctx.stroke();
  ctx.strokeStyle = 'rgba(255,255,255,0.32)';
  ctx.beginPath();
  for (x = 8; x < SP_W; x += 8) { ctx.moveTo(x * z + 0.5, 0); ctx.lineTo(x * z + 0.5, canvas.height); }
  ctx.stroke();
}

export function _spRenderFrames() {
  var strip = _spEl('se-anim-frames');
  if (!strip) return;
  strip.replaceChildren();
  _spFrames.forEach(function (f, i) {
    var thumb = document.createElement('canvas');
    thumb.width = 48;
    thumb.height = 42;
    thumb.className = 'se-thumb' + (i === _spFrame ? ' active' : '');
    thumb.setAttribute('data-frame', String(i));
    var ctx = thumb.getContext && thumb.getContext('2d');
    if (ctx) _spPaintFrame(ctx, f, 2, 1, false);
    thumb.addEventListener('click', function () { _spSelectFrame(i); });
    strip.appendChild(thumb);
  });
  var label = _spEl('se-frame-label');
  if (label) label.textContent = t('seFrame') + ' ' + (_spFrame + 1) + ' / ' + _spFrames.length;
}

export function _spRenderSlots() {
  var list = _spEl('se-colors');
  if (!list) return;
  list.replaceChildren();
  var slots = _spMulti
    ? [['sprite', 'seSpriteColor'], ['mc1', 'seMultiColor1'], ['mc2', 'seMultiColor2'], ['bg', 'seBackground']]
    : [['sprite', 'seSpriteColor'], ['bg', 'seBackground']];
  slots.forEach(function (row) {
    var item = document.createElement('button');
    item.type = 'button';
    item.className = 'se-slot' + (row[0] === _spSlot ? ' active' : '');
    item.setAttribute('data-slot', row[0]);
    var swatch = document.createElement('span');
    swatch.className = 'se-slot-swatch';
    swatch.style.background = _CE_COLORS[_spCol[row[0]]];
    var name = document.createElement('span');
    name.textContent = t(row[1]);
    item.append(swatch, name);
    item.addEventListener('click', function () {
      _spSlot = row[0];
      _spRenderSlots();
    });
    list.appendChild(item);
  });
}

export function _spUpdatePlayButton() {
  var btn = _spEl('se-play');
  if (!btn) return;
  btn.classList.toggle('playing', _spTimer !== null);
  btn.textContent = t(_spTimer !== null ? 'seStop' : 'sePlay');
}

/** Redraws every view of the editor after a change. */
export function _spRefresh() {
  var box = _spEl('se-multicolor');
  if (box) box.checked = _spMulti;
  _spRender();
  _spRenderFrames();
  _spRenderSlots();
}

// ---- pointer and keys -----------------------------------------------------------------------

export function _spEventPixel(e, canvas) {
  var rect = canvas.getBoundingClientRect();
  if (!rect.width || !rect.height) return null;
  return {
    x: Math.floor((e.clientX - rect.left) * canvas.width / rect.width / _spZoom),
    y: Math.floor((e.clientY - rect.top) * canvas.height / rect.height / _spZoom),
  };
}

export function _spPointerDown(e, canvas) {
  if (e.button !== 0) return;
  var p = _spEventPixel(e, canvas);
  if (!p || !_spInside(p.x, p.y)) return;
  e.preventDefault();
  canvas.focus({ preventScroll: true }); // the dialog's keys work after drawing
  try { canvas.setPointerCapture(e.pointerId); } catch (err) { /* capture is optional */ }
  var pen = _spSlotVal();
  if (_spTool === 'pencil' && pen !== 0 && _spGet(p.x, p.y) === pen) pen = 0;
  _spPushUndo();
  _spStroke = { tool: _spTool, value: pen, start: p, end: p };
  if (_spTool === 'pencil') _spSet(p.x, p.y, pen);
  _spRender();
  _spRenderFrames();
}

export function _spPointerMove(e, canvas) {
  var s = _spStroke;
  if (!s) return;
  var p = _spEventPixel(e, canvas);
  if (!p) return;
  if (s.tool === 'pencil') {
    // a quick stroke moves several pixels between two events: the pen draws the line between them
    _hgLinePoints(s.end.x, s.end.y, p.x, p.y).forEach(function (q) {
      if (_spInside(q[0], q[1]) && _spGet(q[0], q[1]) !== s.value) _spSet(q[0], q[1], s.value);
    });
    s.end = p;
  } else {
    s.end = p;
  }
  _spRender();
}

export function _spPointerUp(e, canvas) {
  var s = _spStroke;
  if (!s) return;
  _spStroke = null;
  if (s.tool !== 'pencil' && e.type !== 'pointercancel') {
    var p = _spEventPixel(e, canvas) || s.end;
    _spShapePoints(s.tool, s.start, p).forEach(function (q) { _spSet(q[0], q[1], s.value); });
  }
  try { canvas.releasePointerCapture(e.pointerId); } catch (err) { /* nothing was captured */ }
  _spRender();
  _spRenderFrames();
}

export function _spKeyDown(e) {
  if (!(e.ctrlKey || e.metaKey)) return;
  var key = String(e.key || '').toLowerCase();
  if (key === 'z' && !e.shiftKey) { e.preventDefault(); _spUndoOp(); }
  else if (key === 'y' || (key === 'z' && e.shiftKey)) { e.preventDefault(); _spRedoOp(); }
}

export function _spBuildPalette() {
  var palette = _spEl('se-palette');
  if (!palette || palette.children.length) return;
  for (var i = 0; i < 16; i++) {
    var sw = _toolBuild(palette, _toolSwatch(i));
    sw.addEventListener('click', function (e) {
      _spPushUndo();
      _spCol[_spSlot] = Number(e.currentTarget.getAttribute('data-color'));
      _spRefresh();
    });
  }
}

export function _spSelectTool(tool) {
  if (SP_TOOLS.indexOf(tool) < 0) return;
  _spTool = tool;
  var dialog = _spEl('sprite-editor-dialog');
  if (dialog) {
    dialog.querySelectorAll('.se-tool').forEach(function (b) {
      b.classList.toggle('active', b.getAttribute('data-tool') === tool);
    });
  }
}

export function _spSetZoom(z) {
  _spZoom = Math.max(6, Math.min(20, Math.round(Number(z)) || 13));
  _spRender();
}

export function _spCopyData() {
  _toolCopyText(_spHexCSV()).catch(function () { /* a refused clipboard is ignored */ });
}

export function _spOn(id, event, fn) {
  var el = _spEl(id);
  if (el) el.addEventListener(event, fn);
  return el;
}

/** Opens the dialog, creating the animation on the first opening. */
export function _spOpen() {
  _spInit();
  _spBuildPalette();
  _spUpdatePlayButton();
  _spRefresh();
}

export function _spBuildDialog(dialog) {
  var check = function (id, checked) {
    return ['label', { class: 'ed-check' }, ['input', { type: 'checkbox', id: id, checked: !!checked }], ['span', {}]];
  };
  var button = function (id, text, cls) { return ['button', { type: 'button', id: id, class: cls || 'ed-btn' }, text]; };
  var tools = ['div', { class: 'tool-row se-toolbar' }];
  [['pencil', '\u270E'], ['line', '\u2571'], ['rect', '\u25AD'], ['circle', '\u25EF']].forEach(function (row) {
    tools.push(['button', { type: 'button', class: 'ed-tool se-tool' + (row[0] === _spTool ? ' active' : ''), 'data-tool': row[0] }, row[1]]);
  });
  tools.push(button('se-undo', '\u21B6'), button('se-redo', '\u21B7'), button('se-fliph', '\u21C6'), button('se-flipv', '\u21C5'),
    button('se-clear', '\u2327'),
    ['span', { class: 'se-shift-group' }, ['span', { class: 'se-mini-lbl' }], button('se-shl', '\u2190'), button('se-shr', '\u2192'),
      button('se-shu', '\u2191'), button('se-shd', '\u2193'), check('se-wrap', _spWrap)],
    check('se-multicolor', _spMulti), check('se-grid', _spGrid),
    ['span', { class: 'se-tb-right' }, ['span', { class: 'se-mini-lbl' }],
      ['input', { type: 'range', id: 'se-zoom', min: 6, max: 20, step: 1, value: _spZoom }]]);
  _toolBuild(dialog, _toolHeader('se-hdr', 'se-title', 'se-close', [
    _toolFilesMenu([['se-import-image'], ['se-open-spd'], ['se-save-bin'], ['se-copy-data']],
      [['se-import-image-file', 'image/png,image/jpeg,.png,.jpg,.jpeg'], ['se-open-spd-file', '.bin,.spd,application/octet-stream']]),
  ]));
  _toolBuild(dialog, ['div', { class: 'tool-col se-main' }, tools,
    ['div', { class: 'tool-body se-body' },
      ['div', { class: 'se-canvas-wrap' }, ['canvas', { id: 'se-canvas', class: 'ed-canvas', tabindex: 0, width: SP_W * _spZoom, height: SP_H * _spZoom }]],
      ['div', { class: 'tool-col se-side' },
        ['div', { class: 'se-section-lbl se-colors-lbl' }], ['div', { id: 'se-colors', class: 'se-colors' }],
        ['div', { class: 'se-section-lbl se-palette-lbl' }], ['div', { id: 'se-palette', class: 'se-palette' }],
        ['canvas', { id: 'se-preview', class: 'se-preview', width: 96, height: 84 }]]],
    ['div', { class: 'tool-col se-anim' },
      ['div', { class: 'tool-row se-anim-controls' }, button('se-play', '', 'ed-btn'), check('se-pingpong', _spPingPong),
        check('se-onion', _spOnion), ['span', { class: 'se-mini-lbl' }],
        ['input', { type: 'range', id: 'se-fps', min: 1, max: 30, step: 1, value: _spFps }], ['span', { id: 'se-fps-val' }, String(_spFps)],
        button('se-add', ''), button('se-dup', ''), button('se-fcopy', ''), button('se-fpaste', ''), button('se-fdel', ''),
        ['span', { id: 'se-frame-label', class: 'se-frame-label' }]],
      ['div', { id: 'se-anim-frames', class: 'se-anim-frames' }]]]);
}

export var SP_TEXT_ROWS = [
  ['.se-title', 'seTitle'], ['#se-import-image', 'seImportImage'], ['#se-open-spd', 'seLoadBin'], ['#se-save-bin', 'seSaveBin'],
  ['#se-copy-data', 'seCopyBytes'], ['.se-shift-group .se-mini-lbl', 'seShiftLabel'], ['#se-wrap + span', 'seWrap'],
  ['#se-multicolor + span', 'seMulticolor'], ['#se-grid + span', 'seGrid'], ['.se-tb-right .se-mini-lbl', 'seZoom'],
  ['.se-section-lbl.se-colors-lbl', 'seColorsSection'], ['.se-section-lbl.se-palette-lbl', 'sePaletteSection'],
  ['#se-play:not(.playing)', 'sePlay'], ['#se-pingpong + span', 'sePingPong'], ['#se-onion + span', 'seOnion'],
  ['.se-anim-controls .se-mini-lbl', 'seFps'], ['#se-add', 'seAdd'], ['#se-dup', 'seDup'], ['#se-fcopy', 'seCopy'],
  ['#se-fpaste', 'sePaste'], ['#se-fdel', 'seDelete'],
];

export var SP_LABEL_ROWS = [
  ['.se-tool[data-tool="pencil"]', 'seToolPencil'], ['.se-tool[data-tool="line"]', 'seToolLine'],
  ['.se-tool[data-tool="rect"]', 'seToolRect'], ['.se-tool[data-tool="circle"]', 'seToolCircle'],
  ['#se-undo', 'hgUndo'], ['#se-redo', 'hgRedo'], ['#se-fliph', 'seFlipH'], ['#se-flipv', 'seFlipV'],
  ['#se-clear', 'seClearFrame'], ['#se-shl', 'shiftLeft'], ['#se-shr', 'shiftRight'], ['#se-shu', 'shiftUp'],
  ['#se-shd', 'shiftDown'], ['#se-close', 'close'],
];

/** Wires the sprite editor's button and keys; called once at start-up. The dialog is made when first opened. */
export function setupSpriteEditor() {
  var dialog = _toolLazyDialog('sprite-editor-dialog', 'sprite-editor-btn', _spMakeDialog, function () {
    _spOpen();
    _toolOpenDialog(dialog);
  });
  if (!dialog) return;
  _registerToolDialogTexts(SP_TEXT_ROWS, SP_LABEL_ROWS);
  dialog.addEventListener('close', _spStop);
  // The keys act while the dialog is open, also when the focus left it (a closed Files menu).
  document.addEventListener('keydown', function (e) { if (dialog.open) _spKeyDown(e); });
}

// Builds and wires the sprite editor's dialog.
export function _spMakeDialog(dialog) {
  _spBuildDialog(dialog);
  _spOn('se-close', 'click', function () { dialog.close(); });
  dialog.querySelectorAll('.se-tool').forEach(function (b) {
    b.addEventListener('click', function () { _spSelectTool(b.getAttribute('data-tool')); });
  });
  _spOn('se-undo', 'click', _spUndoOp);
  _spOn('se-redo', 'click', _spRedoOp);
  _spOn('se-fliph', 'click', _spFlipH);
  _spOn('se-flipv', 'click', _spFlipV);
  _spOn('se-clear', 'click', _spClearFrame);
  _spOn('se-shl', 'click', function () { _spShift(-1, 0); });
  _spOn('se-shr', 'click', function () { _spShift(1, 0); });
  _spOn('se-shu', 'click', function () { _spShift(0, -1); });
  _spOn('se-shd', 'click', function () { _spShift(0, 1); });
  _spOn('se-wrap', 'change', function (e) { _spWrap = e.target.checked; });
  _spOn('se-multicolor', 'change', function (e) { _spSetMulti(e.target.checked); });
  _spOn('se-grid', 'change', function (e) { _spGrid = e.target.checked; _spRender(); });
  _spOn('se-zoom', 'input', function (e) { _spSetZoom(e.target.value); });
  _spOn('se-play', 'click', _spTogglePlay);
  _spOn('se-pingpong', 'change', function (e) { _spPingPong = e.target.checked; });
  _spOn('se-onion', 'change', function (e) { _spOnion = e.target.checked; _spRender(); });
  _spOn('se-fps', 'input', function (e) { _spSetFps(e.target.value); });
  _spOn('se-add', 'click', function () { _spAddFrame(false); });
  _spOn('se-dup', 'click', function () { _spAddFrame(true); });
  _spOn('se-fcopy', 'click', _spCopyFrame);
  _spOn('se-fpaste', 'click', _spPasteFrame);
  _spOn('se-fdel', 'click', _spDeleteFrame);
  _spOn('se-save-bin', 'click', function () { _saveBinFile(_spFrameBytes(), 'sprite.bin'); });
  _spOn('se-copy-data', 'click', _spCopyData);
  _spOn('se-import-image', 'click', function () { _spEl('se-import-image-file').click(); });
  _spOn('se-open-spd', 'click', function () { _spEl('se-open-spd-file').click(); });
  var imageInput = _spEl('se-import-image-file');
  imageInput.addEventListener('change', function () {
    var file = imageInput.files && imageInput.files[0];
    if (!file) return;
    _spImportImageFile(file).then(function () { imageInput.value = ''; }, function () { imageInput.value = ''; });
  });
  _toolWireFileInput(_spEl('se-open-spd-file'), function (bytes) { _spImportBin(bytes); });
  var canvas = _spEl('se-canvas');
  canvas.addEventListener('pointerdown', function (e) { _spPointerDown(e, canvas); });
  canvas.addEventListener('pointermove', function (e) { _spPointerMove(e, canvas); });
  canvas.addEventListener('pointerup', function (e) { _spPointerUp(e, canvas); });
  canvas.addEventListener('pointercancel', function (e) { _spPointerUp(e, canvas); });
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const graphicsSpriteEditorState = {
  get _spCol() { return _spCol; }, set _spCol(value) { _spCol = value; },
  get _spDirection() { return _spDirection; }, set _spDirection(value) { _spDirection = value; },
  get _spFps() { return _spFps; }, set _spFps(value) { _spFps = value; },
  get _spFrame() { return _spFrame; }, set _spFrame(value) { _spFrame = value; },
  get _spFrameClipboard() { return _spFrameClipboard; }, set _spFrameClipboard(value) { _spFrameClipboard = value; },
  get _spFrames() { return _spFrames; }, set _spFrames(value) { _spFrames = value; },
  get _spGrid() { return _spGrid; }, set _spGrid(value) { _spGrid = value; },
  get _spMulti() { return _spMulti; }, set _spMulti(value) { _spMulti = value; },
  get _spOnion() { return _spOnion; }, set _spOnion(value) { _spOnion = value; },
  get _spPingPong() { return _spPingPong; }, set _spPingPong(value) { _spPingPong = value; },
  get _spRedo() { return _spRedo; }, set _spRedo(value) { _spRedo = value; },
  get _spSlot() { return _spSlot; }, set _spSlot(value) { _spSlot = value; },
  get _spStroke() { return _spStroke; }, set _spStroke(value) { _spStroke = value; },
  get _spTimer() { return _spTimer; }, set _spTimer(value) { _spTimer = value; },
  get _spTool() { return _spTool; }, set _spTool(value) { _spTool = value; },
  get _spWrap() { return _spWrap; }, set _spWrap(value) { _spWrap = value; },
  get _spZoom() { return _spZoom; }, set _spZoom(value) { _spZoom = value; },
};

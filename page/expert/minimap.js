// The two overview strips: the expert minimap beside the expert text (one bar per shown line,
// coloured like the highlight) and the block minimap beside the block list (one bar per block,
// coloured by kind). Each shows a band for what is on screen; a press or drag scrolls there.

import { _xedText } from '../core/expert/line-text.js';
import { _expertMarkButton, _expertWrap, _xedEl } from './editor.js';
import { program } from '../model/blocks.js';
import { provideViews } from '../documents/views.js';

export var _expertMinimapEnabled = false;
export var _expertMinimapRaf = 0;
export var _blockMinimapEnabled = false;
export var _blockMinimapRaf = 0;

export var EXPERT_MM_SCALE = 2;
export var BLOCK_MM_SCALE = 3;
export var BLOCK_MM_WIDTH = 56;

// The words of directive lines the expert minimap colours as directives; the families marked
// with a star also match with "_" and more letters (.sprite_init, .reu_stash, ...).
export var EXPERT_MM_DIRECTIVES = /^\.(?:(?:sprite|reu|turbo|supercpu)(?:_[A-Za-z0-9_]*)?|const|if|else|endif|macro|endm|invoke|region|endregion|define|org|byte|word|fill|text|string|data|rawbytes|rawtext|align|table|push|pull|for|endf|loop|next|blank|incbin|sid|include|loadfile|wait|joystick|mouse)\b/i;

// Block kinds the block minimap colours as macros.
export var BLOCK_MM_MACRO_FLAGS = ['isByteMacro', 'isWordMacro', 'isFillMacro', 'isAlignMacro', 'isRawBytesMacro', 'isRawTextMacro',
  'isIncBinMacro', 'isSidMacro', 'isTextMacro', 'isStringMacro', 'isDataMacro', 'isConstMacro', 'isDefineMacro', 'isLoopMacro',
  'isNextMacro', 'isForMacro', 'isEndfMacro', 'isPushMacro', 'isPullMacro', 'isRegionMacro', 'isEndRegionMacro', 'isIfMacro',
  'isElseMacro', 'isEndIfMacro', 'isMacroDefStart', 'isMacroDefEnd', 'isMacroInvoke', 'isSpriteInitMacro', 'isSpritePosMacro',
  'isWaitRasterMacro', 'isJoystickMacro', 'isMouseMacro', 'isLoadFileMacro', 'isReuCheckMacro', 'isReuTransferMacro',
  'isTurboSetMacro', 'isTurboEnableMacro', 'isSuperCpuDetectMacro', 'isSpriteColMacro'];

/** "#rgb" or "#rrggbb" with an alpha as "rgba(r,g,b,alpha)". */
export function _mmAlphaColor(hex, alpha) {
  var h = String(hex).trim().replace(/^#/, '');
  if (h.length === 3) h = h[0] + h[0] + h[1] + h[1] + h[2] + h[2];
  return 'rgba(' + parseInt(h.slice(0, 2), 16) + ',' + parseInt(h.slice(2, 4), 16) + ',' + parseInt(h.slice(4, 6), 16) + ',' + alpha + ')';
}

export function _mmCssVar(name, fallback) {
  var value = getComputedStyle(document.documentElement).getPropertyValue(name).trim();
  return value || fallback;
}

/** Where the strip stands: the view's first line, how many are visible and the strip's own offset. */
export function _mmView(view, total, scale, height) {
  var count = Math.max(1, total);
  var unit = view.scrollHeight / count || 1;
  var top = view.scrollTop / unit;
  var visible = view.clientHeight / unit;
  var content = count * scale;
  var offset = content > height ? Math.min(Math.max((top + visible / 2) * scale - height / 2, 0), content - height) : 0;
  return { unit: unit, top: top, visible: visible, offset: offset };
}

/** The common frame: backing size, background, each item through `drawItem(i, y)`, viewport band. */
export function _mmDraw(canvas, width, height, view, total, scale, colours, drawItem) {
  var ratio = Math.min(window.devicePixelRatio || 1, 2);
  var w = Math.round(width * ratio);
  var h = Math.round(height * ratio);
  if (canvas.width !== w) canvas.width = w;
  if (canvas.height !== h) canvas.height = h;
  var ctx = canvas.getContext('2d');
  if (!ctx) return;
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  ctx.fillStyle = colours.background;
  ctx.fillRect(0, 0, width, height);
  if (!total) return;
  var at = _mmView(view, total, scale, height);
  for (var i = Math.max(0, Math.floor(at.offset / scale) - 1); i < total; i++) {
    var y = i * scale - at.offset;
    if (y > height) break;
    if (y + scale < 0) continue;
    drawItem(ctx, i, y);
  }
  var bandTop = at.top * scale - at.offset;
  var bandHeight = Math.max(8, at.visible * scale);
  ctx.fillStyle = _mmAlphaColor(colours.viewport, 0.12);
  ctx.fillRect(0, bandTop, width, bandHeight);
  ctx.strokeStyle = _mmAlphaColor(colours.viewport, 0.5);
  ctx.lineWidth = 1;
  ctx.strokeRect(0.5, bandTop + 0.5, width - 1, bandHeight - 1);
}

/** Scrolls a view so that the strip's item under the pointer sits in the middle. */
export function _mmScrollView(canvas, view, total, scale, clientY) {
  var at = _mmView(view, total, scale, canvas.clientHeight);
  var item = (clientY - canvas.getBoundingClientRect().top + at.offset) / scale;
  view.scrollTop = item * at.unit - view.clientHeight / 2;
}

/** A press on the strip scrolls there, and every pointer move until the release scrolls again. */
export function _mmWireDrag(canvas, enabled, scrollTo) {
  if (!canvas || canvas._mmWired) return;
  canvas._mmWired = true;
  canvas.addEventListener('pointerdown', function (event) {
    if (!enabled()) return;
    event.preventDefault();
    scrollTo(event.clientY);
    var move = function (e) { scrollTo(e.clientY); };
    var release = function () {
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', release);
    };
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', release);
  });
}

export function _mmRequestFrame(pending, draw) {
  if (pending) cancelAnimationFrame(pending);
  return requestAnimationFrame(draw);
}

// ---- the expert minimap ---------------------------------------------------------------------

export function _expertApplyMinimap() {
  var on = !!_expertMinimapEnabled;
  var wrap = _expertWrap();
  if (wrap) wrap.classList.toggle('expert-show-minimap', on);
  _expertMarkButton('expert-minimap-btn', on);
  var canvas = _xedEl('expert-minimap');
  _mmWireDrag(canvas, function () { return _expertMinimapEnabled; }, _mmScrollToY);
  if (wrap && !wrap._mmObserved && typeof ResizeObserver === 'function') {
    wrap._mmObserved = true;
    new ResizeObserver(_expertScheduleMinimapRedraw).observe(wrap);
  }
  if (on) _expertScheduleMinimapRedraw();
}

export function _expertScheduleMinimapRedraw() {
  if (_expertMinimapPauseTimer) clearTimeout(_expertMinimapPauseTimer);
  _expertMinimapPauseTimer = 0;
  if (!_expertMinimapEnabled) return;
  _expertMinimapRaf = _mmRequestFrame(_expertMinimapRaf, function () {
    _expertMinimapRaf = 0;
    _expertDrawMinimap();
  });
}

// A typed character moves no bar of the strip by more than a few pixels: while the text changes
// the strip is drawn again once typing pauses, not at every keystroke.
export var EXPERT_MM_PAUSE_MS = 300;
export var _expertMinimapPauseTimer = 0;

export function _expertScheduleMinimapAfterPause() {
  if (!_expertMinimapEnabled) return;
  if (_expertMinimapPauseTimer) clearTimeout(_expertMinimapPauseTimer);
  _expertMinimapPauseTimer = setTimeout(_expertScheduleMinimapRedraw, EXPERT_MM_PAUSE_MS);
}

/** Whether a redraw of the strip is still to come (after a pause in typing or at the next frame). */
export function _expertMinimapPending() {
  return !!(_expertMinimapPauseTimer || _expertMinimapRaf);
}

/** The colour role of an expert text line (tested without its leading whitespace). */
export function _expertMinimapRole(line) {
  var s = line.replace(/^\s+/, '');
  if (s[0] === ';') return 'comment';
  if (/^[A-Za-z_][A-Za-z0-9_]*:/.test(s)) return 'label';
  if (EXPERT_MM_DIRECTIVES.test(s)) return 'directive';
  if (/^(?:\d|\$[0-9A-Fa-f])/.test(s) || s.indexOf('#$') >= 0) return 'number';
  return 'mnemonic';
}

/** The bar of a line: x and width in a strip `width` wide. */
export function _expertMinimapBar(line, width) {
  var indent = line.length - line.replace(/^\s+/, '').length;
  var usable = width - 6;
  var shift = Math.min(indent * 1.5, usable * 0.35);
  return { x: 3 + shift, width: Math.max(3, Math.min(line.trim().length * 1.3, usable - shift)) };
}

export function _expertDrawMinimap() {
  var canvas = _xedEl('expert-minimap');
  var editor = _xedEl('expert-editor');
  if (!canvas || !editor) return;
  var width = canvas.clientWidth;
  var height = canvas.clientHeight;
  if (!width || !height) return;
  var colours = {
    background: _mmCssVar('--expert-editor-bg', '#1a1b26'),
    comment: _mmCssVar('--hl-comment', '#6a9955'),
    label: _mmCssVar('--hl-label', '#9cdcfe'),
    directive: _mmCssVar('--hl-directive', '#569cd6'),
    number: _mmCssVar('--hl-number', '#b5cea8'),
    mnemonic: _mmCssVar('--hl-mnem', '#dcdcaa'),
    viewport: _mmCssVar('--primary', '#2563eb'),
  };
  var lines = _xedText(editor.value).split('\n');
  _mmDraw(canvas, width, height, editor, lines.length, EXPERT_MM_SCALE, colours, function (ctx, i, y) {
    var line = lines[i];
    if (!line.trim()) return;
    var bar = _expertMinimapBar(line, width);
    ctx.fillStyle = _mmAlphaColor(colours[_expertMinimapRole(line)], 0.72);
    ctx.fillRect(bar.x, y, bar.width, 1.7);
  });
}

export function _mmScrollToY(clientY) {
  var canvas = _xedEl('expert-minimap');
  var editor = _xedEl('expert-editor');
  if (!canvas || !editor) return;
  _mmScrollView(canvas, editor, _xedText(editor.value).split('\n').length, EXPERT_MM_SCALE, clientY);
}

// ---- the block minimap ------------------------------------------------------------------------

export function _blockMinimapParts() {
  var panel = typeof document !== 'undefined' ? document.querySelector('.program-panel') : null;
  // the block list scrolls in the panel's own scroll element, or in the panel itself
  var scroller = panel ? panel.querySelector(':scope > .panel-scroll') || panel : null;
  return { canvas: _xedEl('block-minimap'), panel: panel, scroller: scroller };
}

export function _blockApplyMinimap() {
  var on = !!_blockMinimapEnabled;
  var parts = _blockMinimapParts();
  if (parts.panel) parts.panel.classList.toggle('block-show-minimap', on);
  if (parts.canvas) parts.canvas.hidden = !on;
  _expertMarkButton('block-minimap-btn', on);
  _mmWireDrag(parts.canvas, function () { return _blockMinimapEnabled; }, _bmScrollToY);
  if (parts.panel && !parts.panel._mmObserved && typeof ResizeObserver === 'function') {
    parts.panel._mmObserved = true;
    new ResizeObserver(_blockScheduleMinimapRedraw).observe(parts.panel);
    if (parts.canvas) new ResizeObserver(_blockScheduleMinimapRedraw).observe(parts.canvas);
  }
  if (on) setTimeout(_blockScheduleMinimapRedraw, 0);
}

export function _blockScheduleMinimapRedraw() {
  if (!_blockMinimapEnabled) return;
  _blockMinimapRaf = _mmRequestFrame(_blockMinimapRaf, function () {
    _blockMinimapRaf = 0;
    _blockDrawMinimap();
  });
}

/** The colour role of a block. */
export function _blockMinimapRole(b) {
  if (b.validationError) return 'error';
  if (b.isLabel) return 'label';
  if (b.isComment || b.isBlankLine) return 'comment';
  if (BLOCK_MM_MACRO_FLAGS.some(function (flag) { return b[flag]; })) return 'macro';
  return 'instruction';
}

export function _blockDrawMinimap() {
  var parts = _blockMinimapParts();
  if (!parts.canvas || !parts.panel || !parts.scroller) return;
  // the strip sticks to the top of the scrolled list: it is as high as the panel below the list's start
  var list = parts.canvas.parentElement;
  var start = list && list !== parts.panel ? list.getBoundingClientRect().top - parts.panel.getBoundingClientRect().top + parts.panel.scrollTop : 0;
  var height = Math.max(0, parts.panel.clientHeight - start);
  if (!height) {
    if (_blockMinimapEnabled) setTimeout(_blockDrawMinimap, 30);
    return;
  }
  parts.canvas.style.height = height + 'px';
  var colours = {
    background: _mmCssVar('--bg', '#e8ecf1'),
    comment: _mmCssVar('--hl-comment', '#6a9955'),
    label: _mmCssVar('--hl-label', '#9cdcfe'),
    macro: _mmCssVar('--hl-directive', '#569cd6'),
    instruction: _mmCssVar('--hl-mnem', '#dcdcaa'),
    error: '#e05050',
    viewport: _mmCssVar('--primary', '#2563eb'),
  };
  var blocks = Array.isArray(program) ? program : [];
  var barWidth = Math.max(3, (BLOCK_MM_WIDTH - 4) * 0.75);
  _mmDraw(parts.canvas, BLOCK_MM_WIDTH, height, parts.scroller, blocks.length, BLOCK_MM_SCALE, colours, function (ctx, i, y) {
    var b = blocks[i] || {};
    ctx.fillStyle = _mmAlphaColor(colours[_blockMinimapRole(b)], b.collapsed ? 0.45 : 0.78);
    ctx.fillRect(4, y, barWidth, 2.5);
  });
}

export function _bmScrollToY(clientY) {
  var parts = _blockMinimapParts();
  if (!parts.canvas || !parts.scroller || !Array.isArray(program) || !program.length) return;
  _mmScrollView(parts.canvas, parts.scroller, program.length, BLOCK_MM_SCALE, clientY);
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const expertMinimapState = {
  get _blockMinimapEnabled() { return _blockMinimapEnabled; }, set _blockMinimapEnabled(value) { _blockMinimapEnabled = value; },
  get _blockMinimapRaf() { return _blockMinimapRaf; }, set _blockMinimapRaf(value) { _blockMinimapRaf = value; },
  get _expertMinimapEnabled() { return _expertMinimapEnabled; }, set _expertMinimapEnabled(value) { _expertMinimapEnabled = value; },
  get _expertMinimapPauseTimer() { return _expertMinimapPauseTimer; }, set _expertMinimapPauseTimer(value) { _expertMinimapPauseTimer = value; },
  get _expertMinimapRaf() { return _expertMinimapRaf; }, set _expertMinimapRaf(value) { _expertMinimapRaf = value; },
};

// What the documents layer calls in this file without importing it.
provideViews({
  _blockDrawMinimap, _blockScheduleMinimapRedraw,
});

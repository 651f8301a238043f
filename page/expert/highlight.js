// The highlight layer under the expert editor's transparent text: the display lines again with
// coloured tokens, the error lines, the bracket and background of the region around the caret and
// the find marks. Every piece of the text is escaped, so a line always shows as text.

import { _expertCommentStart, _xedEscape, _xedText } from '../core/expert/line-text.js';
import { _DIRECTIVE_TO_MNEM, _expertIsMnemonic } from '../core/expert/vocabulary.js';
import {
  _expertLineHeight, _expertScroll, _expertTopPadding, _expertUpdateCaret, _lineLayerRender,
  _lineLayerReset, _xedEl,
} from './editor.js';
import {
  _expertFindIdx, _expertFindMatches, _expertFindTerm, _expertFindVisible, _expertLineNumbersEnabled,
  _expertUpdateLineNumbers,
} from './find.js';
import {
  _expertGetFoldViewState, _expertProjectionActive, _expertRegionHighlight, _expertSourceLineToVisibleLine,
  _expertSourceToDisplayLines, _expertUpdateRegionFolds,
} from './folding.js';
import { _expertScheduleMinimapAfterPause, _expertScheduleMinimapRedraw } from './minimap.js';
import { provideViews, views } from '../documents/views.js';

export var _expertHlEnabled = true;
// Whether the region around the caret is bracketed and laid under a background.
export var _expertRegionSelectionEnabled = true;

// Token rules, tried in this order at each position: string, "* =", directive, number with "#"
// or "$", whole decimal number, label, identifier (a mnemonic when it is one).
export var _EXPERT_HL_TOKEN = new RegExp([
  '("(?:[^"\\\\]|\\\\.)*")',
  '(\\*\\s*=)',
  '(\\.(?:' + Object.keys(_DIRECTIVE_TO_MNEM).filter(function (d) { return d !== 'org'; })
    .sort(function (a, b) { return b.length - a.length; }).join('|') + ')\\b)',
  '(#?\\$[0-9a-f]+|#\\d+\\b)',
  '(\\b\\d+\\b)',
  '([a-z_][a-z0-9_]*\\s*:)',
  '([a-z_][a-z0-9_]*)',
].join('|'), 'gi');

export var _EXPERT_HL_CLASSES = [null, 'hl-string', 'hl-directive', 'hl-directive', 'hl-number', 'hl-number', 'hl-label', 'hl-mnem'];

export var _expertHlCache = new Map();
export var EXPERT_HL_CACHE_MAX = 20000;

export function _xhSpan(cls, text) { return '<span class="' + cls + '">' + _xedEscape(text) + '</span>'; }

export function _xhTokens(code) {
  var out = '';
  var last = 0;
  _EXPERT_HL_TOKEN.lastIndex = 0;
  var m;
  while ((m = _EXPERT_HL_TOKEN.exec(code))) {
    var group = 1;
    while (m[group] === undefined) group++;
    var cls = _EXPERT_HL_CLASSES[group];
    if (group === 7 && !_expertIsMnemonic(m[0])) cls = null;
    if (!cls) continue;
    out += _xedEscape(code.slice(last, m.index)) + _xhSpan(cls, m[0]);
    last = m.index + m[0].length;
  }
  return out + _xedEscape(code.slice(last));
}

/** The HTML of one line: its tokens in their classes, the comment as one span. */
export function _expertHighlightLine(raw) {
  var line = _xedText(raw);
  if (line === '') return '';
  var cached = _expertHlCache.get(line);
  if (cached !== undefined) return cached;
  var cut = _expertCommentStart(line);
  var code = cut < 0 ? line : line.slice(0, cut);
  var comment = cut < 0 ? '' : _xhSpan('hl-comment', line.slice(cut));
  var html = (code.trim() === '' ? _xedEscape(code) : _xhTokens(code)) + comment;
  if (_expertHlCache.size >= EXPERT_HL_CACHE_MAX) _expertHlCache.clear();
  _expertHlCache.set(line, html);
  return html;
}

/**
 * Lays find marks ({start, end, cls} in positions of the raw line) over a highlighted line. A mark
 * is closed before every tag and opened again after it, so marks never straddle the token spans.
 */
export function _injectMarksInHtml(html, marks) {
  if (!marks || !marks.length) return html;
  var classAt = function (pos) {
    for (var k = 0; k < marks.length; k++) if (marks[k].start <= pos && pos < marks[k].end) return marks[k].cls;
    return null;
  };
  var out = '';
  var open = null; // the mark the current character belongs to
  var written = false; // whether its element is open in the output
  var pos = 0;
  var i = 0;
  while (i < html.length) {
    var c = html[i];
    if (c === '<') {
      var gt = html.indexOf('>', i);
      if (gt < 0) break;
      if (written) out += '</mark>';
      written = false;
      out += html.slice(i, gt + 1);
      i = gt + 1;
      continue;
    }
    var len = 1;
    if (c === '&') {
      var semi = html.indexOf(';', i);
      if (semi > i) len = semi - i + 1;
    }
    var want = classAt(pos);
    if (want !== open || (want && !written)) {
      if (written) out += '</mark>';
      if (want) out += '<mark class="' + want + '">';
      written = !!want;
      open = want;
    }
    out += html.slice(i, i + len);
    i += len;
    pos++;
  }
  if (written) out += '</mark>';
  return out + html.slice(i);
}

export function _xhDisplayLineOfSource(line) {
  if (!_expertProjectionActive) return line;
  var mapped = _expertSourceToDisplayLines[line];
  return typeof mapped === 'number' && mapped >= 0 ? mapped : -1;
}

/** Redraws the whole layer and what hangs on it (region background, fold gutter, line numbers, minimap). */
export function _expertApplyHighlight() {
  var code = _xedEl('expert-hl-code');
  var editor = _xedEl('expert-editor');
  if (!code || !editor) return;
  var lines = _expertGetFoldViewState().lines;
  var textChanged = !_expertHlText || _expertHlText.length !== lines.length || _expertHlText.some(function (line, i) { return line !== lines[i]; });
  _expertHlText = lines;
  var region = _expertRegionHighlight;
  var regionStart = region ? _xhDisplayLineOfSource(region.start) : -1;
  var regionEnd = region ? _xhDisplayLineOfSource(region.end) : -1;
  if (!_expertHlOn()) {
    _lineLayerReset(code);
    _expertHlLines = null;
    code.innerHTML = lines.map(_xedEscape).join('\n');
    var bg = _xedEl('expert-region-bg');
    if (bg) bg.hidden = true;
  } else {
    var errors = new Set();
    (views._expertErrorLineNos() || new Set()).forEach(function (n) {
      var shown = _expertProjectionActive ? _expertSourceLineToVisibleLine(n) : n;
      if (shown >= 0) errors.add(shown);
    });
    var matches = _expertFindVisible && _expertFindTerm && _expertFindMatches.length ? _expertFindMatches : null;
    var look = { errors: errors, regionStart: regionStart, regionEnd: regionEnd, count: lines.length };
    var key = Array.from(errors).sort(function (x, y) { return x - y; }).join(',') + '|' + regionStart + ',' + regionEnd;
    var parts = matches ? null : _xhChangedParts(lines, key, look);
    if (!parts) {
      parts = new Array(lines.length);
      var lineStart = 0;
      var m = 0;
      for (var i = 0; i < lines.length; i++) {
        var marks = null;
        if (matches) {
          var lineEnd = lineStart + lines[i].length;
          while (m < matches.length && matches[m].end <= lineStart) m++;
          marks = [];
          for (var k = m; k < matches.length && matches[k].start <= lineEnd; k++) {
            var a = Math.max(matches[k].start, lineStart);
            var b = Math.min(matches[k].end, lineEnd);
            if (b > a) marks.push({ start: a - lineStart, end: b - lineStart, cls: k === _expertFindIdx ? 'hl-find-current' : 'hl-find-match' });
          }
        }
        parts[i] = _xhLinePart(lines[i], i, look, marks);
        lineStart += lines[i].length + 1;
      }
    }
    _expertHlLines = matches ? null : { lines: lines, parts: parts, key: key };
    _lineLayerRender(code, parts, 'expert-hl-block');
    _updateExpertRegionBg();
  }
  var layer = _xedEl('expert-hl');
  if (layer) layer.style.transform = 'translate(' + -_expertScroll.left + 'px, ' + -_expertScroll.top + 'px)';
  _expertUpdateRegionFolds();
  if (_expertLineNumbersEnabled) _expertUpdateLineNumbers();
  _expertUpdateCaret();
  if (_expertHlOn()) {
    if (textChanged) _expertScheduleMinimapAfterPause();
    else _expertScheduleMinimapRedraw();
  }
}

// The lines, their markup and what else decided it, from the last redraw without find marks.
export var _expertHlLines = null;
// The lines of the last redraw, marks or not: a redraw of the same text changes no minimap bar.
export var _expertHlText = null;

/** The markup of one shown line: its tokens, find marks, region bracket and error mark. */
export function _xhLinePart(raw, i, look, marks) {
  var html = _expertHighlightLine(raw);
  if (marks) html = _injectMarksInHtml(html, marks);
  if (i === look.regionStart || i === look.regionEnd) html = '<span class="hl-region-bracket">' + html + '</span>';
  return '<span class="expert-hl-line' + (look.errors.has(i) ? ' expert-err-line' : '') + '">' + (raw === '' ? '\u200B' : html) +
    (i < look.count - 1 ? '\n' : '') + '</span>';
}

/**
 * The markup of every line when only some lines changed since the last redraw and the error
 * lines and region stayed: the unchanged lines at both ends keep their markup (one more line at
 * each edge is redrawn, for the line break that ends every line but the last). Null otherwise.
 */
export function _xhChangedParts(lines, key, look) {
  var last = _expertHlLines;
  if (!last || last.key !== key) return null;
  var old = last.lines;
  var first = 0;
  while (first < old.length && first < lines.length && old[first] === lines[first]) first++;
  var tail = 0;
  while (tail < old.length - first && tail < lines.length - first && old[old.length - 1 - tail] === lines[lines.length - 1 - tail]) tail++;
  first = Math.max(0, first - 1);
  tail = Math.max(0, tail - 1);
  var parts = last.parts.slice(0, first);
  for (var i = first; i < lines.length - tail; i++) parts.push(_xhLinePart(lines[i], i, look, null));
  return parts.concat(last.parts.slice(last.parts.length - tail));
}

export function _expertHlOn() { return _expertHlEnabled !== false; }

/**
 * Gives back what the layer holds while the expert panel is hidden: its line elements (one per
 * line of the text: tens of thousands in a long program), the lines they were drawn from and the
 * markup kept per line. The next redraw draws the layer whole.
 */
export function _expertReleaseHighlight() {
  var code = _xedEl('expert-hl-code');
  if (code) {
    _lineLayerReset(code);
    code.textContent = '';
  }
  _expertHlLines = null;
  _expertHlText = null;
  _expertHlCache.clear();
}

/** Places the background of the region around the caret, or hides it. */
export function _updateExpertRegionBg() {
  var bg = _xedEl('expert-region-bg');
  var editor = _xedEl('expert-editor');
  if (!bg || !editor) return;
  var region = _expertRegionHighlight;
  var start = region && _expertHlOn() ? _xhDisplayLineOfSource(region.start) : -1;
  var end = region && _expertHlOn() ? _xhDisplayLineOfSource(region.end) : -1;
  // the attribute is written only when it changes: writing it again would restyle the layer at every keystroke
  if (start < 0 || end < 0) { if (!bg.hidden) bg.hidden = true; return; }
  var lh = _expertLineHeight(editor, 21);
  bg.style.top = (_expertTopPadding(editor, 16) + start * lh) + 'px';
  bg.style.height = ((end - start + 1) * lh) + 'px';
  bg.style.transform = 'translateY(' + -_expertScroll.top + 'px)';
  if (bg.hidden) bg.hidden = false;
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const expertHighlightState = {
  get _expertHlEnabled() { return _expertHlEnabled; }, set _expertHlEnabled(value) { _expertHlEnabled = value; },
  get _expertHlLines() { return _expertHlLines; }, set _expertHlLines(value) { _expertHlLines = value; },
  get _expertHlText() { return _expertHlText; }, set _expertHlText(value) { _expertHlText = value; },
  get _expertRegionSelectionEnabled() { return _expertRegionSelectionEnabled; }, set _expertRegionSelectionEnabled(value) { _expertRegionSelectionEnabled = value; },
};

// What the documents layer calls in this file without importing it.
provideViews({
  _expertApplyHighlight,
  _expertHlEnabled: function () { return _expertHlEnabled; },
});

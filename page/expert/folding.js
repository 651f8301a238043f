// Folded regions of the expert editor. The source text (the document) and the display text (what
// the text area shows) differ while a region is folded: the lines after a folded `.region` line,
// up to and including its `.endregion` line, are hidden. This file keeps the two in step: the
// line maps both ways, the mirroring of each edit of the folded view into the source text, the
// fold state carried across re-parses by each region's fold signature, the fold gutter, going to
// a source line and the line comments.

import { _xedChangedSpan, _xedLineIndex, _xedLinesAround, _xliLineAt } from '../core/expert/line-index.js';
import { _expertCommentStart, _xedText } from '../core/expert/line-text.js';
import { _expertCopyRegionFoldState, _expertStampRegionFoldSignatures, _xfSignatureWalker } from '../core/expert/region-folds.js';
import { t } from '../core/i18n/lookup.js';
import { markTabDirty } from '../documents/tabs.js';
import {
  _expertLineHeight, _expertMarkButton, _expertScroll, _expertTopPadding, _expertUpdateCaret, _xedEl,
} from './editor.js';
import { expertMode } from '../documents/editor-modes.js';
import { _expertBuildProgram } from './sync.js';
import { modelState, program } from '../model/blocks.js';
import { toggleRegionCollapsed } from '../model/editing.js';
import { provideViews, views } from '../documents/views.js';

export var _expertSourceText = '';
export var _expertProjectionActive = false;
export var _expertDisplayToSourceLines = [];
export var _expertSourceToDisplayLines = [];
export var _expertPendingEditMeta = null;
export var _expertRegionHighlight = null;

export var EXPERT_FOLD_GUTTER_TOP = 16;
export var EXPERT_FOLD_LINE_HEIGHT = 21;

export function _xfEditor() { return _xedEl('expert-editor'); }

/** Where the line holding position `pos` starts. */
export function _xfLineStart(text, pos) {
  return pos > 0 ? text.lastIndexOf('\n', pos - 1) + 1 : 0;
}

// The line indexes of the two texts asked about most: the source text and the text area's (the
// same text while nothing is folded). A text asked about again is found here; a new one is
// indexed from the entry nearest to it in length, the one an edit left mostly as it was.
export var _xfIndexes = [];

/** The line index of a text (page/core/expert/line-index.js), kept for the next question. */
export function _xfIndexOf(text) {
  var k;
  for (k = 0; k < _xfIndexes.length; k++) if (_xfIndexes[k].text === text) return _xfIndexes[k];
  var near = 0;
  for (k = 1; k < _xfIndexes.length; k++) {
    if (Math.abs(_xfIndexes[k].text.length - text.length) < Math.abs(_xfIndexes[near].text.length - text.length)) near = k;
  }
  var index = _xedLineIndex(text, _xfIndexes[near]);
  if (_xfIndexes.length < 2) _xfIndexes.push(index);
  else _xfIndexes[near] = index;
  return index;
}

/** The line that holds position `pos` of a text (its number of line breaks before `pos`). */
export function _xfLineOf(text, pos) {
  return pos > 0 ? _xliLineAt(_xfIndexOf(_xedText(text)).starts, pos) : 0;
}

// ---- the source text and the maps ----------------------------------------------------------------

/** The full source text of the editor. */
export function _expertGetSourceText() {
  var editor = _xfEditor();
  if (_expertProjectionActive || !editor) return _xedText(_expertSourceText);
  var value = _xedText(editor.value);
  return value === '' ? _xedText(_expertSourceText) : value;
}

/** Where line `lineIdx` of a text starts: 0 for lines <= 0, the text's length past its last line. */
export function _expertLineStartIndex(text, lineIdx) {
  var s = _xedText(text);
  if (!(lineIdx > 0)) return 0;
  var starts = _xfIndexOf(s).starts;
  var line = Math.ceil(lineIdx);
  return line < starts.length ? starts[line] : s.length;
}

export function _xfStoredSource() {
  var editor = _xfEditor();
  var stored = _xedText(_expertSourceText);
  return stored !== '' || !editor ? stored : _xedText(editor.value);
}

/** A display position in the source text. */
export function _expertDisplayPosToSourcePos(pos) {
  var editor = _xfEditor();
  var display = editor ? _xedText(editor.value) : '';
  var p = Math.max(0, Math.min(Number(pos) || 0, display.length));
  if (!_expertProjectionActive && editor) return p;
  var displayLine = _xfLineOf(display, p);
  var column = p - _xfLineStart(display, p);
  var sourceLine = displayLine;
  if (_expertProjectionActive) {
    var mapped = _expertDisplayToSourceLines[displayLine];
    if (typeof mapped === 'number') sourceLine = mapped;
  }
  var source = _xfStoredSource();
  var start = _expertLineStartIndex(source, sourceLine);
  var end = source.indexOf('\n', start);
  if (end < 0) end = source.length;
  return start + Math.min(column, end - start);
}

/** The display line of a source line, the nearest visible one for a hidden line, -1 when none. */
export function _expertSourceLineToVisibleLine(sourceLine) {
  if (!_expertProjectionActive) return sourceLine;
  var map = _expertSourceToDisplayLines;
  var own = map[sourceLine];
  if (typeof own === 'number' && own >= 0) return own;
  for (var up = Math.min(sourceLine - 1, map.length - 1); up >= 0; up--) if (map[up] >= 0) return map[up];
  for (var down = sourceLine + 1; down < map.length; down++) if (map[down] >= 0) return map[down];
  return -1;
}

/** A source position in the display text. */
export function _expertSourcePosToDisplayPos(pos) {
  var editor = _xfEditor();
  var display = editor ? _xedText(editor.value) : '';
  var source = _xfStoredSource();
  var p = Math.max(0, Math.min(Number(pos) || 0, source.length));
  if (!_expertProjectionActive && editor) return Math.max(0, Math.min(Number(pos) || 0, display.length));
  var sourceLine = _xfLineOf(source, p);
  var column = p - _xfLineStart(source, p);
  var displayLine = sourceLine;
  if (_expertProjectionActive) {
    var own = _expertSourceToDisplayLines[sourceLine];
    if (typeof own !== 'number' || own < 0) {
      displayLine = _expertSourceLineToVisibleLine(sourceLine);
      if (displayLine < 0) return display.length;
      column = 0;
    } else {
      displayLine = own;
    }
  }
  var start = _expertLineStartIndex(display, displayLine);
  var end = display.indexOf('\n', start);
  if (end < 0) end = display.length;
  return start + Math.min(column, end - start);
}

// ---- fold signatures and fold state ---------------------------------------------------------

export function _expertHasCollapsedRegions(blocks) {
  return Array.isArray(blocks) && blocks.some(function (b) { return b && b.isRegionMacro && b.regionCollapsed; });
}

/** The source lines a list's folded regions hide (their `.region` lines stay visible). */
export function _expertGetHiddenRegionLines(blocks) {
  var hidden = new Set();
  var stack = [];
  (blocks || []).forEach(function (b) {
    if (!b) return;
    var inside = stack.some(function (collapsed) { return collapsed; });
    if (inside && typeof b._srcLine === 'number') hidden.add(b._srcLine);
    if (b.isRegionMacro) stack.push(!!b.regionCollapsed);
    else if (b.isEndRegionMacro && stack.length) stack.pop();
  });
  return hidden;
}

// ---- the projection ---------------------------------------------------------------------------

/**
 * The source lines the folded regions of a text hide. The fold state comes from the live
 * program's regions by signature, so only a program with a folded region can fold anything; the
 * regions are found by the region scan, which reads `.region` and `.endregion` lines as the text
 * reader does, and hidden the way `_expertGetHiddenRegionLines` hides the blocks of those lines.
 */
export function _xfHiddenLinesOf(source) {
  var hidden = new Set();
  var highlightOn = views._expertHlEnabled();
  if (!highlightOn && highlightOn !== undefined) return hidden;
  if (typeof expertMode === 'undefined' || !expertMode) return hidden;
  if (!_expertHasCollapsedRegions(typeof program !== 'undefined' ? program : null)) return hidden;
  var stack = [];
  var next = 0; // the first line not yet decided
  // the lines up to a region line, and that line itself, lie inside the regions open before it
  var decideTo = function (last) {
    if (stack.some(function (collapsed) { return collapsed; })) for (var k = next; k <= last; k++) hidden.add(k);
    next = last + 1;
  };
  _xfRegionEvents(source, program, function (line, entry) {
    decideTo(line);
    if (entry) stack.push(entry.collapsed);
    else stack.pop();
  });
  decideTo(_xfLineOf(source, source.length));
  return hidden;
}

/** Recomputes the display text and the maps; the optional selection is in source positions. */
export function _expertRefreshProjection(sourceSelStart, sourceSelEnd) {
  _xfProject(_expertGetSourceText(), sourceSelStart, sourceSelEnd);
}

/** Makes a text the source text (set by code, not typed) and shows it with the selection given in source positions. */
export function _expertSetSourceText(text, sourceSelStart, sourceSelEnd) {
  _xfProject(_xedText(text), sourceSelStart, sourceSelEnd, true);
}

// The source text and display text of the last projection.
export var _xfProjected = { source: null, display: null };

/**
 * The span where `after` differs from `before` when the edit stays inside one line that holds no
 * region word before or after it (no line break typed or removed); null for any other edit. Such
 * an edit moves no line and opens, closes or renames no region.
 */
export function _xfLineLocalEdit(before, after) {
  if (before === null || before === after) return null;
  var span = _xedChangedSpan(before, after);
  if (before.slice(span.start, span.beforeEnd).indexOf('\n') >= 0 || after.slice(span.start, span.afterEnd).indexOf('\n') >= 0) return null;
  if (_XF_REGION_WORD.test(_xedLinesAround(before, span.start, span.beforeEnd))) return null;
  if (_XF_REGION_WORD.test(_xedLinesAround(after, span.start, span.afterEnd))) return null;
  return span;
}

/**
 * Whether a typed edit of the folded view leaves the projection as it is: the source text and the
 * text area changed by the same characters inside one shown line that holds no region word, so
 * the hidden lines, the maps and the text area stay right and nothing is projected again.
 */
export function _xfTypedWithinLine(source, display) {
  if (!_expertProjectionActive || _xfProjected.source === null) return false;
  var inSource = _xfLineLocalEdit(_xfProjected.source, source);
  var inDisplay = inSource && _xfLineLocalEdit(_xfProjected.display, display);
  if (!inDisplay) return false;
  if (source.slice(inSource.start, inSource.afterEnd) !== display.slice(inDisplay.start, inDisplay.afterEnd)) return false;
  if (inSource.beforeEnd - inSource.start !== inDisplay.beforeEnd - inDisplay.start) return false;
  return _expertSourceToDisplayLines[_xfLineOf(source, inSource.start)] === _xfLineOf(display, inDisplay.start);
}

export function _xfProject(source, sourceSelStart, sourceSelEnd, forceSelection) {
  var editor = _xfEditor();
  var start = sourceSelStart === undefined ? null : sourceSelStart;
  var end = sourceSelEnd === undefined ? start : sourceSelEnd;
  _expertSourceText = source;
  if (editor && !forceSelection && _xfTypedWithinLine(source, _xedText(editor.value))) {
    _xfProjected = { source: source, display: _xedText(editor.value) };
    return;
  }
  var hidden = _xfHiddenLinesOf(source);
  var wasActive = _expertProjectionActive;
  var oldMap = _expertDisplayToSourceLines;
  var display = source;
  if (hidden.size) {
    var lines = source.split('\n');
    var shown = [];
    var toSource = [];
    var toDisplay = new Array(lines.length);
    for (var i = 0; i < lines.length; i++) {
      if (hidden.has(i)) { toDisplay[i] = -1; continue; }
      toDisplay[i] = shown.length;
      toSource.push(i);
      shown.push(lines[i]);
    }
    display = shown.join('\n');
    _expertProjectionActive = toSource.length < lines.length;
    _expertDisplayToSourceLines = _expertProjectionActive ? toSource : [];
    _expertSourceToDisplayLines = _expertProjectionActive ? toDisplay : [];
  } else {
    _expertProjectionActive = false;
    _expertDisplayToSourceLines = [];
    _expertSourceToDisplayLines = [];
  }
  _xfProjected = { source: source, display: display };
  if (!editor) return;
  var replaced = false;
  if (_xedText(editor.value) !== display) {
    editor.value = display;
    replaced = true;
  }
  var mapChanged = wasActive !== _expertProjectionActive || oldMap.length !== _expertDisplayToSourceLines.length ||
    oldMap.some(function (n, k) { return n !== _expertDisplayToSourceLines[k]; });
  if (start !== null && (replaced || mapChanged || forceSelection)) {
    var a = _expertSourcePosToDisplayPos(start);
    var b = _expertSourcePosToDisplayPos(end === null ? start : end);
    editor.setSelectionRange(Math.min(a, b), Math.max(a, b));
  }
}

// The line index of the text area's text, carried from one edit to the next.
export var _xfShownLines = null;

/** The display lines and what the highlight needs to know of the fold view. */
export function _expertGetFoldViewState() {
  var editor = _xfEditor();
  var lines = [''];
  if (editor) {
    _xfShownLines = _xedLineIndex(_xedText(editor.value), _xfShownLines);
    lines = _xfShownLines.lines;
  }
  return { lines: lines, hiddenLines: new Set(), hiddenBefore: null, visibleLines: lines.length };
}

// ---- mirroring edits of the folded view ------------------------------------------------------

/** Whether a source line is hidden by a fold. */
export function _xfHidden(line) {
  return _expertProjectionActive && _expertSourceToDisplayLines[line] === -1;
}

/**
 * The hidden lines a source range takes whole: a folded region goes with the range only when the
 * range holds its whole shown line, from the line's start to the start of the next shown line.
 */
export function _xfWhollyCovered(source, start, end) {
  var covered = new Set();
  var map = _expertSourceToDisplayLines;
  for (var line = 1; line < map.length; line++) {
    if (map[line] !== -1 || map[line - 1] === -1) continue;
    var last = line;
    while (last + 1 < map.length && map[last + 1] === -1) last++;
    var foldStart = _expertLineStartIndex(source, line - 1);
    var after = last + 1 < map.length ? _expertLineStartIndex(source, last + 1) : source.length;
    if (start <= foldStart && end >= after) for (var k = line; k <= last; k++) covered.add(k);
    line = last;
  }
  return covered;
}

/**
 * Removes a source range but keeps the hidden lines of every fold the range does not take whole:
 * of those only the characters of shown lines go, and a line break goes only when the lines on
 * both sides of it are shown.
 */
export function _xfRemoveVisible(source, start, end) {
  if (start >= end) return source;
  return source.slice(0, start) + _xfSplitRange(source, start, end).kept + source.slice(end);
}

/**
 * A source range split into what an edit of the folded view removes from it (`taken`: the shown
 * characters and the hidden lines of every fold the range takes whole) and what stays (`kept`).
 */
export function _xfSplitRange(source, start, end) {
  var covered = _xfWhollyCovered(source, start, end);
  var kept = function (n) { return _xfHidden(n) && !covered.has(n); };
  var stays = '';
  var taken = '';
  var line = _xfLineOf(source, start);
  for (var i = start; i < end; i++) {
    var c = source[i];
    var keep = c === '\n' ? kept(line) || kept(line + 1) : kept(line);
    if (c === '\n') line++;
    if (keep) stays += c;
    else taken += c;
  }
  return { kept: stays, taken: taken };
}

/**
 * The source range of a selection of the text area: a selection that reaches the end of the shown
 * text reaches the end of the source, so a fold at the end goes with it.
 */
export function _expertSelectionToSource(start, end) {
  var editor = _xfEditor();
  var sourceStart = _expertDisplayPosToSourcePos(start);
  var reachesEnd = _expertProjectionActive && editor && end > start && end >= _xedText(editor.value).length;
  return { start: sourceStart, end: reachesEnd ? _xfStoredSource().length : _expertDisplayPosToSourcePos(end) };
}

/**
 * Copy and cut of the folded view put the source text they take on the clipboard, the lines of a
 * folded region with its shown first line; a cut then removes it as any deletion does.
 */
export function _expertOnCopyOrCut(event) {
  var editor = event.target;
  if (!_expertProjectionActive || !event.clipboardData || editor.selectionStart === editor.selectionEnd) return;
  var range = _expertSelectionToSource(editor.selectionStart, editor.selectionEnd);
  event.clipboardData.setData('text/plain', _xfSplitRange(_xfStoredSource(), range.start, range.end).taken);
  event.preventDefault();
  if (event.type === 'cut') editor.ownerDocument.execCommand('delete');
}

/** The position a line break typed at `pos` goes to: after a folded region when typed at its line's end. */
export function _xfBreakPosition(source, pos) {
  var line = _xfLineOf(source, pos);
  var lineEnd = source.indexOf('\n', pos);
  if (lineEnd < 0 || lineEnd !== pos || !_xfHidden(line + 1)) return pos;
  var last = line + 1;
  while (_xfHidden(last + 1)) last++;
  var after = source.indexOf('\n', _expertLineStartIndex(source, last));
  return after < 0 ? source.length : after;
}

/** Replays one edit of the folded view on the source text; the source selection after it, or null. */
export function _expertApplyPendingEditToSource(editMeta) {
  if (!editMeta) return null;
  var source = _xedText(_expertSourceText);
  var start = Math.max(0, Math.min(Number(editMeta.sourceSelStart) || 0, source.length));
  var end = Math.max(start, Math.min(Number(editMeta.sourceSelEnd) || 0, source.length));
  var type = _xedText(editMeta.inputType);
  var data = _xedText(editMeta.data);
  var insert = null;
  if (type === 'insertText' || type === 'insertCompositionText' || type === 'insertFromPaste' || type === 'insertFromDrop') insert = data;
  else if (type === 'insertLineBreak' || type === 'insertParagraph') insert = '\n';
  if (insert !== null) {
    var next = _xfRemoveVisible(source, start, end);
    var at = start === end && insert.charAt(0) === '\n' ? _xfBreakPosition(next, start) : start;
    _expertSourceText = next.slice(0, at) + insert + next.slice(at);
    return { start: at + insert.length, end: at + insert.length };
  }
  if (type === 'deleteContentBackward' && start === end) {
    if (start === 0) return { start: 0, end: 0 };
    _expertSourceText = _xfRemoveVisible(source, start - 1, start);
    var moved = _expertSourceText.length < source.length ? start - 1 : start;
    return { start: moved, end: moved };
  }
  if (type === 'deleteContentForward' && start === end) {
    _expertSourceText = _xfRemoveVisible(source, start, Math.min(start + 1, source.length));
    return { start: start, end: start };
  }
  if (type.indexOf('delete') === 0) {
    _expertSourceText = _xfRemoveVisible(source, start, end);
    return { start: start, end: start };
  }
  return null;
}

/**
 * The line-wise copy of the text area into the source text, for edits that are not replayed. The
 * changed display lines (between the common first and last lines) replace their source lines;
 * hidden lines between them stay, each run after the new line of the same place (or where the
 * changed range was when no line is left), so no hidden line is ever dropped or emptied.
 */
export function _xfCopyLines(display) {
  var sourceLines = _xedText(_expertSourceText).split('\n');
  var map = _expertDisplayToSourceLines;
  var oldShown = map.map(function (n) { return sourceLines[n]; });
  var shown = display.split('\n');
  var prefix = 0;
  while (prefix < oldShown.length && prefix < shown.length && oldShown[prefix] === shown[prefix]) prefix++;
  var suffix = 0;
  while (suffix < oldShown.length - prefix && suffix < shown.length - prefix &&
    oldShown[oldShown.length - 1 - suffix] === shown[shown.length - 1 - suffix]) suffix++;
  var oldEnd = oldShown.length - suffix;
  var fresh = shown.slice(prefix, shown.length - suffix);
  if (prefix === oldEnd) {
    // pure insertion before display line `prefix` (after the hidden run that precedes it)
    var at = prefix < map.length ? map[prefix] : sourceLines.length;
    return sourceLines.slice(0, at).concat(fresh, sourceLines.slice(at)).join('\n');
  }
  var first = map[prefix];
  var last = map[oldEnd - 1];
  var out = sourceLines.slice(0, first);
  var runs = [];
  for (var k = prefix; k < oldEnd - 1; k++) runs.push(sourceLines.slice(map[k] + 1, map[k + 1]));
  if (!fresh.length) runs.forEach(function (run) { out = out.concat(run); });
  fresh.forEach(function (line, i) {
    out.push(line);
    if (i < runs.length) out = out.concat(runs[i]);
    if (i === fresh.length - 1) for (var r = i + 1; r < runs.length; r++) out = out.concat(runs[r]);
  });
  return out.concat(sourceLines.slice(last + 1)).join('\n');
}

/** Brings the source text up to date with the text area; the source selection after it. */
export function _expertSyncSourceTextFromEditor(editMeta) {
  var editor = _xfEditor();
  if (!editor) return null;
  var display = _xedText(editor.value);
  if (!_expertProjectionActive) {
    _expertSourceText = display;
    return { start: editor.selectionStart || 0, end: editor.selectionEnd || 0 };
  }
  var replayed = editMeta ? _expertApplyPendingEditToSource(editMeta) : null;
  if (replayed) return replayed;
  _expertSourceText = _xfCopyLines(display);
  var shownStart = editor.selectionStart || 0;
  var shownEnd = editor.selectionEnd || 0;
  // the maps still describe the old view: map the caret by its line and column in the new one
  var lineAt = function (pos) {
    var line = _xfLineOf(display, pos);
    var col = pos - _xfLineStart(display, pos);
    var src = _expertSourceText;
    var sourceLine = _xfCopyLineToSource(line);
    var s = _expertLineStartIndex(src, sourceLine);
    var e = src.indexOf('\n', s);
    return s + Math.min(col, (e < 0 ? src.length : e) - s);
  };
  return { start: lineAt(shownStart), end: lineAt(shownEnd) };
}

/** The source line of a display line after a line-wise copy (counted over the visible lines). */
export function _xfCopyLineToSource(displayLine) {
  var hidden = _xfHiddenLinesOf(_expertSourceText);
  var seen = -1;
  var lines = _expertSourceText.split('\n');
  for (var i = 0; i < lines.length; i++) {
    if (hidden.has(i)) continue;
    seen++;
    if (seen === displayLine) return i;
  }
  return lines.length - 1;
}

// ---- going to a line, the current region, the block of a line -----------------------------

/** Selects a source line (to the end of its text) and scrolls it to a third of the view. */
export function _expertGotoSourceLine(lineIdx, opts) {
  var options = opts || {};
  var editor = _xfEditor();
  if (!editor) return false;
  var source = _expertGetSourceText();
  var lines = source.split('\n');
  var line = Math.max(0, Math.min(Number(lineIdx) || 0, lines.length - 1));
  var start = _expertLineStartIndex(source, line);
  var end = start + lines[line].replace(/\s+$/, '').length;
  var a = _expertSourcePosToDisplayPos(start);
  var b = _expertSourcePosToDisplayPos(end);
  editor.setSelectionRange(Math.min(a, b), Math.max(a, b));
  if (options.focus !== false) editor.focus();
  var visible = _expertSourceLineToVisibleLine(line);
  if (visible >= 0) {
    var lh = _expertLineHeight(editor, 18);
    editor.scrollTop = Math.max(0, visible * lh - editor.clientHeight / 3);
  }
  views._expertUpdateCursor();
  return true;
}

export var _XF_REGION_LINE = /^\s*\.region\s+(.+)$/i;
export var _XF_ENDREGION_LINE = /^\s*\.endregion\b/i;
// Only a line that holds one of these words can open or close a region.
export var _XF_REGION_WORD = /\.(?:end)?region/i;

export var _xfRegionLinesOfText = { text: null, lines: [] };

/**
 * The lines of a text that hold a region word, as {line, text} in text order. One search of the
 * whole text finds them, so the other lines are never looked at; the answer for the last text is
 * kept, as the caret, the fold gutter and the fold view all ask for the same text, and carried
 * over an edit that stays inside a line without region words.
 */
export function _xfRegionLines(text) {
  if (_xfRegionLinesOfText.text === text) return _xfRegionLinesOfText.lines;
  // an edit inside a line without region words leaves every region line where it was
  if (_xfLineLocalEdit(_xfRegionLinesOfText.text, text)) {
    _xfRegionLinesOfText = { text: text, lines: _xfRegionLinesOfText.lines };
    return _xfRegionLinesOfText.lines;
  }
  var found = [];
  var re = new RegExp(_XF_REGION_WORD.source, 'gi');
  var line = 0;
  var lineStart = 0;
  var m;
  while ((m = re.exec(text))) {
    for (var nl = text.indexOf('\n', lineStart); nl >= 0 && nl < m.index; nl = text.indexOf('\n', lineStart)) {
      line++;
      lineStart = nl + 1;
    }
    var end = text.indexOf('\n', m.index);
    if (end < 0) end = text.length;
    found.push({ line: line, text: text.slice(lineStart, end) });
    re.lastIndex = end + 1;
  }
  _xfRegionLinesOfText = { text: text, lines: found };
  return found;
}

/** The region around a source line: {start, name, end}, or null. */
export function _expertFindCurrentRegionBounds(lines, sourceLine) {
  if (!Array.isArray(lines) || !lines.length) return null;
  var candidates = [];
  lines.forEach(function (line, i) {
    var text = _xedText(line);
    if (_XF_REGION_WORD.test(text)) candidates.push({ line: i, text: text });
  });
  return _xfRegionAround(candidates, Math.max(0, Math.min(Number(sourceLine) || 0, lines.length - 1)));
}

/** The region around a line of a source text, as `_expertFindCurrentRegionBounds` finds it. */
export function _expertRegionAroundSourceLine(source, sourceLine) {
  var text = _xedText(source);
  return _xfRegionAround(_xfRegionLines(text), Math.max(0, Math.min(Number(sourceLine) || 0, _xfLineOf(text, text.length))));
}

/** The region around line `caret`, from the lines that hold a region word. */
export function _xfRegionAround(candidates, caret) {
  var stack = [];
  var current = null;
  var caretIsRegionLine = false;
  var k = 0;
  for (; k < candidates.length && candidates[k].line <= caret; k++) {
    var c = candidates[k];
    var open = _XF_REGION_LINE.exec(c.text);
    if (open) {
      stack.push({ start: c.line, name: open[1].trim() });
      if (c.line === caret) { current = stack[stack.length - 1]; caretIsRegionLine = true; }
    } else if (_XF_ENDREGION_LINE.test(c.text)) {
      var closed = stack.pop();
      if (c.line === caret) {
        caretIsRegionLine = true;
        if (closed) current = { start: closed.start, name: closed.name, end: c.line };
      }
    }
  }
  if (!caretIsRegionLine && stack.length) current = stack[stack.length - 1];
  if (!current) return null;
  if (typeof current.end === 'number') return current;
  var depth = 0;
  for (var j = 0; j < candidates.length; j++) {
    if (candidates[j].line <= current.start) continue;
    var t = candidates[j].text;
    if (_XF_REGION_LINE.test(t)) depth++;
    else if (_XF_ENDREGION_LINE.test(t)) {
      if (depth === 0) return { start: current.start, name: current.name, end: candidates[j].line };
      depth--;
    }
  }
  return null;
}

// ---- the fold gutter ---------------------------------------------------------------------------

/** The `.region` lines of a text with their signature and the fold state of a block list. */
export function _expertScanRegionLines(sourceText, stateSource) {
  var entries = [];
  _xfRegionEvents(sourceText, arguments.length < 2 ? program : stateSource, function (line, entry) {
    if (entry) entries.push(entry);
  });
  return entries;
}

/**
 * Walks the region lines of a text: `onRegion(line, entry)` for a `.region` line (with its region
 * entry) and `onRegion(line, null)` for an `.endregion` line that closes one.
 */
export function _xfRegionEvents(sourceText, state, onRegion) {
  var bySig = Object.create(null);
  if (Array.isArray(state)) {
    _expertStampRegionFoldSignatures(state);
    state.forEach(function (b, i) {
      if (b && b.isRegionMacro && !(b._regionFoldSig in bySig)) bySig[b._regionFoldSig] = { collapsed: !!b.regionCollapsed, index: i };
    });
  }
  var walker = _xfSignatureWalker();
  var depth = 0;
  _xfRegionLines(_xedText(sourceText)).forEach(function (found) {
    var line = found.text;
    var i = found.line;
    var cut = _expertCommentStart(line);
    var code = (cut < 0 ? line : line.slice(0, cut)).trim();
    var open = /^\.region\s+(.+)$/i.exec(code);
    if (open) {
      var name = open[1].trim();
      var sig = walker.open(name);
      var known = bySig[sig];
      depth++;
      onRegion(i, { srcLine: i, regionName: name, sig: sig, collapsed: known ? known.collapsed : false, programIndex: known ? known.index : -1 });
    } else if (depth > 0 && /^\.endregion(?:\s|$)/i.test(code)) {
      walker.close();
      depth--;
      onRegion(i, null);
    }
  });
}

/** Redraws the fold buttons beside the `.region` lines. */
export function _expertUpdateRegionFolds() {
  var gutter = _xedEl('expert-region-folds');
  var editor = _xfEditor();
  if (!gutter) return;
  var inner = gutter.querySelector('.expert-region-folds-inner');
  if (!inner) {
    inner = document.createElement('div');
    inner.className = 'expert-region-folds-inner';
    gutter.appendChild(inner);
  }
  if (typeof expertMode === 'undefined' || !expertMode || !editor) {
    inner.replaceChildren();
    _xfFoldsShown = '';
    _xfFoldInputs = [];
    return;
  }
  var top = _expertTopPadding(editor, EXPERT_FOLD_GUTTER_TOP);
  var lh = _expertLineHeight(editor, EXPERT_FOLD_LINE_HEIGHT);
  // a typed character inside a line leaves the region lines, the line maps and the regions' fold
  // state as they were: the buttons are not worked out again
  var source = _xedText(_expertGetSourceText());
  var inputs = [_xfRegionLines(source), program, _expertProjectionActive, _expertSourceToDisplayLines, top, lh,
    t('expand'), t('collapse'), _xfRegionBlocksKey(program)];
  var same = _xfFoldInputs.length === inputs.length && inputs.every(function (v, k) { return v === _xfFoldInputs[k]; });
  if (!same || inner.childElementCount !== _xfFoldsCount) {
    _xfFoldInputs = inputs;
    var shown = [];
    _expertScanRegionLines(source, program).forEach(function (entry) {
      var line = _expertProjectionActive ? _expertSourceToDisplayLines[entry.srcLine] : entry.srcLine;
      if (typeof line === 'number' && line >= 0) shown.push({ entry: entry, line: line });
    });
    // an edit that moves no region line and changes no region leaves the buttons as they are
    var key = JSON.stringify([top, lh, t('expand'), t('collapse'), shown]);
    if (key !== _xfFoldsShown || inner.childElementCount !== shown.length) {
      _xfFoldsShown = key;
      inner.replaceChildren.apply(inner, shown.map(function (row) { return _xfFoldButton(row.entry, row.line, top, lh); }));
    }
    _xfFoldsCount = shown.length;
  }
  inner.style.transform = 'translateY(' + -_expertScroll.top + 'px)';
}

// What the fold buttons show, for the redraw that has nothing to change.
export var _xfFoldsShown = '';
// What the fold buttons were worked out from, and how many there are.
export var _xfFoldInputs = [];
export var _xfFoldsCount = 0;

/** The place, name and fold state of every region block of a list, as one string. */
export function _xfRegionBlocksKey(blocks) {
  var key = '';
  if (!Array.isArray(blocks)) return key;
  for (var i = 0; i < blocks.length; i++) {
    var b = blocks[i];
    if (b && (b.isRegionMacro || b.isEndRegionMacro)) key += i + (b.isEndRegionMacro ? '/' : (b.regionCollapsed ? '+' : '-') + b.regionName) + '\n';
  }
  return key;
}

export function _xfFoldButton(entry, line, top, lh) {
  var button = document.createElement('button');
  button.type = 'button';
  button.className = 'expert-region-fold-btn' + (entry.collapsed ? ' expert-region-fold-btn--collapsed' : '');
  button.textContent = entry.collapsed ? '\u25B8' : '\u25BE';
  var label = t(entry.collapsed ? 'expand' : 'collapse') + ' ' + (entry.regionName || 'region');
  button.setAttribute('aria-label', label);
  button.title = label;
  button.style.top = (top + line * lh) + 'px';
  button.style.height = Math.max(12, Math.round(lh - 2)) + 'px';
  button.addEventListener('mousedown', function (e) { e.preventDefault(); });
  button.addEventListener('click', function () { _expertToggleRegionAt(entry); });
  return button;
}

/** A fold button's click: finds the region's block (rebuilding the program when needed) and flips it. */
export function _expertToggleRegionAt(entry) {
  var index = entry.programIndex;
  if (index < 0) {
    var rebuilt = _expertBuildProgram();
    _expertCopyRegionFoldState(program, rebuilt);
    modelState.program = rebuilt;
    _expertStampRegionFoldSignatures(program);
    index = program.findIndex(function (b) { return b && b.isRegionMacro && b._regionFoldSig === entry.sig; });
  }
  if (index >= 0) toggleRegionCollapsed(index);
  views._expertApplyHighlight();
  _expertUpdateRegionFolds();
  var editor = _xfEditor();
  if (editor) editor.focus();
}

/** Folds every region of the live program when any is open, else unfolds them all. */
export function _expertToggleAllRegions() {
  var regions = (Array.isArray(program) ? program : []).filter(function (b) { return b && b.isRegionMacro; });
  if (!regions.length) return;
  var fold = regions.some(function (b) { return !b.regionCollapsed; });
  regions.forEach(function (b) { b.regionCollapsed = fold; b.collapsed = fold; });
  markTabDirty();
  if (expertMode) {
    _expertRefreshProjection();
    views._expertApplyHighlight();
    _expertUpdateRegionFolds();
  } else {
    views.renderProgram();
  }
  _expertMarkButton('expert-region-fold-all-btn', fold);
}

// ---- line comments -----------------------------------------------------------------------------

/** Comments ("// ") or uncomments the lines a selection touches; the new text and selection. */
export function _expertEditLineComments(text, selectionStart, selectionEnd, uncomment) {
  var s = _xedText(text);
  var a = Math.max(0, Math.min(Number(selectionStart) || 0, s.length));
  var b = Math.max(a, Math.min(Number(selectionEnd) || 0, s.length));
  var from = _xfLineStart(s, a);
  var last = b > a && s[b - 1] === '\n' ? b - 1 : b;
  var to = s.indexOf('\n', last);
  if (to < 0) to = s.length;
  var edited = s.slice(from, to).split('\n').map(function (line) {
    var m = /^(\s*)([\s\S]*)$/.exec(line);
    var rest = m[2];
    if (!uncomment) return m[1] + '// ' + rest;
    if (rest.indexOf('//') === 0) return m[1] + rest.slice(rest[2] === ' ' ? 3 : 2);
    if (rest[0] === ';') return m[1] + rest.slice(rest[1] === ' ' ? 2 : 1);
    return line;
  }).join('\n');
  return { text: s.slice(0, from) + edited + s.slice(to), selectionStart: from, selectionEnd: from + edited.length };
}

export function _expertApplyLineComment(uncomment) {
  var editor = _xfEditor();
  if (!editor) return;
  var r = _expertEditLineComments(editor.value, editor.selectionStart, editor.selectionEnd, !!uncomment);
  editor.value = r.text;
  editor.setSelectionRange(r.selectionStart, r.selectionEnd);
  _expertSyncSourceTextFromEditor();
  _expertRefreshProjection(_expertDisplayPosToSourcePos(r.selectionStart), _expertDisplayPosToSourcePos(r.selectionEnd));
  _expertAfterCodeEdit();
  views._expertAcHide();
  _expertUpdateCaret();
}

/** What follows an edit made by code: the tab changed, validation, asset re-read, origin field. */
export function _expertAfterCodeEdit() {
  markTabDirty();
  views._expertValidate();
  views._expertScheduleIncludeReload();
  views.renderExpertOriginInfo();
}

/** Drops the highlighted region and draws the highlight without it. */
export function _expertResetRegionHighlight() {
  _expertRegionHighlight = null;
  if (expertMode) views._expertApplyHighlight();
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const expertFoldingState = {
  get _expertDisplayToSourceLines() { return _expertDisplayToSourceLines; }, set _expertDisplayToSourceLines(value) { _expertDisplayToSourceLines = value; },
  get _expertProjectionActive() { return _expertProjectionActive; }, set _expertProjectionActive(value) { _expertProjectionActive = value; },
  get _expertRegionHighlight() { return _expertRegionHighlight; }, set _expertRegionHighlight(value) { _expertRegionHighlight = value; },
  get _expertSourceText() { return _expertSourceText; }, set _expertSourceText(value) { _expertSourceText = value; },
  get _expertSourceToDisplayLines() { return _expertSourceToDisplayLines; }, set _expertSourceToDisplayLines(value) { _expertSourceToDisplayLines = value; },
  get _xfFoldInputs() { return _xfFoldInputs; }, set _xfFoldInputs(value) { _xfFoldInputs = value; },
  get _xfFoldsShown() { return _xfFoldsShown; }, set _xfFoldsShown(value) { _xfFoldsShown = value; },
  get _xfProjected() { return _xfProjected; }, set _xfProjected(value) { _xfProjected = value; },
  get _xfRegionLinesOfText() { return _xfRegionLinesOfText; }, set _xfRegionLinesOfText(value) { _xfRegionLinesOfText = value; },
  get _xfShownLines() { return _xfShownLines; }, set _xfShownLines(value) { _xfShownLines = value; },
};

// What the documents layer calls in this file without importing it.
provideViews({
  _expertGetSourceText, _expertRefreshProjection, _expertResetRegionHighlight, _expertSourcePosToDisplayPos,
  _expertSyncSourceTextFromEditor,
  setExpertSourceText: function (text) { _expertSourceText = text; },
});

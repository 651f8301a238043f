// What the output views (the listing, the monitor, the disassembly) share: the label map and the
// encoded bytes of the layout one refresh makes, worked out once for all of them; and drawing a
// long view as a window of rows: a view of a few hundred rows is drawn whole; a longer one keeps
// the full scroll height (a spacer above and below) and draws only the rows in sight plus a
// margin, drawing the next ones as it scrolls. An edit then costs the rows on screen, however
// long the program.

import { _isBasicSysEnabled } from '../asm/autostart.js';
import {
  BASIC_STUB_START, _programHasEmbeddedBasicAutostart, buildBasicSysStub, getBuildCodeOrigin,
} from '../core/asm/autostart.js';
import {
  _compareDisasmLayoutLineRefs, _disasmByteRows, _disasmCodeRows, _disasmCommentRow, _disasmDataRows,
  _disasmLabelRow, _disasmLineSortAddress, _disasmOperandAt, _disasmOperandPieces, _disasmPush,
  _disasmReverseLabels, _disasmRow, _disasmShowsLine, _isDisasmDataLine,
} from '../core/asm/disassembler.js';
import { _isInstructionBlock, compileLineBytes } from '../core/asm/encode.js';
import { buildLabelMapOfLayout } from '../core/asm/label-map.js';
import { getProgramLayout } from '../core/asm/layout.js';
import { t } from '../core/i18n/lookup.js';
import { program } from '../model/blocks.js';
import { _pageElement } from '../model/editing.js';
import { views } from '../documents/views.js';
import { withProgram } from '../model/macros.js';
import { provideViews } from '../documents/views.js';

// ---- one layout, shared ------------------------------------------------------------------

// Per layout: its label map and the encoded bytes of its lines, as far as asked for.
export var _viewLayoutData = new WeakMap();

export function _viewData(layout) {
  var data = _viewLayoutData.get(layout);
  if (!data) {
    data = { labels: null, bytes: [] };
    _viewLayoutData.set(layout, data);
  }
  return data;
}

/** The label map (a `Map`) of a layout as the assembler builds it (buildLabelMapOfLayout), built once per layout. */
export function buildViewLabelMap(layout) {
  var data = _viewData(layout);
  return data.labels || (data.labels = buildLabelMapOfLayout(layout));
}

/** compileLineBytes of the layout's line `index` with its label map, encoded once per layout. */
export function viewLineBytes(layout, index) {
  var data = _viewData(layout);
  var r = data.bytes[index];
  if (r === undefined) r = data.bytes[index] = compileLineBytes(layout.lines[index], buildViewLabelMap(layout));
  return r;
}

// ---- a window of rows ----------------------------------------------------------------------

export var ROW_WINDOW_WHOLE = 400;   // views up to this many rows are drawn whole

export var ROW_WINDOW_MARGIN = 40;   // rows drawn above and below the ones in sight

export var ROW_WINDOW_UNSEEN = 60;   // rows taken as in sight until the view has been seen laid out

export var ROW_WINDOW_GUESS = 18;    // row height in pixels until the drawn rows have been measured

// Per view element: {count, row (index -> markup), mark ({first, last} or null), markText
// (index -> text of a marked row), first, last (drawn rows), height (of one row)}.
export var _rowWindows = new WeakMap();

export function _rowWindowEscape(s) { return String(s).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;'); }

export function _rowWindowMarkup(state, i) {
  if (_rowWindowMarked(state, i)) return '<span class="asm-line-highlight">' + _rowWindowEscape(state.markText(i)) + '</span>';
  return state.row(i);
}

/**
 * The view's height, scroll offset and row height as last seen after the browser laid the page
 * out (on scrolling and resizing): reading them while drawing would make the browser lay out the
 * whole page at once, in the middle of an edit.
 */
export function _rowWindowLook(el, state) {
  state.viewHeight = el.clientHeight;
  state.scrollTop = el.scrollTop;
  var rows = el.children[1];
  var drawn = state.last - state.first + 1;
  if (!rows || rows.className !== 'row-window__rows' || drawn <= 0) return;
  var height = rows.getBoundingClientRect().height / drawn;
  if (height > 0 && Math.abs(height - state.height) > 0.01) {
    state.height = height;
    el.children[0].style.height = state.first * height + 'px';
    el.children[2].style.height = (state.count - 1 - state.last) * height + 'px';
  }
}

export function _rowWindowRange(state) {
  var height = state.height;
  var seen = state.viewHeight > 0 ? Math.ceil(state.viewHeight / height) : ROW_WINDOW_UNSEEN;
  var top = Math.floor(state.scrollTop / height);
  var first = Math.max(0, Math.min(top, state.count - 1) - ROW_WINDOW_MARGIN);
  return { first: first, last: Math.min(state.count - 1, top + seen + ROW_WINDOW_MARGIN) };
}

export function _rowWindowMarked(state, i) { var m = state.mark; return !!m && i >= m.first && i <= m.last; }

/** What row i shows, compared to tell a changed row: its key text, marked or not. */
export function _rowWindowKey(state, i) { return (_rowWindowMarked(state, i) ? '\u0001' : '') + state.key(i); }

/**
 * Draws the window of rows in sight: one element per row between the two spacers. When the
 * window holds the same rows as the last drawing, only the rows whose text changed are redrawn.
 */
export function _rowWindowDrawWindow(el, state) {
  var range = _rowWindowRange(state);
  var rowsEl = el.children[1];
  var same = state.windowed && rowsEl && rowsEl.className === 'row-window__rows' && el.children.length === 3 &&
    range.first === state.first && range.last === state.last && rowsEl.children.length === range.last - range.first + 1;
  var keys = [];
  var i;
  if (same) {
    for (i = range.first; i <= range.last; i++) {
      var key = _rowWindowKey(state, i);
      keys.push(key);
      if (state.keys[i - range.first] !== key) rowsEl.children[i - range.first].innerHTML = _rowWindowMarkup(state, i);
    }
    el.children[2].style.height = (state.count - 1 - range.last) * state.height + 'px';
  } else {
    var parts = [];
    for (i = range.first; i <= range.last; i++) {
      keys.push(_rowWindowKey(state, i));
      parts.push('<div class="row-window__row">' + _rowWindowMarkup(state, i) + '</div>');
    }
    var selected = state.windowed ? _rowWindowSelectedRows(el, state) : null;
    el.innerHTML = '<div class="row-window__space" style="height:' + range.first * state.height + 'px"></div>' +
      '<div class="row-window__rows">' + parts.join('') + '</div>' +
      '<div class="row-window__space" style="height:' + (state.count - 1 - range.last) * state.height + 'px"></div>';
  }
  state.windowed = true;
  state.keys = keys;
  state.first = range.first;
  state.last = range.last;
  if (selected) _rowWindowReselect(el, state, selected);
}

/**
 * The rows and offsets ({from, to}) of a text selection that lies wholly in a view drawn as a
 * window of rows, or null: the selection the window last put back stands for the rows it was
 * put back for, drawn or not.
 */
export function _rowWindowSelectedRows(el, state) {
  var view = el.ownerDocument.defaultView;
  var selection = view && view.getSelection();
  if (!selection || !selection.rangeCount || selection.isCollapsed) return null;
  var range = selection.getRangeAt(0);
  if (!el.contains(range.startContainer) || !el.contains(range.endContainer)) return null;
  var kept = state.reselected;
  if (kept && kept.startNode === range.startContainer && kept.startOffset === range.startOffset &&
    kept.endNode === range.endContainer && kept.endOffset === range.endOffset) return kept.rows;
  var from = _rowWindowPoint(el, state, range.startContainer, range.startOffset);
  var to = _rowWindowPoint(el, state, range.endContainer, range.endOffset);
  return from && to ? { from: from, to: to } : null;
}

/** Where {row, offset} stands among the drawn rows: [node, offset], clamped to the drawn window. */
export function _rowWindowPlace(el, state, point) {
  var rowsEl = el.children[1];
  if (point.row < state.first) return [rowsEl, 0];
  if (point.row > state.last) return [rowsEl, rowsEl.childNodes.length];
  var rowEl = rowsEl.children[point.row - state.first];
  var walker = el.ownerDocument.createTreeWalker(rowEl, 4);
  var left = point.offset;
  for (var node = walker.nextNode(); node; node = walker.nextNode()) {
    if (left <= node.data.length) return [node, left];
    left -= node.data.length;
  }
  return [rowEl, rowEl.childNodes.length];
}

/**
 * After the window was drawn anew (its old rows are gone, and with them the ends of a selection
 * in them): selects again what the drawn rows show of the selected rows, and remembers which rows
 * that selection stands for, so a copy still gives all of them.
 */
export function _rowWindowReselect(el, state, rows) {
  var selection = el.ownerDocument.defaultView.getSelection();
  var start = _rowWindowPlace(el, state, rows.from);
  var end = _rowWindowPlace(el, state, rows.to);
  selection.setBaseAndExtent(start[0], start[1], end[0], end[1]);
  var range = selection.rangeCount ? selection.getRangeAt(0) : null;
  state.reselected = range ? { rows: rows, startNode: range.startContainer, startOffset: range.startOffset,
    endNode: range.endContainer, endOffset: range.endOffset } : null;
}

/** After scrolling or resizing: draws the rows now in sight when they have moved past the drawn ones. */
export function _rowWindowFollow(el) {
  var state = _rowWindows.get(el);
  if (!state || state.count <= ROW_WINDOW_WHOLE) return;
  _rowWindowLook(el, state);
  var range = _rowWindowRange(state);
  var inside = range.first >= state.first && range.last <= state.last;
  var nearEdge = (range.first - state.first < ROW_WINDOW_MARGIN / 2 && state.first > 0) ||
    (state.last - range.last < ROW_WINDOW_MARGIN / 2 && state.last < state.count - 1);
  if (!inside || nearEdge) _rowWindowDrawWindow(el, state);
}

/**
 * Where a boundary of a selection stands in a view drawn as a window of rows: {row, offset} (the
 * offset in the row's text); a boundary in a spacer or around the drawn rows stands for the rows
 * the spacer holds the place of, so a selection over the whole view reaches the first and last row.
 */
export function _rowWindowPoint(el, state, node, offset) {
  var rowsEl = el.children[1];
  if (node === el) {
    if (offset <= 0) return { row: 0, offset: 0 };
    if (offset === 1) return { row: state.first, offset: 0 };
    return offset === 2 ? { row: state.last, offset: Infinity } : { row: state.count, offset: 0 };
  }
  if (el.children[0].contains(node)) return { row: 0, offset: 0 };
  if (el.children[2].contains(node)) return { row: state.count, offset: 0 };
  if (node === rowsEl) return { row: state.first + offset, offset: 0 };
  var rowEl = node;
  while (rowEl && rowEl.parentNode !== rowsEl) rowEl = rowEl.parentNode;
  if (!rowEl) return null;
  var before = el.ownerDocument.createRange();
  before.setStart(rowEl, 0);
  before.setEnd(node, offset);
  return { row: state.first + Array.prototype.indexOf.call(rowsEl.children, rowEl), offset: before.toString().length };
}

/** The plain text of row i of a view drawn as a window of rows. */
export function _rowWindowRowText(el, state, i) {
  var holder = el.ownerDocument.createElement('div');
  holder.innerHTML = state.row(i);
  return holder.textContent;
}

/**
 * A copy from a view drawn as a window of rows takes every row the selection spans, drawn or
 * not: rows outside the window are not in the page, so the browser's own copy would miss them.
 */
export function _rowWindowCopy(el, event) {
  var state = _rowWindows.get(el);
  var view = el.ownerDocument.defaultView;
  var selection = view && view.getSelection();
  if (!state || !state.windowed || !selection || !selection.rangeCount || selection.isCollapsed || !event.clipboardData) return;
  if (!el.getClientRects().length) return;   // a hidden view is not copied
  var range = selection.getRangeAt(0);
  var inside = function (node) { return el.contains(node); };
  var outsideBefore = !inside(range.startContainer);
  var outsideAfter = !inside(range.endContainer);
  if (outsideBefore && outsideAfter && !range.intersectsNode(el)) return;
  var rows = outsideBefore || outsideAfter ? null : _rowWindowSelectedRows(el, state);
  var from = rows ? rows.from : outsideBefore ? { row: 0, offset: 0 } : _rowWindowPoint(el, state, range.startContainer, range.startOffset);
  var to = rows ? rows.to : outsideAfter ? { row: state.count, offset: 0 } : _rowWindowPoint(el, state, range.endContainer, range.endOffset);
  if (!from || !to) return;
  var lines = [];
  for (var i = from.row; i <= Math.min(to.row, state.count - 1); i++) {
    var text = _rowWindowRowText(el, state, i);
    if (i === to.row) text = text.slice(0, to.offset);
    if (i === from.row) text = text.slice(from.offset);
    lines.push(text);
  }
  if (outsideBefore || outsideAfter) {
    // the selection goes on past the view: the page's text around it as the browser copies it
    var head = range.cloneRange();
    var tail = range.cloneRange();
    if (outsideBefore) head.setEndBefore(el);
    if (outsideAfter) tail.setStartAfter(el);
    lines = (outsideBefore ? [head.toString()] : []).concat([lines.join('\n')], outsideAfter ? [tail.toString()] : []);
  }
  event.clipboardData.setData('text/plain', lines.join('\n').replace(/\u00A0/g, ' '));
  event.preventDefault();
}

export function _rowWindowWatch(el, state) {
  if (state.watching) return;
  state.watching = true;
  el.addEventListener('scroll', function () { _rowWindowFollow(el); });
  el.ownerDocument.addEventListener('copy', function (event) { _rowWindowCopy(el, event); });
  var view = el.ownerDocument && el.ownerDocument.defaultView;
  if (view && typeof view.ResizeObserver === 'function') new view.ResizeObserver(function () { _rowWindowFollow(el); }).observe(el);
}

/**
 * Shows `count` rows in the view element: row(i) gives the markup of row i, called only for the
 * rows drawn. opts: {mark: {first, last} rows shown marked, as the plain text markText(i) gives;
 * key: (i) -> a text that changes whenever row i's markup does (default row), so an unchanged
 * row is neither built nor drawn again}. Views of up to ROW_WINDOW_WHOLE rows are drawn whole,
 * rows joined by line breaks; longer ones as a window of row elements.
 */
export function showRowWindow(el, count, row, opts) {
  if (!el) return;
  var o = opts || {};
  var state = _rowWindows.get(el) || { height: ROW_WINDOW_GUESS, viewHeight: 0, scrollTop: 0, first: 0, last: -1, watching: false, windowed: false, keys: [] };
  state.count = count;
  state.row = row;
  state.key = o.key || row;
  state.mark = o.mark || null;
  state.markText = o.markText || function () { return ''; };
  _rowWindows.set(el, state);
  if (count <= ROW_WINDOW_WHOLE) {
    var keys = new Array(count);
    for (var i = 0; i < count; i++) keys[i] = _rowWindowKey(state, i);
    if (!_rowWholeUpdate(el, state, keys)) {
      var parts = new Array(count);
      for (i = 0; i < count; i++) parts[i] = _rowWindowMarkup(state, i);
      el.innerHTML = parts.join('\n');
    }
    state.windowed = false;
    state.keys = keys;
    state.first = 0;
    state.last = count - 1;
    state.drawn = { first: el.firstChild, last: el.lastChild, nodes: el.childNodes.length };
    return;
  }
  _rowWindowWatch(el, state);
  _rowWindowDrawWindow(el, state);
}

/**
 * The row breaks of a view drawn whole, rows joined by line breaks: where each line break between
 * two rows stands ({node, offset}), or null when the view does not hold `count` rows so drawn.
 */
export function _rowWholeBreaks(el, state, count) {
  var drawn = state.drawn;
  if (!drawn || drawn.first !== el.firstChild || drawn.last !== el.lastChild || drawn.nodes !== el.childNodes.length) return null;
  var breaks = [];
  for (var node = el.firstChild; node; node = node.nextSibling) {
    if (node.nodeType !== 3) continue;
    var text = node.data;
    for (var at = text.indexOf('\n'); at !== -1; at = text.indexOf('\n', at + 1)) breaks.push({ node: node, offset: at });
  }
  return breaks.length === count - 1 ? breaks : null;
}

/**
 * Redraws a view drawn whole in place: only the rows between the first and the last one whose key
 * changed are drawn again (an edit leaves the rest of the view as it was). False when the view
 * has to be drawn anew.
 */
export function _rowWholeUpdate(el, state, keys) {
  var old = state.windowed ? null : state.keys;
  var n = keys.length;
  var m = old ? old.length : 0;
  if (!n || !m) return false;
  var p = 0;
  while (p < n && p < m && keys[p] === old[p]) p++;
  var s = 0;
  while (s < n - p && s < m - p && keys[n - 1 - s] === old[m - 1 - s]) s++;
  if (p === n && p === m) return !!_rowWholeBreaks(el, state, m);
  if (!s && !p) return false;
  var breaks = _rowWholeBreaks(el, state, m);
  if (!breaks) return false;
  var rows = [];
  for (var i = p; i < n - s; i++) rows.push(_rowWindowMarkup(state, i));
  var range = el.ownerDocument.createRange();
  // the start of old row r: after the line break before it
  var rowStart = function (r) { return r ? [breaks[r - 1].node, breaks[r - 1].offset + 1] : [el, 0]; };
  var markup;
  if (s) {
    // rows p.. up to the first row kept after them, each with the line break after it
    range.setStart.apply(range, rowStart(p));
    range.setEnd.apply(range, rowStart(m - s));
    markup = rows.length ? rows.join('\n') + '\n' : '';
  } else {
    // the last rows, each with the line break before it
    if (p < m) range.setStart(breaks[p - 1].node, breaks[p - 1].offset); else range.setStart(el, el.childNodes.length);
    range.setEnd(el, el.childNodes.length);
    markup = rows.length ? '\n' + rows.join('\n') : '';
  }
  range.deleteContents();
  if (markup) range.insertNode(range.createContextualFragment(markup));
  return true;
}

/** Scrolls a view shown by showRowWindow to `top` pixels and draws the rows that come into sight. */
export function rowWindowScrollTo(el, top) {
  if (!el) return;
  el.scrollTop = top;
  var state = _rowWindows.get(el);
  if (!state || state.count <= ROW_WINDOW_WHOLE) return;
  state.scrollTop = top;
  var range = _rowWindowRange(state);
  if (range.first < state.first || range.last > state.last) _rowWindowDrawWindow(el, state);
}

/** The height of one row of a view shown by showRowWindow as a window (its first guess before it is measured). */
export function rowWindowRowHeight(el) {
  var state = el ? _rowWindows.get(el) : null;
  return state ? state.height : ROW_WINDOW_GUESS;
}

/**
 * The whole text of a view drawn as a window of rows (every row, not only the ones drawn), rows
 * joined by line breaks; null for a view drawn whole, whose element holds all of its text.
 */
export function rowWindowText(el) {
  var state = el ? _rowWindows.get(el) : null;
  if (!state || !state.windowed || state.count <= ROW_WINDOW_WHOLE) return null;
  var parts = new Array(state.count);
  for (var i = 0; i < state.count; i++) parts[i] = state.row(i);
  var holder = el.ownerDocument.createElement('div');
  holder.innerHTML = parts.join('\n');
  return holder.textContent;
}

// ---- the disassembly views -----------------------------------------------------------------

/** The view's markup for the blocks now in `program`, laid out from originOverride. */
export function _buildDisasmHTML(originOverride, stubSection) { return _buildDisasmRows(originOverride, stubSection).join('\n'); }

/**
 * The view's rows for the blocks now in `program`, laid out from originOverride, or from the
 * given layout of them (the one the listing refresh has made at that origin).
 */
export function _buildDisasmRows(originOverride, stubSection, givenLayout) {
  var rows = stubSection ? _buildBasicStubDisasmLines(stubSection) : [];
  try {
    var layout = givenLayout || getProgramLayout(originOverride);
    var labels = buildViewLabelMap(layout);
    var rev = _disasmReverseLabels(labels);
    var refs = [];
    layout.lines.forEach(function (line, index) {
      if (_disasmShowsLine(line)) refs.push({ line: line, index: index, sortAddress: _disasmLineSortAddress(line, labels) });
    });
    refs.sort(_compareDisasmLayoutLineRefs);
    refs.forEach(function (ref) {
      var line = ref.line;
      var b = line.block;
      var r = viewLineBytes(layout, ref.index);
      if (!r || !r.ok) return;
      if (_isDisasmDataLine(b)) { _disasmPush(rows, _disasmDataRows(b, labels, line)); return; }
      var bytes = r.bytes || [];
      if (!bytes.length) return;
      if (rev[line.address] !== undefined) rows.push(_disasmLabelRow(rev[line.address]));
      if (_isInstructionBlock(b)) {
        rows.push(_disasmRow(line.address, bytes, b.mnemonic, _disasmOperandAt(bytes, 0, bytes.length, line.address & 0xFFFF), 8));
      } else if (b.isByteMacro || b.isWordMacro || b.isFillMacro) {
        _disasmPush(rows, _disasmByteRows(line.address, bytes, { mnemonic: b.mnemonic, pieces: _disasmOperandPieces(b) }));
      } else {
        _disasmCodeRows(bytes, line.address, rows);
      }
    });
  } catch (e) {
    rows.push(_disasmCommentRow('; Error: ' + (e && e.message ? e.message : String(e))));
  }
  return rows;
}

// ---- the BASIC stub section --------------------------------------------------------------
export function _disasmOptionOn(id, whenMissing) {
  var el = _pageElement(id);
  return el ? !!el.checked : whenMissing;
}

/** Where the code of the program in `program` starts in the disassembly; null with its own BASIC line. */
export function _getDisassemblyCodeOrigin() { return getBuildCodeOrigin(); }

/** The BASIC line at the start of a PRG image as {address, bytes}, or null. */
export function _extractBasicStubSection(image) {
  var data = Array.isArray(image) ? image : Array.from(image || []);
  if (data.length < 9) return null;
  var load = data[0] | (data[1] << 8);
  var next = data[2] | (data[3] << 8);
  if (load !== BASIC_STUB_START || data[6] !== 0x9E || next <= load) return null;
  var length = next - load + 2;
  if (2 + length > data.length) return null;
  return { address: BASIC_STUB_START, bytes: data.slice(2, 2 + length) };
}

/** The stub the build puts in front of the code, when both options are on; else null. */
export function _getGeneratedBasicStubSection() {
  if (!_disasmOptionOn('show-basic-stub-toggle', false) || !_isBasicSysEnabled()) return null;
  if (!Array.isArray(program) || !program.length || _programHasEmbeddedBasicAutostart(program)) return null;
  var origin = _getDisassemblyCodeOrigin();
  return origin === null ? null : _extractBasicStubSection(buildBasicSysStub(origin));
}

export function _buildBasicStubDisasmLines(section) {
  return [_disasmLabelRow('basic_stub')].concat(_disasmByteRows(section.address, section.bytes, { minWidth: true }), ['']);
}

// ---- panes -------------------------------------------------------------------------------
/** Draws the block mode's disassembly pane; `layout`, when given, is the program laid out at its code origin. */
export function renderDisasmOutput(layout) {
  var el = _pageElement('disasm-output');
  if (!el) return;
  var rows;
  if (!Array.isArray(program) || !program.length) rows = [_disasmCommentRow('; ' + t('disassemblyWillAppearHere'))];
  else {
    var origin = _getDisassemblyCodeOrigin();
    rows = _buildDisasmRows(origin === null ? undefined : origin, _getGeneratedBasicStubSection(), layout);
  }
  showRowWindow(el, rows.length, function (i) { return rows[i]; });
}

/** Runs fn with the expert text's blocks in `program`; both program and macro table restored. */
export function _withExpertProgram(fn) {
  return withProgram(views._expertBuildProgram(), fn);
}

/**
 * Draws one of the expert mode's views (the element `id`, inside its panel with its label and
 * buttons) from the expert text's program: build() gives its rows as markup, drawn as the block
 * mode's views draw theirs; a failure shows its text.
 */
export function _expertRenderPane(id, build) {
  var el = _pageElement(id);
  if (!el) return;
  var rows;
  try {
    rows = _withExpertProgram(build);
  } catch (e) {
    rows = [_rowWindowEscape(e && e.message ? e.message : String(e))];
  }
  showRowWindow(el, rows.length, function (i) { return rows[i]; });
}

export function _expertRenderDisasm() {
  _expertRenderPane('expert-disasm-output', function () {
    var origin = _getDisassemblyCodeOrigin();
    return _buildDisasmRows(origin === null ? undefined : origin, _getGeneratedBasicStubSection());
  });
}

// The listing redraws the disassembly after it (it cannot import this file).
provideViews({ renderDisasmOutput });

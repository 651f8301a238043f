// What the output views (the listing, the monitor, the disassembly) share: the label map and the
// encoded bytes of the layout one refresh makes, worked out once for all of them; and drawing a
// long view as a window of rows: a view of a few hundred rows is drawn whole; a longer one keeps
// the full scroll height (a spacer above and below) and draws only the rows in sight plus a
// margin, drawing the next ones as it scrolls. An edit then costs the rows on screen, however
// long the program.

// ---- one layout, shared ------------------------------------------------------------------

// Per layout: its label map and the encoded bytes of its lines, as far as asked for.
var _viewLayoutData = new WeakMap();

function _viewData(layout) {
  var data = _viewLayoutData.get(layout);
  if (!data) {
    data = { labels: null, bytes: [] };
    _viewLayoutData.set(layout, data);
  }
  return data;
}

/** The label map of a layout as the assembler builds it (buildLabelMap), built once per layout. */
function buildViewLabelMap(layout) {
  var data = _viewData(layout);
  return data.labels || (data.labels = buildLabelMap(layout));
}

/** compileLineBytes of the layout's line `index` with its label map, encoded once per layout. */
function viewLineBytes(layout, index) {
  var data = _viewData(layout);
  var r = data.bytes[index];
  if (r === undefined) r = data.bytes[index] = compileLineBytes(layout.lines[index], buildViewLabelMap(layout));
  return r;
}

// ---- a window of rows ----------------------------------------------------------------------

var ROW_WINDOW_WHOLE = 400;   // views up to this many rows are drawn whole
var ROW_WINDOW_MARGIN = 40;   // rows drawn above and below the ones in sight
var ROW_WINDOW_UNSEEN = 60;   // rows taken as in sight while the view has no height (hidden)

// Per view element: {count, row (index -> markup), mark ({first, last} or null), markText
// (index -> text of a marked row), first, last (drawn rows), height (of one row)}.
var _rowWindows = new WeakMap();

function _rowWindowEscape(s) { return String(s).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;'); }

function _rowWindowMarkup(state, i) {
  var m = state.mark;
  if (m && i >= m.first && i <= m.last) return '<span class="asm-line-highlight">' + _rowWindowEscape(state.markText(i)) + '</span>';
  return state.row(i);
}

/** The height of one row: measured on the drawn rows, else the element's line height, else 18. */
function _rowWindowHeight(el, rowsElement, drawn) {
  var measured = rowsElement && drawn > 0 ? rowsElement.getBoundingClientRect().height / drawn : 0;
  if (measured > 0) return measured;
  var view = el.ownerDocument && el.ownerDocument.defaultView;
  var h = view && view.getComputedStyle ? parseFloat(view.getComputedStyle(el).lineHeight) : NaN;
  return isFinite(h) && h > 0 ? h : 18;
}

function _rowWindowRange(el, state) {
  var height = state.height;
  var seen = el.clientHeight > 0 ? Math.ceil(el.clientHeight / height) : ROW_WINDOW_UNSEEN;
  var top = Math.floor((el.scrollTop || 0) / height);
  var first = Math.max(0, top - ROW_WINDOW_MARGIN);
  return { first: first, last: Math.min(state.count - 1, top + seen + ROW_WINDOW_MARGIN) };
}

function _rowWindowDrawWindow(el, state) {
  var range = _rowWindowRange(el, state);
  var parts = [];
  for (var i = range.first; i <= range.last; i++) parts.push(_rowWindowMarkup(state, i));
  var below = state.count - 1 - range.last;
  el.innerHTML = '<div class="row-window__space" style="height:' + range.first * state.height + 'px"></div>' +
    '<div class="row-window__rows">' + parts.join('\n') + '</div>' +
    '<div class="row-window__space" style="height:' + below * state.height + 'px"></div>';
  state.first = range.first;
  state.last = range.last;
  var height = _rowWindowHeight(el, el.children[1], range.last - range.first + 1);
  if (Math.abs(height - state.height) > 0.01) {
    // The first drawing learns the real row height; the spacers are sized again with it.
    state.height = height;
    el.children[0].style.height = range.first * height + 'px';
    el.children[2].style.height = below * height + 'px';
  }
}

/** Draws the rows now in sight when scrolling or resizing has moved them past the drawn ones. */
function _rowWindowFollow(el) {
  var state = _rowWindows.get(el);
  if (!state || state.count <= ROW_WINDOW_WHOLE) return;
  var range = _rowWindowRange(el, state);
  var inside = range.first >= state.first && range.last <= state.last;
  var nearEdge = (range.first - state.first < ROW_WINDOW_MARGIN / 2 && state.first > 0) ||
    (state.last - range.last < ROW_WINDOW_MARGIN / 2 && state.last < state.count - 1);
  if (!inside || nearEdge) _rowWindowDrawWindow(el, state);
}

function _rowWindowWatch(el, state) {
  if (state.watching) return;
  state.watching = true;
  el.addEventListener('scroll', function () { _rowWindowFollow(el); });
  var view = el.ownerDocument && el.ownerDocument.defaultView;
  if (view && typeof view.ResizeObserver === 'function') new view.ResizeObserver(function () { _rowWindowFollow(el); }).observe(el);
}

/**
 * Shows `count` rows in the view element: row(i) gives the markup of row i, called only for the
 * rows drawn. opts: {mark: {first, last} rows shown marked, as the plain text markText(i) gives}.
 * Views of up to ROW_WINDOW_WHOLE rows are drawn whole, rows joined by line breaks.
 */
function showRowWindow(el, count, row, opts) {
  if (!el) return;
  var o = opts || {};
  var state = _rowWindows.get(el) || { height: 0, first: 0, last: -1, watching: false };
  state.count = count;
  state.row = row;
  state.mark = o.mark || null;
  state.markText = o.markText || function () { return ''; };
  _rowWindows.set(el, state);
  if (count <= ROW_WINDOW_WHOLE) {
    var parts = [];
    for (var i = 0; i < count; i++) parts.push(_rowWindowMarkup(state, i));
    el.innerHTML = parts.join('\n');
    state.first = 0;
    state.last = count - 1;
    return;
  }
  if (!(state.height > 0)) state.height = _rowWindowHeight(el, null, 0);
  _rowWindowWatch(el, state);
  _rowWindowDrawWindow(el, state);
}

/** Scrolls a view shown by showRowWindow to `top` pixels and draws the rows that come into sight. */
function rowWindowScrollTo(el, top) {
  if (!el) return;
  el.scrollTop = top;
  _rowWindowFollow(el);
}

/** The height of one row of a view shown by showRowWindow (its line height before the first drawing). */
function rowWindowRowHeight(el) {
  var state = el ? _rowWindows.get(el) : null;
  return state && state.height > 0 ? state.height : el ? _rowWindowHeight(el, null, 0) : 18;
}

/** The rows of the view now drawn, as {first, last} (0-based, inclusive). */
function rowWindowDrawn(el) {
  var state = el ? _rowWindows.get(el) : null;
  return state ? { first: state.first, last: state.last } : { first: 0, last: -1 };
}

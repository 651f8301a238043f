// The lines of an edited text, kept from one edit to the next: an edit changes a few lines of a
// long text, so only the lines it touched are split again and the other line strings are reused.

/** The length of the longest common start of two texts (found by halving, the texts compared natively). */
function _xliCommonStart(a, b) {
  var low = 0;
  var high = Math.min(a.length, b.length);
  while (low < high) {
    var mid = (low + high + 1) >> 1;
    if (a.substring(low, mid) === b.substring(low, mid)) low = mid;
    else high = mid - 1;
  }
  return low;
}

/** The length of the longest common end of two texts, at most `limit`. */
function _xliCommonEnd(a, b, limit) {
  var low = 0;
  var high = Math.min(limit, a.length, b.length);
  while (low < high) {
    var mid = (low + high + 1) >> 1;
    if (a.substring(a.length - mid, a.length - low) === b.substring(b.length - mid, b.length - low)) low = mid;
    else high = mid - 1;
  }
  return low;
}

/**
 * Where two texts differ: {start, beforeEnd, afterEnd}, the span [start, beforeEnd) of `before`
 * replaced by the span [start, afterEnd) of `after`; the two spans are empty for equal texts.
 */
function _xedChangedSpan(before, after) {
  var start = _xliCommonStart(before, after);
  var end = _xliCommonEnd(before, after, Math.min(before.length, after.length) - start);
  return { start: start, beforeEnd: before.length - end, afterEnd: after.length - end };
}

/** The whole lines of a text around the span [start, end): from the start of its first line to the end of its last. */
function _xedLinesAround(text, start, end) {
  var from = start > 0 ? text.lastIndexOf('\n', start - 1) + 1 : 0;
  var to = text.indexOf('\n', end);
  return text.slice(from, to < 0 ? text.length : to);
}

/** The last line whose start is at or before `pos` (starts ascending, starts[0] = 0). */
function _xliLineAt(starts, pos) {
  var low = 0;
  var high = starts.length - 1;
  while (low < high) {
    var mid = (low + high + 1) >> 1;
    if (starts[mid] <= pos) low = mid;
    else high = mid - 1;
  }
  return low;
}

/**
 * The line index of a text: {text, lines, starts} (the lines as `split('\n')` gives them and where
 * each starts). Given the index of an earlier text, only the lines around the span where the two
 * differ are split again; the others are taken over (their strings the same objects).
 */
function _xedLineIndex(text, previous) {
  var s = text === undefined || text === null ? '' : String(text);
  if (previous && previous.text === s) return previous;
  if (!previous) {
    var all = s.split('\n');
    var starts = [];
    for (var i = 0, at = 0; i < all.length; i++) {
      starts.push(at);
      at += all[i].length + 1;
    }
    return { text: s, lines: all, starts: starts };
  }
  var old = previous.text;
  var span = _xedChangedSpan(old, s);
  var first = _xliLineAt(previous.starts, span.start);
  var last = _xliLineAt(previous.starts, span.beforeEnd);
  var from = previous.starts[first];
  var oldTo = last + 1 < previous.starts.length ? previous.starts[last + 1] - 1 : old.length;
  var delta = s.length - old.length;
  var fresh = s.slice(from, oldTo + delta).split('\n');
  // copies of the earlier arrays with lines first..last replaced: an edit within its lines (typing)
  // copies them whole and only writes them; otherwise the lines before and after are joined to the
  // new ones (packed arrays the engine copies natively, whatever the number of new lines)
  var lines;
  var newStarts;
  var k;
  var pos;
  if (fresh.length === last - first + 1) {
    lines = previous.lines.slice();
    newStarts = previous.starts.slice();
    for (k = 0, pos = from; k < fresh.length; k++) {
      lines[first + k] = fresh[k];
      newStarts[first + k] = pos;
      pos += fresh[k].length + 1;
    }
  } else {
    var freshStarts = [];
    for (k = 0, pos = from; k < fresh.length; k++) {
      freshStarts.push(pos);
      pos += fresh[k].length + 1;
    }
    lines = previous.lines.slice(0, first).concat(fresh, previous.lines.slice(last + 1));
    newStarts = previous.starts.slice(0, first).concat(freshStarts, previous.starts.slice(last + 1));
  }
  if (delta) for (var t = first + fresh.length; t < newStarts.length; t++) newStarts[t] += delta;
  return { text: s, lines: lines, starts: newStarts };
}

export { _xedChangedSpan, _xedLinesAround, _xedLineIndex, _xliLineAt };

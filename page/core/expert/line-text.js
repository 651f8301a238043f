// The lines of the expert text: a value as text, escaping for the highlight markup, and where a
// line's comment starts (";" or "//" outside quoted texts), as the reader splits it.

function _xedText(value) { return value === undefined || value === null ? '' : String(value); }

/** Escapes a text for the highlight markup: it always shows as text, never as markup. */
function _xedEscape(text) {
  return _xedText(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

/** Splits a line at its comment (";" or "//" outside a quoted string). */
function _splitAsmLineComment(rawLine) {
  var line = rawLine === undefined || rawLine === null ? '' : String(rawLine);
  if (line.indexOf(';') < 0 && line.indexOf('/') < 0) return { code: line, commentText: '', commentPrefix: '' };
  var quote = '';
  for (var i = 0; i < line.length; i++) {
    var c = line.charAt(i);
    if (quote) {
      if (c === '\\') i++;
      else if (c === quote) quote = '';
      continue;
    }
    if (c === '"' || c === "'") { quote = c; continue; }
    if (c === ';' || (c === '/' && line.charAt(i + 1) === '/')) {
      return { code: line.slice(0, i), commentText: line.slice(i + (c === ';' ? 1 : 2)).trim(), commentPrefix: c === ';' ? ';' : '//' };
    }
  }
  return { code: line, commentText: '', commentPrefix: '' };
}

/** Where a line's comment starts (";" or "//" outside quoted texts), or -1. */
function _expertCommentStart(line) {
  // The reader's own split, so quoted texts ('"', "'", and "\"" inside them) never start a comment.
  var split = _splitAsmLineComment(_xedText(line));
  return split.commentPrefix ? split.code.length : -1;
}

export { _xedText, _xedEscape, _splitAsmLineComment, _expertCommentStart };

// Which line forms can match a line, told cheaply before their patterns are tried: a form's
// pattern is anchored at the start of the line, so the literal text it begins with (its "heads",
// read from the pattern's source) must begin the line too, and the literal characters its
// pattern needs wherever it matches must occur in the line. A line is tried only against the
// forms that pass both, in their order, so it reads exactly as if every form were tried.

// Most combinations of heads a pattern is read to; past it the heads read so far stand.
var HEADS_LIMIT = 64;

/** Heads of `src` from `i` up to the end of the sequence ("|", ")" or the end): {heads, whole, end}. */
function _headsOfSequence(src, i) {
  var heads = [''];
  while (i < src.length) {
    var c = src.charAt(i);
    if (c === '|' || c === ')') return { heads: heads, whole: true, end: i };
    var atom = _headAtom(src, i);
    if (!atom) return { heads: heads, whole: false, end: _sequenceEnd(src, i) };
    var q = src.charAt(atom.end);
    var texts = atom.texts;
    if (q === '*' || q === '+' || q === '{') {
      // repeated: the heads stop here (a "+" adds the atom once)
      if (q === '+' && atom.whole) heads = _joinHeads(heads, texts);
      return { heads: heads, whole: false, end: _sequenceEnd(src, atom.end) };
    }
    if (q === '?') texts = texts.concat(['']);
    var joined = _joinHeads(heads, texts);
    if (joined.length > HEADS_LIMIT) return { heads: heads, whole: false, end: _sequenceEnd(src, i) };
    heads = joined;
    if (!atom.whole) return { heads: heads, whole: false, end: _sequenceEnd(src, atom.end) };
    i = atom.end + (q === '?' ? (src.charAt(atom.end + 1) === '?' ? 2 : 1) : 0);
  }
  return { heads: heads, whole: true, end: i };
}

/** Every head followed by every text. */
function _joinHeads(heads, texts) {
  var out = [];
  for (var a = 0; a < heads.length; a++) for (var b = 0; b < texts.length; b++) out.push(heads[a] + texts[b]);
  return out;
}

/**
 * One atom at `i`: {texts, whole, end} with the literal texts it can stand for (whole when they
 * are all of it), or null when it is no literal (a class of ranges, "\s", ".", "$", a look-ahead).
 */
function _headAtom(src, i) {
  var c = src.charAt(i);
  if (c === '\\') {
    var e = src.charAt(i + 1);
    if (/[A-Za-z0-9]/.test(e) || e === '') return null;
    return { texts: [e], whole: true, end: i + 2 };
  }
  if (c === '[') {
    var chars = [];
    for (var k = i + 1; k < src.length && src.charAt(k) !== ']'; k++) {
      var ch = src.charAt(k);
      // a negated class, or a range ("-" first or last is itself)
      if ((ch === '^' && k === i + 1) || (ch === '-' && k > i + 1 && src.charAt(k + 1) !== ']')) return null;
      if (ch === '\\') {
        ch = src.charAt(++k);
        if (/[A-Za-z0-9]/.test(ch)) return null;
      }
      chars.push(ch);
    }
    return chars.length ? { texts: chars, whole: true, end: k + 1 } : null;
  }
  if (c === '(') {
    var j = i + 1;
    if (src.charAt(j) === '?') {
      if (src.charAt(j + 1) === ':') j += 2;
      else if (src.charAt(j + 1) === '<' && /[A-Za-z]/.test(src.charAt(j + 2))) j = src.indexOf('>', j) + 1;
      else return null;
    }
    var texts = [];
    var whole = true;
    for (;;) {
      var alt = _headsOfSequence(src, j);
      texts = texts.concat(alt.heads);
      if (!alt.whole) whole = false;
      if (src.charAt(alt.end) !== '|') return { texts: texts, whole: whole, end: alt.end + 1 };
      j = alt.end + 1;
    }
  }
  if ('.^$*+?{}|)'.indexOf(c) >= 0) return null;
  return { texts: [c], whole: true, end: i + 1 };
}

/** Where the sequence that holds position `i` ends ("|" or ")" at its own depth, or the end). */
function _sequenceEnd(src, i) {
  var depth = 0;
  var inClass = false;
  for (; i < src.length; i++) {
    var c = src.charAt(i);
    if (c === '\\') { i++; continue; }
    if (inClass) { if (c === ']') inClass = false; continue; }
    if (c === '[') inClass = true;
    else if (c === '(') depth++;
    else if (c === ')') { if (depth === 0) return i; depth--; } else if (c === '|' && depth === 0) return i;
  }
  return i;
}

/**
 * The texts (lower case) one of which a line begins with when the pattern matches it, or null
 * when a line may begin with anything. Only for patterns anchored with "^".
 */
function _formHeads(re) {
  var src = re.source;
  if (src.charAt(0) !== '^') return null;
  var read = _headsOfSequence(src, 1);
  if (read.end < src.length && src.charAt(read.end) === '|') return null;
  var heads = [];
  read.heads.forEach(function (h) { if (heads.indexOf(h.toLowerCase()) < 0) heads.push(h.toLowerCase()); });
  // (a character beyond ASCII may match others of its letter case: such a pattern is always tried)
  return heads.indexOf('') >= 0 || heads.some(function (h) { return /[^\x00-\x7f]/.test(h); }) ? null : heads;
}

/**
 * What the pattern needs in any line it matches: a list of character sets, each of which the line
 * must hold one character of. A literal character outside classes that no quantifier makes
 * optional is a set of its own; a group every alternative of which needs a character gives the
 * set of one such character from each alternative ("(?:=|\\.equ)": "=" or "."). Letters and
 * digits are left out (a letter's case may differ).
 */
function _formNeeds(re) {
  return _needsOfAlternatives(re.source, 0).needs.map(function (set) { return set.join(''); });
}

/** The needs of the alternatives from `i` up to ")" or the end: {needs, end}; none when one alternative needs nothing. */
function _needsOfAlternatives(src, i) {
  var alternatives = [];
  for (;;) {
    var seq = _needsOfSequence(src, i);
    alternatives.push(seq.needs);
    if (src.charAt(seq.end) !== '|') {
      var needs = alternatives.length === 1 ? alternatives[0] : _eitherNeed(alternatives);
      return { needs: needs, end: seq.end };
    }
    i = seq.end + 1;
  }
}

/** Of alternatives, the one set made of the first set of each; none when one of them needs nothing. */
function _eitherNeed(alternatives) {
  var set = [];
  for (var a = 0; a < alternatives.length; a++) {
    if (!alternatives[a].length) return [];
    alternatives[a][0].forEach(function (c) { if (set.indexOf(c) < 0) set.push(c); });
  }
  return [set];
}

/** The needs of one alternative from `i` up to "|", ")" or the end: {needs, end}. */
function _needsOfSequence(src, i) {
  var needs = [];
  while (i < src.length) {
    var c = src.charAt(i);
    if (c === '|' || c === ')') break;
    var end = i + 1;
    var atom = [];
    if (c === '\\') {
      var e = src.charAt(i + 1);
      if (!/[A-Za-z0-9]/.test(e) && _caseless(e)) atom = [[e]];
      end = i + 2;
    } else if (c === '[') {
      end = _classEnd(src, i);
    } else if (c === '{') {
      // a count ("{1,4}"): the atom before it was left out already
      end = src.indexOf('}', i) + 1 || src.length;
    } else if (c === '(') {
      var look = src.charAt(i + 1) === '?' && /[=!<]/.test(src.charAt(i + 2)) && !/[A-Za-z]/.test(src.charAt(i + 3));
      var inner = _needsOfAlternatives(src, _groupBodyStart(src, i));
      end = inner.end + 1;
      if (!look) atom = inner.needs;
    } else if ('.^$*+?{}'.indexOf(c) < 0 && !/[A-Za-z0-9]/.test(c) && _caseless(c)) {
      atom = [[c]];
    }
    var q = src.charAt(end);
    if (q !== '?' && q !== '*' && q !== '{') {
      atom.forEach(function (set) {
        if (!needs.some(function (had) { return had.join('') === set.join(''); })) needs.push(set);
      });
    }
    i = end;
  }
  return { needs: needs, end: i };
}

/** True for a character that has no other letter case (which a pattern ignoring case would match too). */
function _caseless(c) { return c.toLowerCase() === c && c.toUpperCase() === c; }

/** Where the body of the group opened at `i` starts: past "(", "(?:", "(?=", "(?!", "(?<=", "(?<!" or "(?<name>". */
function _groupBodyStart(src, i) {
  if (src.charAt(i + 1) !== '?') return i + 1;
  var c = src.charAt(i + 2);
  if (c === ':' || c === '=' || c === '!') return i + 3;
  if (c === '<' && (src.charAt(i + 3) === '=' || src.charAt(i + 3) === '!')) return i + 4;
  return src.indexOf('>', i) + 1;
}

/** Where the class opened at `i` ends (past its "]"). */
function _classEnd(src, i) {
  for (var k = i + 1; k < src.length; k++) {
    var c = src.charAt(k);
    if (c === '\\') k++;
    else if (c === ']') return k + 1;
  }
  return src.length;
}

var _lastKeyOf = { code: null, key: '' };

/** The part of a line its forms are picked by: a directive word (lower case), else its first character. */
function _formKey(code) {
  var c = code.charCodeAt(0);
  if (c === 46) {
    // both readers ask for the key of the same line in turn
    if (code === _lastKeyOf.code) return _lastKeyOf.key;
    var end = 1;
    while (end < code.length && _isWordCode(code.charCodeAt(end))) end++;
    _lastKeyOf = { code: code, key: code.slice(0, end).toLowerCase() };
    return _lastKeyOf.key;
  }
  return c >= 65 && c <= 90 ? String.fromCharCode(c + 32) : code.charAt(0);
}

function _isWordCode(c) { return (c >= 48 && c <= 57) || (c >= 65 && c <= 90) || (c >= 97 && c <= 122) || c === 95; }

// Most line keys whose forms are kept; a text of more distinct directive words starts again.
var PICKS_LIMIT = 512;

/**
 * A picker for a list of forms ([pattern, ...] each): pick(code) answers the indexes, in order, of
 * the forms whose heads allow the (non-empty) line, and fits(index, code) whether the line holds
 * the characters that form needs. The patterns are read once, on first use.
 */
function _formPicker(forms) {
  var heads = null;
  var needs = null;
  var picks = new Map();
  function read() {
    heads = forms.map(function (f) { return _formHeads(f[0]); });
    needs = forms.map(function (f) { return _formNeeds(f[0]); });
    picks.clear();
  }
  return {
    pick: function (code) {
      if (heads === null || heads.length !== forms.length) read();
      var key = _formKey(code);
      var picked = picks.get(key);
      if (picked !== undefined) return picked;
      picked = [];
      for (var i = 0; i < forms.length; i++) {
        var h = heads[i];
        if (h === null || h.some(function (text) { return text.startsWith(key) || key.startsWith(text); })) picked.push(i);
      }
      if (picks.size >= PICKS_LIMIT) picks.clear();
      picks.set(key, picked);
      return picked;
    },
    fits: function (index, code) {
      var need = needs[index];
      for (var n = 0; n < need.length; n++) if (!_holdsOneOf(code, need[n])) return false;
      return true;
    },
  };
}

/** True when the text holds one of the characters of `set` (a string of them). */
function _holdsOneOf(text, set) {
  if (set.length === 1) return text.indexOf(set) >= 0;
  for (var i = 0; i < set.length; i++) if (text.indexOf(set.charAt(i)) >= 0) return true;
  return false;
}

export { _formHeads, _formNeeds, _formKey, _formPicker };

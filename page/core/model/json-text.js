// Documents the page reads itself (project members, snapshot histories) are checked for their
// nesting before they are parsed, with the host's limit: a value nested deeper could not be copied,
// compared or written again without running out of stack.

/** Arrays and objects may nest this deep, as in the host's own reading of documents. */
export var JSON_MAX_DEPTH = 512;

/** Whether arrays and objects in `text` nest deeper than `maxDepth` (brackets in strings do not count). */
export function jsonNestsDeeperThan(text, maxDepth) {
  var limit = maxDepth === undefined ? JSON_MAX_DEPTH : maxDepth;
  var depth = 0;
  var inString = false;
  for (var i = 0; i < text.length; i++) {
    var c = text.charCodeAt(i);
    if (inString) {
      if (c === 0x5C) i++;
      else if (c === 0x22) inString = false;
    } else if (c === 0x22) {
      inString = true;
    } else if (c === 0x5B || c === 0x7B) {
      if (++depth > limit) return true;
    } else if ((c === 0x5D || c === 0x7D) && depth > 0) {
      depth--;
    }
  }
  return false;
}

// A block's own fields as a view last drew or wrote them: its keys in their order and a copy of its
// values. A block that still has those keys with the same plain values (no object or function,
// which can change without the block's fields changing) draws and writes as it did then.

/** The block's fields for a later `sameFields`: its keys and a copy of its values. */
export function blockFields(block) {
  return { keys: Object.keys(block), values: Object.assign({}, block) };
}

/** True when every field of the block holds a plain value. */
export function plainFields(block) {
  for (var key in block) {
    var value = block[key];
    if ((typeof value === 'object' && value !== null) || typeof value === 'function') return false;
  }
  return true;
}

/**
 * True when the block has the keys of `fields` in their order, each with the same plain value but
 * those `except` names (whose values may differ).
 */
export function sameFields(block, fields, except) {
  var keys = fields.keys;
  var values = fields.values;
  var n = 0;
  for (var key in block) {
    if (key !== keys[n++]) return false;
    if (except && except[key] === true) continue;
    var value = block[key];
    if ((typeof value === 'object' && value !== null) || typeof value === 'function' || value !== values[key]) return false;
  }
  return n === keys.length;
}

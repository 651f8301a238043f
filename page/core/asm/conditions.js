// The names an IF of conditional assembly reads besides the DEFINE symbols: the constants and the
// labels a program defines, its included files' too, gathered in one walk over its blocks so that
// each IF looks its name up instead of walking the program again.
import { _evalAsmExpression, parseNumberByBase } from './expression.js';

/** An empty set of names: constants by their name in lower case (value, or null), labels and DEFINE symbols by name. */
export function newConditionNames() {
  return { consts: new Map(), values: Object.create(null), labels: new Set(), defines: new Set() };
}

/**
 * Adds what a block defines to `names`. A constant's value is its stored value, else its number,
 * else its expression over the constants before it (one that starts with "*" has none here); the
 * first definition of a name that has a value counts.
 */
export function addConditionName(names, b) {
  if (!b || typeof b !== 'object') return;
  if (b.isLabel === true) {
    if (b.labelName) names.labels.add(String(b.labelName));
  } else if (b.isDefineMacro === true) {
    var text = b.defineSymbol !== undefined ? b.defineSymbol : b.rawOperand;
    String(text === undefined || text === null ? '' : text).split(',').forEach(function (name) {
      if (name.trim()) names.defines.add(name.trim());
    });
  } else if (b.isTableMacro === true) {
    if (b.tableName) names.labels.add(String(b.tableName));
  } else if (b.isConstMacro === true && typeof b.constName === 'string' && b.constName !== '') {
    var key = b.constName.toLowerCase();
    if (typeof names.consts.get(key) === 'number') return;
    var value = _conditionConstValue(b, names.values);
    names.consts.set(key, value);
    if (value !== null) names.values[b.constName] = value;
  }
}

export function _conditionConstValue(b, known) {
  if (typeof b.constValue === 'number' && isFinite(b.constValue)) return b.constValue;
  var raw = String(b.rawOperand === undefined || b.rawOperand === null ? '' : b.rawOperand).trim();
  var n = parseNumberByBase(raw, b.base || 'hex');
  if (n !== null) return n;
  if (raw === '' || raw.charAt(0) === '*') return null;
  var v = _evalAsmExpression(raw, known);
  return typeof v === 'number' && isFinite(v) ? v : null;
}

/** The names of a list of blocks and of the files their INCLUDE blocks hold (one level, as the layout places them). */
export function conditionNamesOfProgram(blocks) {
  var names = newConditionNames();
  (blocks || []).forEach(function (b) {
    addConditionName(names, b);
    if (b && b.isIncludeMacro === true && Array.isArray(b.includedBlocks)) b.includedBlocks.forEach(function (c) { addConditionName(names, c); });
  });
  return names;
}

/** True when `names` defines `name`: a DEFINE symbol, a constant (its name in any case) or a label. */
export function conditionNameDefined(names, name) {
  return names.defines.has(name) || names.consts.has(String(name).toLowerCase()) || names.labels.has(String(name));
}

/** The IF blocks of a program whose condition names nothing the program (or a file it includes) defines. */
export function conditionsOnUndefinedNames(blocks) {
  var names = conditionNamesOfProgram(blocks);
  return (blocks || []).filter(function (b) {
    if (!b || b.isIfMacro !== true) return false;
    var cond = String(b.ifCondition !== undefined ? b.ifCondition : b.rawOperand || '').trim();
    return cond !== '' && !conditionNameDefined(names, cond);
  });
}

/**
 * Whether a condition on `name` holds by `names`: a constant whose value is not 0, or a label
 * whose address is not 0 (`labelAddress(name)`, a number once the layout has placed it; a label
 * further on, not placed yet, holds).
 */
export function conditionNameHolds(names, name, labelAddress) {
  var value = names.consts.get(String(name).toLowerCase());
  if (typeof value === 'number') return value !== 0;
  if (value === null || !names.labels.has(name)) return false;
  var address = labelAddress(name);
  return typeof address !== 'number' || address !== 0;
}

// User macros: the table rebuilt from MACRO ... ENDM pairs, and the check of INVOKE blocks.
import { t, tf } from '../i18n/lookup.js';


/** The program's records in order, each INCLUDE followed by its included records (the list itself when it has no INCLUDE holding any). */
export function _macrosFlatList(blocks) {
  var list = blocks || [];
  var i = 0;
  while (i < list.length && !(list[i] && list[i].isIncludeMacro && Array.isArray(list[i].includedBlocks))) i++;
  if (i === list.length) return list;
  var out = list.slice(0, i);
  for (; i < list.length; i++) {
    var b = list[i];
    out.push(b);
    if (b && b.isIncludeMacro && Array.isArray(b.includedBlocks)) {
      b.includedBlocks.forEach(function (inc) { if (inc && typeof inc === 'object') out.push(inc); });
    }
  }
  return out;
}

export function _macroParamList(text) {
  return String(text === undefined || text === null ? '' : text).split(',')
    .map(function (p) { return p.trim(); }).filter(function (p) { return p !== ''; });
}

/** The macro table of the MACRO ... ENDM pairs among the blocks (INCLUDEd blocks too): name -> { params, body }. */
export function buildUserMacroTable(blocks) {
  var list = blocks || [];
  // Most programs define no macro and include no file: one walk finds that. From the first block
  // that starts a definition or is an INCLUDE holding records on (an end before it closes nothing),
  // the records are walked with the included ones in place (the same indices up to there).
  for (var i = 0; i < list.length; i++) {
    var b = list[i];
    if (b && (b.isMacroDefStart || (b.isIncludeMacro && Array.isArray(b.includedBlocks)))) {
      return _macroTableOf(_macrosFlatList(list), i, {});
    }
  }
  return {};
}

/** The macro table of the MACRO ... ENDM pairs of a flat list of records, from index `from` on, into `table`. */
export function _macroTableOf(flat, from, table) {
  var open = null;
  for (var i = from; i < flat.length; i++) {
    var b = flat[i];
    if (!b) continue;
    if (b.isMacroDefStart) {
      open = { index: i, name: String(b.macroName || ''), params: _macroParamList(b.macroParams) };
    } else if (b.isMacroDefEnd) {
      if (open && open.name) {
        // defineProperty keeps any name (even "__proto__") an ordinary entry.
        Object.defineProperty(table, open.name, { value: { params: open.params, body: flat.slice(open.index + 1, i) },
          enumerable: true, writable: true, configurable: true });
        open = null;
      }
    }
  }
  return table;
}

/** Sets the error of every INVOKE block among the blocks whose macro the table lacks (clears it otherwise). */
export function checkMacroInvokes(blocks, table) {
  (blocks || []).forEach(function (b) {
    if (!b || !b.isMacroInvoke) return;
    var name = String(b.invokeMacroName || '');
    if (!name) b.validationError = t('noMacrosDefinedYet');
    else if (Object.prototype.hasOwnProperty.call(table, name)) b.validationError = '';
    else b.validationError = tf('macroNotFound', { name: name });
  });
}

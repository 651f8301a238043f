// User macros: the table rebuilt from MACRO ... ENDM pairs, and the check of INVOKE blocks.

/** The program's records in order, each INCLUDE followed by its included records. */
function _macrosFlatList(blocks) {
  var out = [];
  (blocks || []).forEach(function (b) {
    out.push(b);
    if (b && b.isIncludeMacro && Array.isArray(b.includedBlocks)) {
      b.includedBlocks.forEach(function (inc) { if (inc && typeof inc === 'object') out.push(inc); });
    }
  });
  return out;
}

function _macroParamList(text) {
  return String(text === undefined || text === null ? '' : text).split(',')
    .map(function (p) { return p.trim(); }).filter(function (p) { return p !== ''; });
}

/**
 * Runs fn with `blocks` as the program and their macro table, then puts the program and the macro
 * table back as they were (also when fn throws); returns what fn returns.
 */
function withProgram(blocks, fn) {
  var savedProgram = program;
  var savedMacros = userMacros;
  try {
    program = blocks;
    parseUserMacros();
    return fn();
  } finally {
    program = savedProgram;
    userMacros = savedMacros;
  }
}

function parseUserMacros() {
  var table = {};
  var flat = _macrosFlatList(program);
  var open = null;
  for (var i = 0; i < flat.length; i++) {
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
  userMacros = table;
  (program || []).forEach(function (b) {
    if (!b || !b.isMacroInvoke) return;
    var name = String(b.invokeMacroName || '');
    if (!name) b.validationError = t('noMacrosDefinedYet');
    else if (Object.prototype.hasOwnProperty.call(table, name)) b.validationError = '';
    else b.validationError = tf('macroNotFound', { name: name });
  });
}

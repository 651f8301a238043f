// The page's macro table: rebuilt from the program's MACRO ... ENDM pairs, and swapped with the
// program while other blocks are worked on.

import { buildUserMacroTable, checkMacroInvokes } from '../core/model/macros.js';
import { modelState, program, userMacros } from './blocks.js';

/**
 * Runs fn with `blocks` as the program and their macro table, then puts the program and the macro
 * table back as they were (also when fn throws); returns what fn returns.
 */
export function withProgram(blocks, fn) {
  var savedProgram = program;
  var savedMacros = userMacros;
  try {
    modelState.program = blocks;
    parseUserMacros();
    return fn();
  } finally {
    modelState.program = savedProgram;
    modelState.userMacros = savedMacros;
  }
}

/** Rebuilds the macro table of the program and marks INVOKE blocks whose macro is missing. */
export function parseUserMacros() {
  modelState.userMacros = buildUserMacroTable(program);
  checkMacroInvokes(program, userMacros);
}

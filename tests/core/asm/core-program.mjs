// The assembler tests' program, set as the input the core reads outside an assemble() call, and
// block constructors over the core's modules.
import * as core from '../../../page/core/index.js';
import { blocks } from '../../page/asm-tools.mjs';

export { core };
export const B = blocks(core);

/**
 * Makes `list` the program the core works on, with its macro table; `more` gives further fields of
 * the input (listingRanges, basicSys, ...).
 */
export function useProgram(list, more = {}) {
  const macros = core.buildUserMacroTable(list);
  core.checkMacroInvokes(list, macros);
  core.useAsmInputOf({ program: list, macros, ...more });
}

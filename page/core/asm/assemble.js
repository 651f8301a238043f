// The assembler as one function of its inputs: a program's blocks in, the PRG, the layout it was
// built from and the errors out. Nothing of the page is read or written; what the page keeps
// elsewhere (the macro table, the settings) comes in the options. The files that INCLUDE, INCBIN
// and SID blocks name travel in those blocks (their included blocks and bytes).
import { buildAutostartPrg } from './autostart.js';
import { withAsmInput } from './input.js';
import { labelMapObject } from './labels.js';
import { buildPrg } from './prg.js';
import { buildUserMacroTable } from '../model/macros.js';


/**
 * Assembles `program` (an array of blocks). Options, all optional:
 *   run              true builds the PRG as the Run button does: behind a BASIC SYS line unless
 *                    the program has its own or basicSys is false; otherwise the program alone
 *   basicSys         with run, false leaves the BASIC SYS line out (default true)
 *   origin           without run, the address the code starts at instead of the program's own
 *   macros           the macro table (default: built from the program's MACRO ... ENDM blocks)
 *   showMacroSource  true when INVOKE blocks show their expansion in the listing
 *   listingRanges    block id -> { firstLine, lastLine } of the listing (a map, or an object keyed by id), for the error tags
 * Answers { ok, bytes, errors, error, sysAddress, layout, labels }: bytes is the PRG (load
 * address first, a Uint8Array of its own) when ok; errors lists { text, asmLine, sourceLine } and
 * error is the first one's text when not; layout and labels are null when a named file is missing.
 * The layout and the label map may be the ones an earlier build of the same program answered
 * (when they came out the same): they are never changed once answered, and must not be changed.
 */
export function assemble(program, options = {}) {
  const blocks = Array.isArray(program) ? program : [];
  const input = {
    program: blocks,
    macros: options.macros || buildUserMacroTable(blocks),
    showMacroSource: !!options.showMacroSource,
    listingRanges: options.listingRanges || {},
    basicSys: options.basicSys !== false,
  };
  const built = withAsmInput(input, () => (options.run ? buildAutostartPrg(input.basicSys) : buildPrg(options.origin)));
  const r = built.result;
  // The build keeps its names in a `Map`; the object of names is made when it is first read.
  const labelMap = built.labels;
  return {
    ok: !!r.ok,
    bytes: r.ok ? r.bytes : null,
    errors: r.ok ? [] : r.errors,
    error: r.ok ? '' : r.error,
    sysAddress: r.sysAddress === undefined ? null : r.sysAddress,
    layout: built.layout,
    get labels() { return labelMap && labelMapObject(labelMap); },
  };
}

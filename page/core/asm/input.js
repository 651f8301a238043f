// What the assembler works on besides its arguments: the program's blocks, their macro table and
// the settings that change the bytes or the layout. assemble() sets them for one call
// (withAsmInput); outside such a call they come from the page, which names where it keeps them
// (useAsmInputOf). In plain node, without a page, the program is empty.
//
//   program          the blocks (an array)
//   macros           the user macro table: name -> { params, body }
//   showMacroSource  true when INVOKE blocks show their expansion in the listing
//   listingRanges    block id -> { firstLine, lastLine } of the listing, for error tags
//   basicSys         true when the build puts a BASIC SYS line in front of the code
//   addressingMode   the addressing mode the block palette shows

const EMPTY_INPUT = Object.freeze({
  program: [], macros: {}, showMacroSource: false, listingRanges: {}, basicSys: true, addressingMode: null,
});

let pageInput = EMPTY_INPUT;
let callInput = null;

/** The input now in force: the one of the running assemble() call, else the page's. */
export function asmInput() { return callInput || pageInput; }

/** The blocks of the input now in force (an empty list when it has none). */
export function asmProgram() {
  const program = asmInput().program;
  return Array.isArray(program) ? program : [];
}

/** Names where the page keeps the input: an object with the fields above (getters are fine). */
export function useAsmInputOf(input) { pageInput = input || EMPTY_INPUT; }

/** Runs fn with `input` (its missing fields from the empty input) in force; returns what fn returns. */
export function withAsmInput(input, fn) {
  const saved = callInput;
  callInput = { ...EMPTY_INPUT, ...input };
  try {
    return fn();
  } finally {
    callInput = saved;
  }
}

// Hand-written machine code placed where the statement stands: byte lists as they are, and
// asm { } blocks assembled for the address they land at.
#include "compiler/codegen/inline_assembler.h"
#include "compiler/codegen/statements.h"

namespace quendel {

void StatementEmitter::operator()(const stmt::AsmBytes& s) { g.code.insert(g.code.end(), s.bytes.begin(), s.bytes.end()); }

// The block's text begins behind the brace, on the statement's own line; a block that does not
// assemble cleanly (an undefined label, an immediate past 255, ...) fails the compile with the
// source line of each problem.
void StatementEmitter::operator()(const stmt::AsmSource& s) {
    std::vector<AsmProblem> problems;
    const std::vector<uint8_t> bytes = assemble_inline(s.source, g.current_addr(), problems);
    for (const AsmProblem& p : problems) {
        g.diagnostics.push_back(CodeGen::at_line(g.current_line + p.line - 1, "asm: " + p.message));
    }
    g.code.insert(g.code.end(), bytes.begin(), bytes.end());
}

}  // namespace quendel

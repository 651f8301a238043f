// Hand-written machine code placed where the statement stands: byte lists as they are, and
// asm { } blocks assembled for the address they land at.
#include "compiler/codegen/inline_assembler.h"
#include "compiler/codegen/statements.h"

namespace quendel {

void StatementEmitter::operator()(const stmt::AsmBytes& s) { g.code.insert(g.code.end(), s.bytes.begin(), s.bytes.end()); }

void StatementEmitter::operator()(const stmt::AsmSource& s) {
    const std::vector<uint8_t> bytes = assemble_inline(s.source, g.current_addr());
    g.code.insert(g.code.end(), bytes.begin(), bytes.end());
}

}  // namespace quendel

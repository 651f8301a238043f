// Hand-written machine code placed where the statement stands.
#include "compiler/codegen/statements.h"

namespace quendel {

void StatementEmitter::operator()(const stmt::AsmBytes& s) { g.code.insert(g.code.end(), s.bytes.begin(), s.bytes.end()); }

}  // namespace quendel

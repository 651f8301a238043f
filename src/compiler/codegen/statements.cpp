#include "compiler/codegen/statements.h"

#include <variant>

namespace quendel {

void CodeGen::gen_stmt(const Stmt& stmt) { std::visit(StatementEmitter{*this}, stmt.node); }

void StatementEmitter::not_supported(std::string_view kind) {
    g.error(statement_kind_words(kind) + ": this statement cannot be compiled yet");
}

}  // namespace quendel

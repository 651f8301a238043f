// Built-in function kinds of the 8-bit evaluator (peek, rnd, joy, min, max, ...). Until their
// code exists each one is a generation error with the statement's line.
#include "compiler/codegen/expressions.h"

namespace quendel {

void gen_builtin_expr(CodeGen& g, const Expr& e) {
    g.error(statement_kind_words(e.name()) + ": this function cannot be compiled yet");
    g.emit_bytes({0xA9, 0x00});
}

}  // namespace quendel

// Smooth scrolling of the text screen: the VIC-II fine-scroll bits of $D016 (horizontal, with
// the 38/40-column bit) and $D011 (vertical), changed by read-modify-write so that the other
// bits keep their values, and one screen row shifted a character to the left.
#include "compiler/codegen/expressions.h"
#include "compiler/codegen/statements.h"

namespace quendel {

namespace {

// The value in A masked to 0-7 into the fine-scroll bits of a VIC-II register; `keep` is the
// mask of the register's bits that stay, `set` bits are forced on.
void emit_fine_scroll(CodeGen& g, const Expr& value, uint8_t reg, uint8_t keep, uint8_t set) {
    const uint8_t t = g.take_temp(1);
    gen_expr(g, value);
    g.emit_bytes({0x29, 0x07, 0x85, t, 0xAD, reg, 0xD0, 0x29, keep});
    if (set) g.emit_bytes({0x09, set});
    g.emit_bytes({0x05, t, 0x8D, reg, 0xD0});
}

}  // namespace

void StatementEmitter::operator()(const stmt::ScrollX& s) { emit_fine_scroll(g, s.amount, 0x16, 0xF8, 0); }

void StatementEmitter::operator()(const stmt::ScrollXMode& s) {
    emit_fine_scroll(g, s.value, 0x16, 0xF0, s.wide ? 0x08 : 0);
}

void StatementEmitter::operator()(const stmt::ScrollY& s) { emit_fine_scroll(g, s.amount, 0x11, 0xF8, 0); }

void StatementEmitter::operator()(const stmt::ScrollRowLeft& s) {
    auto n = s.row.as<expr::Number>();
    if (!n || static_cast<uint16_t>(n->value) > 24) {
        g.error("scroll row: row must be a compile-time constant 0-24");
        return;
    }
    const auto base = static_cast<uint16_t>(0x0400 + 40 * n->value);
    const auto from = static_cast<uint16_t>(base + 1);
    // Columns 1-39 move to 0-38; column 39 keeps its character.
    g.emit_bytes({0xA2, 0x00, 0xBD, lo8(from), hi8(from), 0x9D, lo8(base), hi8(base), 0xE8, 0xE0, 0x27, 0xD0, 0xF5});
}

}  // namespace quendel

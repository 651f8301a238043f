// Drawing statements: each puts its arguments into the fixed zero-page work area of its runtime
// routine (or into X and Y for the quarter-block points) and calls the routine, whose address
// is patched in once the routine has been placed after the program.
#include "compiler/codegen/expressions.h"
#include "compiler/codegen/statements.h"

namespace quendel {

namespace {

uint8_t after(uint8_t zp, int n) { return static_cast<uint8_t>(zp + n); }

// An 8-bit argument into z.
void emit_byte_arg(CodeGen& g, const Expr& e, uint8_t z) {
    gen_expr(g, e);
    g.emit_bytes({0x85, z});
}

// A 16-bit argument into z (low byte) and z+1: a literal or a Word variable directly, any other
// expression that involves 16-bit values in 16 bits, and an 8-bit expression with a zero high byte.
void emit_word_arg(CodeGen& g, const Expr& e, uint8_t z) {
    if (auto n = e.as<expr::Number>()) {
        const auto v = static_cast<uint16_t>(n->value);
        g.emit_bytes({0xA9, lo8(v), 0x85, z, 0xA9, hi8(v), 0x85, after(z, 1)});
        return;
    }
    if (auto v = word_var(g, e)) {
        g.emit_bytes({0xA5, *v, 0x85, z, 0xA5, after(*v, 1), 0x85, after(z, 1)});
        return;
    }
    if (is_word_expr(g, e) && !is_fixed_expr(g, e)) {
        gen_word_or_byte(g, z, e);
        return;
    }
    gen_expr(g, e);
    g.emit_bytes({0x85, z, 0xA9, 0x00, 0x85, after(z, 1)});
}

void point(CodeGen& g, const Expr& x, const Expr& y, std::vector<uint32_t>& calls) {
    if (!g.plot_zp) return;
    emit_byte_arg(g, y, after(*g.plot_zp, 2));
    emit_word_arg(g, x, *g.plot_zp);
    g.add_call_site(calls);
}

// Lines and rectangles share one argument layout: x1 (word), y1, x2 (word), y2.
void two_corners(CodeGen& g, std::optional<uint8_t> area, const Expr& x1, const Expr& y1, const Expr& x2,
                 const Expr& y2, std::vector<uint32_t>& calls) {
    if (!area) return;
    emit_word_arg(g, x1, *area);
    emit_byte_arg(g, y1, after(*area, 2));
    emit_word_arg(g, x2, after(*area, 3));
    emit_byte_arg(g, y2, after(*area, 5));
    g.add_call_site(calls);
}

void quarter_block(CodeGen& g, const Expr& x, const Expr& y, std::vector<uint32_t>& calls) {
    if (!g.plot4_zp) return;
    gen_expr(g, x);
    g.emit_byte(0x48);  // PHA
    gen_expr(g, y);
    g.emit_bytes({0xAA, 0x68, 0xA8});  // TAX, PLA, TAY: X = y, Y = x
    g.add_call_site(calls);
}

}  // namespace

void StatementEmitter::operator()(const stmt::Plot& s) { point(g, s.x, s.y, g.plot_calls); }
void StatementEmitter::operator()(const stmt::PlotErase& s) { point(g, s.x, s.y, g.plot_erase_calls); }
void StatementEmitter::operator()(const stmt::PlotXor& s) { point(g, s.x, s.y, g.plot_xor_calls); }
void StatementEmitter::operator()(const stmt::Paint& s) { point(g, s.x, s.y, g.paint_calls); }

void StatementEmitter::operator()(const stmt::Circle& s) {
    if (!g.circle_zp) return;
    emit_word_arg(g, s.x, *g.circle_zp);
    emit_byte_arg(g, s.y, after(*g.circle_zp, 2));
    emit_word_arg(g, s.radius, after(*g.circle_zp, 3));
    g.add_call_site(g.circle_calls);
}

void StatementEmitter::operator()(const stmt::Line& s) { two_corners(g, g.line_zp, s.x1, s.y1, s.x2, s.y2, g.line_calls); }
void StatementEmitter::operator()(const stmt::LineErase& s) {
    two_corners(g, g.line_zp, s.x1, s.y1, s.x2, s.y2, g.line_erase_calls);
}
void StatementEmitter::operator()(const stmt::LineXor& s) {
    two_corners(g, g.line_zp, s.x1, s.y1, s.x2, s.y2, g.line_xor_calls);
}
void StatementEmitter::operator()(const stmt::Rect& s) { two_corners(g, g.rect_zp, s.x1, s.y1, s.x2, s.y2, g.rect_calls); }
void StatementEmitter::operator()(const stmt::RectErase& s) {
    two_corners(g, g.rect_zp, s.x1, s.y1, s.x2, s.y2, g.rect_erase_calls);
}
void StatementEmitter::operator()(const stmt::RectXor& s) {
    two_corners(g, g.rect_zp, s.x1, s.y1, s.x2, s.y2, g.rect_xor_calls);
}

void StatementEmitter::operator()(const stmt::Circle4& s) {
    if (!g.circle4_zp) return;
    emit_byte_arg(g, s.x, *g.circle4_zp);
    emit_byte_arg(g, s.y, after(*g.circle4_zp, 1));
    emit_byte_arg(g, s.radius, after(*g.circle4_zp, 2));
    g.add_call_site(g.circle4_calls);
}

void StatementEmitter::operator()(const stmt::Plot4& s) { quarter_block(g, s.x, s.y, g.plot4_calls); }
void StatementEmitter::operator()(const stmt::Plot4Erase& s) { quarter_block(g, s.x, s.y, g.plot4_erase_calls); }

void StatementEmitter::operator()(const stmt::Mplot& s) {
    if (!g.mplot_zp) {
        g.fatal_error = "mplot: mplot_zp not allocated (should have been set in pre_scan)";
        return;
    }
    emit_byte_arg(g, s.x, *g.mplot_zp);
    emit_byte_arg(g, s.y, after(*g.mplot_zp, 1));
    emit_byte_arg(g, s.color, after(*g.mplot_zp, 2));
    g.add_call_site(g.mplot_calls);
}

}  // namespace quendel

// Screen memory and character sets: a character and its colour written straight into the
// default text screen at $0400 (colour memory $D800, 40 columns by 25 rows), the whole screen
// or colour memory filled, and 8-byte character patterns copied into a character set in RAM.
#include <string>

#include "compiler/codegen/expressions.h"
#include "compiler/codegen/statements.h"

namespace quendel {

namespace {

constexpr uint16_t kScreen = 0x0400;
constexpr uint16_t kColourRam = 0xD800;

constexpr uint8_t next(uint8_t zp, unsigned k = 1) { return static_cast<uint8_t>(zp + k); }

// The cell offset row * 40 + col when both are number literals inside the screen.
std::optional<uint16_t> constant_cell(const Expr& col, const Expr& row) {
    auto c = col.as<expr::Number>();
    auto r = row.as<expr::Number>();
    if (!c || !r) return std::nullopt;
    const auto column = static_cast<uint16_t>(c->value);
    const auto line = static_cast<uint16_t>(r->value);
    if (line >= 25 || column >= 40) return std::nullopt;
    return static_cast<uint16_t>(line * 40 + column);
}

void emit_sta_abs(CodeGen& g, uint16_t address) {
    g.emit_byte(0x8D);
    g.emit_u16(address);
}

// The row in A times 40 into s+2 (low) and s+3 (high); s holds the row, s+1 row * 10 (8-bit).
void emit_row_times_40(CodeGen& g, uint8_t s) {
    g.emit_bytes({0x85, s, 0xA5, s, 0x0A, 0x85, next(s), 0x0A, 0x0A, 0x18, 0x65, next(s), 0x85, next(s),  //
                  0xA9, 0x00, 0x85, next(s, 3), 0xA5, next(s), 0x0A, 0x26, next(s, 3), 0x0A, 0x26, next(s, 3),
                  0x85, next(s, 2)});
}

// The column in A added to the row offset in s+2/s+3, with the memory's page on top.
void emit_add_column(CodeGen& g, uint8_t s, uint8_t page) {
    g.emit_bytes({0x18, 0x65, next(s, 2), 0x85, next(s, 2), 0xA5, next(s, 3), 0x69, page, 0x85, next(s, 3)});
}

// Every byte of four pages from `page` set to A.
void emit_fill_four_pages(CodeGen& g, uint8_t page) {
    g.emit_bytes({0xA2, 0x00});
    for (uint8_t k = 0; k < 4; ++k) g.emit_bytes({0x9D, 0x00, static_cast<uint8_t>(page + k)});
    g.emit_bytes({0xE8, 0xD0, 0xF1});
}

}  // namespace

void StatementEmitter::operator()(const stmt::Screen& s) {
    if (auto o = constant_cell(s.col, s.row)) {
        gen_expr(g, s.char_expr);
        emit_sta_abs(g, static_cast<uint16_t>(kScreen + *o));
        if (s.color_expr) {
            gen_expr(g, *s.color_expr);
            emit_sta_abs(g, static_cast<uint16_t>(kColourRam + *o));
        }
        return;
    }
    const uint8_t t = g.take_temp(5);
    gen_expr(g, s.char_expr);
    g.emit_bytes({0x85, next(t, 4)});
    gen_expr(g, s.row);
    emit_row_times_40(g, t);
    gen_expr(g, s.col);
    emit_add_column(g, t, hi8(kScreen));
    g.emit_bytes({0xA5, next(t, 4), 0xA0, 0x00, 0x91, next(t, 2)});
    if (s.color_expr) {
        gen_expr(g, *s.color_expr);
        // The pointer moves up by $D400, from the screen cell to its colour cell.
        g.emit_bytes({0x85, next(t, 4), 0xA5, next(t, 3), 0x18, 0x69, 0xD4, 0x85, next(t, 3), 0xA5, next(t, 4), 0xA0,
                      0x00, 0x91, next(t, 2)});
    }
}

void StatementEmitter::operator()(const stmt::ColorScreen& s) {
    if (auto o = constant_cell(s.col, s.row)) {
        gen_expr(g, s.color);
        emit_sta_abs(g, static_cast<uint16_t>(kColourRam + *o));
        return;
    }
    const uint8_t t = g.take_temp(4);
    gen_expr(g, s.row);
    emit_row_times_40(g, t);
    gen_expr(g, s.col);
    emit_add_column(g, t, hi8(kColourRam));
    gen_expr(g, s.color);
    g.emit_bytes({0xA0, 0x00, 0x91, next(t, 2)});
}

void StatementEmitter::operator()(const stmt::FillScreen& s) {
    gen_expr(g, s.value);
    emit_fill_four_pages(g, hi8(kScreen));
}

void StatementEmitter::operator()(const stmt::FillColor& s) {
    gen_expr(g, s.value);
    emit_fill_four_pages(g, hi8(kColourRam));
}

void StatementEmitter::operator()(const stmt::Chardef& s) {
    const auto dest = static_cast<uint16_t>(g.charset_base + s.id * 8);
    const uint32_t skip = emit_jmp_placeholder(g);
    const uint32_t start = g.code_pos();
    const uint16_t data = g.current_addr();
    for (size_t i = 0; i < 8; ++i) g.emit_byte(i < s.bytes.size() ? s.bytes[i] : 0);
    g.add_segment(start, "qd_char_" + std::to_string(s.id) + "_data");
    land_here(g, skip);
    g.emit_bytes({0xA0, 0x07, 0xB9, lo8(data), hi8(data), 0x99, lo8(dest), hi8(dest), 0x88, 0x10, 0xF7});
}

void StatementEmitter::operator()(const stmt::CharsetBase& s) { g.charset_base = s.address; }

}  // namespace quendel

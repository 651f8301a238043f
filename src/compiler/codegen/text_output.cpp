// Text output statements: print, print at, cursor, cls, color and the character-set case switch.
#include "compiler/codegen/expressions.h"
#include "compiler/codegen/statements.h"

namespace quendel {

namespace {

// Row first into a scratch byte, then the column; KERNAL PLOT with the carry clear moves the cursor.
void emit_place_cursor(CodeGen& g, const Expr& col, const Expr& row) {
    const uint8_t t = g.take_temp(1);
    gen_expr(g, row);
    g.emit_bytes({0x85, t});
    gen_expr(g, col);
    g.emit_bytes({0xA8, 0xA6, t, 0x18, 0x20, 0xF0, 0xFF});
}

// Spaces into screen memory and colour 1 into colour memory, four pages each, then cursor home.
constexpr uint8_t kFastCls[] = {
    0xA9, 0x20, 0xA2, 0x00, 0x9D, 0x00, 0x04, 0x9D, 0x00, 0x05, 0x9D, 0x00, 0x06, 0x9D, 0x00, 0x07, 0xE8, 0xD0, 0xF1,
    0xA9, 0x01, 0xA2, 0x00, 0x9D, 0x00, 0xD8, 0x9D, 0x00, 0xD9, 0x9D, 0x00, 0xDA, 0x9D, 0x00, 0xDB, 0xE8, 0xD0, 0xF1,
    0x20, 0x66, 0xE5};
static_assert(sizeof(kFastCls) == 41);

}  // namespace

void StatementEmitter::operator()(const stmt::Print& s) {
    for (const Expr& item : s.args) gen_print_item(g, item);
    if (!s.no_newline) g.emit_newline();
}

void StatementEmitter::operator()(const stmt::PrintAt& s) {
    emit_place_cursor(g, s.col, s.row);
    for (const Expr& item : s.args) gen_print_item(g, item);
}

void StatementEmitter::operator()(const stmt::Cursor& s) { emit_place_cursor(g, s.x, s.y); }

void StatementEmitter::operator()(const stmt::Cls& s) {
    if (s.fast) {
        g.code.insert(g.code.end(), std::begin(kFastCls), std::end(kFastCls));
    } else {
        g.emit_bytes({0x20, 0x44, 0xE5});
    }
}

void StatementEmitter::operator()(const stmt::Color& s) {
    gen_expr(g, s.expr);
    g.emit_byte(0x8D);
    switch (s.target) {
    case ColorTarget::Text: g.emit_u16(0x0286); break;
    case ColorTarget::Border: g.emit_u16(0xD020); break;
    case ColorTarget::Bg: g.emit_u16(0xD021); break;
    }
}

void StatementEmitter::operator()(const stmt::Lowercase&) {
    g.lowercase = true;
    g.emit_bytes({0xA9, 0x0E, 0x20, 0xD2, 0xFF});
}

void StatementEmitter::operator()(const stmt::Uppercase&) {
    g.lowercase = false;
    g.emit_bytes({0xA9, 0x8E, 0x20, 0xD2, 0xFF});
}

}  // namespace quendel

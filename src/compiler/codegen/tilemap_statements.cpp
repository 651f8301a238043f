// Tile maps: map load places the map's character plane (and its colour plane, low nibbles only)
// inline behind a JMP and sets $D016 and the background colours; map draw copies a 40x25
// viewport of the map to the screen at $0400 (and colour RAM at $D800 when the map has colours);
// map set and map color change one cell of the map in memory.
#include "compiler/codegen/expressions.h"
#include "compiler/codegen/statements.h"

namespace quendel {

namespace {

constexpr uint8_t next(uint8_t zp, unsigned k = 1) { return static_cast<uint8_t>(zp + k); }

// The pointer p, p+1 advanced by the constant n.
void emit_pointer_add(CodeGen& g, uint8_t p, uint8_t n) {
    g.emit_bytes({0x18, 0xA5, p, 0x69, n, 0x85, p, 0xA5, next(p), 0x69, 0x00, 0x85, next(p)});
}

// A relative branch back to the code position `target`.
void emit_branch_back(CodeGen& g, uint8_t opcode, uint32_t target) {
    g.emit_bytes({opcode, static_cast<uint8_t>(target - (g.code_pos() + 2))});
}

// The colour plane, each byte masked to its low nibble; returns its address.
uint16_t emit_map_colors(CodeGen& g, const Bytes& colours) {
    const uint32_t start = g.code_pos();
    const uint16_t address = g.current_addr();
    for (uint8_t c : colours) g.emit_byte(static_cast<uint8_t>(c & 0x0F));
    if (!colours.empty()) g.add_segment(start, "qd_map_colors");
    return address;
}

// Copies the 40x25 viewport whose top-left cell is (x, y) to the screen (and colour RAM).
void emit_map_draw(CodeGen& g, const MapState& m, const Expr& x, const Expr& y) {
    const uint8_t s = emit_map_cell_address(g, m.chars_addr, m.width, x, y);
    std::optional<uint8_t> c;
    if (m.colors_addr) c = emit_map_cell_address(g, *m.colors_addr, m.width, x, y);
    const uint8_t d = g.take_temp(5);  // d/d+1 screen, d+2/d+3 colour RAM, d+4 rows left
    g.emit_bytes({0xA9, 0x00, 0x85, d, 0xA9, 0x04, 0x85, next(d), 0xA9, 0x00, 0x85, next(d, 2), 0xA9, 0xD8, 0x85,
                  next(d, 3), 0xA9, 0x19, 0x85, next(d, 4)});
    const uint32_t row = g.code_pos();
    g.emit_bytes({0xA0, 0x00});
    const uint32_t col = g.code_pos();
    g.emit_bytes({0xB1, s, 0x91, d});
    if (c) g.emit_bytes({0xB1, *c, 0x29, 0x0F, 0x91, next(d, 2)});
    g.emit_bytes({0xC8, 0xC0, 0x28});
    emit_branch_back(g, 0xD0, col);
    emit_pointer_add(g, s, m.width);
    if (c) {
        emit_pointer_add(g, *c, m.width);
        emit_pointer_add(g, d, 40);
        emit_pointer_add(g, next(d, 2), 40);
    } else {
        emit_pointer_add(g, d, 40);
    }
    g.emit_bytes({0xC6, next(d, 4)});
    emit_branch_back(g, 0xD0, row);
}

// Stores the value in A (kept in the scratch byte t while the cell's address is computed) into
// the cell (x, y) of the plane at `base`.
void emit_map_store(CodeGen& g, uint8_t t, uint16_t base, uint8_t width, const Expr& x, const Expr& y) {
    g.emit_bytes({0x85, t});
    const uint8_t p = emit_map_cell_address(g, base, width, x, y);
    g.emit_bytes({0xA0, 0x00, 0xA5, t, 0x91, p});
}

}  // namespace

void StatementEmitter::operator()(const stmt::MapLoad& s) {
    const uint32_t skip = emit_jmp_placeholder(g);
    const uint32_t start = g.code_pos();
    const uint16_t chars_addr = g.current_addr();
    g.code.insert(g.code.end(), s.chars.begin(), s.chars.end());
    if (!s.chars.empty()) g.add_segment(start, "qd_map_chars");
    std::optional<uint16_t> colors_addr;
    if (s.colors) colors_addr = emit_map_colors(g, *s.colors);
    land_here(g, skip);
    MapState state;
    state.chars_addr = chars_addr;
    state.colors_addr = colors_addr;
    state.width = s.width;
    state.height = s.height;
    state.multicolor = (s.flags & 0x02) != 0;
    state.bg = s.bg;
    g.map_state = state;
    g.emit_bytes({0xAD, 0x16, 0xD0});
    if (state.multicolor) {
        g.emit_bytes({0x09, 0x10});
    } else {
        g.emit_bytes({0x29, 0xEF});
    }
    g.emit_bytes({0x8D, 0x16, 0xD0});
    for (uint8_t k = 0; k < 3; ++k) {
        g.emit_bytes({0xA9, static_cast<uint8_t>(s.bg[k] & 0x0F), 0x8D, static_cast<uint8_t>(0x21 + k), 0xD0});
    }
}

void StatementEmitter::operator()(const stmt::MapDraw& s) {
    if (g.map_state) emit_map_draw(g, *g.map_state, s.x, s.y);
}

void StatementEmitter::operator()(const stmt::MapSet& s) {
    if (!g.map_state) return;
    const uint8_t t = g.take_temp(1);
    gen_expr(g, s.tile);
    emit_map_store(g, t, g.map_state->chars_addr, g.map_state->width, s.x, s.y);
}

void StatementEmitter::operator()(const stmt::MapSetColor& s) {
    if (!g.map_state || !g.map_state->colors_addr) return;
    const uint8_t t = g.take_temp(1);
    gen_expr(g, s.color);
    g.emit_bytes({0x29, 0x0F});
    emit_map_store(g, t, *g.map_state->colors_addr, g.map_state->width, s.x, s.y);
}

}  // namespace quendel

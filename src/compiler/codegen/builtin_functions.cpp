// Built-in function kinds of the 8-bit evaluator: keyboard, joystick, mouse and machine state,
// sprite positions, arithmetic helpers, random numbers, sine and cosine, memory reads, string
// inspection, the box overlap test and the tile map. Each leaves its value in A.
#include <cctype>
#include <string>

#include "compiler/codegen/expressions.h"
#include "compiler/lexer.h"

namespace quendel {

namespace {

constexpr uint8_t next(uint8_t zp, unsigned k = 1) { return static_cast<uint8_t>(zp + k); }

// LDA abs.
void emit_lda_abs(CodeGen& g, uint16_t address) {
    g.emit_byte(0xAD);
    g.emit_u16(address);
}

// For len, asc and val: the pointer of an operand that is a string variable. Any other operand
// leaves its own 8-bit value in A, a string variable without an address leaves 0; both give nullopt.
std::optional<uint8_t> string_operand(CodeGen& g, const Expr& e) {
    auto v = e.as<expr::Var>();
    if (!v || declared_kind(g, v->name) != VarType::Str) {
        gen_expr(g, e);
        return std::nullopt;
    }
    auto zp = lookup_var(g, v->name);
    if (!zp) g.emit_bytes({0xA9, 0x00});
    return zp;
}

// An unsigned decimal 0-255 with an optional "+", surrounded by white space; anything else is 0.
uint8_t literal_byte_value(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    if (begin < end && text[begin] == '+') ++begin;
    if (begin == end) return 0;
    unsigned value = 0;
    for (size_t i = begin; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') return 0;
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
        if (value > 255) return 0;
    }
    return static_cast<uint8_t>(value);
}

void gen_mouse(CodeGen& g, const Expr& e) {
    const char* missing = e.is<expr::MouseX>()    ? "mouse_x: mouse helper not allocated (pre_scan bug)"
                          : e.is<expr::MouseXHi>() ? "mouse_x_hi: mouse helper not allocated"
                                                   : "mouse_y: mouse helper not allocated (pre_scan bug)";
    if (!g.mouse_zp) {
        g.error(missing);
        g.emit_bytes({0xA9, 0x00});
        return;
    }
    const uint8_t m = *g.mouse_zp;
    if (e.is<expr::MouseX>()) {
        g.add_call_site(g.mouse_read_calls);
        g.emit_bytes({0xA5, m});
    } else if (e.is<expr::MouseXHi>()) {
        g.emit_bytes({0xA5, next(m, 6)});
    } else {
        g.emit_bytes({0xA5, next(m)});
    }
}

void gen_sprite_pos(CodeGen& g, const Expr& id, bool y) {
    if (auto n = id.as<expr::Number>()) {
        emit_lda_abs(g, static_cast<uint16_t>(0xD000 + (y ? 1 : 0) + 2 * static_cast<uint16_t>(n->value)));
        return;
    }
    const uint8_t t = g.take_temp(2);
    g.emit_bytes({0xA9, 0x00, 0x85, t, 0xA9, 0xD0, 0x85, next(t)});
    gen_expr(g, id);
    g.emit_bytes({0x0A, 0xA8});
    if (y) g.emit_byte(0xC8);
    g.emit_bytes({0xB1, t});
}

void gen_sgn(CodeGen& g, const Expr& x) {
    // 0 for 0, 1 for 1-127, $FF for 128-255 (bit 7 is the sign, as in abs).
    gen_expr(g, x);
    g.emit_bytes({0xC9, 0x01, 0x90, 0x0E, 0xC9, 0x80, 0x90, 0x05, 0xA9, 0xFF});
    const uint32_t end1 = emit_jmp_placeholder(g);
    g.emit_bytes({0xA9, 0x01});
    const uint32_t end2 = emit_jmp_placeholder(g);
    g.emit_bytes({0xA9, 0x00});
    land_here(g, end1);
    land_here(g, end2);
}

// min (BCC) and max (BCS): a when the branch is taken, else b.
void gen_min_max(CodeGen& g, const Expr& a, const Expr& b, uint8_t branch) {
    const uint8_t t = g.take_temp(1);
    gen_expr(g, b);
    g.emit_bytes({0x85, t});
    gen_expr(g, a);
    g.emit_bytes({0xC5, t, branch, 0x05, 0xA5, t});
    g.emit_byte(0x4C);
    g.emit_u16(static_cast<uint16_t>(g.current_addr() + 2));
    g.emit_bytes({0x09, 0x00});  // ORA #$00: N and Z follow the result, not the comparison
}

void gen_clamp(CodeGen& g, const expr::Clamp& c) {
    const uint8_t t = g.take_temp(2);
    gen_expr(g, *c.lo);
    g.emit_bytes({0x85, t});
    gen_expr(g, *c.hi);
    g.emit_bytes({0x85, next(t)});
    gen_expr(g, *c.x);
    g.emit_bytes({0xC5, t, 0xB0, 0x02, 0xA5, t, 0xC5, next(t), 0x90, 0x02, 0xA5, next(t)});
    g.emit_bytes({0x09, 0x00});  // ORA #$00: N and Z follow the result, not the comparison
}

void gen_rnd(CodeGen& g) {
    if (!g.rnd_seeded) {
        g.emit_bytes({0xAD, 0x12, 0xD0, 0x85, 0xFE});
        g.rnd_seeded = true;
    }
    g.emit_bytes({0xA5, 0xFE, 0x0A, 0x0A, 0x18, 0x65, 0xFE, 0x18, 0x69, 0x01, 0x85, 0xFE, 0x4D, 0x12, 0xD0});
}

void gen_rnd_n(CodeGen& g, const Expr& limit) {
    gen_rnd(g);
    const uint8_t tr = g.take_temp(1);
    g.emit_bytes({0x85, tr});
    const uint8_t tn = g.take_temp(1);
    gen_expr(g, limit);
    // A limit of 0 gives the random byte itself instead of looping for ever.
    g.emit_bytes({0x85, tn, 0xA5, tr, 0xA6, tn, 0xF0, 0x08, 0x38, 0xE5, tn, 0xB0, 0xFB, 0x18, 0x65, tn});
}

void gen_sine(CodeGen& g, const Expr& angle, bool cosine) {
    gen_expr(g, angle);
    if (cosine) g.emit_bytes({0x18, 0x69, 0x40});
    g.emit_bytes({0xAA, 0xBD});
    g.sin_table_refs.push_back(g.code_pos());
    g.emit_u16(0);
}

// peek and peek16 in 8-bit context: one byte from a 16-bit address.
void gen_peek(CodeGen& g, const Expr& address) {
    if (auto n = address.as<expr::Number>()) {
        emit_lda_abs(g, static_cast<uint16_t>(n->value));
        return;
    }
    if (auto v = address.as<expr::Var>(); v && declared_kind(g, v->name) == VarType::Word) {
        if (auto zp = lookup_var(g, v->name)) {
            g.emit_bytes({0xA0, 0x00, 0xB1, *zp});
        } else {
            g.emit_bytes({0xA9, 0x00});
        }
        return;
    }
    const uint8_t t = g.take_temp(2);
    gen_expr16(g, address, t, next(t));
    g.emit_bytes({0xA0, 0x00, 0xB1, t});
}

void gen_str_len(CodeGen& g, const Expr& s) {
    if (auto lit = s.as<expr::StringLit>()) {
        g.emit_bytes({0xA9, lo8(static_cast<unsigned>(lit->text.size()))});
        return;
    }
    if (auto v = string_operand(g, s)) g.emit_bytes({0xA0, 0xFF, 0xC8, 0xB1, *v, 0xD0, 0xFB, 0x98});
}

void gen_asc(CodeGen& g, const Expr& s) {
    if (auto lit = s.as<expr::StringLit>()) {
        const std::u32string chars = decode_utf8(lit->text);
        g.emit_bytes({0xA9, chars.empty() ? uint8_t(0) : ascii_to_petscii(chars.front(), g.lowercase)});
        return;
    }
    if (auto v = string_operand(g, s)) g.emit_bytes({0xA0, 0x00, 0xB1, *v});
}

void gen_val(CodeGen& g, const Expr& s) {
    if (auto lit = s.as<expr::StringLit>()) {
        g.emit_bytes({0xA9, literal_byte_value(lit->text)});
        return;
    }
    auto v = string_operand(g, s);
    if (!v) return;
    const uint8_t t = g.take_temp(2);
    g.emit_bytes({0xA9, 0x00, 0x85, t, 0xA0, 0x00});
    g.emit_bytes({0xB1, *v, 0xF0, 0x1F, 0xC9, 0x30, 0x90, 0x1B, 0xC9, 0x3A, 0xB0, 0x17, 0x38, 0xE9, 0x30, 0x85, next(t),
                  0xA5, t, 0x0A, 0x85, t, 0x0A, 0x0A, 0x18, 0x65, t, 0x18, 0x65, next(t), 0x85, t, 0xC8, 0xD0, 0xDD});
    g.emit_bytes({0xA5, t});
}

void gen_box_hit(CodeGen& g, const expr::BoxHit& b) {
    const uint8_t t = g.take_temp(8);
    for (size_t k = 0; k < 8; ++k) {
        if (k < b.operands.size()) {
            gen_expr(g, b.operands[k]);
        } else {
            g.emit_bytes({0xA9, 0x00});
        }
        g.emit_bytes({0x85, next(t, static_cast<unsigned>(k))});
    }
    const uint8_t tests[4][2] = {{2, 4}, {6, 0}, {3, 5}, {7, 1}};
    for (int k = 0; k < 4; ++k) {
        const uint8_t to_fail = static_cast<uint8_t>((3 - k) * 6 + 5);
        g.emit_bytes({0xA5, next(t, tests[k][0]), 0xC5, next(t, tests[k][1]), 0x90, to_fail});
    }
    g.emit_bytes({0xA9, 0x01});
    const uint32_t end = emit_jmp_placeholder(g);
    g.emit_bytes({0xA9, 0x00});
    land_here(g, end);
}

void gen_map_cell(CodeGen& g, const Expr& x, const Expr& y, bool colour) {
    if (!g.map_state || (colour && !g.map_state->colors_addr)) {
        g.emit_bytes({0xA9, 0x00});
        return;
    }
    const MapState& m = *g.map_state;
    const uint8_t p = emit_map_cell_address(g, colour ? *m.colors_addr : m.chars_addr, m.width, x, y);
    g.emit_bytes({0xA0, 0x00, 0xB1, p});
    if (colour) g.emit_bytes({0x29, 0x0F});
}

}  // namespace

uint8_t emit_map_cell_address(CodeGen& g, uint16_t base, uint8_t width, const Expr& x, const Expr& y) {
    const uint8_t p = g.take_temp(3);
    g.emit_bytes({0xA9, lo8(base), 0x85, p, 0xA9, hi8(base), 0x85, next(p)});
    gen_expr(g, y);
    g.emit_bytes({0x85, next(p, 2), 0xF0, 0x11});
    g.emit_bytes({0x18, 0xA5, p, 0x69, width, 0x85, p, 0xA5, next(p), 0x69, 0x00, 0x85, next(p), 0xC6, next(p, 2), 0xD0,
                  0xEF});
    gen_expr(g, x);
    g.emit_bytes({0x18, 0x65, p, 0x85, p, 0x90, 0x02, 0xE6, next(p)});
    return p;
}

void gen_builtin_expr(CodeGen& g, const Expr& e) {
    if (e.is<expr::Getch>()) {
        g.emit_bytes({0xA9, 0xFF, 0x85, 0x91, 0x20, 0xE4, 0xFF, 0xC9, 0x00, 0xF0, 0xF5, 0xC9, 0x03, 0xF0, 0xF1, 0xAA, 0xA9,
                      0xFF, 0x85, 0x91, 0x8A});
    } else if (e.is<expr::Inkey>()) {
        // ORA #$00: N and Z follow the key code, not whatever the KERNAL routine left.
        g.emit_bytes({0x20, 0xE4, 0xFF, 0x09, 0x00});
    } else if (e.is<expr::Waitkey>()) {
        // The loop ends on CMP #$FF; ORA #$00 gives N and Z of the column byte itself.
        g.emit_bytes({0xA9, 0x00, 0x8D, 0x00, 0xDC, 0xAD, 0x01, 0xDC, 0xC9, 0xFF, 0xF0, 0xF9, 0x09, 0x00});
    } else if (auto j = e.as<expr::Joy>()) {
        g.emit_bytes({0xAD, uint8_t(j->port == 1 ? 0x01 : 0x00), 0xDC, 0x29, 0x1F, 0x49, 0x1F});
    } else if (e.is<expr::MouseX>() || e.is<expr::MouseXHi>() || e.is<expr::MouseY>()) {
        gen_mouse(g, e);
    } else if (e.is<expr::MouseBtn>()) {
        const uint8_t t = g.take_temp(1);
        g.emit_bytes({0xAD, 0x01, 0xDC, 0x49, 0xFF, 0x29, 0x10, 0x4A, 0x4A, 0x4A, 0x4A, 0x85, t, 0xAD, 0x01, 0xDC, 0x49,
                      0xFF, 0x29, 0x01, 0x0A, 0x05, t});
    } else if (e.is<expr::ReuPresent>()) {
        g.emit_bytes({0xA9, 0x55, 0x8D, 0x04, 0xDF, 0xAD, 0x04, 0xDF, 0xC9, 0x55, 0xD0, 0x0C, 0xA9, 0xAA, 0x8D, 0x04,
                      0xDF, 0xAD, 0x04, 0xDF, 0xC9, 0xAA, 0xF0, 0x05, 0xA9, 0x00});
        const uint32_t end = emit_jmp_placeholder(g);
        g.emit_bytes({0xA9, 0x01});
        land_here(g, end);
    } else if (e.is<expr::Turbo>()) {
        g.emit_bytes({0xAD, 0x31, 0xD0, 0x29, 0x0F, 0xF0, 0x02, 0xA9, 0x01});
    } else if (e.is<expr::SpriteHit>()) {
        emit_lda_abs(g, 0xD01E);
    } else if (e.is<expr::SpriteBgHit>()) {
        emit_lda_abs(g, 0xD01F);
    } else if (auto sx = e.as<expr::SpriteX>()) {
        gen_sprite_pos(g, *sx->id, false);
    } else if (auto sy = e.as<expr::SpriteY>()) {
        gen_sprite_pos(g, *sy->id, true);
    } else if (auto a = e.as<expr::Abs>()) {
        gen_expr(g, *a->x);
        g.emit_bytes({0x10, 0x05, 0x49, 0xFF, 0x18, 0x69, 0x01});
    } else if (auto s = e.as<expr::Sgn>()) {
        gen_sgn(g, *s->x);
    } else if (auto mn = e.as<expr::Min>()) {
        gen_min_max(g, *mn->a, *mn->b, 0x90);
    } else if (auto mx = e.as<expr::Max>()) {
        gen_min_max(g, *mx->a, *mx->b, 0xB0);
    } else if (auto c = e.as<expr::Clamp>()) {
        gen_clamp(g, *c);
    } else if (e.is<expr::Rnd>()) {
        gen_rnd(g);
    } else if (auto rn = e.as<expr::RndN>()) {
        gen_rnd_n(g, *rn->limit);
    } else if (auto si = e.as<expr::Sin>()) {
        gen_sine(g, *si->angle, false);
    } else if (auto co = e.as<expr::Cos>()) {
        gen_sine(g, *co->angle, true);
    } else if (auto pk = e.as<expr::Peek>()) {
        gen_peek(g, *pk->address);
    } else if (auto p16 = e.as<expr::Peek16>()) {
        gen_peek(g, *p16->address);
    } else if (auto len = e.as<expr::StrLen>()) {
        gen_str_len(g, *len->str);
    } else if (auto asc = e.as<expr::Asc>()) {
        gen_asc(g, *asc->str);
    } else if (auto val = e.as<expr::Val>()) {
        gen_val(g, *val->str);
    } else if (auto ch = e.as<expr::ChrStr>()) {
        gen_expr(g, *ch->code);
    } else if (auto sp = e.as<expr::Spc>()) {
        gen_expr(g, *sp->count);
    } else if (auto tb = e.as<expr::Tab>()) {
        gen_expr(g, *tb->column);
    } else if (auto hx = e.as<expr::HexFmt>()) {
        gen_expr(g, *hx->value);
    } else if (auto bn = e.as<expr::BinFmt>()) {
        gen_expr(g, *bn->value);
    } else if (auto dc = e.as<expr::DecFmt>()) {
        gen_expr(g, *dc->value);
    } else if (auto sn = e.as<expr::StrN>()) {
        gen_expr(g, *sn->number);
        g.add_call_site(g.strn_calls);
        g.emit_bytes({0x09, 0x00});  // ORA #$00: the flags follow A after the routine
    } else if (auto bh = e.as<expr::BoxHit>()) {
        gen_box_hit(g, *bh);
    } else if (auto mt = e.as<expr::MapTile>()) {
        gen_map_cell(g, *mt->x, *mt->y, false);
    } else if (auto mc = e.as<expr::MapColor>()) {
        gen_map_cell(g, *mc->x, *mc->y, true);
    } else {
        g.error(statement_kind_words(e.name()) + ": this expression cannot be compiled");
        g.emit_bytes({0xA9, 0x00});
    }
}

}  // namespace quendel

// Sprite statements: position, enable, colour, multicolour, expansion and priority of the eight
// VIC-II sprites through their registers, the inline shape of sprdef and the frame pointer of
// sprite_frame. Data pointers live at $07F8 + id behind the screen at $0400; a pointer is the
// image address divided by 64.
#include <string_view>

#include "compiler/codegen/expressions.h"
#include "compiler/codegen/statements.h"

namespace quendel {

namespace {

constexpr uint16_t kSpriteX = 0xD000;     // + 2 x id; Y follows at + 1
constexpr uint16_t kSpriteXHigh = 0xD010; // bit 8 of every sprite's X
constexpr uint16_t kEnable = 0xD015;
constexpr uint16_t kExpandY = 0xD017;
constexpr uint16_t kPriority = 0xD01B;    // 1: behind the background
constexpr uint16_t kMulticolor = 0xD01C;
constexpr uint16_t kExpandX = 0xD01D;
constexpr uint16_t kColor = 0xD027;       // + id
constexpr uint16_t kPointers = 0x07F8;    // + id
constexpr size_t kShapeBytes = 63;

uint8_t after(uint8_t zp) { return static_cast<uint8_t>(zp + 1); }

void emit_abs(CodeGen& g, uint8_t opcode, uint16_t address) {
    g.emit_byte(opcode);
    g.emit_u16(address);
}

void sta(CodeGen& g, uint16_t address) { emit_abs(g, 0x8D, address); }

std::optional<int> literal(const Expr& e) {
    if (auto n = e.as<expr::Number>()) return n->value;
    return std::nullopt;
}

uint8_t bit_of(int id) { return static_cast<uint8_t>(1u << (static_cast<unsigned>(id) & 7)); }

// A word-valued expression other than a plain variable (a sum with a word, a literal beyond 255).
bool is_word_formula(const CodeGen& g, const Expr& e) {
    return !e.is<expr::Var>() && is_word_expr(g, e) && !is_fixed_expr(g, e);
}

// LDA reg; ORA #bit or AND #mask; STA reg.
void emit_bit(CodeGen& g, uint16_t reg, int id, bool on) {
    emit_abs(g, 0xAD, reg);
    const uint8_t bit = bit_of(id);
    g.emit_bytes({static_cast<uint8_t>(on ? 0x09 : 0x29), static_cast<uint8_t>(on ? bit : ~bit)});
    sta(g, reg);
}

// A = the 16-bit address in the pair p, p+1 divided by 64 (addresses below $4000).
void emit_pointer_of_pair(CodeGen& g, uint8_t p) {
    const uint8_t t = g.take_temp(1);
    g.emit_bytes({0xA5, after(p), 0x0A, 0x0A, 0x85, t, 0xA5, p, 0x4A, 0x4A, 0x4A, 0x4A, 0x4A, 0x4A, 0x05, t});
}

// A = the data pointer of an image address: a literal and 16-bit values are divided by 64, an
// 8-bit value is the block number itself.
void emit_image_pointer(CodeGen& g, const Expr& addr, std::string_view missing_var) {
    if (auto v = literal(addr)) {
        g.emit_bytes({0xA9, lo8(static_cast<uint16_t>(*v) / 64)});
    } else if (is_word_var(g, addr)) {
        auto w = word_var(g, addr);
        if (!w) {
            g.error(std::string(missing_var));
            return;
        }
        emit_pointer_of_pair(g, *w);
    } else if (is_word_formula(g, addr)) {
        const uint8_t p = g.take_temp(2);
        gen_expr16(g, addr, p, after(p));
        emit_pointer_of_pair(g, p);
    } else {
        gen_expr(g, addr);
    }
}

// X position from the pair p, p+1: low byte to the X register, bit 8 from the high byte.
void emit_x_from_pair(CodeGen& g, uint8_t p, int id) {
    g.emit_bytes({0xA5, p});
    sta(g, static_cast<uint16_t>(kSpriteX + 2 * id));
    g.emit_bytes({0xA5, after(p), 0xF0, 0x08});
    emit_abs(g, 0xAD, kSpriteXHigh);
    g.emit_bytes({0x09, bit_of(id)});
    const uint32_t store = emit_jmp_placeholder(g);
    emit_abs(g, 0xAD, kSpriteXHigh);
    g.emit_bytes({0x29, static_cast<uint8_t>(~bit_of(id))});
    land_here(g, store);
    sta(g, kSpriteXHigh);
}

// The id of an attribute statement, which must be a number literal.
std::optional<int> constant_id(CodeGen& g, const Expr& id, std::string_view statement) {
    auto n = literal(id);
    if (!n) g.error(std::string(statement) + ": id must be a compile-time constant 0-7");
    return n;
}

void attribute(CodeGen& g, const Expr& id, bool on, uint16_t reg, std::string_view statement) {
    if (auto n = constant_id(g, id, statement)) emit_bit(g, reg, *n, on);
}

}  // namespace

void StatementEmitter::operator()(const stmt::Sprite& s) {
    const auto id = literal(s.id);
    if (!id) {
        g.error("sprite: id must be a compile-time constant 0-7");
        return;
    }
    if (*id < 0 || *id > 7) {
        g.error("sprite: id must be 0-7");
        return;
    }
    const int n = *id;
    gen_expr(g, s.y);
    sta(g, static_cast<uint16_t>(kSpriteX + 2 * n + 1));

    if (auto v = literal(s.x)) {
        const auto x = static_cast<uint16_t>(*v);
        g.emit_bytes({0xA9, lo8(x)});
        sta(g, static_cast<uint16_t>(kSpriteX + 2 * n));
        emit_bit(g, kSpriteXHigh, n, x > 255);
    } else if (is_word_var(g, s.x)) {
        auto w = word_var(g, s.x);
        if (!w) {
            g.error("sprite: word var not found");
            return;
        }
        emit_x_from_pair(g, *w, n);
    } else if (is_word_formula(g, s.x)) {
        const uint8_t p = g.take_temp(2);
        gen_expr16(g, s.x, p, after(p));
        emit_x_from_pair(g, p, n);
    } else {
        gen_expr(g, s.x);
        sta(g, static_cast<uint16_t>(kSpriteX + 2 * n));
        emit_bit(g, kSpriteXHigh, n, false);
    }

    if (s.data_addr) {
        emit_image_pointer(g, *s.data_addr, "sprite: word data_addr var");
        sta(g, static_cast<uint16_t>(kPointers + n));
    }
}

void StatementEmitter::operator()(const stmt::SpriteOn& s) { attribute(g, s.id, true, kEnable, "sprite_on"); }

void StatementEmitter::operator()(const stmt::SpriteOff& s) { attribute(g, s.id, false, kEnable, "sprite_off"); }

void StatementEmitter::operator()(const stmt::SpriteMulticolor& s) {
    attribute(g, s.id, s.on, kMulticolor, "sprite_multicolor");
}

void StatementEmitter::operator()(const stmt::SpriteExpandX& s) {
    attribute(g, s.id, s.on, kExpandX, "sprite_expand_x");
}

void StatementEmitter::operator()(const stmt::SpriteExpandY& s) {
    attribute(g, s.id, s.on, kExpandY, "sprite_expand_y");
}

void StatementEmitter::operator()(const stmt::SpritePriority& s) {
    attribute(g, s.id, s.on, kPriority, "sprite_priority");
}

void StatementEmitter::operator()(const stmt::SpriteColor& s) {
    auto id = constant_id(g, s.id, "sprite_color");
    if (!id) return;
    gen_expr(g, s.color);
    sta(g, static_cast<uint16_t>(kColor + *id));
}

// The shape lies inline, on a 64-byte boundary, behind a JMP that skips it.
void StatementEmitter::operator()(const stmt::SpriteDef& s) {
    const uint32_t over = emit_jmp_placeholder(g);
    const std::string name = "qd_sprite_" + std::to_string(s.id);
    const uint16_t after_jmp = g.current_addr();
    const auto shape = static_cast<uint16_t>((after_jmp + 63u) & ~63u);
    const uint32_t padding = g.code_pos();
    g.code.resize(g.code.size() + static_cast<uint16_t>(shape - after_jmp), 0);
    g.add_segment(padding, name + "_padding");
    const uint32_t data = g.code_pos();
    for (size_t i = 0; i < kShapeBytes; ++i) g.emit_byte(i < s.bytes.size() ? s.bytes[i] : 0x00);
    g.emit_byte(0x00);
    g.add_segment(data, name + "_data");
    land_here(g, over);
    g.emit_bytes({0xA9, lo8(shape / 64)});
    sta(g, static_cast<uint16_t>(kPointers + s.id));
}

void StatementEmitter::operator()(const stmt::SpriteFrame& s) {
    emit_image_pointer(g, s.addr, "sprite_frame: word addr var");
    if (s.frame) {
        const uint8_t f = g.take_temp(1);
        g.emit_bytes({0x85, f});
        gen_expr(g, *s.frame);
        g.emit_bytes({0x18, 0x65, f});
    }
    if (auto n = literal(s.id)) {
        sta(g, static_cast<uint16_t>(kPointers + *n));
        return;
    }
    const uint8_t t = g.take_temp(1);
    g.emit_bytes({0x85, t});
    gen_expr(g, s.id);
    g.emit_bytes({0xAA, 0xA5, t});
    emit_abs(g, 0x9D, kPointers);
}

}  // namespace quendel

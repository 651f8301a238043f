// Print code: the PETSCII mapping of source text and the inline emitters that print literal
// text, zero-terminated strings, bytes, words and 8.8 fixed-point numbers through CHROUT. All
// digit conversion runs on the C64, by repeated subtraction.
#include <array>

#include "compiler/codegen/expressions.h"
#include "compiler/lexer.h"

namespace quendel {

namespace {

constexpr uint8_t next(uint8_t zp, unsigned k = 1) { return static_cast<uint8_t>(zp + k); }
constexpr uint8_t kChrout[] = {0x20, 0xD2, 0xFF};

void emit_chrout(CodeGen& g) { g.code.insert(g.code.end(), std::begin(kChrout), std::end(kChrout)); }

// Patches the JMP whose operand is at `operand` with the address of code offset `target`.
void jump_to_offset(CodeGen& g, uint32_t operand, uint32_t target) {
    g.patch_u16(operand, static_cast<uint16_t>(g.origin + target));
}

// The digit in `counter` unless it is a leading zero (flag still 1); a printed digit clears the
// flag. Ends with a JMP to the byte behind it.
void emit_digit_out(CodeGen& g, uint8_t counter, uint8_t flag) {
    g.emit_bytes({0xA5, counter, 0xD0, 0x04, 0xA5, flag, 0xD0, 0x0E, 0xA5, counter, 0x09, 0x30});
    emit_chrout(g);
    g.emit_bytes({0xA9, 0x00, 0x85, flag});
    land_here(g, emit_jmp_placeholder(g));
}

void emit_units_digit(CodeGen& g, uint8_t src) {
    g.emit_bytes({0xA5, src, 0x09, 0x30});
    emit_chrout(g);
}

constexpr std::array<uint16_t, 4> kWordDivisors = {10000, 1000, 100, 10};

void gen_dec_fmt(CodeGen& g, const expr::DecFmt& d) {
    const uint8_t t = g.take_temp(2);
    const uint8_t w = next(t);
    gen_expr(g, *d.value);
    g.emit_bytes({0x85, t});
    gen_expr(g, *d.width);
    g.emit_bytes({0x85, w});
    const uint32_t start = g.code_pos();
    g.emit_bytes({0xA5, t, 0xC9, 0x64, 0x90, 0x08, 0xA5, w, 0x38, 0xE9, 0x03});
    const uint32_t j1 = emit_jmp_placeholder(g);
    g.emit_bytes({0xC9, 0x0A, 0x90, 0x08, 0xA5, w, 0x38, 0xE9, 0x02});
    const uint32_t j2 = emit_jmp_placeholder(g);
    g.emit_bytes({0xA5, w, 0x38, 0xE9, 0x01});
    jump_to_offset(g, j1, start + 31);
    jump_to_offset(g, j2, start + 31);
    g.emit_bytes({0x90, 0x0B, 0xF0, 0x09, 0xAA, 0xA9, 0x20, 0x20, 0xD2, 0xFF, 0xCA, 0xD0, 0xFA});
    emit_print_byte(g, t);
}

void gen_numeric_default(CodeGen& g, const Expr& e) {
    // A fixed-point value prints with its decimals, whether a variable or any expression of it.
    if (is_fixed_expr(g, e)) {
        const uint8_t t = g.take_temp(2);
        gen_expr16(g, e, t, next(t));
        emit_print_fixed(g, t);
        return;
    }
    if (is_word_expr(g, e)) {
        const uint8_t t = g.take_temp(2);
        gen_expr16(g, e, t, next(t));
        emit_print_word(g, t);
        return;
    }
    const uint8_t t = g.take_temp(1);
    gen_expr(g, e);
    g.emit_bytes({0x85, t});
    emit_print_byte(g, t);
}

}  // namespace

uint8_t ascii_to_petscii(char32_t ch, bool lowercase) {
    if (ch >= 'A' && ch <= 'Z') return static_cast<uint8_t>(lowercase ? ch + 0x20 : ch);
    if (ch >= 'a' && ch <= 'z') return static_cast<uint8_t>(lowercase ? ch - 0x20 : ch);
    if (ch >= 0x20 && ch <= 0x40) return static_cast<uint8_t>(ch);
    if (ch == 0x5B || ch == 0x5D || ch == 0x5E) return static_cast<uint8_t>(ch);
    return 0x3F;
}

void emit_print_literal(CodeGen& g, std::string_view text) {
    for (char32_t ch : decode_utf8(text)) {
        g.emit_bytes({0xA9, ascii_to_petscii(ch, g.lowercase)});
        emit_chrout(g);
    }
}

uint16_t emit_inline_string(CodeGen& g, std::string_view text) {
    const uint32_t skip = emit_jmp_placeholder(g);
    const uint32_t start = g.code_pos();
    const uint16_t at = g.current_addr();
    for (char32_t ch : decode_utf8(text)) g.emit_byte(ascii_to_petscii(ch, g.lowercase));
    g.emit_byte(0x00);
    g.add_segment(start, "qd_string");
    land_here(g, skip);
    return at;
}

uint16_t emit_inline_buffer(CodeGen& g, uint16_t size, const std::string& name) {
    const uint32_t skip = emit_jmp_placeholder(g);
    const uint32_t start = g.code_pos();
    const uint16_t at = g.current_addr();
    g.code.resize(g.code.size() + size, 0x00);
    g.add_segment(start, name);
    land_here(g, skip);
    return at;
}

void emit_print_zstring(CodeGen& g, uint8_t zp) {
    const uint16_t loop = static_cast<uint16_t>(g.current_addr() + 2);
    g.emit_bytes({0xA0, 0x00, 0xB1, zp, 0xF0, 0x07});
    emit_chrout(g);
    g.emit_byte(0xC8);
    emit_jmp(g, loop);
}

void emit_print_digit(CodeGen& g, uint8_t value, uint8_t divisor, uint8_t flag) {
    const uint8_t d = g.take_temp(1);
    g.emit_bytes({0xA9, 0x00, 0x85, d});
    const uint16_t loop = g.current_addr();
    g.emit_bytes({0xA5, value, 0xC9, divisor, 0x90, 0x0A, 0x38, 0xE9, divisor, 0x85, value, 0xE6, d});
    emit_jmp(g, loop);
    emit_digit_out(g, d, flag);
}

void emit_print_byte(CodeGen& g, uint8_t src) {
    const uint8_t t = g.take_temp(2);
    const uint8_t flag = next(t);
    g.emit_bytes({0xA5, src, 0x85, t, 0xA9, 0x01, 0x85, flag});
    emit_print_digit(g, t, 100, flag);
    emit_print_digit(g, t, 10, flag);
    emit_units_digit(g, t);
}

void emit_print_word(CodeGen& g, uint8_t src) {
    const uint8_t t = g.take_temp(3);
    const uint8_t t1 = next(t), flag = next(t, 2);
    g.emit_bytes({0xA5, src, 0x85, t, 0xA5, next(src), 0x85, t1, 0xA9, 0x01, 0x85, flag});
    for (uint16_t divisor : kWordDivisors) {
        const uint8_t lo = static_cast<uint8_t>(divisor & 0xFF);
        const uint8_t hi = static_cast<uint8_t>(divisor >> 8);
        const uint8_t d = g.take_temp(1);
        g.emit_bytes({0xA9, 0x00, 0x85, d});
        const uint16_t loop = g.current_addr();
        g.emit_bytes({0xA5, t1, 0xC9, hi, 0x90, 0x1A, 0xD0, 0x06, 0xA5, t, 0xC9, lo, 0x90, 0x12, 0x38, 0xA5, t, 0xE9,
                      lo, 0x85, t, 0xA5, t1, 0xE9, hi, 0x85, t1, 0xE6, d});
        emit_jmp(g, loop);
        emit_digit_out(g, d, flag);
    }
    emit_units_digit(g, t);
}

void emit_print_fixed(CodeGen& g, uint8_t src) {
    const uint8_t i = g.take_temp(1);
    g.emit_bytes({0xA5, next(src), 0x85, i});
    emit_print_byte(g, i);
    g.emit_bytes({0xA9, 0x2E});
    emit_chrout(g);
    // fraction * 100 / 256: the high byte of the 16-bit product.
    const uint8_t c = g.take_temp(5);
    const uint8_t c1 = next(c), c2 = next(c, 2), c3 = next(c, 3), c4 = next(c, 4);
    g.emit_bytes({0xA5, src, 0x85, c, 0xA9, 0x00, 0x85, c1, 0x85, c2, 0xA9, 0x64, 0x85, c3, 0xA9, 0x00, 0x85, c4,
                  0xA2, 0x08, 0x46, c, 0x90, 0x0D, 0x18, 0xA5, c1, 0x65, c3, 0x85, c1, 0xA5, c2, 0x65, c4, 0x85, c2,
                  0x06, c3, 0x26, c4, 0xCA, 0xD0, 0xE8});
    const uint8_t m = g.take_temp(1);
    g.emit_bytes({0xA9, 0x00, 0x85, m});
    const uint16_t loop = g.current_addr();
    g.emit_bytes({0xA5, c2, 0xC9, 0x0A, 0x90, 0x0A, 0x38, 0xE9, 0x0A, 0x85, c2, 0xE6, m});
    emit_jmp(g, loop);
    emit_units_digit(g, m);
    emit_units_digit(g, c2);
}

void gen_print_item(CodeGen& g, const Expr& e) {
    ScratchScope scratch(g);
    if (auto n = e.as<expr::Number>()) {
        if (static_cast<uint16_t>(n->value) > 255) {
            emit_print_literal(g, std::to_string(n->value));
        } else {
            gen_numeric_default(g, e);
        }
    } else if (auto s = e.as<expr::StringLit>()) {
        emit_print_literal(g, s->text);
    } else if (auto v = e.as<expr::Var>()) {
        auto zp = lookup_var(g, v->name);
        if (!zp) return;
        switch (declared_kind(g, v->name).value_or(VarType::Int)) {
        case VarType::Str: emit_print_zstring(g, *zp); break;
        case VarType::Float: emit_print_fixed(g, *zp); break;
        case VarType::Word: emit_print_word(g, *zp); break;
        default: emit_print_byte(g, *zp); break;
        }
    } else if (auto b = e.as<expr::BinOp>();
               b && b->op == BinaryOp::Add && (is_string_expr(g, *b->lhs) || is_string_expr(g, *b->rhs))) {
        gen_print_item(g, *b->lhs);
        gen_print_item(g, *b->rhs);
    } else if (auto h = e.as<expr::HexFmt>()) {
        gen_expr(g, *h->value);
        g.add_call_site(g.print_hex_calls);
    } else if (auto bf = e.as<expr::BinFmt>()) {
        gen_expr(g, *bf->value);
        g.add_call_site(g.print_bin_calls);
    } else if (auto d = e.as<expr::DecFmt>()) {
        gen_dec_fmt(g, *d);
    } else if (auto sg = e.as<expr::StructGet>(); sg && sg->field_kind != FieldKind::Int) {
        const uint8_t t = g.take_temp(2);
        gen_word_expr(g, t, e);
        if (sg->field_kind == FieldKind::Word) {
            emit_print_word(g, t);
        } else {
            emit_print_fixed(g, t);
        }
    } else if (auto c = e.as<expr::ChrStr>()) {
        gen_expr(g, *c->code);
        emit_chrout(g);
    } else if (e.is<expr::StrN>()) {
        gen_expr(g, e);
        if (g.strn_zp) emit_print_zstring(g, *g.strn_zp);
    } else if (auto sp = e.as<expr::Spc>()) {
        gen_expr(g, *sp->count);
        g.emit_bytes({0xF0, 0x09, 0xAA, 0xA9, 0x20, 0x20, 0xD2, 0xFF, 0xCA, 0xD0, 0xFA});
    } else if (auto tb = e.as<expr::Tab>()) {
        const uint8_t t = g.take_temp(1);
        g.emit_bytes({0x38, 0x20, 0xF0, 0xFF, 0x86, t});
        gen_expr(g, *tb->column);
        g.emit_bytes({0xA8, 0xA6, t, 0x18, 0x20, 0xF0, 0xFF});
    } else {
        gen_numeric_default(g, e);
    }
}

}  // namespace quendel

// Memory statements: poke and poke16, inc and dec, read, fill, memcopy, drawmem and the
// three-digit number text, plus the constant fill and copy loops other emitters reuse.
// Addresses and lengths that are not constants are evaluated in 16 bits.
#include "compiler/codegen/expressions.h"
#include "compiler/codegen/statements.h"

namespace quendel {

namespace {

uint8_t after(uint8_t zp) { return static_cast<uint8_t>(zp + 1); }

std::optional<uint16_t> constant_of(const Expr& e) {
    if (auto n = e.as<expr::Number>()) return static_cast<uint16_t>(n->value);
    return std::nullopt;
}

// A 16-bit operand into the pair q, q+1.
void operand16(CodeGen& g, const Expr& e, uint8_t q) {
    if (auto n = constant_of(e)) {
        g.emit_bytes({0xA9, lo8(*n), 0x85, q, 0xA9, hi8(*n), 0x85, after(q)});
    } else if (auto w = word_var(g, e)) {
        g.emit_bytes({0xA5, *w, 0x85, q, 0xA5, after(*w), 0x85, after(q)});
    } else {
        gen_expr16(g, e, q, after(q));
    }
}

// An 8-bit operand into the byte q.
void operand8(CodeGen& g, const Expr& e, uint8_t q) {
    if (auto n = constant_of(e)) {
        g.emit_bytes({0xA9, lo8(*n)});
    } else {
        gen_expr(g, e);
    }
    g.emit_bytes({0x85, q});
}

struct LengthBytes {
    uint8_t pages;
    uint8_t rest;
};

// A length split into whole pages (at q) and the rest (at q+1); a Word variable is used in place.
LengthBytes split_length(CodeGen& g, const Expr& len, uint8_t q) {
    const uint8_t pages = q;
    const uint8_t rest = after(q);
    if (auto n = constant_of(len)) {
        g.emit_bytes({0xA9, hi8(*n), 0x85, pages, 0xA9, lo8(*n), 0x85, rest});
        return {pages, rest};
    }
    if (auto w = word_var(g, len)) return {after(*w), *w};
    if (is_word_var(g, len)) {
        g.emit_bytes({0xA9, 0x00, 0x85, pages, 0x85, rest});
        return {pages, rest};
    }
    gen_expr16(g, len, rest, pages);
    return {pages, rest};
}

// Hundreds or tens of the byte r by repeated subtraction, as a digit code at target.
void emit_digit_step(CodeGen& g, uint8_t r, uint8_t divisor, uint16_t target) {
    const uint8_t c = g.take_temp(1);
    g.emit_bytes({0xA9, 0x00, 0x85, c});
    const uint16_t loop = g.current_addr();
    g.emit_bytes({0xA5, r, 0xC9, divisor, 0x90, 0x0A, 0x38, 0xE9, divisor, 0x85, r, 0xE6, c});
    emit_jmp(g, loop);
    g.emit_bytes({0xA5, c, 0x09, 0x30, 0x8D});
    g.emit_u16(target);
}

}  // namespace

void StatementEmitter::operator()(const stmt::Poke& s) {
    refuse_wide_byte(g, s.value);
    gen_expr(g, s.value);
    const uint8_t t = g.take_temp(1);
    g.emit_bytes({0x85, t});
    if (is_word_var(g, s.address)) {
        if (auto z = word_var(g, s.address)) g.emit_bytes({0xA0, 0x00, 0xA5, t, 0x91, *z});
        return;
    }
    if (auto n = constant_of(s.address)) {
        g.emit_bytes({0xA5, t, 0x8D});
        g.emit_u16(*n);
        return;
    }
    const uint8_t p = g.take_temp(2);
    gen_expr16(g, s.address, p, after(p));
    g.emit_bytes({0xA0, 0x00, 0xA5, t, 0x91, p});
}

void StatementEmitter::operator()(const stmt::Poke16& s) {
    const uint8_t t = g.take_temp(2);
    operand16(g, s.value, t);
    auto store_through = [&](uint8_t z) {
        g.emit_bytes({0xA0, 0x00, 0xA5, t, 0x91, z, 0xA0, 0x01, 0xA5, after(t), 0x91, z});
    };
    if (is_word_var(g, s.address)) {
        if (auto z = word_var(g, s.address)) store_through(*z);
        return;
    }
    if (auto n = constant_of(s.address)) {
        g.emit_bytes({0xA5, t, 0x8D});
        g.emit_u16(*n);
        g.emit_bytes({0xA5, after(t), 0x8D});
        g.emit_u16(static_cast<uint16_t>(*n + 1));
        return;
    }
    const uint8_t p = g.take_temp(2);
    gen_expr16(g, s.address, p, after(p));
    store_through(p);
}

void StatementEmitter::operator()(const stmt::Inc& s) {
    auto z = lookup_var(g, s.variable);
    if (!z) return;
    if (declared_kind(g, s.variable) == VarType::Word) {
        g.emit_bytes({0xE6, *z, 0xD0, 0x02, 0xE6, after(*z)});
    } else {
        g.emit_bytes({0xE6, *z});
    }
}

void StatementEmitter::operator()(const stmt::Dec& s) {
    auto z = lookup_var(g, s.variable);
    if (!z) return;
    if (declared_kind(g, s.variable) == VarType::Word) {
        g.emit_bytes({0xA5, *z, 0xD0, 0x02, 0xC6, after(*z), 0xC6, *z});
    } else {
        g.emit_bytes({0xC6, *z});
    }
}

void StatementEmitter::operator()(const stmt::Read& s) {
    const uint8_t z = var_zp(g, s.variable);
    if (!g.data_ptr_zp) return;
    const uint8_t d = *g.data_ptr_zp;
    g.emit_bytes({0xA0, 0x00, 0xB1, d, 0x85, z, 0xE6, d, 0xD0, 0x02, 0xE6, after(d)});
}

void StatementEmitter::operator()(const stmt::Fill& s) {
    const uint8_t p = g.take_temp(2);
    const uint8_t length = g.take_temp(2);
    const uint8_t v = g.take_temp(1);
    operand16(g, s.addr, p);
    const LengthBytes len = split_length(g, s.len, length);
    operand8(g, s.val, v);
    g.emit_bytes({0xA5, v, 0xA6, len.pages, 0xF0, 0x0C, 0xA0, 0x00, 0x91, p, 0xC8, 0xD0, 0xFB, 0xE6, after(p), 0xCA,
                  0xD0, 0xF4, 0xA6, len.rest, 0xF0, 0x08, 0xA0, 0x00, 0x91, p, 0xC8, 0xCA, 0xD0, 0xFA});
}

void StatementEmitter::operator()(const stmt::Memcopy& s) {
    const uint8_t src = g.take_temp(2);
    const uint8_t dst = g.take_temp(2);
    const uint8_t length = g.take_temp(2);
    operand16(g, s.src, src);
    operand16(g, s.dst, dst);
    const LengthBytes len = split_length(g, s.len, length);
    g.emit_bytes({0xA6, len.pages, 0xF0, 0x10, 0xA0, 0x00, 0xB1, src, 0x91, dst, 0xC8, 0xD0, 0xF9, 0xE6, after(src),
                  0xE6, after(dst), 0xCA, 0xD0, 0xF0, 0xA6, len.rest, 0xF0, 0x0A, 0xA0, 0x00, 0xB1, src, 0x91, dst,
                  0xC8, 0xCA, 0xD0, 0xF8});
}

void StatementEmitter::operator()(const stmt::DrawMem& s) {
    const uint8_t src = g.take_temp(2);
    const uint8_t dst = g.take_temp(2);
    const uint8_t w = g.take_temp(1);
    const uint8_t h = g.take_temp(1);
    const uint8_t k = g.take_temp(1);
    operand16(g, s.src, src);
    operand16(g, s.dst, dst);
    operand8(g, s.width, w);
    operand8(g, s.height, h);
    operand8(g, s.stride, k);
    g.emit_bytes({0xA0, 0x00, 0xB1, src, 0x91, dst, 0xC8, 0xC4, w, 0xD0, 0xF7,               //
                  0x18, 0xA5, src, 0x65, w, 0x85, src, 0x90, 0x02, 0xE6, after(src),        //
                  0x18, 0xA5, dst, 0x65, k, 0x85, dst, 0x90, 0x02, 0xE6, after(dst),        //
                  0xC6, h, 0xD0, 0xDB});
}

void StatementEmitter::operator()(const stmt::IntToStr& s) {
    auto z = lookup_var(g, s.var);
    if (!z) return;
    const uint8_t r = g.take_temp(1);
    g.emit_bytes({0xA5, *z, 0x85, r});
    emit_digit_step(g, r, 100, s.addr);
    emit_digit_step(g, r, 10, static_cast<uint16_t>(s.addr + 1));
    g.emit_bytes({0xA5, r, 0x09, 0x30, 0x8D});
    g.emit_u16(static_cast<uint16_t>(s.addr + 2));
    g.emit_bytes({0xA9, 0x00, 0x8D});
    g.emit_u16(static_cast<uint16_t>(s.addr + 3));
}

void emit_fill_pages(CodeGen& g, uint8_t page, uint8_t pages, uint8_t value) {
    const uint8_t f = g.take_temp(3);
    const uint8_t f1 = after(f);
    const uint8_t f2 = after(f1);
    g.emit_bytes({0xA9, 0x00, 0x85, f, 0xA9, page, 0x85, f1, 0xA9, pages, 0x85, f2, 0xA9, value,  //
                  0xA0, 0x00, 0x91, f, 0xC8, 0xD0, 0xFB, 0xE6, f1, 0xC6, f2, 0xD0, 0xF3});
}

void emit_copy_loop(CodeGen& g, uint16_t source, uint16_t destination, uint16_t length) {
    g.emit_bytes({0xA9, lo8(source), 0x85, 0x50, 0xA9, hi8(source), 0x85, 0x51,            //
                  0xA9, lo8(destination), 0x85, 0x52, 0xA9, hi8(destination), 0x85, 0x53});
    // Without whole pages the page loop would count X down from 0 and copy 64 KB.
    if (hi8(length) != 0) {
        g.emit_bytes({0xA2, hi8(length), 0xA0, 0x00, 0xB1, 0x50, 0x91, 0x52, 0xC8, 0xD0, 0xF9, 0xE6, 0x51, 0xE6, 0x53,
                      0xCA, 0xD0, 0xF2});
    }
    if (lo8(length) != 0) {
        g.emit_bytes({0xA0, 0x00, 0xB1, 0x50, 0x91, 0x52, 0xC8, 0xC0, lo8(length), 0xD0, 0xF7});
    }
}

}  // namespace quendel

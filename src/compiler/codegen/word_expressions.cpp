// 16-bit and 8.8 fixed-point expression code. `gen_word_expr` knows the shapes that have good
// 16-bit code (a word variable with a constant, a byte or another word variable) and declines
// the rest; `gen_expr16` evaluates anything into a pair. Divisions are restoring shift-subtract
// loops that keep the bit shifted out of the remainder, so every divisor gives the exact quotient.
#include <array>

#include "compiler/codegen/expressions.h"

namespace quendel {

namespace {

constexpr uint8_t next(uint8_t zp, unsigned k = 1) { return static_cast<uint8_t>(zp + k); }

void emit_const16(CodeGen& g, uint16_t v, uint8_t lo, uint8_t hi) {
    g.emit_bytes({0xA9, lo8(v), 0x85, lo, 0xA9, hi8(v), 0x85, hi});
}

void emit_copy16(CodeGen& g, uint8_t from, uint8_t lo, uint8_t hi) {
    g.emit_bytes({0xA5, from, 0x85, lo, 0xA5, next(from), 0x85, hi});
}

// LDA at; STA lo; LDA at+1; STA hi.
void emit_load_abs16(CodeGen& g, uint16_t at, uint8_t lo, uint8_t hi) {
    g.emit_byte(0xAD);
    g.emit_u16(at);
    g.emit_bytes({0x85, lo, 0xAD});
    g.emit_u16(static_cast<uint16_t>(at + 1));
    g.emit_bytes({0x85, hi});
}

std::optional<uint16_t> constant_bits(const Expr& e) {
    if (auto n = e.as<expr::Number>()) return static_cast<uint16_t>(n->value);
    if (auto f = e.as<expr::FixedLit>()) return f->bits;
    return std::nullopt;
}

// Product of the 16-bit m, m+1 and the 8-bit m+2 into lo, hi (shift and add over 8 bits).
void emit_mul16x8(CodeGen& g, uint8_t m, uint8_t lo, uint8_t hi) {
    g.emit_bytes({0xA9, 0x00, 0x85, lo, 0x85, hi, 0xA2, 0x08});
    g.emit_bytes({0x46, next(m, 2), 0x90, 0x0D, 0x18, 0xA5, lo, 0x65, m, 0x85, lo, 0xA5, hi, 0x65, next(m), 0x85, hi,
                  0x06, m, 0x26, next(m), 0xCA, 0xD0, 0xE8});
}

void emit_shift_steps(CodeGen& g, bool left, uint8_t lo, uint8_t hi, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
        if (left) {
            g.emit_bytes({0x06, lo, 0x26, hi});
        } else {
            g.emit_bytes({0x46, hi, 0x66, lo});
        }
    }
}

// The 8-bit value of `count` into a scratch byte, evaluated before the target pair is written
// (the count may read the variable that the pair belongs to).
uint8_t take_shift_count(CodeGen& g, const Expr& count) {
    const uint8_t c = g.take_temp(1);
    gen_expr(g, count);
    g.emit_bytes({0x85, c});
    return c;
}

// Shifts the pair by the count in c at run time (0 leaves the pair as it is).
void emit_shift_loop(CodeGen& g, bool left, uint8_t lo, uint8_t hi, uint8_t c) {
    g.emit_bytes({0xA5, c, 0xF0, 0x08});
    emit_shift_steps(g, left, lo, hi, 1);
    g.emit_bytes({0xC6, c, 0xD0, 0xF8});
}

// Divides the 16-bit d, d+1 by the 16-bit d+4, d+5 (restoring shift-subtract; d+2, d+3 take the
// remainder) and copies the quotient or the remainder into lo, hi. A zero divisor gives $FFFF
// and the dividend as remainder.
void emit_divide16(CodeGen& g, uint8_t d, bool quotient, uint8_t lo, uint8_t hi) {
    const uint8_t d1 = next(d), d2 = next(d, 2), d3 = next(d, 3), d4 = next(d, 4), d5 = next(d, 5);
    g.emit_bytes({0xA9, 0x00, 0x85, d2, 0x85, d3, 0xA2, 0x10});
    // The remainder has 17 bits after the shift; when the 17th is set it is at least the divisor.
    g.emit_bytes({0x06, d,  0x26, d1, 0x26, d2, 0x26, d3, 0xA5, d2, 0xB0, 0x0C, 0x38, 0xE5, d4, 0xA8, 0xA5, d3,
                  0xE5, d5, 0x90, 0x0F, 0xB0, 0x07, 0xE5, d4, 0xA8, 0xA5, d3, 0xE5, d5, 0x85, d3, 0x84, d2,
                  0xE6, d,  0xCA, 0xD0, 0xD8});
    emit_copy16(g, quotient ? d : d2, lo, hi);
}

// An 8.8 quotient: the left value as 8.8 (an integer operand is moved up by 8 bits) shifted up
// by 8 more bits, divided by the 8.8 bits of the right value. The 32-bit dividend q..q+3 is
// shifted through the 17-bit remainder q+4, q+5 (and the carry) against the divisor q+6, q+7;
// the low 16 bits of the quotient are the result. A zero divisor gives $FFFF.
void emit_divide_fixed(CodeGen& g, const Expr& l, const Expr& r, uint8_t lo, uint8_t hi) {
    const uint8_t q = g.take_temp(8);
    const uint8_t q1 = next(q), q2 = next(q, 2), q3 = next(q, 3), r0 = next(q, 4), r1 = next(q, 5);
    const uint8_t s0 = next(q, 6), s1 = next(q, 7);
    if (is_fixed_expr(g, l)) {
        gen_expr16(g, l, q1, q2);
        g.emit_bytes({0xA9, 0x00, 0x85, q, 0x85, q3});
    } else {
        gen_expr16(g, l, q2, q3);
        g.emit_bytes({0xA9, 0x00, 0x85, q, 0x85, q1});
    }
    gen_expr16(g, r, s0, s1);
    g.emit_bytes({0xA9, 0x00, 0x85, r0, 0x85, r1, 0xA2, 0x20});
    g.emit_bytes({0x06, q,  0x26, q1, 0x26, q2, 0x26, q3, 0x26, r0, 0x26, r1, 0xA5, r0, 0xB0, 0x0C, 0x38, 0xE5,
                  s0,   0xA8, 0xA5, r1, 0xE5, s1, 0x90, 0x0F, 0xB0, 0x07, 0xE5, s0, 0xA8, 0xA5, r1, 0xE5, s1, 0x85,
                  r1,   0x84, r0, 0xE6, q,  0xCA, 0xD0, 0xD4});
    emit_copy16(g, q, lo, hi);
}

uint8_t logic_imm(BinaryOp op) { return op == BinaryOp::And ? 0x29 : op == BinaryOp::Or ? 0x09 : 0x49; }
uint8_t logic_zp(BinaryOp op) { return op == BinaryOp::And ? 0x25 : op == BinaryOp::Or ? 0x05 : 0x45; }

bool word_binop(CodeGen& g, uint8_t lo, const expr::BinOp& b) {
    const uint8_t hi = next(lo);
    const BinaryOp op = b.op;
    const bool commutes = op == BinaryOp::Add || op == BinaryOp::Mul || op == BinaryOp::And || op == BinaryOp::Or ||
                          op == BinaryOp::Xor;
    if (commutes && !is_word_var(g, *b.lhs) && is_word_var(g, *b.rhs)) {
        Expr swapped = expr::BinOp{Box<Expr>(clone_expr(*b.rhs)), op, Box<Expr>(clone_expr(*b.lhs))};
        return gen_word_expr(g, lo, swapped);
    }
    auto left = word_var(g, *b.lhs);
    if (!left) return false;
    const uint8_t v = *left;
    const Expr& r = *b.rhs;
    auto n = r.as<expr::Number>();
    const bool r_word = is_word_var(g, r);
    auto rv = word_var(g, r);
    // A 16-bit right operand other than a constant or a word variable (and any 16-bit multiplier)
    // has no code here: gen_expr16 evaluates it whole.
    // An operation on the right is evaluated whole in 16 bits there too.
    if (is_word_expr(g, r) && (op == BinaryOp::Mul || (!n && !r_word))) return false;
    if (r.is<expr::BinOp>() && op != BinaryOp::Shl && op != BinaryOp::Shr) return false;
    switch (op) {
    case BinaryOp::Add:
    case BinaryOp::Sub: {
        const bool add = op == BinaryOp::Add;
        const uint8_t carry = add ? 0x18 : 0x38;
        const uint8_t imm = add ? 0x69 : 0xE9;
        const uint8_t zp = add ? 0x65 : 0xE5;
        if (n) {
            const auto k = static_cast<uint16_t>(n->value);
            g.emit_bytes({carry, 0xA5, v, imm, lo8(k), 0x85, lo, 0xA5, next(v), imm, hi8(k), 0x85, hi});
        } else if (r_word) {
            if (!rv) return false;
            g.emit_bytes({carry, 0xA5, v, zp, *rv, 0x85, lo, 0xA5, next(v), zp, next(*rv), 0x85, hi});
        } else {
            gen_expr(g, r);
            const uint8_t c = g.take_temp(1);
            g.emit_bytes({0x85, c, carry, 0xA5, v, zp, c, 0x85, lo, 0xA5, next(v), imm, 0x00, 0x85, hi});
        }
        return true;
    }
    case BinaryOp::Mul: {
        const uint8_t c = g.take_temp(3);
        if (n) {
            g.emit_bytes({0xA9, lo8(static_cast<uint16_t>(n->value))});
        } else if (auto var = r.as<expr::Var>()) {
            if (auto zp = lookup_var(g, var->name)) {
                g.emit_bytes({0xA5, *zp});
            } else {
                g.emit_bytes({0xA9, 0x00});
            }
        } else {
            gen_expr(g, r);
        }
        g.emit_bytes({0x85, next(c, 2), 0xA5, v, 0x85, c, 0xA5, next(v), 0x85, next(c)});
        emit_mul16x8(g, c, lo, hi);
        return true;
    }
    case BinaryOp::Div:
    case BinaryOp::Mod: {
        if (r_word && !rv) return false;
        const uint8_t d = g.take_temp(6);
        const uint8_t d1 = next(d), d4 = next(d, 4), d5 = next(d, 5);
        if (n) {
            emit_const16(g, static_cast<uint16_t>(n->value), d4, d5);
        } else if (rv) {
            emit_copy16(g, *rv, d4, d5);
        } else {
            gen_expr(g, r);
            g.emit_bytes({0x85, d4, 0xA9, 0x00, 0x85, d5});
        }
        g.emit_bytes({0xA5, v, 0x85, d, 0xA5, next(v), 0x85, d1});
        emit_divide16(g, d, op == BinaryOp::Div, lo, hi);
        return true;
    }
    case BinaryOp::And:
    case BinaryOp::Or:
    case BinaryOp::Xor: {
        if (n) {
            const auto k = static_cast<uint16_t>(n->value);
            g.emit_bytes({0xA5, v, logic_imm(op), lo8(k), 0x85, lo, 0xA5, next(v), logic_imm(op), hi8(k), 0x85, hi});
        } else if (r_word) {
            if (!rv) return false;
            g.emit_bytes({0xA5, v, logic_zp(op), *rv, 0x85, lo, 0xA5, next(v), logic_zp(op), next(*rv), 0x85, hi});
        } else {
            gen_expr(g, r);
            const uint8_t c = g.take_temp(1);
            g.emit_bytes({0x85, c, 0xA5, v, logic_zp(op), c, 0x85, lo});
            if (op == BinaryOp::And) {
                g.emit_bytes({0xA9, 0x00, 0x85, hi});
            } else {
                g.emit_bytes({0xA5, next(v), 0x85, hi});
            }
        }
        return true;
    }
    case BinaryOp::Shl:
    case BinaryOp::Shr: {
        const bool left_shift = op == BinaryOp::Shl;
        if (!n) {
            const uint8_t c = take_shift_count(g, r);
            emit_copy16(g, v, lo, hi);
            emit_shift_loop(g, left_shift, lo, hi, c);
            return true;
        }
        emit_copy16(g, v, lo, hi);
        const auto k = static_cast<uint16_t>(n->value);
        if (k == 8) {
            const uint8_t from = left_shift ? lo : hi;
            const uint8_t to = left_shift ? hi : lo;
            g.emit_bytes({0xA5, from, 0x85, to, 0xA9, 0x00, 0x85, from});
        } else if (k > 15) {
            g.emit_bytes({0xA9, 0x00, 0x85, lo, 0x85, hi});
        } else {
            emit_shift_steps(g, left_shift, lo, hi, k);
        }
        return true;
    }
    default:
        return false;
    }
}

// The 16-bit value of an integer operand into lo, hi: its 16 bits when it has them, else its byte.
void gen_integer16(CodeGen& g, const Expr& e, uint8_t lo, uint8_t hi) {
    if (is_word_expr(g, e)) {
        gen_expr16(g, e, lo, hi);
        return;
    }
    gen_expr(g, e);
    g.emit_bytes({0x85, lo, 0xA9, 0x00, 0x85, hi});
}

// The remainder of an 8.8 value by an integer n, that is by n whole units: the divisor n * 256
// into d+4, d+5. An n of 256 or more exceeds every 8.8 value and, like 0, leaves the dividend:
// the divisor is then made 0.
void gen_whole_units_divisor(CodeGen& g, const Expr& n, uint8_t d) {
    const uint8_t t = g.take_temp(2);
    gen_integer16(g, n, t, next(t));
    g.emit_bytes({0xA9, 0x00, 0x85, next(d, 4), 0xA6, next(t), 0xD0, 0x02, 0xA5, t, 0x85, next(d, 5)});
}

void expr16_binop(CodeGen& g, const expr::BinOp& b, const Expr& whole, uint8_t lo, uint8_t hi) {
    const Expr& l = *b.lhs;
    const Expr& r = *b.rhs;
    // An integer beside an 8.8 value counts as that many whole units.
    const bool fixed_left = is_fixed_expr(g, l);
    const bool mixed = fixed_left != is_fixed_expr(g, r);
    auto operand = [&](const Expr& e, uint8_t to_lo, uint8_t to_hi) {
        if (mixed) {
            gen_fixed_operand(g, e, to_lo, to_hi);
        } else {
            gen_expr16(g, e, to_lo, to_hi);
        }
    };
    switch (b.op) {
    case BinaryOp::Add: {
        const uint8_t c = g.take_temp(2);
        operand(l, c, next(c));
        operand(r, lo, hi);
        g.emit_bytes({0x18, 0xA5, lo, 0x65, c, 0x85, lo, 0xA5, hi, 0x65, next(c), 0x85, hi});
        return;
    }
    case BinaryOp::Sub: {
        // Both operands into scratch bytes first, so that the right side may read the target.
        const uint8_t d = g.take_temp(4);
        operand(l, d, next(d));
        operand(r, next(d, 2), next(d, 3));
        g.emit_bytes({0x38, 0xA5, d, 0xE5, next(d, 2), 0x85, lo, 0xA5, next(d), 0xE5, next(d, 3), 0x85, hi});
        return;
    }
    case BinaryOp::And:
    case BinaryOp::Or:
    case BinaryOp::Xor: {
        const uint8_t e = g.take_temp(2);
        operand(l, e, next(e));
        operand(r, lo, hi);
        g.emit_bytes({0xA5, lo, logic_zp(b.op), e, 0x85, lo, 0xA5, hi, logic_zp(b.op), next(e), 0x85, hi});
        return;
    }
    case BinaryOp::Mul: {
        const bool fl = is_fixed_expr(g, l);
        const bool fr = is_fixed_expr(g, r);
        if (fl && fr) {
            const uint8_t m = g.take_temp(8);
            gen_expr16(g, l, m, next(m));
            g.emit_bytes({0xA9, 0x00, 0x85, next(m, 2)});
            gen_expr16(g, r, next(m, 3), next(m, 4));
            g.emit_bytes({0xA9, 0x00, 0x85, next(m, 5), 0x85, next(m, 6), 0x85, next(m, 7), 0xA2, 0x10});
            g.emit_bytes({0x46, next(m, 4), 0x66, next(m, 3), 0x90, 0x13, 0x18, 0xA5, next(m, 5), 0x65, m, 0x85,
                          next(m, 5), 0xA5, next(m, 6), 0x65, next(m), 0x85, next(m, 6), 0xA5, next(m, 7), 0x65,
                          next(m, 2), 0x85, next(m, 7), 0x06, m, 0x26, next(m), 0x26, next(m, 2), 0xCA, 0xD0, 0xDE});
            emit_copy16(g, next(m, 6), lo, hi);
            return;
        }
        const Expr& wide = (!fl && fr) ? r : l;
        const Expr& narrow = (!fl && fr) ? l : r;
        // An integer times an 8.8 value is an 8.8 value; a 16-bit integer multiplies with all its bits.
        const bool wide_multiplier =
            is_word_expr(g, narrow) || (!fl && !fr && narrow.is<expr::BinOp>());
        if (wide_multiplier) {
            // A 16-bit multiplier: shift and add over its 16 bits.
            const uint8_t m = g.take_temp(4);
            gen_expr16(g, wide, m, next(m));
            gen_expr16(g, narrow, next(m, 2), next(m, 3));
            g.emit_bytes({0xA9, 0x00, 0x85, lo, 0x85, hi, 0xA2, 0x10});
            g.emit_bytes({0x46, next(m, 3), 0x66, next(m, 2), 0x90, 0x0D, 0x18, 0xA5, lo, 0x65, m, 0x85, lo, 0xA5, hi,
                          0x65, next(m), 0x85, hi, 0x06, m, 0x26, next(m), 0xCA, 0xD0, 0xE6});
            return;
        }
        const uint8_t m = g.take_temp(3);
        gen_expr16(g, wide, m, next(m));
        gen_expr(g, narrow);
        g.emit_bytes({0x85, next(m, 2)});
        emit_mul16x8(g, m, lo, hi);
        return;
    }
    case BinaryOp::Div:
    case BinaryOp::Mod: {
        if (b.op == BinaryOp::Mod && mixed) {
            const uint8_t d = g.take_temp(6);
            if (fixed_left) {
                gen_expr16(g, l, d, next(d));
                gen_whole_units_divisor(g, r, d);
            } else {
                gen_fixed_operand(g, l, d, next(d));
                gen_expr16(g, r, next(d, 4), next(d, 5));
            }
            emit_divide16(g, d, false, lo, hi);
            return;
        }
        // An integer divisor and every other remainder are exact 16-bit divisions of the left bits.
        if (b.op == BinaryOp::Mod || !is_fixed_expr(g, r)) {
            const uint8_t d = g.take_temp(6);
            gen_expr16(g, l, d, next(d));
            gen_expr16(g, r, next(d, 4), next(d, 5));
            emit_divide16(g, d, b.op == BinaryOp::Div, lo, hi);
            return;
        }
        emit_divide_fixed(g, l, r, lo, hi);
        return;
    }
    case BinaryOp::Shl:
    case BinaryOp::Shr: {
        const bool left_shift = b.op == BinaryOp::Shl;
        if (auto n = r.as<expr::Number>()) {
            gen_expr16(g, l, lo, hi);
            const auto count = static_cast<uint16_t>(n->value);
            if (count > 15) {
                g.emit_bytes({0xA9, 0x00, 0x85, lo, 0x85, hi});  // every bit shifted out
            } else {
                emit_shift_steps(g, left_shift, lo, hi, count);
            }
            return;
        }
        const uint8_t t = g.take_temp(2);
        gen_expr16(g, l, t, next(t));
        const uint8_t c = take_shift_count(g, r);
        g.emit_bytes({0xA5, t, 0x85, lo, 0xA5, next(t), 0x85, hi});
        emit_shift_loop(g, left_shift, lo, hi, c);
        return;
    }
    default:
        gen_expr(g, whole);
        g.emit_bytes({0x85, lo, 0xA9, 0x00, 0x85, hi});
    }
}

// An operand of min, max or clamp with an 8.8 value, as three bytes: its 8.8 bits and the byte
// above them, so that an integer past 255 compares whole.
std::array<uint8_t, 3> gen_fixed_operand3(CodeGen& g, const Expr& e) {
    const uint8_t t = g.take_temp(3);
    gen_fixed_operand(g, e, t, next(t), next(t, 2));
    return {t, next(t), next(t, 2)};
}

// Compares x with y (x - y over three bytes) and, unless the branch `keep` is taken on its carry,
// copies y over x.
void emit_keep_or_take(CodeGen& g, const std::array<uint8_t, 3>& x, const std::array<uint8_t, 3>& y, uint8_t keep) {
    g.emit_bytes({0xA5, x[0], 0xC5, y[0], 0xA5, x[1], 0xE5, y[1], 0xA5, x[2], 0xE5, y[2], keep, 0x0C});
    for (size_t i = 0; i < 3; ++i) g.emit_bytes({0xA5, y[i], 0x85, x[i]});
}

// min, max or clamp over operands that `operand3` gives as three bytes each; the result's low two
// bytes go to lo, lo+1. Declines any other expression.
bool gen_min_max_clamp(CodeGen& g, uint8_t lo, const Expr& e,
                       std::array<uint8_t, 3> (*operand3)(CodeGen&, const Expr&)) {
    constexpr uint8_t kBcc = 0x90, kBcs = 0xB0;
    std::array<uint8_t, 3> x{};
    if (auto m = e.as<expr::Min>()) {
        // a when a < b, else b.
        const auto b = operand3(g, *m->b);
        x = operand3(g, *m->a);
        emit_keep_or_take(g, x, b, kBcc);
    } else if (auto m = e.as<expr::Max>()) {
        // a when a >= b, else b.
        const auto b = operand3(g, *m->b);
        x = operand3(g, *m->a);
        emit_keep_or_take(g, x, b, kBcs);
    } else if (auto c = e.as<expr::Clamp>()) {
        // lo when x < lo, then hi when the value so far is >= hi.
        const auto low = operand3(g, *c->lo);
        const auto high = operand3(g, *c->hi);
        x = operand3(g, *c->x);
        emit_keep_or_take(g, x, low, kBcs);
        emit_keep_or_take(g, x, high, kBcc);
    } else {
        return false;
    }
    emit_copy16(g, x[0], lo, next(lo));
    return true;
}

// min, max, clamp and abs of 8.8 values: integers count as whole units, the comparisons are
// unsigned as all 8.8 comparisons are, and the result is 8.8. abs reads bit 15 as the sign, as
// the byte abs reads bit 7.
bool gen_fixed_helper(CodeGen& g, uint8_t lo, const Expr& e) {
    const uint8_t hi = next(lo);
    if (auto a = e.as<expr::Abs>()) {
        gen_expr16(g, *a->x, lo, hi);
        g.emit_bytes({0xA5, hi, 0x10, 0x0D, 0x38, 0xA9, 0x00, 0xE5, lo, 0x85, lo, 0xA9, 0x00, 0xE5, hi, 0x85, hi});
        return true;
    }
    return gen_min_max_clamp(g, lo, e, gen_fixed_operand3);
}

// An operand of min, max or clamp with a word value, as three bytes: its value as a word store
// takes it and a zero above.
std::array<uint8_t, 3> gen_word_operand3(CodeGen& g, const Expr& e) {
    const uint8_t t = g.take_temp(3);
    gen_word_or_byte(g, t, e);
    g.emit_bytes({0xA9, 0x00, 0x85, next(t, 2)});
    return {t, next(t), next(t, 2)};
}

// The shapes with 16-bit values of their own that `gen_word_expr` reads into a pair.
bool has_own_word_value(const CodeGen& g, const Expr& e) {
    if (auto a = e.as<expr::ArrayGet>()) return g.word_arrays.count(a->name) > 0;
    if (auto s = e.as<expr::StructGet>()) return s->field_kind != FieldKind::Int;
    if (auto c = e.as<expr::FnCall>()) return g.fn_return_types.count(c->name) > 0;
    return e.is<expr::Peek16>() || e.is<expr::MouseX>();
}

}  // namespace

bool gen_word_expr(CodeGen& g, uint8_t lo, const Expr& e) {
    ScratchScope scratch(g);
    const uint8_t hi = next(lo);
    if (is_fixed_expr(g, e) && gen_fixed_helper(g, lo, e)) return true;
    // min, max and clamp with a word argument compare and give all 16 bits.
    if (is_word_expr(g, e) && gen_min_max_clamp(g, lo, e, gen_word_operand3)) return true;
    if (auto k = constant_bits(e)) {
        emit_const16(g, *k, lo, hi);
        return true;
    }
    if (auto v = e.as<expr::Var>()) {
        auto zp = lookup_var(g, v->name);
        if (!zp || !is_16bit_var(g, v->name)) return false;
        emit_copy16(g, *zp, lo, hi);
        return true;
    }
    if (auto b = e.as<expr::BinOp>()) return word_binop(g, lo, *b);
    if (e.is<expr::MouseX>()) {
        if (!g.mouse_zp) {
            g.error("mouse_x: mouse helper not allocated");
            return true;
        }
        g.add_call_site(g.mouse_read_calls);
        g.emit_bytes({0x85, lo, 0xA5, next(*g.mouse_zp, 6), 0x85, hi});
        return true;
    }
    if (auto a = e.as<expr::ArrayGet>()) {
        if (!g.word_arrays.count(a->name)) return false;
        const uint16_t base = array_base(g, a->name);
        if (auto n = a->index->as<expr::Number>()) {
            check_constant_index(g, a->name, static_cast<uint16_t>(n->value), 2, 0, 2);
            const auto at = static_cast<uint16_t>(base + 2 * static_cast<uint16_t>(n->value));
            emit_load_abs16(g, at, lo, hi);
            return true;
        }
        const uint8_t t = g.take_temp(2);
        if (is_large_array(g, a->name)) {
            gen_element_address(g, a->name, *a->index, 0, 2, t);
        } else {
            g.emit_bytes({0xA9, lo8(base), 0x85, t, 0xA9, hi8(base), 0x85, next(t)});
            gen_expr(g, *a->index);
            g.emit_bytes({0x0A, 0xA8});
        }
        g.emit_bytes({0xB1, t, 0x85, lo, 0xC8, 0xB1, t, 0x85, hi});
        return true;
    }
    if (auto s = e.as<expr::StructGet>()) {
        if (s->field_kind == FieldKind::Int) return false;
        if (auto n = s->idx->as<expr::Number>()) {
            check_constant_index(g, s->arr, static_cast<uint16_t>(n->value), s->elem_size, s->field_offset, 2);
            const auto at = static_cast<uint16_t>(array_base(g, s->arr) + s->field_offset +
                                                  static_cast<uint16_t>(n->value) * s->elem_size);
            emit_load_abs16(g, at, lo, hi);
            return true;
        }
        const uint8_t t = g.take_temp(2);
        gen_element_address(g, s->arr, *s->idx, s->field_offset, s->elem_size, t);
        g.emit_bytes({0xB1, t, 0x85, lo, 0xC8, 0xB1, t, 0x85, hi});
        return true;
    }
    if (auto p = e.as<expr::Peek16>()) {
        const Expr& address = *p->address;
        if (auto n = address.as<expr::Number>()) {
            const auto at = static_cast<uint16_t>(n->value);
            emit_load_abs16(g, at, lo, hi);
            return true;
        }
        if (is_word_var(g, address)) {
            auto v = word_var(g, address);
            if (!v) return false;
            g.emit_bytes({0xA0, 0x00, 0xB1, *v, 0x85, lo, 0xA0, 0x01, 0xB1, *v, 0x85, hi});
            return true;
        }
        const uint8_t t = g.take_temp(2);
        gen_expr16(g, address, t, next(t));
        g.emit_bytes({0xA0, 0x00, 0xB1, t, 0x85, lo, 0xA0, 0x01, 0xB1, t, 0x85, hi});
        return true;
    }
    if (auto c = e.as<expr::FnCall>()) {
        if (!g.fn_return_types.count(c->name)) return false;
        gen_call(g, c->name, c->args, g.current_line);
        if (g.fn_return_zp) emit_copy16(g, *g.fn_return_zp, lo, hi);
        return true;
    }
    return false;
}

void gen_expr16(CodeGen& g, const Expr& e, uint8_t lo, uint8_t hi) {
    ScratchScope scratch(g);
    if (auto k = constant_bits(e)) {
        emit_const16(g, *k, lo, hi);
        return;
    }
    if (auto v = e.as<expr::Var>()) {
        auto zp = lookup_var(g, v->name);
        if (!zp) {
            g.emit_bytes({0xA9, 0x00, 0x85, lo, 0xA9, 0x00, 0x85, hi});
        } else if (is_16bit_var(g, v->name)) {
            emit_copy16(g, *zp, lo, hi);
        } else {
            g.emit_bytes({0xA5, *zp, 0x85, lo, 0xA9, 0x00, 0x85, hi});
        }
        return;
    }
    if (auto b = e.as<expr::BinOp>()) {
        expr16_binop(g, *b, e, lo, hi);
        return;
    }
    // Word-array elements, 16-bit struct fields, peek16, fns with a 16-bit result and mouse_x
    // have 16-bit values of their own.
    if (hi == next(lo) && gen_word_expr(g, lo, e)) return;
    if (is_fixed_expr(g, e) || is_word_helper(g, e) || (hi != next(lo) && has_own_word_value(g, e))) {
        // min, max, clamp and abs of 8.8 or word values, and a value of its own 16 bits bound
        // for bytes apart (the pages and rest of a length), into a pair of their own first.
        const uint8_t t = g.take_temp(2);
        gen_word_expr(g, t, e);
        emit_copy16(g, t, lo, hi);
        return;
    }
    gen_expr(g, e);
    g.emit_bytes({0x85, lo, 0xA9, 0x00, 0x85, hi});
}

void gen_fixed_operand(CodeGen& g, const Expr& e, uint8_t lo, uint8_t hi, std::optional<uint8_t> above) {
    ScratchScope scratch(g);
    if (is_fixed_expr(g, e)) {
        gen_expr16(g, e, lo, hi);
        if (above) g.emit_bytes({0xA9, 0x00, 0x85, *above});
        return;
    }
    if (auto n = e.as<expr::Number>()) {
        const auto v = static_cast<uint16_t>(n->value);
        emit_const16(g, static_cast<uint16_t>(v << 8), lo, hi);
        if (above) g.emit_bytes({0xA9, hi8(v), 0x85, *above});
        return;
    }
    if (is_word_expr(g, e)) {
        const uint8_t t = g.take_temp(2);
        gen_expr16(g, e, t, next(t));
        g.emit_bytes({0xA5, t, 0x85, hi, 0xA9, 0x00, 0x85, lo});
        if (above) g.emit_bytes({0xA5, next(t), 0x85, *above});
        return;
    }
    gen_expr(g, e);
    g.emit_bytes({0x85, hi});
    if (above) g.emit_bytes({0xA9, 0x00, 0x85, *above});
    g.emit_bytes({0xA9, 0x00, 0x85, lo});
}

void gen_integer_value(CodeGen& g, uint8_t p, const Expr& e) {
    if (is_fixed_expr(g, e)) {
        gen_expr(g, e);
        g.emit_bytes({0x85, p, 0xA9, 0x00, 0x85, next(p)});
        return;
    }
    gen_word_or_byte(g, p, e);
}

void gen_fixed_value(CodeGen& g, uint8_t p, const Expr& e) {
    auto n = e.as<expr::Number>();
    if (n && static_cast<uint16_t>(n->value) < 256) {
        g.emit_bytes({0xA9, 0x00, 0x85, p, 0xA9, static_cast<uint8_t>(n->value), 0x85, next(p)});
    } else if (is_fixed_expr(g, e)) {
        gen_expr16(g, e, p, next(p));
    } else if (n) {
        // A constant past 255 is the 8.8 bits themselves.
        gen_word_or_byte(g, p, e);
    } else if (is_word_expr(g, e)) {
        // A word value counts as whole units too; 8.8 holds its low byte as the integer part, as a
        // byte store keeps the low byte of a value past 255.
        const uint8_t t = g.take_temp(2);
        gen_expr16(g, e, t, next(t));
        g.emit_bytes({0xA5, t, 0x85, next(p), 0xA9, 0x00, 0x85, p});
    } else {
        gen_expr(g, e);
        g.emit_bytes({0x85, next(p), 0xA9, 0x00, 0x85, p});
    }
}

void gen_word_or_byte(CodeGen& g, uint8_t p, const Expr& e) {
    if (gen_word_expr(g, p, e)) return;
    // A 16-bit value of a shape without its own code is evaluated in 16 bits, not cut to 8.
    if (is_word_expr(g, e)) {
        gen_expr16(g, e, p, next(p));
        return;
    }
    gen_expr(g, e);
    g.emit_bytes({0x85, p, 0xA9, 0x00, 0x85, next(p)});
}

}  // namespace quendel

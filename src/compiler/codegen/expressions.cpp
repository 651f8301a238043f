// 8-bit expression code: the value of an expression in the accumulator. Arithmetic wraps mod
// 256 and is unsigned; comparisons and `not` give exactly 0 or 1.
#include <vector>

#include "compiler/codegen/expressions.h"

namespace quendel {

namespace {


// Bcc +5; LDA #$00; JMP end; LDA #$01: 0 or 1 after a comparison.
void emit_bool_result(CodeGen& g, uint8_t branch_opcode) {
    g.emit_bytes({branch_opcode, 0x05, 0xA9, 0x00});
    const uint32_t end = emit_jmp_placeholder(g);
    g.emit_bytes({0xA9, 0x01});
    land_here(g, end);
}

void gen_arithmetic(CodeGen& g, const expr::BinOp& b) {
    const uint8_t t1 = g.take_temp(1);
    gen_expr(g, *b.lhs);
    g.emit_bytes({0x85, t1});
    gen_expr(g, *b.rhs);
    switch (b.op) {
    case BinaryOp::Add:
        g.emit_bytes({0x18, 0x65, t1});
        break;
    case BinaryOp::Sub: {
        const uint8_t t2 = g.take_temp(1);
        g.emit_bytes({0x85, t2, 0xA5, t1, 0x38, 0xE5, t2});
        break;
    }
    case BinaryOp::Mul: {
        const uint8_t t2 = g.take_temp(2);
        const uint8_t p = static_cast<uint8_t>(t2 + 1);
        g.emit_bytes({0x85, t2, 0xA9, 0x00, 0x85, p});
        g.emit_bytes({0xA5, p, 0x18, 0x65, t1, 0x85, p, 0xC6, t2, 0xD0, 0xF5, 0xA5, p});
        break;
    }
    case BinaryOp::Div: {
        // A zero divisor gives 255 instead of looping for ever.
        const uint8_t t2 = g.take_temp(2);
        const uint8_t q = static_cast<uint8_t>(t2 + 1);
        g.emit_bytes({0x85, t2, 0xA9, 0x00, 0x85, q, 0xA5, t2, 0xD0, 0x05, 0xC6, q});
        const uint32_t by_zero = emit_jmp_placeholder(g);
        const uint16_t loop = g.current_addr();
        g.emit_bytes({0xA5, t1, 0x38, 0xE5, t2, 0x85, t1, 0xB0, 0x03});
        const uint32_t done = emit_jmp_placeholder(g);
        g.emit_bytes({0xE6, q});
        emit_jmp(g, loop);
        land_here(g, by_zero);
        land_here(g, done);
        g.emit_bytes({0xA5, q});
        break;
    }
    case BinaryOp::Mod: {
        // A zero divisor leaves the dividend.
        const uint8_t t2 = g.take_temp(1);
        g.emit_bytes({0x85, t2, 0xA5, t2, 0xF0, 0x0D, 0xA5, t1, 0x38, 0xE5, t2, 0xB0, 0xFB, 0x18, 0x65, t2});
        const uint32_t done = emit_jmp_placeholder(g);
        g.emit_bytes({0xA5, t1});
        land_here(g, done);
        break;
    }
    default:
        break;
    }
}

void gen_compare8(CodeGen& g, const expr::BinOp& b) {
    const uint8_t t1 = g.take_temp(1);
    gen_expr(g, *b.lhs);
    g.emit_bytes({0x85, t1});
    gen_expr(g, *b.rhs);
    const uint8_t t2 = g.take_temp(1);
    g.emit_bytes({0x85, t2, 0xA5, t1, 0xC5, t2});
    uint8_t branch = 0xF0;
    switch (b.op) {
    case BinaryOp::Eq: branch = 0xF0; break;
    case BinaryOp::NotEq: branch = 0xD0; break;
    case BinaryOp::Lt: branch = 0x90; break;
    case BinaryOp::GtEq: branch = 0xB0; break;
    case BinaryOp::Gt:
    case BinaryOp::LtEq:
        g.emit_bytes({0xA5, t2, 0xC5, t1});
        branch = b.op == BinaryOp::Gt ? 0x90 : 0xB0;
        break;
    default: break;
    }
    emit_bool_result(g, branch);
}

// Compares two unsigned values of the same number of bytes (low byte first) and leaves 0 or 1.
void emit_compare_bytes(CodeGen& g, BinaryOp op, const std::vector<uint8_t>& x, const std::vector<uint8_t>& y) {
    switch (op) {
    case BinaryOp::Eq:
    case BinaryOp::NotEq: {
        const bool eq = op == BinaryOp::Eq;
        for (size_t i = 0; i < x.size(); ++i) {
            const auto past = static_cast<uint8_t>(6 * (x.size() - 1 - i) + 5);  // to the "differ" result
            g.emit_bytes({0xA5, x[i], 0xC5, y[i], 0xD0, past});
        }
        g.emit_bytes({0xA9, uint8_t(eq ? 1 : 0)});
        const uint32_t end = emit_jmp_placeholder(g);
        g.emit_bytes({0xA9, uint8_t(eq ? 0 : 1)});
        land_here(g, end);
        return;
    }
    case BinaryOp::Lt:
    case BinaryOp::GtEq:
    case BinaryOp::Gt:
    case BinaryOp::LtEq: {
        // The carry of x - y (or y - x) over all bytes: set when no borrow is left.
        const bool swap = op == BinaryOp::Gt || op == BinaryOp::LtEq;
        const auto& a = swap ? y : x;
        const auto& c = swap ? x : y;
        g.emit_bytes({0xA5, a[0], 0xC5, c[0]});
        for (size_t i = 1; i < a.size(); ++i) g.emit_bytes({0xA5, a[i], 0xE5, c[i]});
        g.emit_bytes({0xA9, 0x00, 0x2A});
        if (op == BinaryOp::Lt || op == BinaryOp::Gt) g.emit_bytes({0x49, 0x01});
        return;
    }
    default: return;
    }
}

void gen_compare16(CodeGen& g, const expr::BinOp& b) {
    if (is_fixed_expr(g, *b.lhs) != is_fixed_expr(g, *b.rhs)) {
        // An integer beside an 8.8 value counts as that many whole units; the third byte keeps
        // integers past 255 whole (an 8.8 value never reaches them).
        const uint8_t t = g.take_temp(6);
        const auto at = [t](unsigned k) { return static_cast<uint8_t>(t + k); };
        gen_fixed_operand(g, *b.lhs, at(0), at(1), at(2));
        gen_fixed_operand(g, *b.rhs, at(3), at(4), at(5));
        emit_compare_bytes(g, b.op, {at(0), at(1), at(2)}, {at(3), at(4), at(5)});
        return;
    }
    const uint8_t t = g.take_temp(4);
    const uint8_t t1 = t + 1, t2 = t + 2, t3 = t + 3;
    gen_expr16(g, *b.lhs, t, t1);
    gen_expr16(g, *b.rhs, t2, t3);
    emit_compare_bytes(g, b.op, {t, t1}, {t2, t3});
}

void gen_bitwise(CodeGen& g, const expr::BinOp& b) {
    if (b.op == BinaryOp::Shl || b.op == BinaryOp::Shr) {
        const uint8_t t = g.take_temp(2);
        const uint8_t count = static_cast<uint8_t>(t + 1);
        gen_expr(g, *b.lhs);
        g.emit_bytes({0x85, t});
        if (auto n = b.rhs->as<expr::Number>(); n && static_cast<uint16_t>(n->value) > 0xFF) {
            g.emit_bytes({0xA9, 0xFF});  // a constant count past 255 shifts every bit out, not its low byte
        } else {
            gen_expr(g, *b.rhs);
        }
        const uint8_t shift = b.op == BinaryOp::Shl ? 0x06 : 0x46;
        g.emit_bytes({0xF0, 0x08, 0x85, count, shift, t, 0xC6, count, 0xD0, 0xFA, 0xA5, t});
        return;
    }
    const uint8_t t = g.take_temp(1);
    gen_expr(g, *b.lhs);
    g.emit_bytes({0x85, t});
    gen_expr(g, *b.rhs);
    const uint8_t op = b.op == BinaryOp::And ? 0x25 : b.op == BinaryOp::Or ? 0x05 : 0x45;
    g.emit_bytes({op, t});
}

void gen_binop(CodeGen& g, const expr::BinOp& b) {
    switch (b.op) {
    case BinaryOp::And:
    case BinaryOp::Or:
    case BinaryOp::Xor:
    case BinaryOp::Shl:
    case BinaryOp::Shr:
        gen_bitwise(g, b);
        return;
    case BinaryOp::Eq:
    case BinaryOp::NotEq:
    case BinaryOp::Lt:
    case BinaryOp::Gt:
    case BinaryOp::LtEq:
    case BinaryOp::GtEq:
        if (is_string_expr(g, *b.lhs) || is_string_expr(g, *b.rhs)) {
            gen_string_compare(g, b);
        } else if (is_word_expr(g, *b.lhs) || is_word_expr(g, *b.rhs)) {
            gen_compare16(g, b);
        } else {
            gen_compare8(g, b);
        }
        return;
    default:
        gen_arithmetic(g, b);
    }
}

void gen_array_get(CodeGen& g, const expr::ArrayGet& a) {
    if (declared_kind(g, a.name) == VarType::Str) {
        auto v = lookup_var(g, a.name);
        if (!v) {
            g.emit_bytes({0xA9, 0x00});
        } else if (auto n = a.index->as<expr::Number>()) {
            check_string_index(g, a.name, static_cast<uint16_t>(n->value), false);
            g.emit_bytes({0xA0, lo8(static_cast<uint16_t>(n->value)), 0xB1, *v});
        } else {
            gen_expr(g, *a.index);
            g.emit_bytes({0xA8, 0xB1, *v});
        }
        return;
    }
    // The byte value of a word element is its low byte, at base + 2 * index.
    const uint16_t base = array_base(g, a.name);
    const bool word = g.word_arrays.count(a.name) > 0;
    const uint16_t elem_size = word ? 2 : 1;
    if (auto n = a.index->as<expr::Number>()) {
        check_constant_index(g, a.name, static_cast<uint16_t>(n->value), elem_size, 0, 1);
        g.emit_byte(0xAD);
        g.emit_u16(static_cast<uint16_t>(base + elem_size * static_cast<uint16_t>(n->value)));
        return;
    }
    const uint8_t t = g.take_temp(2);
    if (is_large_array(g, a.name)) {
        gen_element_address(g, a.name, *a.index, 0, elem_size, t);
        g.emit_bytes({0xB1, t});
        return;
    }
    g.emit_bytes({0xA9, lo8(base), 0x85, t, 0xA9, hi8(base), 0x85, uint8_t(t + 1)});
    gen_expr(g, *a.index);
    if (word) g.emit_byte(0x0A);  // ASL: the index doubled, as for the 16-bit read
    g.emit_bytes({0xA8, 0xB1, t});
}

void gen_struct_get(CodeGen& g, const expr::StructGet& s) {
    if (auto n = s.idx->as<expr::Number>()) {
        check_constant_index(g, s.arr, static_cast<uint16_t>(n->value), s.elem_size, s.field_offset, 1);
        g.emit_byte(0xAD);
        g.emit_u16(static_cast<uint16_t>(array_base(g, s.arr) + s.field_offset +
                                         static_cast<uint16_t>(n->value) * s.elem_size));
        return;
    }
    const uint8_t t = g.take_temp(2);
    gen_element_address(g, s.arr, *s.idx, s.field_offset, s.elem_size, t);
    g.emit_bytes({0xB1, t});
}

}  // namespace

void refuse_wide_byte(CodeGen& g, const Expr& e) {
    if (auto message = outside_byte_range(e)) g.error(*message);
}

uint32_t emit_jmp_placeholder(CodeGen& g) {
    g.emit_byte(0x4C);
    const uint32_t pos = g.code_pos();
    g.emit_u16(0);
    return pos;
}

void land_here(CodeGen& g, uint32_t operand_pos) { g.patch_u16(operand_pos, g.current_addr()); }

void emit_jmp(CodeGen& g, uint16_t target) {
    g.emit_byte(0x4C);
    g.emit_u16(target);
}

void gen_expr(CodeGen& g, const Expr& e) {
    ScratchScope scratch(g);
    if (auto n = e.as<expr::Number>()) {
        g.emit_bytes({0xA9, lo8(static_cast<uint16_t>(n->value))});
    } else if (e.is<expr::StringLit>()) {
        g.emit_bytes({0xA9, 0x00});
    } else if (auto f = e.as<expr::FixedLit>()) {
        g.emit_bytes({0xA9, hi8(f->bits)});
    } else if (auto v = e.as<expr::Var>()) {
        if (auto zp = lookup_var(g, v->name)) {
            // A float's byte value is its integer part, as int() gives it.
            const bool fixed = declared_kind(g, v->name) == VarType::Float;
            g.emit_bytes({0xA5, fixed ? uint8_t(*zp + 1) : *zp});
        } else {
            g.emit_bytes({0xA9, 0x00});
        }
    } else if (auto fi = e.as<expr::FixedToInt>()) {
        auto var = fi->value->as<expr::Var>();
        if (var && declared_kind(g, var->name) == VarType::Float) {
            auto zp = lookup_var(g, var->name);
            if (zp) {
                g.emit_bytes({0xA5, uint8_t(*zp + 1)});
            } else {
                g.emit_bytes({0xA9, 0x00});
            }
        } else {
            const uint8_t t = g.take_temp(2);
            gen_expr16(g, *fi->value, t, static_cast<uint8_t>(t + 1));
            g.emit_bytes({0xA5, uint8_t(t + 1)});
        }
    } else if (is_fixed_expr(g, e)) {
        // An 8.8 expression is evaluated as a whole; its byte value is the integer part.
        const uint8_t t = g.take_temp(2);
        gen_expr16(g, e, t, static_cast<uint8_t>(t + 1));
        g.emit_bytes({0xA5, uint8_t(t + 1)});
    } else if (is_word_helper(g, e)) {
        // min, max or clamp of words is evaluated in 16 bits; its byte value is the low byte.
        const uint8_t t = g.take_temp(2);
        gen_expr16(g, e, t, static_cast<uint8_t>(t + 1));
        g.emit_bytes({0xA5, t});
    } else if (auto b = e.as<expr::BinOp>()) {
        gen_binop(g, *b);
    } else if (auto no = e.as<expr::Not>()) {
        gen_expr(g, *no->operand);
        g.emit_bytes({0xC9, 0x01, 0xB0, 0x05, 0xA9, 0x01});
        const uint32_t end = emit_jmp_placeholder(g);
        g.emit_bytes({0xA9, 0x00});
        land_here(g, end);
    } else if (auto a = e.as<expr::ArrayGet>()) {
        gen_array_get(g, *a);
    } else if (auto s = e.as<expr::StructGet>()) {
        gen_struct_get(g, *s);
    } else if (auto c = e.as<expr::FnCall>()) {
        const bool wide = g.fn_return_types.count(c->name) > 0;
        gen_call(g, c->name, c->args, g.current_line, !wide);
        if (wide && g.fn_return_zp) g.emit_bytes({0xA5, *g.fn_return_zp});
    } else {
        gen_builtin_expr(g, e);
    }
}

bool is_large_array(const CodeGen& g, const std::string& name) {
    auto size = g.array_sizes.find(name);
    return size != g.array_sizes.end() && size->second > 256;
}

namespace {

// The element address of an array of more than 256 bytes: the index is taken in 16 bits and
// scaled by the element size and added to the base in 16 bits, so every element is reachable.
void gen_wide_element_address(CodeGen& g, uint16_t base, const Expr& index, uint16_t field_offset,
                              uint16_t elem_size, uint8_t p) {
    const uint8_t p1 = static_cast<uint8_t>(p + 1);
    gen_integer_value(g, p, index);
    uint8_t sum = p;
    if (elem_size != 0 && (elem_size & (elem_size - 1)) == 0) {
        for (unsigned bits = elem_size; bits > 1; bits >>= 1) g.emit_bytes({0x06, p, 0x26, p1});  // ASL p; ROL p+1
    } else {
        // Shift and add: sum += index at every set bit of the size, the index doubling between.
        sum = g.take_temp(2);
        const uint8_t sum1 = static_cast<uint8_t>(sum + 1);
        g.emit_bytes({0xA9, 0x00, 0x85, sum, 0x85, sum1});
        for (unsigned bits = elem_size; bits != 0; bits >>= 1) {
            if (bits & 1) g.emit_bytes({0x18, 0xA5, sum, 0x65, p, 0x85, sum, 0xA5, sum1, 0x65, p1, 0x85, sum1});
            if (bits > 1) g.emit_bytes({0x06, p, 0x26, p1});
        }
    }
    // CLC; LDA sum; ADC #<base; STA p; LDA sum+1; ADC #>base; STA p+1; LDY #offset
    g.emit_bytes({0x18, 0xA5, sum, 0x69, lo8(base), 0x85, p, 0xA5, static_cast<uint8_t>(sum + 1), 0x69, hi8(base),
                  0x85, p1, 0xA0, lo8(field_offset)});
}

}  // namespace

void gen_element_address(CodeGen& g, const std::string& array, const Expr& index, uint16_t field_offset,
                         uint16_t elem_size, uint8_t p) {
    const uint16_t base = array_base(g, array);
    const uint8_t p1 = static_cast<uint8_t>(p + 1);
    if (auto n = index.as<expr::Number>()) {
        const uint16_t t = static_cast<uint16_t>(base + field_offset + static_cast<uint16_t>(n->value) * elem_size);
        g.emit_bytes({0xA9, lo8(t), 0x85, p, 0xA9, hi8(t), 0x85, p1, 0xA0, 0x00});
        return;
    }
    if (is_large_array(g, array)) {
        gen_wide_element_address(g, base, index, field_offset, elem_size, p);
        return;
    }
    gen_expr(g, index);
    switch (elem_size) {
    case 0: g.emit_bytes({0xA9, 0x00}); break;
    case 1: break;
    case 2: g.emit_byte(0x0A); break;
    case 4: g.emit_bytes({0x0A, 0x0A}); break;
    case 8: g.emit_bytes({0x0A, 0x0A, 0x0A}); break;
    case 16: g.emit_bytes({0x0A, 0x0A, 0x0A, 0x0A}); break;
    default: {
        const uint8_t t1 = g.take_temp(2);
        const uint8_t t2 = static_cast<uint8_t>(t1 + 1);
        g.emit_bytes({0x85, t1, 0xA9, 0x00, 0x85, t2});
        for (unsigned bits = elem_size; bits != 0; bits >>= 1) {
            if (bits & 1) g.emit_bytes({0xA5, t1, 0x18, 0x65, t2, 0x85, t2});
            if (bits > 1) g.emit_bytes({0x06, t1});
        }
        g.emit_bytes({0xA5, t2});
    }
    }
    g.emit_bytes({0x18, 0x69, lo8(base), 0x85, p, 0xA9, hi8(base), 0x69, 0x00, 0x85, p1, 0xA0, lo8(field_offset)});
}

}  // namespace quendel

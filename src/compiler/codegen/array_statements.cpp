// Stores into one element: a byte or word array element, a character of a string variable,
// or a field of a struct-array element.
#include "compiler/codegen/expressions.h"
#include "compiler/codegen/statements.h"

namespace quendel {

namespace {

uint8_t after(uint8_t zp) { return static_cast<uint8_t>(zp + 1); }

std::optional<uint16_t> constant_index(const Expr& e) {
    if (auto n = e.as<expr::Number>()) return static_cast<uint16_t>(n->value);
    return std::nullopt;
}

void emit_sta_abs(CodeGen& g, uint16_t address) {
    g.emit_byte(0x8D);
    g.emit_u16(address);
}

// The base address into the pointer pair p, p+1.
void emit_pointer(CodeGen& g, uint8_t p, uint16_t base) {
    g.emit_bytes({0xA9, lo8(base), 0x85, p, 0xA9, hi8(base), 0x85, after(p)});
}

void store_string_char(CodeGen& g, const stmt::ArraySet& s) {
    auto z = lookup_var(g, s.name);
    if (!z) return;
    refuse_wide_byte(g, s.value);
    const uint8_t t = g.take_temp(1);
    gen_expr(g, s.value);
    g.emit_bytes({0x85, t});
    if (auto n = constant_index(s.index)) {
        check_string_index(g, s.name, *n, true);
        g.emit_bytes({0xA0, lo8(*n)});
    } else {
        gen_expr(g, s.index);
        g.emit_byte(0xA8);
    }
    g.emit_bytes({0xA5, t, 0x91, *z});
}

}  // namespace

void StatementEmitter::operator()(const stmt::ArraySet& s) {
    if (declared_kind(g, s.name) == VarType::Str) {
        store_string_char(g, s);
        return;
    }
    const uint16_t base = array_base(g, s.name);
    const bool word = g.word_arrays.count(s.name) != 0;
    const uint8_t t = g.take_temp(word ? 2 : 1);
    if (word) {
        gen_integer_value(g, t, s.value);
    } else {
        refuse_wide_byte(g, s.value);
        gen_expr(g, s.value);
        g.emit_bytes({0x85, t});
    }
    const uint16_t elem_size = word ? 2 : 1;
    if (auto n = constant_index(s.index)) {
        check_constant_index(g, s.name, *n, elem_size, 0, elem_size);
        const auto at = static_cast<uint16_t>(base + *n * elem_size);
        g.emit_bytes({0xA5, t});
        emit_sta_abs(g, at);
        if (word) {
            g.emit_bytes({0xA5, after(t)});
            emit_sta_abs(g, static_cast<uint16_t>(at + 1));
        }
        return;
    }
    const uint8_t p = g.take_temp(2);
    if (is_large_array(g, s.name)) {
        gen_element_address(g, s.name, s.index, 0, elem_size, p);
    } else {
        emit_pointer(g, p, base);
        gen_expr(g, s.index);
        if (word) g.emit_byte(0x0A);
        g.emit_byte(0xA8);
    }
    g.emit_bytes({0xA5, t, 0x91, p});
    if (word) g.emit_bytes({0xC8, 0xA5, after(t), 0x91, p});
}

void gen_element_store(CodeGen& g, const std::string& array, const Expr& index, uint16_t field_offset,
                       FieldKind kind, uint16_t elem_size, const Expr& value) {
    const bool two_bytes = kind != FieldKind::Int;
    const uint8_t t = g.take_temp(two_bytes ? 2 : 1);
    if (kind == FieldKind::Float) {
        gen_fixed_value(g, t, value);
    } else if (two_bytes) {
        gen_integer_value(g, t, value);
    } else {
        gen_expr(g, value);
    }
    if (auto n = constant_index(index)) {
        check_constant_index(g, array, *n, elem_size, field_offset, two_bytes ? 2 : 1);
        const auto at = static_cast<uint16_t>(array_base(g, array) + field_offset + *n * elem_size);
        if (two_bytes) {
            g.emit_bytes({0xA5, t});
            emit_sta_abs(g, at);
            g.emit_bytes({0xA5, after(t)});
            emit_sta_abs(g, static_cast<uint16_t>(at + 1));
        } else {
            emit_sta_abs(g, at);
        }
        return;
    }
    if (!two_bytes) g.emit_bytes({0x85, t});
    const uint8_t p = g.take_temp(2);
    gen_element_address(g, array, index, field_offset, elem_size, p);
    g.emit_bytes({0xA5, t, 0x91, p});
    if (two_bytes) g.emit_bytes({0xC8, 0xA5, after(t), 0x91, p});
}

void StatementEmitter::operator()(const stmt::StructSet& s) {
    gen_element_store(g, s.arr, s.idx, s.field_offset, s.field_kind, s.elem_size, s.expr);
}

}  // namespace quendel

// Variable declarations and assignment. Every scalar owns a zero-page pair: a byte uses the first
// byte, a word is low/high, a float is fraction/integer part, a string the address of its text.
#include "compiler/codegen/expressions.h"
#include "compiler/codegen/statements.h"
#include "compiler/lexer.h"

namespace quendel {

namespace {

// The zero-terminated printer indexes with Y, so a stored text holds at most 255 characters.
constexpr size_t kMaxStoredText = 255;

// A string literal in the code stream and its address into the pointer pair z, z+1.
void store_string_literal(CodeGen& g, uint8_t z, const std::string& text) {
    const size_t length = decode_utf8(text).size();
    if (length > kMaxStoredText) {
        g.error("string too long: " + std::to_string(length) + " characters (at most " +
                std::to_string(kMaxStoredText) + ")");
        return;
    }
    const uint16_t at = emit_inline_string(g, text);
    g.emit_bytes({0xA9, static_cast<uint8_t>(at & 0xFF), 0x85, z, 0xA9, static_cast<uint8_t>(at >> 8), 0x85,
                  static_cast<uint8_t>(z + 1)});
}

// A copy of another string variable's pointer, when the value is one.
bool copy_string_pointer(CodeGen& g, uint8_t z, const Expr& value) {
    auto v = value.as<expr::Var>();
    if (!v || declared_kind(g, v->name) != VarType::Str) return false;
    auto from = lookup_var(g, v->name);
    if (!from) return false;
    g.emit_bytes({0xA5, *from, 0x85, z, 0xA5, static_cast<uint8_t>(*from + 1), 0x85, static_cast<uint8_t>(z + 1)});
    return true;
}

void store_float(CodeGen& g, uint8_t z, const Expr& value) { gen_fixed_value(g, z, value); }

// A fixed-point value stored in a word keeps its integer part (0-255), as int() gives it.
void store_word(CodeGen& g, uint8_t z, const Expr& value) { gen_integer_value(g, z, value); }

void store_byte(CodeGen& g, uint8_t z, const Expr& value) {
    gen_expr(g, value);
    g.emit_bytes({0x85, z});
}

}  // namespace

void StatementEmitter::operator()(const stmt::VarDecl& s) {
    const auto declared = s.vtype ? std::optional(s.vtype->kind) : std::nullopt;
    const auto* literal = s.expr.as<expr::StringLit>();
    if (declared == VarType::Str || (!declared && literal)) {
        const uint8_t z = var_zp(g, s.name);
        g.var_types[s.name] = VarType::Str;
        if (literal) {
            store_string_literal(g, z, literal->text);
        } else {
            copy_string_pointer(g, z, s.expr);
        }
        return;
    }
    if (declared == VarType::Array || declared == VarType::WordArray) {
        g.var_types[s.name] = *s.vtype;
        return;
    }
    if (declared == VarType::Float || declared == VarType::Word) {
        const uint8_t z = var_zp(g, s.name);
        g.var_types[s.name] = *declared;
        if (declared == VarType::Float) {
            store_float(g, z, s.expr);
        } else {
            store_word(g, z, s.expr);
        }
        return;
    }
    // Int, StructArray or no type: the type follows the value.
    const uint8_t z = var_zp(g, s.name);
    if (auto n = s.expr.as<expr::Number>()) {
        const auto v = static_cast<uint16_t>(n->value);
        if (v >= 256) {
            g.var_types[s.name] = VarType::Word;
            g.emit_bytes({0xA9, static_cast<uint8_t>(v & 0xFF), 0x85, z, 0xA9, static_cast<uint8_t>(v >> 8), 0x85,
                          static_cast<uint8_t>(z + 1)});
        } else {
            store_byte(g, z, s.expr);
        }
        return;
    }
    if (is_word_expr(g, s.expr)) {
        // A fixed-point value (a literal, a float variable or any expression of one) makes a float.
        if (is_fixed_expr(g, s.expr)) {
            g.var_types[s.name] = VarType::Float;
            if (!gen_word_expr(g, z, s.expr)) gen_expr16(g, s.expr, z, static_cast<uint8_t>(z + 1));
        } else {
            g.var_types[s.name] = VarType::Word;
            gen_expr16(g, s.expr, z, static_cast<uint8_t>(z + 1));
        }
        return;
    }
    store_byte(g, z, s.expr);
}

void StatementEmitter::operator()(const stmt::Assign& s) {
    const auto kind = declared_kind(g, s.name);
    if (kind == VarType::Word || kind == VarType::Float) {
        auto z = lookup_var(g, s.name);
        if (!z) return;
        if (kind == VarType::Float) {
            store_float(g, *z, s.value);
        } else {
            store_word(g, *z, s.value);
        }
        return;
    }
    if (kind == VarType::Str) {
        const uint8_t z = var_zp(g, s.name);
        if (auto literal = s.value.as<expr::StringLit>()) {
            store_string_literal(g, z, literal->text);
            return;
        }
        if (copy_string_pointer(g, z, s.value)) return;
    }
    store_byte(g, var_zp(g, s.name), s.value);
}

}  // namespace quendel

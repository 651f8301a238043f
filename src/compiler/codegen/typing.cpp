// The shape questions that pick an expression's code path, and variable lookup.
#include "compiler/codegen/expressions.h"

namespace quendel {

std::optional<VarType::Kind> declared_kind(const CodeGen& g, const std::string& name) {
    auto found = g.var_types.find(name);
    if (found == g.var_types.end()) return std::nullopt;
    return found->second.kind;
}

bool is_16bit_var(const CodeGen& g, const std::string& name) {
    auto kind = declared_kind(g, name);
    return kind == VarType::Word || kind == VarType::Float;
}

bool is_string_expr(const CodeGen& g, const Expr& e) {
    if (e.is<expr::StringLit>() || e.is<expr::ChrStr>() || e.is<expr::StrN>()) return true;
    if (auto v = e.as<expr::Var>()) return declared_kind(g, v->name) == VarType::Str;
    if (auto b = e.as<expr::BinOp>()) {
        return b->op == BinaryOp::Add && (is_string_expr(g, *b->lhs) || is_string_expr(g, *b->rhs));
    }
    return false;
}

namespace {

// A comparison's value is 0 or 1, an integer whatever its operands are.
bool is_comparison(const expr::BinOp& b) {
    switch (b.op) {
    case BinaryOp::Eq:
    case BinaryOp::NotEq:
    case BinaryOp::Lt:
    case BinaryOp::Gt:
    case BinaryOp::LtEq:
    case BinaryOp::GtEq: return true;
    default: return false;
    }
}

}  // namespace

bool is_fixed_expr(const CodeGen& g, const Expr& e) {
    if (e.is<expr::FixedLit>()) return true;
    if (auto v = e.as<expr::Var>()) return declared_kind(g, v->name) == VarType::Float;
    if (auto b = e.as<expr::BinOp>()) {
        return !is_comparison(*b) && (is_fixed_expr(g, *b->lhs) || is_fixed_expr(g, *b->rhs));
    }
    // min, max, clamp and abs of an 8.8 value give an 8.8 value.
    if (auto m = e.as<expr::Min>()) return is_fixed_expr(g, *m->a) || is_fixed_expr(g, *m->b);
    if (auto m = e.as<expr::Max>()) return is_fixed_expr(g, *m->a) || is_fixed_expr(g, *m->b);
    if (auto c = e.as<expr::Clamp>()) {
        return is_fixed_expr(g, *c->x) || is_fixed_expr(g, *c->lo) || is_fixed_expr(g, *c->hi);
    }
    if (auto a = e.as<expr::Abs>()) return is_fixed_expr(g, *a->x);
    if (auto c = e.as<expr::FnCall>()) {
        auto result = g.fn_return_types.find(c->name);
        return result != g.fn_return_types.end() && result->second.kind == VarType::Float;
    }
    return false;
}

bool is_word_expr(const CodeGen& g, const Expr& e) {
    if (auto n = e.as<expr::Number>()) return static_cast<uint16_t>(n->value) >= 256;
    if (auto v = e.as<expr::Var>()) return is_16bit_var(g, v->name);
    if (auto a = e.as<expr::ArrayGet>()) return g.word_arrays.count(a->name) > 0;
    if (e.is<expr::FixedLit>()) return true;
    if (auto b = e.as<expr::BinOp>()) return is_word_expr(g, *b->lhs) || is_word_expr(g, *b->rhs);
    // A fn declared with a word or float result returns 16 bits.
    if (auto c = e.as<expr::FnCall>()) return g.fn_return_types.count(c->name) > 0;
    return is_fixed_expr(g, e) || is_word_helper(g, e);
}

bool has_wide_truth(const CodeGen& g, const Expr& e) {
    // A comparison anywhere among the operators gives 0 or 1: its byte is the whole truth.
    auto compares = [](const Expr& x, const auto& self) -> bool {
        auto b = x.as<expr::BinOp>();
        return b && (is_comparison(*b) || self(*b->lhs, self) || self(*b->rhs, self));
    };
    return (is_fixed_expr(g, e) || is_word_expr(g, e)) && !compares(e, compares);
}

bool is_word_helper(const CodeGen& g, const Expr& e) {
    if (auto m = e.as<expr::Min>()) return is_word_expr(g, *m->a) || is_word_expr(g, *m->b);
    if (auto m = e.as<expr::Max>()) return is_word_expr(g, *m->a) || is_word_expr(g, *m->b);
    if (auto c = e.as<expr::Clamp>()) {
        return is_word_expr(g, *c->x) || is_word_expr(g, *c->lo) || is_word_expr(g, *c->hi);
    }
    return false;
}

bool has_fixed_literal(const Expr& e) {
    if (e.is<expr::FixedLit>()) return true;
    if (auto b = e.as<expr::BinOp>()) {
        return !is_comparison(*b) && (has_fixed_literal(*b->lhs) || has_fixed_literal(*b->rhs));
    }
    return false;
}

std::optional<uint8_t> lookup_var(const CodeGen& g, const std::string& name) {
    auto found = g.vars.find(name);
    if (found == g.vars.end()) return std::nullopt;
    return found->second;
}

std::optional<uint8_t> word_var(const CodeGen& g, const Expr& e) {
    if (!is_word_var(g, e)) return std::nullopt;
    return lookup_var(g, e.as<expr::Var>()->name);
}

bool is_word_var(const CodeGen& g, const Expr& e) {
    auto v = e.as<expr::Var>();
    return v && declared_kind(g, v->name) == VarType::Word;
}

uint8_t var_zp(CodeGen& g, const std::string& name) {
    if (auto zp = lookup_var(g, name)) return *zp;
    const uint8_t zp = g.alloc_zp(2);
    g.vars[name] = zp;
    return zp;
}

Expr clone_expr(const Expr& e) { return e; }

uint16_t array_base(const CodeGen& g, const std::string& name) {
    auto found = g.array_addrs.find(name);
    return found != g.array_addrs.end() ? found->second : kHighMemoryStart;
}

void check_constant_index(CodeGen& g, const std::string& array, uint16_t index, uint16_t elem_size,
                          uint16_t field_offset, uint16_t width) {
    auto size = g.array_sizes.find(array);
    if (size == g.array_sizes.end() || elem_size == 0) return;
    const unsigned end = unsigned{index} * elem_size + field_offset + width;
    if (end <= size->second) return;
    g.error("index " + std::to_string(index) + " is outside array '" + array + "' (" +
            std::to_string(size->second / elem_size) + " elements)");
}

}  // namespace quendel

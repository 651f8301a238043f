// The expression parser's operator levels and constant folding.
#include <cstdint>
#include <optional>
#include <string>

#include "compiler/parser/parser.h"

namespace quendel {

namespace {

bool find_op(const Parser& p, std::initializer_list<Parser::LevelOp> ops, BinaryOp& op) {
    for (const Parser::LevelOp& o : ops) {
        if (p.at(o.token)) {
            op = o.op;
            return true;
        }
    }
    return false;
}

std::optional<std::int16_t> fold_pair(BinaryOp op, std::int16_t l, std::int16_t r) {
    const auto ul = static_cast<std::uint16_t>(l), ur = static_cast<std::uint16_t>(r);
    auto wrap = [](std::int32_t v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v)); };
    switch (op) {
    case BinaryOp::Add: return wrap(std::int32_t{l} + r);
    case BinaryOp::Sub: return wrap(std::int32_t{l} - r);
    case BinaryOp::Mul: return wrap(std::int32_t{l} * r);
    case BinaryOp::Div:
        if (r == 0) return std::nullopt;
        return wrap(std::int32_t{l} / r);  // -32768 / -1 wraps to -32768
    case BinaryOp::Mod:
        if (r == 0) return std::nullopt;
        return wrap(std::int32_t{l} % r);
    case BinaryOp::And: return static_cast<std::int16_t>(ul & ur);
    case BinaryOp::Or: return static_cast<std::int16_t>(ul | ur);
    case BinaryOp::Xor: return static_cast<std::int16_t>(ul ^ ur);
    case BinaryOp::Shl: return static_cast<std::int16_t>(static_cast<std::uint16_t>(ul << (ur & 15)));
    case BinaryOp::Shr: return static_cast<std::int16_t>(static_cast<std::uint16_t>(ul >> (ur & 15)));
    default: return std::nullopt;  // comparisons are never folded
    }
}

}  // namespace

Expr fold_constants(Expr e) {
    auto* bin = e.as<expr::BinOp>();
    if (!bin) return e;
    *bin->lhs = fold_constants(std::move(*bin->lhs));
    *bin->rhs = fold_constants(std::move(*bin->rhs));
    const auto* l = bin->lhs->as<expr::Number>();
    const auto* r = bin->rhs->as<expr::Number>();
    if (l && r) {
        if (auto v = fold_pair(bin->op, l->value, r->value)) return make_number(*v);
    }
    return e;
}

Expr Parser::too_deep() {
    skip_to_line_end();
    return make_number(0);
}

Expr Parser::combine(Expr lhs, BinaryOp op, Expr rhs) {
    if (++expr_operators_ == kMaxExpressionOperators + 1) {
        error("expression has more than " + std::to_string(kMaxExpressionOperators) + " operators");
    }
    if (expr_operators_ > kMaxExpressionOperators) skip_to_line_end();
    return make_binop(std::move(lhs), op, std::move(rhs));
}

Expr Parser::parse_expr() {
    if (expr_level_ == 0) expr_operators_ = 0;
    ++expr_level_;
    Expr result = [this] {
        NestingGuard guard(*this, NestingGuard::Expression);
        return guard.ok() ? parse_or() : too_deep();
    }();
    --expr_level_;
    return fold_constants(std::move(result));
}

Expr Parser::binary_chain(Expr (Parser::*operand)(), std::initializer_list<LevelOp> ops) {
    Expr left = (this->*operand)();
    BinaryOp op;
    while (find_op(*this, ops, op)) {
        advance();
        left = combine(std::move(left), op, (this->*operand)());
    }
    return left;
}

Expr Parser::parse_or() {
    return binary_chain(&Parser::parse_and, {{TokenKind::Or, BinaryOp::Or}, {TokenKind::Xor, BinaryOp::Xor}});
}

Expr Parser::parse_and() { return binary_chain(&Parser::parse_shift, {{TokenKind::And, BinaryOp::And}}); }

Expr Parser::parse_shift() {
    return binary_chain(&Parser::parse_compare, {{TokenKind::Shl, BinaryOp::Shl}, {TokenKind::Shr, BinaryOp::Shr}});
}

Expr Parser::parse_compare() {
    if (at(TokenKind::Minus) || at(TokenKind::Not)) {
        bool minus = at(TokenKind::Minus);
        advance();
        NestingGuard guard(*this, NestingGuard::Expression);
        if (!guard.ok()) return too_deep();
        Expr operand = parse_compare();
        if (!minus) return expr::Not{Box<Expr>(std::move(operand))};
        if (const auto* n = operand.as<expr::Number>()) {
            return make_number(static_cast<std::int16_t>(static_cast<std::uint16_t>(0u - static_cast<std::uint16_t>(n->value))));
        }
        return combine(make_number(0), BinaryOp::Sub, std::move(operand));
    }
    return binary_chain(&Parser::parse_additive, {{TokenKind::Eq, BinaryOp::Eq},
                                                  {TokenKind::NotEq, BinaryOp::NotEq},
                                                  {TokenKind::Lt, BinaryOp::Lt},
                                                  {TokenKind::Gt, BinaryOp::Gt},
                                                  {TokenKind::LtEq, BinaryOp::LtEq},
                                                  {TokenKind::GtEq, BinaryOp::GtEq}});
}

Expr Parser::parse_additive() {
    Expr left = parse_term();
    BinaryOp op;
    while (find_op(*this, {{TokenKind::Plus, BinaryOp::Add}, {TokenKind::Minus, BinaryOp::Sub}}, op)) {
        advance();
        Expr right = parse_term();
        auto* ls = left.as<expr::StringLit>();
        const auto* rs = right.as<expr::StringLit>();
        if (op == BinaryOp::Add && ls && rs) {
            ls->text += rs->text;
            continue;
        }
        left = combine(std::move(left), op, std::move(right));
    }
    return left;
}

Expr Parser::parse_term() {
    return binary_chain(&Parser::parse_primary, {{TokenKind::Star, BinaryOp::Mul},
                                                 {TokenKind::Slash, BinaryOp::Div},
                                                 {TokenKind::Mod, BinaryOp::Mod}});
}

std::uint16_t Parser::parse_const_operand() {
    const Token& t = peek();
    if (t.is(TokenKind::Number) || t.is(TokenKind::Addr)) return advance().value;
    if (t.is(TokenKind::Ident)) {
        auto it = constants.find(t.text);
        if (it != constants.end()) {
            advance();
            return static_cast<std::uint16_t>(it->second);
        }
    }
    return 0;
}

// The written value of a dimension that lies outside 1..65535, or nothing when it lies inside.
// Folding works on 16 bits, so the tokens tell what the folded value has lost: a literal too
// wide for 16 bits, or a minus in front of a literal.
static std::optional<std::string> dimension_out_of_range(const std::vector<Token>& tokens, std::size_t begin,
                                                         std::size_t end, std::uint16_t folded) {
    for (std::size_t i = begin; i < end; ++i) {
        if (tokens[i].too_wide()) return (end - begin == 2 && tokens[begin].is(TokenKind::Minus) ? "-" : "") + tokens[i].text;
    }
    if (end - begin == 2 && tokens[begin].is(TokenKind::Minus) &&
        (tokens[begin + 1].is(TokenKind::Number) || tokens[begin + 1].is(TokenKind::Addr)) && folded != 0) {
        return "-" + std::to_string(tokens[begin + 1].value);
    }
    if (folded == 0) return "0";
    return std::nullopt;
}

std::pair<Expr, std::vector<std::uint16_t>> Parser::parse_array_dims() {
    accept(TokenKind::LParen);
    std::vector<std::uint16_t> dims;
    std::uint32_t count = 1;
    bool too_large = false;
    do {
        const std::size_t begin = pos;
        Expr e = parse_expr();
        std::uint16_t d = 0;
        if (const auto* n = e.as<expr::Number>()) {
            d = static_cast<std::uint16_t>(n->value);
            if (auto written = dimension_out_of_range(tokens, begin, pos, d)) {
                error("array dimension " + *written + " is outside 1..65535");
                d = 0;
            }
        } else {
            error("array dimension must be a compile-time constant");
        }
        dims.push_back(d);
        count *= d;
        if (count > 0xFFFF) {
            too_large = true;
            count = 0;
        }
    } while (accept(TokenKind::Comma));
    accept(TokenKind::RParen);
    // Counts are 16-bit; a product past 65535 elements cannot be held by any array.
    if (too_large) error("array too large: more than 65535 elements");
    return {make_number(static_cast<std::int16_t>(count)), std::move(dims)};
}

}  // namespace quendel

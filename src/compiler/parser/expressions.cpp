// The expression parser's operator levels and constant folding.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "compiler/codegen/tree_walk.h"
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

// Values far outside 32 bits are held at this size, so that no product or shift overflows.
constexpr std::int64_t kFoldLimit = std::int64_t{1} << 40;

std::int64_t held(std::int64_t v) { return std::clamp(v, -kFoldLimit, kFoldLimit); }

bool fits_16_bits(std::int64_t v) { return v >= kMinConstant && v <= kMaxConstant; }

// Arithmetic works on the values themselves; the bit operations of two 16-bit values work on
// their 16-bit patterns as the code does, and on the values when either lies outside 16 bits.
std::optional<std::int64_t> fold_pair(BinaryOp op, const expr::Number& left, const expr::Number& right) {
    const std::int64_t l = left.as_written(), r = right.as_written();
    const bool narrow = fits_16_bits(l) && fits_16_bits(r);
    const std::int64_t ul = narrow ? static_cast<std::uint16_t>(left.value) : l;
    const std::int64_t ur = narrow ? static_cast<std::uint16_t>(right.value) : r;
    switch (op) {
    case BinaryOp::Add: return held(l + r);
    case BinaryOp::Sub: return held(l - r);
    case BinaryOp::Mul: return held(l * r);
    case BinaryOp::Div:
        if (r == 0) return std::nullopt;
        return l / r;
    case BinaryOp::Mod:
        if (r == 0) return std::nullopt;
        return l % r;
    case BinaryOp::And: return ul & ur;
    case BinaryOp::Or: return ul | ur;
    case BinaryOp::Xor: return ul ^ ur;
    case BinaryOp::Shl:
        if (narrow) return static_cast<std::uint16_t>(ul << (ur & 15));
        return ur < 0 ? std::nullopt : std::optional(held(ur > 40 ? (l == 0 ? 0 : kFoldLimit) : l << ur));
    case BinaryOp::Shr:
        if (narrow) return static_cast<std::uint16_t>(ul >> (ur & 15));
        return ur < 0 ? std::nullopt : std::optional(ur > 40 ? 0 : l >> ur);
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
        if (auto v = fold_pair(bin->op, *l, *r)) return make_exact_number(*v);
    }
    return e;
}

std::optional<std::int64_t> constant_out_of_range(const Expr& e) {
    std::optional<std::int64_t> found;
    TreeWalk walk([](const Stmt&) {}, [&found](const Expr& x) {
        auto n = x.as<expr::Number>();
        if (n && !found && !fits_16_bits(n->as_written())) found = n->as_written();
    });
    walk.field(e);
    return found;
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
    result = fold_constants(std::move(result));
    if (expr_level_ == 0 && check_constant_range_) {
        if (auto value = constant_out_of_range(result)) report_outside_16_bits(*value);
    }
    return result;
}

void Parser::report_outside_16_bits(std::int64_t value) {
    error("the value " + std::to_string(value) + " is outside the 16-bit range " + std::to_string(kMinConstant) + ".." +
          std::to_string(kMaxConstant));
}

std::uint16_t Parser::take_literal() {
    const Token t = advance();
    if (t.too_wide()) report_outside_16_bits(literal_number(t).as<expr::Number>()->as_written());
    return t.value;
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
            if (n->exact) return make_exact_number(-*n->exact);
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
    if (t.is(TokenKind::Number) || t.is(TokenKind::Addr)) return take_literal();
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
// A literal too wide for 16 bits and a minus in front of a literal are named as written, any
// other constant by its value.
static std::optional<std::string> dimension_out_of_range(const std::vector<Token>& tokens, std::size_t begin,
                                                         std::size_t end, const expr::Number& n) {
    const auto folded = static_cast<std::uint16_t>(n.value);
    for (std::size_t i = begin; i < end; ++i) {
        if (tokens[i].too_wide()) return (end - begin == 2 && tokens[begin].is(TokenKind::Minus) ? "-" : "") + tokens[i].text;
    }
    if (end - begin == 2 && tokens[begin].is(TokenKind::Minus) &&
        (tokens[begin + 1].is(TokenKind::Number) || tokens[begin + 1].is(TokenKind::Addr)) && folded != 0) {
        return "-" + std::to_string(tokens[begin + 1].value);
    }
    if (n.exact && (*n.exact < 1 || *n.exact > 0xFFFF)) return std::to_string(*n.exact);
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
        // A dimension outside 1..65535 has its own message.
        const bool checks = check_constant_range_;
        check_constant_range_ = false;
        Expr e = parse_expr();
        check_constant_range_ = checks;
        std::uint16_t d = 0;
        if (const auto* n = e.as<expr::Number>()) {
            d = static_cast<std::uint16_t>(n->value);
            if (auto written = dimension_out_of_range(tokens, begin, pos, *n)) {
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

// Primary expressions: literals, names, element and field access, built-in functions.
#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "compiler/lexer.h"
#include "compiler/parser/parser.h"

namespace quendel {

namespace {

using Operands = std::vector<Expr>;

Box<Expr> take(Operands& a, std::size_t i) { return Box<Expr>(std::move(a[i])); }

template <class T> Expr make0(Operands&) { return T{}; }
template <class T> Expr make1(Operands& a) { return T{take(a, 0)}; }
template <class T> Expr make2(Operands& a) { return T{take(a, 0), take(a, 1)}; }
Expr make_clamp(Operands& a) { return expr::Clamp{take(a, 0), take(a, 1), take(a, 2)}; }
Expr make_box_hit(Operands& a) { return expr::BoxHit{std::move(a)}; }

// The built-in functions with a fixed number of operands.
struct Builtin {
    TokenKind token;
    std::size_t arity;
    Expr (*make)(Operands&);
};

constexpr std::array kBuiltins = {
    Builtin{TokenKind::Getch, 0, make0<expr::Getch>},
    Builtin{TokenKind::Inkey, 0, make0<expr::Inkey>},
    Builtin{TokenKind::Waitkey, 0, make0<expr::Waitkey>},
    Builtin{TokenKind::ReuDet, 0, make0<expr::ReuPresent>},
    Builtin{TokenKind::Turbo, 0, make0<expr::Turbo>},
    Builtin{TokenKind::MouseX, 0, make0<expr::MouseX>},
    Builtin{TokenKind::MouseXHi, 0, make0<expr::MouseXHi>},
    Builtin{TokenKind::MouseY, 0, make0<expr::MouseY>},
    Builtin{TokenKind::MouseBtn, 0, make0<expr::MouseBtn>},
    Builtin{TokenKind::SpriteHit, 0, make0<expr::SpriteHit>},
    Builtin{TokenKind::SpriteBgHit, 0, make0<expr::SpriteBgHit>},
    Builtin{TokenKind::Sin, 1, make1<expr::Sin>},
    Builtin{TokenKind::Cos, 1, make1<expr::Cos>},
    Builtin{TokenKind::Hex, 1, make1<expr::HexFmt>},
    Builtin{TokenKind::Bin, 1, make1<expr::BinFmt>},
    Builtin{TokenKind::Peek, 1, make1<expr::Peek>},
    Builtin{TokenKind::Peek16, 1, make1<expr::Peek16>},
    Builtin{TokenKind::Abs, 1, make1<expr::Abs>},
    Builtin{TokenKind::Sgn, 1, make1<expr::Sgn>},
    Builtin{TokenKind::Chr, 1, make1<expr::ChrStr>},
    Builtin{TokenKind::StrN, 1, make1<expr::StrN>},
    Builtin{TokenKind::SpriteX, 1, make1<expr::SpriteX>},
    Builtin{TokenKind::SpriteY, 1, make1<expr::SpriteY>},
    Builtin{TokenKind::StrLen, 1, make1<expr::StrLen>},
    Builtin{TokenKind::Asc, 1, make1<expr::Asc>},
    Builtin{TokenKind::Spc, 1, make1<expr::Spc>},
    Builtin{TokenKind::Tab, 1, make1<expr::Tab>},
    Builtin{TokenKind::Val, 1, make1<expr::Val>},
    Builtin{TokenKind::Min, 2, make2<expr::Min>},
    Builtin{TokenKind::Max, 2, make2<expr::Max>},
    Builtin{TokenKind::Dec, 2, make2<expr::DecFmt>},
    Builtin{TokenKind::MapTile, 2, make2<expr::MapTile>},
    Builtin{TokenKind::MapColor, 2, make2<expr::MapColor>},
    Builtin{TokenKind::Clamp, 3, make_clamp},
    Builtin{TokenKind::BoxHit, 8, make_box_hit},
};

// The functions that take bytes only: a constant argument must fit one.
bool takes_bytes(TokenKind kind) {
    using K = TokenKind;
    return kind == K::Chr || kind == K::StrN || kind == K::Hex || kind == K::Bin || kind == K::Dec ||
           kind == K::Spc || kind == K::Tab;
}

const Builtin* find_builtin(TokenKind kind) {
    for (const Builtin& b : kBuiltins)
        if (b.token == kind) return &b;
    return nullptr;
}

// The value of a `str_to_int` literal: a decimal integer in -32768..32767 with an optional
// sign, white space around it allowed; anything else is 0.
std::int16_t literal_to_int(const std::string& text) {
    std::u32string chars = decode_utf8(text);
    std::size_t begin = 0, end = chars.size();
    while (begin < end && u_isUWhiteSpace(static_cast<UChar32>(chars[begin]))) ++begin;
    while (end > begin && u_isUWhiteSpace(static_cast<UChar32>(chars[end - 1]))) --end;
    bool negative = false;
    if (begin < end && (chars[begin] == '+' || chars[begin] == '-')) negative = chars[begin++] == '-';
    if (begin == end) return 0;
    std::int32_t value = 0;
    for (std::size_t i = begin; i < end; ++i) {
        if (chars[i] < '0' || chars[i] > '9') return 0;
        value = value * 10 + static_cast<std::int32_t>(chars[i] - '0');
        if (value > 32768) return 0;
    }
    if (negative) value = -value;
    if (value > 32767) return 0;
    return static_cast<std::int16_t>(value);
}

}  // namespace

// A number literal with its value as written: past 32767 the token holds only the 16-bit
// pattern (or, past 16 bits, the digits).
Expr literal_number(const Token& t) {
    if (!t.too_wide()) return make_exact_number(t.is(TokenKind::Addr) ? std::int64_t{t.value} : t.number());
    std::string_view digits = t.text;
    int base = 10;
    if (!digits.empty() && (digits[0] == '$' || digits[0] == '%')) {
        base = digits[0] == '$' ? 16 : 2;
        digits.remove_prefix(1);
    }
    std::int64_t value = 0;
    for (char c : digits) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        value = std::min<std::int64_t>(value * base + digit, std::int64_t{1} << 40);
    }
    return make_exact_number(value);
}

Expr Parser::parse_primary() {
    Token t = advance();
    switch (t.kind) {
    case TokenKind::Number:
    case TokenKind::Addr: return literal_number(t);
    case TokenKind::FixedLit: return expr::FixedLit{t.value};
    case TokenKind::StringLit: return expr::StringLit{std::move(t.text)};
    case TokenKind::LParen: {
        Expr e = parse_expr();
        accept(TokenKind::RParen);
        return e;
    }
    case TokenKind::Ident: return name_operand(std::move(t.text));
    default: return builtin(t.kind);
    }
}

Expr Parser::builtin(TokenKind keyword) {
    if (const Builtin* b = find_builtin(keyword)) {
        Operands operands;
        if (b->arity == 0) {
            if (accept(TokenKind::LParen)) accept(TokenKind::RParen);
            return b->make(operands);
        }
        accept(TokenKind::LParen);
        for (std::size_t i = 0; i < b->arity; ++i) {
            if (i > 0) accept(TokenKind::Comma);
            operands.push_back(parse_expr());
            if (auto message = outside_byte_range(operands.back()); message && takes_bytes(keyword)) error(*message);
        }
        accept(TokenKind::RParen);
        return b->make(operands);
    }
    switch (keyword) {
    case TokenKind::Rnd:
        if (!accept(TokenKind::LParen)) return expr::Rnd{};
        if (accept(TokenKind::RParen)) return expr::Rnd{};
        {
            Expr limit = parse_expr();
            accept(TokenKind::RParen);
            return expr::RndN{Box<Expr>(std::move(limit))};
        }
    case TokenKind::Int: {
        if (!accept(TokenKind::LParen)) return make_number(0);
        Expr value = parse_expr();
        accept(TokenKind::RParen);
        return expr::FixedToInt{Box<Expr>(std::move(value))};
    }
    case TokenKind::Joy: {
        accept(TokenKind::LParen);
        Token port = advance();
        accept(TokenKind::RParen);
        return expr::Joy{static_cast<std::uint8_t>(port.is(TokenKind::Number) && port.number() == 1 ? 1 : 2)};
    }
    case TokenKind::StrToInt: {
        accept(TokenKind::LParen);
        Token literal = advance();
        accept(TokenKind::RParen);
        return make_number(literal.is(TokenKind::StringLit) ? literal_to_int(literal.text) : 0);
    }
    case TokenKind::Bnot: {
        NestingGuard guard(*this, NestingGuard::Expression);
        if (!guard.ok()) return too_deep();
        return combine(parse_primary(), BinaryOp::Xor, make_number(255));
    }
    default: return make_number(0);
    }
}

Expr Parser::name_operand(std::string name) {
    if (auto it = constants.find(name); it != constants.end()) return make_exact_number(it->second);
    if (accept(TokenKind::LBracket)) {
        if (!in_handler) check_declared(name);
        Operands indexes = parse_args();
        if (at(TokenKind::Dot) && struct_arrays.count(name)) {
            advance();
            Token field = advance();
            if (!field.is(TokenKind::Ident)) {
                error("expected field name after '.'");
                return make_number(0);
            }
            auto info = lookup_struct_field(name, field.text);
            if (!info) {
                error("unknown field '" + field.text + "' on struct-array '" + name + "'");
                return make_number(0);
            }
            Expr idx = indexes.empty() ? make_number(0) : std::move(indexes.front());
            return expr::StructGet{std::move(name), Box<Expr>(std::move(idx)), info->offset, info->kind, info->elem_size};
        }
        Expr index = parse_array_index(name, std::move(indexes));
        return expr::ArrayGet{std::move(name), Box<Expr>(std::move(index))};
    }
    if (accept(TokenKind::LParen)) {
        Operands args;
        while (!at(TokenKind::RParen) && !at(TokenKind::Newline) && !at(TokenKind::Eof)) {
            args.push_back(parse_expr());
            accept(TokenKind::Comma);
        }
        accept(TokenKind::RParen);
        return expr::FnCall{std::move(name), std::move(args)};
    }
    if (!in_handler) check_declared(name);
    return expr::Var{std::move(name)};
}

std::vector<Expr> Parser::parse_args() {
    Operands list;
    list.push_back(parse_expr());
    while (accept(TokenKind::Comma)) list.push_back(parse_expr());
    accept(TokenKind::RBracket);
    return list;
}

Expr Parser::parse_array_index(const std::string& name, std::vector<Expr> indexes) {
    const std::size_t n = indexes.size();
    if (n == 0) return make_number(0);
    if (n == 1) return std::move(indexes.front());
    auto it = arrays.find(name);
    const std::size_t m = it == arrays.end() ? 1 : it->second.size();
    if (m != n) {
        error("array '" + name + "' indexed with " + std::to_string(n) + " dimensions but declared with " +
              std::to_string(m));
        return std::move(indexes.front());
    }
    const std::vector<std::uint16_t>& dims = it->second;
    std::vector<std::uint16_t> strides(n, 1);
    for (std::size_t k = n - 1; k-- > 0;) strides[k] = static_cast<std::uint16_t>(dims[k + 1] * strides[k + 1]);
    std::optional<Expr> sum;
    for (std::size_t k = 0; k < n; ++k) {
        Expr term = strides[k] == 1 ? std::move(indexes[k])
                                    : make_binop(std::move(indexes[k]), BinaryOp::Mul,
                                                 make_number(static_cast<std::int16_t>(strides[k])));
        sum = sum ? make_binop(std::move(*sum), BinaryOp::Add, std::move(term)) : std::move(term);
    }
    return fold_constants(std::move(*sum));
}

std::optional<StructField> Parser::lookup_struct_field(const std::string& array, const std::string& field) const {
    auto type = struct_arrays.find(array);
    if (type == struct_arrays.end()) return std::nullopt;
    auto fields = struct_types.find(type->second);
    if (fields == struct_types.end() || fields->second.empty()) return std::nullopt;
    std::uint16_t offset = 0, total = 0;
    std::optional<StructField> found;
    for (const TypeField& f : fields->second) {
        bool wide = f.type == VarType::Word || f.type == VarType::Float;
        std::uint16_t size = wide ? 2 : 1;
        if (!found && f.name == field) {
            FieldKind kind = f.type == VarType::Word ? FieldKind::Word : f.type == VarType::Float ? FieldKind::Float : FieldKind::Int;
            found = StructField{offset, kind, 0};
        }
        offset = static_cast<std::uint16_t>(offset + size);
        total = static_cast<std::uint16_t>(total + size);
    }
    if (found) found->elem_size = total;
    return found;
}

}  // namespace quendel

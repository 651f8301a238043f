// Statements that declare and assign variables: name-led assignments and calls, `var`,
// `const`, `type` ... `endtype`, `inc`, `dec`.
#include <array>

#include "compiler/parser/statements.h"

namespace quendel {

namespace {

// The compound assignments: the first token, whether `=` must follow it, the operator.
struct CompoundOp {
    TokenKind token;
    bool word_form;
    BinaryOp op;
};

constexpr std::array kCompoundOps = {
    CompoundOp{TokenKind::PlusEq, false, BinaryOp::Add}, CompoundOp{TokenKind::MinusEq, false, BinaryOp::Sub},
    CompoundOp{TokenKind::MulEq, false, BinaryOp::Mul},  CompoundOp{TokenKind::DivEq, false, BinaryOp::Div},
    CompoundOp{TokenKind::And, true, BinaryOp::And},     CompoundOp{TokenKind::Or, true, BinaryOp::Or},
    CompoundOp{TokenKind::Xor, true, BinaryOp::Xor},     CompoundOp{TokenKind::Shl, true, BinaryOp::Shl},
    CompoundOp{TokenKind::Shr, true, BinaryOp::Shr},
};

// The bytes of one record of a record type: 2 for word and float fields, 1 for the others.
std::uint16_t record_size(const std::vector<TypeField>& fields) {
    std::uint16_t size = 0;
    for (const TypeField& f : fields)
        size = static_cast<std::uint16_t>(size + (f.type == VarType::Word || f.type == VarType::Float ? 2 : 1));
    return size;
}

std::optional<Stmt> element_assignment(Parser& p, std::string name) {
    std::vector<Expr> indexes = p.parse_args();
    if (p.at(TokenKind::Dot) && p.struct_arrays.count(name)) {
        p.advance();
        Token field = p.advance();
        if (!field.is(TokenKind::Ident)) return p.parse_error("expected field name after '.'");
        auto info = p.lookup_struct_field(name, field.text);
        if (!info) {
            p.error("unknown field '" + field.text + "' on struct-array '" + name + "'");
            return std::nullopt;
        }
        p.accept(TokenKind::Assign);
        Expr value = p.parse_expr();
        p.skip_newlines();
        Expr idx = indexes.empty() ? make_number(0) : std::move(indexes.front());
        return stmt::StructSet{std::move(name), std::move(idx), info->offset, info->kind, info->elem_size, std::move(value)};
    }
    Expr index = p.parse_array_index(name, std::move(indexes));
    p.accept(TokenKind::Assign);
    Expr value = p.parse_expr();
    p.skip_newlines();
    return stmt::ArraySet{std::move(name), std::move(index), std::move(value)};
}

// The name after `var` or `const`; a keyword there is reported by its word and the line skipped.
std::optional<std::string> declared_name(Parser& p, std::string_view what) {
    const std::string_view word = keyword_text(p.peek().kind);
    if (!word.empty()) {
        p.parse_error("'" + std::string(word) + "' is a reserved word and cannot name a " + std::string(what));
        return std::nullopt;
    }
    return p.take_name();
}

std::optional<Stmt> var_declaration(Parser& p) {
    const LineNo line = p.line;
    p.advance();
    auto name = declared_name(p, "variable");
    if (!name) return std::nullopt;
    p.declared.insert(*name);
    std::optional<VarType> type;
    if (p.accept(TokenKind::Colon)) {
        type = p.take_type_keyword();
        if (!type && p.at(TokenKind::Ident) && p.struct_types.count(p.peek().text)) {
            type = VarType::struct_array(p.advance().text);
        }
    }
    p.accept(TokenKind::Assign);
    if (type && type->kind == VarType::StructArray) {
        if (p.accept(TokenKind::Array)) {
            auto [count, dims] = p.parse_array_dims();
            std::uint16_t size = record_size(p.struct_types[type->struct_name]);
            auto elements = static_cast<std::uint16_t>(count.as<expr::Number>()->value);
            std::uint32_t bytes = std::uint32_t{elements} * size;
            if (bytes > 0xFFFF) {
                p.error("array too large: " + std::to_string(bytes) + " bytes");
                bytes = 0;
            }
            p.struct_arrays[*name] = type->struct_name;
            p.skip_newlines();
            return stmt::VarDecl{std::move(*name), VarType(VarType::Array),
                                 make_number(static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes)))};
        }
        p.error("struct-typed var '" + *name + "' must be initialized with 'array(N)'");
    }
    if (p.at(TokenKind::ArrayWord) || p.at(TokenKind::Array)) {
        VarType kind = p.advance().is(TokenKind::ArrayWord) ? VarType::WordArray : VarType::Array;
        auto [count, dims] = p.parse_array_dims();
        if (dims.size() >= 2) p.arrays[*name] = std::move(dims);
        p.skip_newlines();
        return stmt::VarDecl{std::move(*name), kind, std::move(count)};
    }
    Expr value = p.parse_expr();
    p.skip_newlines();
    if (!type && p.explicit_) {
        // Reported on the declaration's own line, not on the line after it.
        p.error_at(line, "'explicit' mode: 'var " + *name + "' has no type — use 'var " + *name + ": int|word|float|string'");
    }
    return stmt::VarDecl{std::move(*name), std::move(type), std::move(value)};
}

std::optional<Stmt> const_declaration(Parser& p) {
    p.advance();
    auto name = declared_name(p, "constant");
    if (!name) return std::nullopt;
    p.accept(TokenKind::Assign);
    Expr value = p.parse_expr();
    if (const auto* n = value.as<expr::Number>()) p.constants[*name] = n->as_written();
    p.skip_newlines();
    return stmt::Const{std::move(*name), std::move(value)};
}

std::optional<Stmt> type_declaration(Parser& p) {
    p.advance();
    Token name_token = p.advance();
    if (!name_token.is(TokenKind::Ident)) return p.parse_error("expected type name after 'type'");
    const std::string& type_name = name_token.text;
    p.skip_newlines();
    std::vector<TypeField> fields;
    for (;;) {
        p.skip_separators();
        if (p.at(TokenKind::EndType) || p.at(TokenKind::Eof)) break;
        if (!p.accept(TokenKind::Var)) {
            p.advance();
            continue;
        }
        Token field = p.advance();
        if (!field.is(TokenKind::Ident)) {
            p.error("type '" + type_name + "': expected field name after 'var'");
            continue;
        }
        if (!p.accept(TokenKind::Colon)) {
            p.error("type '" + type_name + "': field '" + field.text + "' must have ':int' or ':word' annotation");
            p.skip_newlines();
            continue;
        }
        std::optional<VarType> type;
        if (p.at(TokenKind::Int) || p.at(TokenKind::Float) || p.at(TokenKind::Word)) type = p.take_type_keyword();
        if (!type) {
            p.error("type '" + type_name + "': field '" + field.text + "' has unsupported type " + token_debug(p.peek()) +
                    " — supported: int, word, float");
            p.skip_newlines();
            continue;
        }
        if (p.accept(TokenKind::Assign)) p.parse_expr();
        p.skip_newlines();
        fields.push_back(TypeField{field.text, *type});
    }
    if (p.accept(TokenKind::EndType)) p.skip_newlines();
    p.struct_types[type_name] = fields;
    return stmt::TypeDef{type_name, std::move(fields)};
}

std::optional<Stmt> counter(Parser& p) {
    bool inc = p.advance().is(TokenKind::Inc);
    // A line break after the keyword stays, so the message names the keyword's line and the
    // next line is not skipped with it.
    Token name = p.at(TokenKind::Newline) ? Token::make(TokenKind::Newline) : p.advance();
    if (!name.is(TokenKind::Ident)) return p.parse_error(inc ? "expected variable name after 'inc'" : "expected variable name after 'dec'");
    p.check_declared(name.text);
    p.skip_newlines();
    if (inc) return stmt::Inc{std::move(name.text)};
    return stmt::Dec{std::move(name.text)};
}

}  // namespace

std::optional<Stmt> parse_name_statement(Parser& p) {
    const LineNo line = p.line;
    std::string name = p.advance().text;
    if (!p.at(TokenKind::LParen)) p.check_declared(name);
    if (p.accept(TokenKind::LBracket)) return element_assignment(p, std::move(name));
    for (const CompoundOp& c : kCompoundOps) {
        if (!p.at(c.token) || (c.word_form && !p.peek_at(1).is(TokenKind::Assign))) continue;
        p.advance();
        if (c.word_form) p.advance();
        Expr value = p.parse_expr();
        p.skip_newlines();
        return stmt::Assign{name, make_binop(make_var(name), c.op, std::move(value))};
    }
    if (p.accept(TokenKind::Assign)) {
        Expr value = p.parse_expr();
        p.skip_newlines();
        return stmt::Assign{std::move(name), std::move(value)};
    }
    std::vector<Expr> args;
    if (p.accept(TokenKind::LParen)) args = parse_call_arguments(p);
    p.skip_newlines();
    return stmt::Call{std::move(name), std::move(args), line};
}

std::optional<Stmt> parse_declaration_statement(Parser& p) {
    switch (p.peek().kind) {
    case TokenKind::Var: return var_declaration(p);
    case TokenKind::Const: return const_declaration(p);
    case TokenKind::TypeKw: return type_declaration(p);
    default: return counter(p);
    }
}

}  // namespace quendel

// Small helpers for the front-end tests: token and tree texts of short sources.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "compiler/compile.h"
#include "compiler/lexer.h"
#include "compiler/parser/parser.h"

namespace quendel::test {

// The diagnostic forms of the tokens of `source`, without the final Eof.
inline std::vector<std::string> token_forms(std::string_view source) {
    Lexer lexer(source);
    std::vector<std::string> out;
    for (const Token& t : tokenize(lexer))
        if (!t.is(TokenKind::Eof)) out.push_back(token_debug(t));
    return out;
}

// A parser over `source` in which the given names are declared variables.
inline Parser parser_for(std::string_view source, std::initializer_list<const char*> declared = {}) {
    Lexer lexer(source);
    Parser p(tokenize(lexer), std::nullopt);
    for (const char* name : declared) p.declared.insert(name);
    return p;
}

struct ExprResult {
    std::string tree;
    std::vector<std::string> errors;
    std::string next;  // the token left after the expression
};

// Reads one expression from `source` with parse_expr.
inline ExprResult expression(std::string_view source, std::initializer_list<const char*> declared = {"x", "a", "b", "c", "r", "i", "n", "s"}) {
    Parser p = parser_for(source, declared);
    Expr e = p.parse_expr();
    return {to_text(e), p.errors, token_debug(p.peek())};
}

// The text forms of the top-level statements of `source`, one per statement.
inline std::vector<std::string> statements(std::string_view source, CompileOptions options = {}) {
    std::vector<std::string> out;
    for (const Stmt& s : parse_source(source, options).statements) out.push_back(to_text(s));
    return out;
}

inline std::vector<std::string> parse_errors(std::string_view source, CompileOptions options = {}) {
    return parse_source(source, options).errors;
}

}  // namespace quendel::test

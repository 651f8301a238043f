// Helpers shared by the statement families: operands with optional commas between them,
// plain-word tests, the end of a statement and the report of a block that never closes.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <tuple>

#include "compiler/parser/parser.h"

namespace quendel {

// N expressions, a comma between two of them consumed when present.
template <std::size_t N>
std::array<Expr, N> operands(Parser& p) {
    std::array<Expr, N> out;
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0) p.accept(TokenKind::Comma);
        out[i] = p.parse_expr();
    }
    return out;
}

// The usual end of a statement: the line breaks after it belong to it.
template <class T>
std::optional<Stmt> finish(Parser& p, T&& statement) {
    p.skip_newlines();
    return Stmt(std::forward<T>(statement));
}

// A statement of type T whose fields are N expression operands, then the end of the statement.
template <class T, std::size_t N>
std::optional<Stmt> plain(Parser& p) {
    return std::apply([&p](auto&&... e) { return finish(p, T{std::move(e)...}); }, operands<N>(p));
}

// The current token is the plain word `word` (an identifier, not a keyword).
inline bool at_word(const Parser& p, std::string_view word) {
    return p.at(TokenKind::Ident) && p.peek().text == word;
}

// Consumes the plain word `word` when it is current.
inline bool accept_word(Parser& p, std::string_view word) {
    if (!at_word(p, word)) return false;
    p.advance();
    return true;
}

// The input ended inside a block: the message names the line where the block opened.
inline void report_unclosed(Parser& p, LineNo opened, std::string_view opener, std::string_view closer) {
    p.error_at(opened, "'" + std::string(opener) + "' has no matching '" + std::string(closer) + "'");
}

// `load sid "file" [, address]` (the `load` statement hands this form over).
std::optional<Stmt> parse_load_sid(Parser& p);

}  // namespace quendel

// Quendel tokens: the kinds the lexer produces and the parser reads, with their payloads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quendel {

// Source line numbers, 1-based.
using LineNo = std::uint32_t;

enum class TokenKind : std::uint8_t {
#define X(kind, text) kind,
#include "compiler/token_kinds.def"
#undef X
};

inline constexpr std::size_t kTokenKindCount = static_cast<std::size_t>(TokenKind::Eof) + 1;
static_assert(kTokenKindCount == 194);

// One token. Six kinds carry a payload:
//   Number     `value` holds the signed 16-bit value (read it with number())
//   Addr       `value` holds the unsigned 16-bit value
//              (for both: a literal too wide for 16 bits keeps its digits as written in `text`)
//   FixedLit   `value` holds the 8.8 bits (high byte integer part, low byte fraction)
//   StringLit  `text` holds the characters between the quotes
//   Ident      `text` holds the ASCII-lower-cased word
//   AsmSource  `text` holds the raw block text, `newlines` its line-feed count
struct Token {
    TokenKind kind = TokenKind::Eof;
    std::uint16_t value = 0;
    std::string text;
    std::uint32_t newlines = 0;

    std::int16_t number() const { return static_cast<std::int16_t>(value); }
    bool is(TokenKind k) const { return kind == k; }
    // A Number or Addr literal whose written value does not fit 16 bits (`value` is wrapped).
    bool too_wide() const { return (kind == TokenKind::Number || kind == TokenKind::Addr) && !text.empty(); }

    static Token make(TokenKind k) { return Token{k, 0, {}, 0}; }
    static Token make_number(std::int16_t v) { return Token{TokenKind::Number, static_cast<std::uint16_t>(v), {}, 0}; }
    static Token make_value(TokenKind k, std::uint16_t v) { return Token{k, v, {}, 0}; }
    static Token make_too_wide(TokenKind k, std::uint16_t v, std::string written) {
        return Token{k, v, std::move(written), 0};
    }
    static Token make_text(TokenKind k, std::string t) { return Token{k, 0, std::move(t), 0}; }
    static Token make_asm(std::string t, std::uint32_t n) { return Token{TokenKind::AsmSource, 0, std::move(t), n}; }
};

// The kind's name as written in the kind list ("Number", "TypeKw", "Eof").
std::string_view kind_name(TokenKind kind);

// The word that spells a keyword kind ("var", "type", "len"); empty for other kinds.
std::string_view keyword_text(TokenKind kind);

// True when both tokens have the same kind and, for the payload kinds, equal payloads.
bool token_eq(const Token& a, const Token& b);

// The text by which parser messages name a token: "42", "\"hi\"", "x", "$D020", "'+'",
// "<newline>", "<end of file>", "'then'", "'fixedlit(384)'".
std::string token_text(const Token& token);

// The diagnostic form: the kind name, followed for a payload kind by the payload in
// parentheses (texts quoted and escaped): Str, Number(5), Ident("x"), AsmSource("lda", 0).
std::string token_debug(const Token& token);

// A text quoted with double quotes, with quotes, backslashes and control characters
// written as backslash escapes (a line feed as \n).
std::string quote_escaped(std::string_view text);
// The text with its control characters as backslash escapes (a line feed as \n), so that a
// message naming a file or a text stays on one line.
std::string control_escaped(std::string_view text);

}  // namespace quendel

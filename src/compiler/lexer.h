// The Quendel lexer: source text to tokens.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/token.h"

namespace quendel {

// The state of one lexer run over one source text.
struct Lexer {
    std::u32string chars;             // the source decoded from UTF-8 (invalid bytes become U+FFFD)
    std::vector<std::string> errors;  // "line N: unknown character 'c'", in the order found
    std::size_t pos = 0;              // index of the next character
    std::size_t line = 1;             // current source line

    explicit Lexer(std::string_view source);
};

// Runs the lexer to the end of its text. The result always ends with one Eof token.
std::vector<Token> tokenize(Lexer& lexer);

// The number of line feeds in a text.
std::size_t count_newlines(std::string_view text);

// UTF-8 decoding and encoding used by the lexer.
std::u32string decode_utf8(std::string_view text);
void append_utf8(std::string& out, char32_t c);

}  // namespace quendel

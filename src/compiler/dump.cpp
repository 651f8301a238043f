// Text dumps of tokens and syntax trees.
#include "compiler/dump.h"

#include "compiler/lexer.h"

namespace quendel {

std::string dump_tokens(std::string_view source) {
    Lexer lexer(source);
    std::string out;
    std::size_t line = 1;
    for (const Token& t : tokenize(lexer)) {
        out += std::to_string(line) + "\t" + token_debug(t) + "\n";
        if (t.is(TokenKind::Newline)) ++line;
        if (t.is(TokenKind::AsmSource)) line += t.newlines;
    }
    return out;
}

std::string dump_ast(std::string_view source, const CompileOptions& options, const std::optional<std::string>& source_path) {
    std::string out;
    for (const Stmt& s : parse_source(source, options, source_path).statements) out += to_text(s) + "\n";
    return out;
}

}  // namespace quendel

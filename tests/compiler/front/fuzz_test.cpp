// Random bytes and random token sequences through the whole compile: never a crash, and the
// front end's invariants hold. Fixed seeds keep every run the same.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>

#include "compiler/compile.h"
#include "compiler/lexer.h"

namespace quendel {
namespace {

// Statements in pre-order: each statement, then the statements of its bodies.
std::size_t count_statements(const StmtList& list);

template <class F>
std::size_t count_in_field(const F& field) {
    if constexpr (std::is_same_v<F, StmtList>) {
        return count_statements(field);
    } else if constexpr (std::is_same_v<F, std::optional<StmtList>>) {
        return field ? count_statements(*field) : 0;
    } else if constexpr (std::is_same_v<F, std::vector<SelectCase>>) {
        std::size_t n = 0;
        for (const SelectCase& c : field) n += count_statements(c.body);
        return n;
    } else {
        return 0;
    }
}

std::size_t count_statements(const StmtList& list) {
    std::size_t n = 0;
    for (const Stmt& s : list) {
        n += 1;
        n += std::visit(
            [](const auto& node) {
                return std::apply([](const auto&... f) { return (std::size_t{0} + ... + count_in_field(f)); }, node.tie());
            },
            s.node);
    }
    return n;
}

void check_invariants(const std::string& source) {
    ParseOutput front = parse_source(source, {});
    ASSERT_EQ(front.statement_lines.size(), count_statements(front.statements)) << source;
    for (const std::string& e : front.errors) {
        ASSERT_FALSE(e.empty()) << source;
        ASSERT_EQ(e.find('\n'), std::string::npos) << e << "\nsource: " << source;
    }
    CompileOutput out = compile(source, {});
    ASSERT_GE(out.prg.size(), 14u);
    ASSERT_EQ(out.prg[0], 0x01);
    ASSERT_EQ(out.prg[1], 0x08);
}

TEST(Fuzz, RandomBytes) {
    std::mt19937 rng(8128);
    const std::string alphabet = "abcxyz019$.#\"{}()[],;:=+-*/<>!&|@\n \t\xc3\xa9\xe2\x82";
    for (int round = 0; round < 3000; ++round) {
        std::string source;
        std::size_t length = rng() % 120;
        for (std::size_t i = 0; i < length; ++i) {
            source += (rng() % 4 == 0) ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
        }
        check_invariants(source);
    }
}

TEST(Fuzz, RandomTokenSequences) {
    std::vector<std::string> words;
    for (std::size_t i = 0; i < kTokenKindCount; ++i) {
        std::string_view text = keyword_text(static_cast<TokenKind>(i));
        if (!text.empty() && text != "include") words.emplace_back(text);
    }
    for (const char* extra : {"str$", "chr$", "print#", "x", "y", "arr", "1", "255", "40000", "$d020", "1.5", "\"s\"",
                              "(", ")", "[", "]", ",", ";", ":", "=", "+=", "==", "<", "-", "*", ".", "\n", "\n",
                              "\n", "asm {lda #1}", "var x", "var arr = array(2, 3)", "end", "end", "if 1", "while 1"}) {
        words.emplace_back(extra);
    }
    std::mt19937 rng(31337);
    for (int round = 0; round < 3000; ++round) {
        std::string source;
        std::size_t length = rng() % 60;
        for (std::size_t i = 0; i < length; ++i) source += words[rng() % words.size()] + " ";
        check_invariants(source);
    }
}

}  // namespace
}  // namespace quendel

// The lexer: token kinds and payloads, literals with their fallbacks, words, comments.
#include <gtest/gtest.h>

#include "case_names.hpp"

#include "front_helpers.h"

namespace quendel {
namespace {

using test::token_forms;
using Forms = std::vector<std::string>;

struct LexCase {
    const char* source;
    Forms tokens;
};

class LexerCases : public ::testing::TestWithParam<LexCase> {};

TEST_P(LexerCases, Tokens) { EXPECT_EQ(token_forms(GetParam().source), GetParam().tokens) << GetParam().source; }

INSTANTIATE_TEST_SUITE_P(
    Lexer, LexerCases,
    ::testing::Values(
        // Keywords are matched without regard to case; identifiers are lower-cased (ASCII only).
        LexCase{"Print PRINT print", {"Print", "Print", "Print"}},
        LexCase{"MyVar Straße ÄBC", {"Ident(\"myvar\")", "Ident(\"straße\")", "Ident(\"Äbc\")"}},
        // Hexadecimal literals.
        LexCase{"$FF $8000 $10000 $ $00FF $ffff $0000000012",
                {"Number(255)", "Addr(32768)", "Number(0)", "Number(0)", "Number(255)", "Addr(65535)", "Number(18)"}},
        // Decimal literals.
        LexCase{"32767 32768 65535 65536 70000 4294967296",
                {"Number(32767)", "Addr(32768)", "Addr(65535)", "Addr(0)", "Addr(4464)", "Number(0)"}},
        // Fixed-point literals: integer byte modulo 256, fraction rounded to 1/256.
        LexCase{"1.5 0.25 300.5 0.001953125", {"FixedLit(384)", "FixedLit(64)", "FixedLit(11392)", "FixedLit(1)"}},
        // A fraction that rounds up to a whole carries into the integer part.
        LexCase{"1.999", {"FixedLit(512)"}},
        // A dot without a digit after it is a token of its own.
        LexCase{"5.x", {"Number(5)", "Dot", "Ident(\"x\")"}},
        // Operators: <> is two tokens; a lone & or | yields nothing.
        LexCase{"a<>b", {"Ident(\"a\")", "Lt", "Gt", "Ident(\"b\")"}},
        LexCase{"a & b | c", {"Ident(\"a\")", "Ident(\"b\")", "Ident(\"c\")"}},
        LexCase{"&& || ! != += -= *= /= == <= >= = < >",
                {"And", "Or", "Not", "NotEq", "PlusEq", "MinusEq", "MulEq", "DivEq", "Eq", "LtEq", "GtEq", "Assign", "Lt",
                 "Gt"}},
        LexCase{". ; : ( ) [ ] , { } + - * /",
                {"Dot", "Semicolon", "Colon", "LParen", "RParen", "LBracket", "RBracket", "Comma", "LBrace", "RBrace", "Plus",
                 "Minus", "Star", "Slash"}},
        // str$, chr$, print#; other words followed by $ start a hexadecimal literal.
        LexCase{"str$ chr$ str chr name$ print#2 print #2",
                {"StrN", "Chr", "Ident(\"str\")", "Ident(\"chr\")", "Ident(\"name\")", "Number(0)", "PrintHash", "Number(2)",
                 "Print"}},
        // Keyword spellings that differ from the kind names, and aliases.
        LexCase{"type len sprhit string array_word exit bye mouse_x_hi cia_timer str_to_int",
                {"TypeKw", "StrLen", "SpriteHit", "Str", "ArrayWord", "Bye", "Bye", "MouseXHi", "CiaTimer", "StrToInt"}},
        // Comments: # to the end of the line; rem consumes its line feed and yields Newline.
        LexCase{"x # note\ny", {"Ident(\"x\")", "Newline", "Ident(\"y\")"}},
        LexCase{"x rem note\ny", {"Ident(\"x\")", "Newline", "Ident(\"y\")"}},
        LexCase{"rem", {"Newline"}},
        LexCase{"remark", {"Ident(\"remark\")"}},
        // Strings: no escapes, line feeds kept, unterminated runs to the end.
        LexCase{"\"a\nb\" \"open", {"StringLit(\"a\\nb\")", "StringLit(\"open\")"}},
        // Inline assembly blocks.
        LexCase{"asm {\n lda #1\n sta 2\n}", {"AsmSource(\"\\n lda #1\\n sta 2\\n\", 3)"}},
        LexCase{"asm \t{lda #1}", {"AsmSource(\"lda #1\", 0)"}},
        LexCase{"asm\n{", {"Asm", "Newline", "LBrace"}},
        LexCase{"", {}}),
    case_names::By<&LexCase::source>());

TEST(Lexer, UnknownCharactersAreReportedWithTheirLineAndSkipped) {
    Lexer lexer("x = 1\ny @ 2\n\"'\" ?\u00a0~");
    std::vector<Token> tokens = tokenize(lexer);
    EXPECT_EQ(lexer.errors, (std::vector<std::string>{"line 2: unknown character '@'", "line 3: unknown character '?'",
                                                       "line 3: unknown character '\u00a0'", "line 3: unknown character '~'"}));
    // The rest still tokenizes: y, 2 and the string survive.
    EXPECT_TRUE(token_eq(tokens[4], Token::make_text(TokenKind::Ident, "y")));
    EXPECT_TRUE(token_eq(tokens[5], Token::make_number(2)));
    EXPECT_TRUE(token_eq(tokens[7], Token::make_text(TokenKind::StringLit, "'")));
}

TEST(Lexer, LineCountingFollowsNewlinesAsmBlocksButNotStrings) {
    // A string spanning two lines is not counted; an asm block's line feeds are.
    Lexer lexer("\"a\nb\" @\nasm {\n\n} @");
    tokenize(lexer);
    EXPECT_EQ(lexer.errors, (std::vector<std::string>{"line 1: unknown character '@'", "line 4: unknown character '@'"}));
}

TEST(Lexer, InvalidUtf8BecomesAReplacementCharacterError) {
    Lexer lexer(std::string("x \xff y"));
    std::vector<Token> tokens = tokenize(lexer);
    EXPECT_EQ(lexer.errors, (std::vector<std::string>{"line 1: unknown character '\xEF\xBF\xBD'"}));
    EXPECT_EQ(tokens.size(), 3u);
}

TEST(Lexer, EveryKeywordTextLexesToItsKind) {
    for (std::size_t i = 0; i < kTokenKindCount; ++i) {
        auto kind = static_cast<TokenKind>(i);
        std::string_view text = keyword_text(kind);
        if (text.empty() || kind == TokenKind::Asm) continue;
        Lexer lexer(text);
        std::vector<Token> tokens = tokenize(lexer);
        ASSERT_EQ(tokens.size(), 2u) << text;
        EXPECT_EQ(tokens[0].kind, kind) << text;
    }
}

TEST(TokenText, NamesTokensForMessages) {
    struct Case {
        Token token;
        const char* text;
    };
    const Case cases[] = {
        {Token::make_number(-5), "-5"},
        {Token::make_text(TokenKind::StringLit, "hi"), "\"hi\""},
        // A string spanning lines is named on one line.
        {Token::make_text(TokenKind::StringLit, "a\nb"), "\"a\\nb\""},
        {Token::make_text(TokenKind::Ident, "x"), "x"},
        {Token::make_value(TokenKind::Addr, 0xD020), "$D020"},
        {Token::make(TokenKind::Assign), "'='"},
        {Token::make(TokenKind::RParen), "')'"},
        {Token::make(TokenKind::Newline), "<newline>"},
        {Token::make(TokenKind::Eof), "<end of file>"},
        {Token::make(TokenKind::Then), "'then'"},
        {Token::make(TokenKind::TypeKw), "'typekw'"},
        {Token::make_value(TokenKind::FixedLit, 384), "'fixedlit(384)'"},
        {Token::make_asm("LDA \"x\"\n", 1), "'asmsource(\"lda \\\"x\\\"\\n\", 1)'"},
    };
    for (const Case& c : cases) EXPECT_EQ(token_text(c.token), c.text);
}

TEST(TokenEq, ComparesKindAndPayload) {
    EXPECT_TRUE(token_eq(Token::make_number(5), Token::make_number(5)));
    EXPECT_FALSE(token_eq(Token::make_number(5), Token::make_number(6)));
    EXPECT_FALSE(token_eq(Token::make_number(5), Token::make_value(TokenKind::Addr, 5)));
    EXPECT_FALSE(token_eq(Token::make_asm("x", 0), Token::make_asm("x", 1)));
    EXPECT_TRUE(token_eq(Token::make(TokenKind::Comma), Token::make(TokenKind::Comma)));
    EXPECT_EQ(count_newlines("a\nb\n\nc"), 3u);
}

}  // namespace
}  // namespace quendel

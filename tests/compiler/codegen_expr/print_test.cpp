// Print items and the text statements: what the screen shows, and the exact bytes of the fixed
// sequences.
#include "compiler/codegen/expressions.h"
#include "run_program.h"

namespace {

using namespace quendel_test;
using Bytes = std::vector<uint8_t>;

Bytes body_of(std::string_view source) {
    auto out = quendel::compile(source, quendel::CompileOptions{});
    EXPECT_TRUE(out.errors.empty()) << source;
    return Bytes(out.prg.begin() + 15, out.prg.end() - 1);
}

struct PrintCase {
    const char* setup;  // declarations before the print
    const char* items;
    const char* shown;
};

TEST(Print, NumbersAndTextsAsTheScreenShowsThem) {
    const PrintCase cases[] = {
        {"var b = 0", "b", "0"},
        {"var b = 9", "b", "9"},
        {"var b = 10", "b", "10"},
        {"var b = 200", "b", "200"},
        {"var b = 255", "b", "255"},
        {"var w: word = 0", "w", "0"},
        {"var w: word = 1000", "w", "1000"},
        {"var w: word = 10000", "w", "10000"},
        {"var w: word = 65535", "w", "65535"},
        {"var f: float = 3.5", "f", "3.50"},
        {"var f: float = 1.25", "f", "1.25"},
        {"var f: float = 259", "f", "1.01"},  // raw bits $0103: fraction byte 3
        {"var f: float = 511", "f", "1.99"},  // fraction byte $FF
        {"var f: float = $FE80", "f", "254.50"},
        {"var b = 1", "300", "300"},
        {"var b = 1", "$FFFF", "-1"},
        {"var b = 1", "1.5", "1.50"},
        {"var f: float = 1.5", "f + 0.5", "2.00"},
        {"var f: float = 1.5", "f + 1", "2.50"},
        {"var f: float = 2.5\nvar b = 3", "f * b, \" \", b - f, \" \", f / 2", "7.50 0.50 1.25"},
        {"var f: float = 0.75", "\"F=\", f * 2 + 0.25", "F=1.75"},
        {"var f: float = 1.5", "int(f + 1), \" \", f > 1", "2 1"},
        {"var b = 42", "dec(b, 4)", "  42"},
        {"var b = 42", "dec(b, 2)", "42"},
        {"var b = 42", "dec(b, 1)", "42"},
        {"var b = 7", "dec(b, 3)", "  7"},
        {"var b = 0", "\"[\", spc(b), \"]\"", "[]"},
        {"var b = 3", "\"[\", spc(b), \"]\"", "[   ]"},
        {"var b = 5", "\"A\", b", "A5"},
        {"var b = 65", "chr$(b)", "A"},
        {"var s = \"HELLO\"", "s", "HELLO"},
        {"var s = \"HE\"", "s + \"LLO\" + 1", "HELLO1"},
        {"var a = 2\nvar w: word = 300", "a + w", "302"},
        {"var a = 20\nvar b = 3", "a / b, \" \", a mod b", "6 2"},
    };
    for (const PrintCase& c : cases) {
        const std::string src = std::string(c.setup) + "\nprint " + c.items + "\n";
        Ran r = run(src);
        EXPECT_EQ(r.text(), std::string(c.shown) + "\n") << src;
    }
}

TEST(Print, OneToAHundredAndTheirSum) {
    Ran r = run("var i = 0\nvar sum: word = 0\nfor i = 1 to 100\nprint i\nsum = sum + i\nnext\nprint \"SUM \", sum\n");
    std::string expected;
    for (int i = 1; i <= 100; ++i) expected += std::to_string(i) + "\n";
    EXPECT_EQ(r.text(), expected + "SUM 5050\n");
    EXPECT_EQ(r.word("sum"), 5050);
}

TEST(Print, TabAndPrintAtPlaceTheCursor) {
    Ran r = run("var c = 12\nprint \"AB\", tab(c), \"C\"\nprint at 3, 5, \"XY\"\ncursor 1, 7\nprint \"Z\";\n");
    EXPECT_EQ(r.machine->screen_line(0), "AB          C");
    EXPECT_EQ(r.machine->screen_line(5), "   XY");
    EXPECT_EQ(r.machine->screen_line(7), " Z");
}

TEST(PrintBytes, FixedSequences) {
    EXPECT_EQ(body_of("print"), (Bytes{0xA9, 0x0D, 0x20, 0xD2, 0xFF}));
    EXPECT_EQ(body_of("print \"AB\";"), (Bytes{0xA9, 0x41, 0x20, 0xD2, 0xFF, 0xA9, 0x42, 0x20, 0xD2, 0xFF}));
    EXPECT_EQ(body_of("print \"\";"), Bytes{});
    EXPECT_EQ(body_of("lowercase\nprint \"Hi\";"),
              (Bytes{0xA9, 0x0E, 0x20, 0xD2, 0xFF, 0xA9, 0x68, 0x20, 0xD2, 0xFF, 0xA9, 0x49, 0x20, 0xD2, 0xFF}));
    EXPECT_EQ(body_of("uppercase\nprint \"Hi\";"),
              (Bytes{0xA9, 0x8E, 0x20, 0xD2, 0xFF, 0xA9, 0x48, 0x20, 0xD2, 0xFF, 0xA9, 0x69, 0x20, 0xD2, 0xFF}));
    EXPECT_EQ(body_of("cursor 20, 10"), (Bytes{0xA9, 0x0A, 0x85, 0x50, 0xA9, 0x14, 0xA8, 0xA6, 0x50, 0x18, 0x20, 0xF0, 0xFF}));
    EXPECT_EQ(body_of("print at 20, 10"), body_of("cursor 20, 10"));
    EXPECT_EQ(body_of("cls"), (Bytes{0x20, 0x44, 0xE5}));
    EXPECT_EQ(body_of("cls fast").size(), 41u);
    EXPECT_EQ(body_of("color border 6"), (Bytes{0xA9, 0x06, 0x8D, 0x20, 0xD0}));
    EXPECT_EQ(body_of("color text 14"), (Bytes{0xA9, 0x0E, 0x8D, 0x86, 0x02}));
    EXPECT_EQ(body_of("color bg 1"), (Bytes{0xA9, 0x01, 0x8D, 0x21, 0xD0}));
}

TEST(PrintBytes, ConversionSizes) {
    quendel::CodeGen g(0x080D);
    quendel::emit_print_byte(g, 0x02);
    EXPECT_EQ(g.code.size(), 99u);
    EXPECT_EQ(g.temp_zp, 0x54);
    g.code.clear();
    quendel::emit_print_word(g, 0x02);
    EXPECT_EQ(g.code.size(), 251u);
    EXPECT_EQ(g.temp_zp, 0x54 + 7);
    g.code.clear();
    quendel::emit_print_zstring(g, 0x02);
    EXPECT_EQ(g.code, (Bytes{0xA0, 0x00, 0xB1, 0x02, 0xF0, 0x07, 0x20, 0xD2, 0xFF, 0xC8, 0x4C, 0x0F, 0x08}));
}

TEST(Petscii, CaseModeAndUnmappedCharacters) {
    using quendel::ascii_to_petscii;
    EXPECT_EQ(ascii_to_petscii(U'a', false), 0x61);
    EXPECT_EQ(ascii_to_petscii(U'a', true), 0x41);
    EXPECT_EQ(ascii_to_petscii(U'A', true), 0x61);
    EXPECT_EQ(ascii_to_petscii(U'A', false), 0x41);
    for (char32_t ch : {U'\\', U'?', U'_', U'`', U'{', U'\n', U'\u00E9'}) EXPECT_EQ(ascii_to_petscii(ch, false), 0x3F);
    for (char32_t ch : {U' ', U'!', U'/', U'0', U'9', U':', U'@', U'[', U']', U'^'}) {
        EXPECT_EQ(ascii_to_petscii(ch, false), static_cast<uint8_t>(ch));
    }
}

TEST(TextStatements, ClsColorAndCaseOnTheMachine) {
    Ran r = run("print \"JUNK\"\ncls fast\ncolor border 6\ncolor bg 2\ncolor text 14\nprint \"A\"\n");
    EXPECT_EQ(r.machine->peek(0xD020) & 0x0F, 6);
    EXPECT_EQ(r.machine->peek(0xD021) & 0x0F, 2);
    EXPECT_EQ(r.machine->peek(0x0286), 14);
    EXPECT_EQ(r.machine->screen_line(0), "A");
    EXPECT_EQ(r.machine->peek(0x07F0), 0x20);  // the whole four pages, sprite pointers included
    EXPECT_EQ(r.machine->peek(0xDBFF) & 0x0F, 1);
    Ran slow = run("print \"JUNK\"\ncls\nprint \"B\";\n");
    EXPECT_EQ(slow.machine->screen_text(), "B");
}

}  // namespace

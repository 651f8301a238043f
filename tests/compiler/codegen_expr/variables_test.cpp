// Declarations and assignments: the stored bytes and the recorded types.
#include <algorithm>

#include "compiler/codegen/expressions.h"
#include "compiler/codegen/statements.h"
#include "run_program.h"

namespace {

using namespace quendel_test;
using Bytes = std::vector<uint8_t>;

struct DeclCase {
    const char* source;
    Bytes code;        // after D8, before the final RTS
    const char* type;  // of the last variable in the build's symbols
};

Bytes body_of(const quendel::CompileOutput& out) { return Bytes(out.prg.begin() + 15, out.prg.end() - 1); }

std::string type_of(const quendel::CompileOutput& out, const std::string& name) {
    for (const auto& v : out.metadata.variables) {
        if (v.name == name) return v.type_name;
    }
    return "(none)";
}

TEST(VariableBytes, DeclarationsStoreAndTypeAsTheValueSays) {
    const DeclCase cases[] = {
        {"var x = 255", {0xA9, 0xFF, 0x85, 0x02}, "int"},
        {"var x = 256", {0xA9, 0x00, 0x85, 0x02, 0xA9, 0x01, 0x85, 0x03}, "word"},
        {"var x = -1", {0xA9, 0xFF, 0x85, 0x02, 0xA9, 0xFF, 0x85, 0x03}, "word"},
        {"var x: float = 5", {0xA9, 0x00, 0x85, 0x02, 0xA9, 0x05, 0x85, 0x03}, "float"},
        {"var x: float = 1.5", {0xA9, 0x80, 0x85, 0x02, 0xA9, 0x01, 0x85, 0x03}, "float"},
        {"var y = 3\nvar x: float = y", {0xA9, 0x03, 0x85, 0x02, 0xA5, 0x02, 0x85, 0x05, 0xA9, 0x00, 0x85, 0x04}, "float"},
        {"var y = 3\nvar x: word = y", {0xA9, 0x03, 0x85, 0x02, 0xA5, 0x02, 0x85, 0x04, 0xA9, 0x00, 0x85, 0x05}, "word"},
        {"var y = 300\nvar x: word = y",
         {0xA9, 0x2C, 0x85, 0x02, 0xA9, 0x01, 0x85, 0x03, 0xA5, 0x02, 0x85, 0x04, 0xA5, 0x03, 0x85, 0x05},
         "word"},
        {"var x = 1\nx = 255", {0xA9, 0x01, 0x85, 0x02, 0xA9, 0xFF, 0x85, 0x02}, "int"},
        {"var x = array(5)", {}, "(none)"},
    };
    for (const DeclCase& c : cases) {
        auto out = quendel::compile(c.source, quendel::CompileOptions{});
        ASSERT_TRUE(out.errors.empty()) << c.source << ": " << out.errors.front();
        EXPECT_EQ(body_of(out), c.code) << c.source;
        EXPECT_EQ(type_of(out, "x"), c.type) << c.source;
    }
}

// The text lies behind a jump in the code and is copied into a buffer of the variable's own (behind
// a second jump) every time the statement runs; the variable points at the buffer.
TEST(VariableBytes, StringLiteralIsCopiedIntoABufferOfItsOwn) {
    quendel::CodeGen g(0x080D);
    g.zp_next = 0x20;
    g.gen_stmt(quendel::stmt::VarDecl{"s", std::nullopt, quendel::Expr(quendel::expr::StringLit{"HI"})});
    EXPECT_EQ(g.code, (Bytes{0x4C, 0x13, 0x08, 0x48, 0x49, 0x00, 0x4C, 0x19, 0x08, 0x00, 0x00, 0x00,
                             0xA0, 0x00, 0xB9, 0x10, 0x08, 0x99, 0x16, 0x08, 0xF0, 0x03, 0xC8, 0xD0, 0xF5,
                             0xA9, 0x16, 0x85, 0x20, 0xA9, 0x08, 0x85, 0x21}));
    EXPECT_EQ(g.var_types.at("s"), quendel::VarType::Str);
}

TEST(VariableBytes, TemporariesRestartForEveryStatement) {
    auto out = quendel::compile("var a = 1\nvar b = a + a\nvar c = a + a\n", quendel::CompileOptions{});
    const Bytes add = {0xA5, 0x02, 0x85, 0x50, 0xA5, 0x02, 0x18, 0x65, 0x50};
    const Bytes code = body_of(out);
    EXPECT_EQ(Bytes(code.begin() + 4, code.begin() + 13), add);
    EXPECT_EQ(Bytes(code.begin() + 15, code.begin() + 24), add);
}

TEST(Variables, AssignmentsOfEveryTypeOnTheMachine) {
    Ran r = run(
        "var w: word = 1000\nw = w + 500\nvar f: float = 1.25\nvar g: float = 2.5\nf = f + g\n"
        "var s = \"AB\"\nvar t = \"CD\"\ns = t\nvar c = s[1]\nvar b = 7\nb = -1\nvar n = 0\nn = w\n"
        "var x = f + g + 0.5\n");
    EXPECT_EQ(r.word("w"), 1500);
    EXPECT_EQ(r.word("f"), 0x03C0);
    EXPECT_EQ(r.byte("c"), 'D');
    EXPECT_EQ(r.byte("b"), 0xFF);
    EXPECT_EQ(r.byte("n"), 1500 & 0xFF);
    EXPECT_EQ(r.word("x"), 0x06C0);  // 3.75 + 2.5 + 0.5 (f holds 3.75 by then)
}

TEST(Typing, ShapeQuestions) {
    using namespace quendel;
    CodeGen g(0x080D);
    g.var_types["w"] = VarType::Word;
    g.var_types["f"] = VarType::Float;
    g.var_types["s"] = VarType::Str;
    const Expr b = make_var("b"), w = make_var("w"), f = make_var("f"), lit = expr::StringLit{"a"};
    EXPECT_FALSE(is_word_expr(g, make_number(255)));
    EXPECT_TRUE(is_word_expr(g, make_number(256)));
    EXPECT_TRUE(is_word_expr(g, make_number(-1)));
    EXPECT_TRUE(is_word_expr(g, make_binop(b, BinaryOp::Add, w)));
    EXPECT_FALSE(is_word_expr(g, expr::Abs{Box<Expr>(w)}));
    EXPECT_FALSE(is_word_expr(g, expr::Peek16{Box<Expr>(b)}));
    EXPECT_TRUE(is_word_expr(g, make_binop(f, BinaryOp::Gt, expr::FixedLit{0x100})));
    EXPECT_TRUE(is_string_expr(g, make_binop(lit, BinaryOp::Add, b)));
    EXPECT_TRUE(is_string_expr(g, make_binop(b, BinaryOp::Add, make_var("s"))));
    EXPECT_FALSE(is_string_expr(g, make_binop(lit, BinaryOp::Mul, make_number(2))));
    EXPECT_TRUE(is_fixed_expr(g, make_binop(expr::FixedLit{0x180}, BinaryOp::Mul, b)));
    EXPECT_FALSE(is_fixed_expr(g, expr::FixedToInt{Box<Expr>(f)}));
    EXPECT_FALSE(has_fixed_literal(f));
    EXPECT_EQ(var_zp(g, "p"), 0x02);
    EXPECT_EQ(var_zp(g, "q"), 0x04);
    EXPECT_EQ(var_zp(g, "p"), 0x02);
    EXPECT_EQ(g.zp_next, 0x06);
}

TEST(WordBytes, DeclinedShapesEmitNothing) {
    using namespace quendel;
    CodeGen g(0x080D);
    g.var_types["w"] = VarType::Word;
    g.vars["w"] = 0x10;
    EXPECT_FALSE(gen_word_expr(g, 0x20, make_binop(make_number(3), BinaryOp::Sub, make_var("w"))));
    EXPECT_TRUE(g.code.empty());
    // 3 + w is w + 3.
    ASSERT_TRUE(gen_word_expr(g, 0x20, make_binop(make_number(3), BinaryOp::Add, make_var("w"))));
    EXPECT_EQ(g.code, (Bytes{0x18, 0xA5, 0x10, 0x69, 0x03, 0x85, 0x20, 0xA5, 0x11, 0x69, 0x00, 0x85, 0x21}));
}

}  // namespace

namespace {

// str$, chr$, hex and bin stored in a string keep their text in the statement's own buffer: a
// later call of the same function leaves them as they were.
TEST(Variables, TextFunctionsStoredInStrings) {
    Ran r = run(
        "var s: string = str$(7)\nvar t = \"\"\nt = str$(42)\nvar c: string = chr$(67)\nvar h = \"\"\n"
        "h = hex(171)\nvar b: string = bin(5)\nvar k = 200\nvar u: string = str$(k + 55)\n"
        "print s\nprint t\nprint c\nprint h\nprint b\nprint u\nprint str$(9)\nprint s");
    EXPECT_EQ(r.text(), "007\n042\nC\nAB\n00000101\n255\n009\n007\n");
}

// A string variable holds its own characters: a copy keeps its text when the variable it came
// from changes, and changes to the copy leave the original.
TEST(Variables, AssignmentCopiesTheText) {
    const std::pair<const char*, const char*> cases[] = {
        {"var s = \"\"\nvar first = \"\"\nvar i = 0\nfor i = 1 to 2\n  s = str$(i)\n  if i == 1 then\n"
         "    first = s\n  end\nnext\nprint first, \" \", s",
         "001 002\n"},
        {"var t = \"AB\"\nvar u = t\nu[0] = 81\nprint t, \" \", u", "AB QB\n"},
        // Copies of copies keep the longest text any of them is given.
        {"var a = \"HELLO WORLD\"\nvar b = \"\"\nvar c = \"\"\nb = a\nc = b\na = \"X\"\nb = a\nprint a, b, c",
         "XXHELLO WORLD\n"},
    };
    for (const auto& [source, printed] : cases) {
        EXPECT_EQ(run(source).text(), printed) << source;
    }
}

// A string declared without a value holds the empty text until it is given one.
TEST(Variables, AStringDeclaredWithoutAValueIsEmpty) {
    EXPECT_EQ(run("var t: string\nprint \"[\", t, \"]\"\nt = \"Z\"\nprint t").text(), "[]\nZ\n");
}

// Constants fold in 32 bits before they are stored: a product past 16 bits divided back into
// range keeps its value.
TEST(Variables, ConstantsFoldIn32Bits) {
    EXPECT_EQ(run("var w: word = 256 * 256 / 2\nvar v: word = (70000 - 10000) / 2\nprint w\nprint v").text(),
              "32768\n30000\n");
}

// == and != compare the characters of two texts; any other comparison with a text is refused.
TEST(Variables, StringsCompareTheirTexts) {
    Ran r = run(
        "var s = \"AB\"\nvar t = \"\"\nt = s\nprint s == t\nprint s == \"AB\"\nprint s != \"AB\"\n"
        "print s == \"ABC\"\nprint \"A\" == s\nprint chr$(65) == \"A\"\nprint str$(5) != \"005\"\n"
        "if s == t then\n  print \"SAME\"\nend");
    EXPECT_EQ(r.text(), "1\n1\n0\n0\n0\n1\n0\nSAME\n");
    const std::string refused =
        "a string compares only with == or != against a string variable, a text in quotes, str$(), chr$(), hex() or "
        "bin()";
    EXPECT_EQ(errors_of("var s = \"AB\"\nvar n = 5\nif s < \"B\" then\n  print 1\nend\nprint s == n"),
              (std::vector<std::string>{"line 3: " + refused, "line 6: " + refused}));
}

TEST(VariableErrors, AStringTakesOnlyTexts) {
    const std::string takes = "' takes a text in quotes, another string variable, str$(), chr$(), hex() or bin()";
    EXPECT_EQ(errors_of("var n = 1\nvar s: string = 5\n"),
              (std::vector<std::string>{"line 2: the string variable 's" + takes}));
    EXPECT_EQ(errors_of("var t = \"A\"\nt = dec(5, 3)\n"),
              (std::vector<std::string>{"line 2: the string variable 't" + takes}));
}

TEST(VariableErrors, StoredTextsHoldAtMost255Characters) {
    using namespace quendel_test;
    Ran r = run("var s = \"" + std::string(255, 'X') + "\"\nprint s;\n");
    EXPECT_EQ(r.text(), std::string(255, 'X'));
    EXPECT_EQ(errors_of("var a = 1\nvar s = \"" + std::string(256, 'X') + "\"\n"),
              (std::vector<std::string>{"line 2: string too long: 256 characters (at most 255)"}));
}

}  // namespace

namespace {

TEST(VariableErrors, ConstantIndexOutsideItsArray) {
    using namespace quendel_test;
    EXPECT_TRUE(errors_of("var t = array(5)\nvar a = t[4]\n").empty());
    EXPECT_EQ(errors_of("var t = array(5)\nvar a = t[5]\n"),
              (std::vector<std::string>{"line 2: index 5 is outside array 't' (5 elements)"}));
    EXPECT_EQ(errors_of("var t: int = array_word 3\nvar a: word = t[3]\n"),
              (std::vector<std::string>{"line 2: index 3 is outside array 't' (3 elements)"}));
}

}  // namespace

namespace {

// A string variable (or parameter) given a text in quotes holds a copy of it: storing into its
// characters leaves the program's text as it was for the next run of the statement.
TEST(Variables, ATextInQuotesIsTheVariablesOwnCopy) {
    const std::pair<const char*, const char*> cases[] = {
        {"sub hi()\n  var g = \"HELLO\"\n  print g\n  g[0] = 74\nend\nhi()\nhi()", "HELLO\nHELLO\n"},
        {"var s = \"\"\nvar i = 0\nfor i = 1 to 3\n  s = \"AB\"\n  print s\n  s[0] = 81\nnext", "AB\nAB\nAB\n"},
        {"sub show(p: string)\n  print p\n  p[0] = 74\nend\nshow(\"HELLO\")\nshow(\"HELLO\")", "HELLO\nHELLO\n"},
        // The buffer holds the longest text the variable is given, whichever statement gives it.
        {"var s = \"AB\"\ns[1] = 90\nprint s\ns = \"HELLO\"\ns[4] = 33\nprint s", "AZ\nHELL!\n"},
        {"var s = \"HELLO\"\ns = \"AB\"\ns[3] = 90\nprint s\nprint \"END\"", "AB\nEND\n"},
    };
    for (const auto& [source, printed] : cases) {
        EXPECT_EQ(run(source).text(), printed) << source;
    }
}

// A constant index must lie inside the characters that every text the variable can point at has
// room for (a read may also take the terminator behind them); a write past them would land in the
// program's code.
TEST(VariableErrors, ConstantIndexOutsideAString) {
    const std::pair<const char*, const char*> refused[] = {
        {"var s = \"AB\"\ns[27] = 234", "line 2: index 27 is outside string 's' (room for 2 characters)"},
        {"var s = \"AB\"\ns[30] = 234", "line 2: index 30 is outside string 's' (room for 2 characters)"},
        {"var s = \"AB\"\ns[2] = 65", "line 2: index 2 is outside string 's' (room for 2 characters)"},
        {"var s = \"AB\"\nvar c = s[3]", "line 2: index 3 is outside string 's' (room for 2 characters)"},
        {"var s: string = str$(5)\ns[3] = 65", "line 2: index 3 is outside string 's' (room for 3 characters)"},
        {"var t: string\nt[0] = 65", "line 2: index 0 is outside string 't' (room for 0 characters)"},
        {"var s = \"\"\ninput s\ns[30] = 65", "line 3: index 30 is outside string 's' (room for 30 characters)"},
        {"var s = \"HELLO\"\nvar t = \"AB\"\ns = t\ns[4] = 65", "line 4: index 4 is outside string 's' (room for 2 characters)"},
        // A parameter given a string variable shares its text.
        {"sub f(p: string)\n  p[3] = 65\nend\nvar t = \"AB\"\nf(t)\nf(\"HELLO\")",
         "line 2: index 3 is outside string 'p' (room for 2 characters)"},
    };
    for (const auto& [source, error] : refused) {
        EXPECT_EQ(errors_of(source), std::vector<std::string>{error}) << source;
    }
    EXPECT_EQ(run("var s = \"AB\"\nvar c = s[2]\ns[1] = 67\nprint s, c").text(), "AC0\n");
}

// Wherever a text is stored (a variable, a parameter, a compared text, a file name), it holds at most
// 255 characters.
TEST(VariableErrors, StoredTextsAnywhereHoldAtMost255Characters) {
    const std::string q255(255, 'Q'), q256(256, 'Q');
    const std::string show = "sub show(p: string)\n  print p;\nend\nfn first(p: string)\n  return p[0]\nend\n";
    EXPECT_EQ(run(show + "show(\"" + q255 + "\")\n").text(), q255);
    const std::string too_long = ": string too long: 256 characters (at most 255)";
    EXPECT_EQ(errors_of(show + "show(\"" + q256 + "\")\n"), std::vector<std::string>{"line 7" + too_long});
    EXPECT_EQ(errors_of(show + "var a = 1\nvar c = first(\"" + q256 + "\")\n"),
              std::vector<std::string>{"line 8" + too_long});
    for (const std::string& statement : {"s = \"" + q256 + "\"", "print s == \"" + q256 + "\"",
                                         "load \"" + q256 + "\"", "save \"" + q256 + "\", $c000, 2",
                                         "open 1, 8, 2, \"" + q256 + "\""}) {
        EXPECT_EQ(errors_of("var s = \"A\"\n" + statement + "\n"), std::vector<std::string>{"line 2" + too_long})
            << statement;
    }
    EXPECT_TRUE(errors_of("open 1, 8, 2, \"" + q255 + "\"\nprint \"A\" == \"" + q255 + "\"").empty());
}

}  // namespace

namespace {

// An array of more than 256 bytes indexed by a value known only at run time is addressed in 16 bits:
// every element is reached, by reads and writes alike, and the element beside it stays as it was.
TEST(Variables, VariableIndexesReachEveryElementOfALargeArray) {
    const std::string ship = "type Ship\n  var x: word\n  var y: int\nendtype\n";
    const std::pair<std::string, const char*> cases[] = {
        {"var w = array_word(300)\nvar k = 200\nw[k] = 1234\nprint w[200], \" \", w[k], \" \", w[72]", "1234 1234 0\n"},
        {"var w = array_word(300)\nvar k: word = 299\nw[k] = 65535\nw[k - 1] = 2\nprint w[299], \" \", w[k - 1]",
         "65535 2\n"},
        {"var b = array(300)\nvar j: word = 290\nb[j] = 7\nvar x = b[j]\nprint b[290], \" \", x, \" \", b[34]", "7 7 0\n"},
        {"var b = array(1000)\nvar i: word = 0\nfor i = 0 to 999\n  b[i] = i\nnext\nprint b[999], \" \", b[256]",
         "231 0\n"},
        {ship + "var fleet: Ship = array(100)\nvar k = 90\nfleet[k].x = 700\nfleet[k].y = 9\n"
                "print fleet[90].x, \" \", fleet[k].x, \" \", fleet[k].y, \" \", fleet[85].x",
         "700 700 9 0\n"},
    };
    for (const auto& [source, printed] : cases) {
        EXPECT_EQ(run(source).text(), printed) << source;
    }
}

// A word-array element read where a byte is wanted gives the low byte of that element (base + 2k),
// whatever the index and the size of the array; a 16-bit struct field likewise gives its low byte.
TEST(Variables, ByteContextsReadTheLowByteOfAWordElement) {
    // w[0..3] = $0201, $0403, $0605, $0807: the low byte of element i is 2i + 1.
    const std::string small = "var w = array_word(4)\nvar k = 2\nw[0] = 513\nw[1] = 1027\nw[2] = 1541\nw[3] = 2055\n";
    const std::string large = "var w = array_word(200)\nvar k = 150\nw[75] = 9\nw[150] = 1541\n";
    const std::string fleet = "type Ship\n  var x: word\n  var y: int\nendtype\nvar fleet: Ship = array(10)\n"
                              "var k = 4\nfleet[k].x = 700\n";
    const struct {
        const char* what;
        std::string source;
        const char* printed;
    } cases[] = {
        {"poke, variable index", small + "poke 49900, w[k]\nprint peek(49900)", "5\n"},
        {"poke, constant index", small + "poke 49900, w[3]\nprint peek(49900)", "7\n"},
        {"byte variable", small + "var b = 0\nb = w[k]\nprint b", "5\n"},
        {"byte arithmetic", small + "var b = 0\nb = w[1] + w[k + 1]\nprint b", "10\n"},
        {"byte argument", small + "fn f(x)\nreturn x\nend\nprint f(w[k])", "5\n"},
        {"large array, constant index", large + "poke 49900, w[150]\nprint peek(49900)", "5\n"},
        {"large array, variable index", large + "var b = 0\nb = w[k]\nprint b", "5\n"},
        {"word struct field", fleet + "poke 49900, fleet[k].x\nvar b = 0\nb = fleet[4].x\nprint peek(49900), \" \", b",
         "188 188\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.source).text(), c.printed) << c.what << "\n" << c.source;
    }
}

// Arrays of up to 256 bytes keep their index in Y: LDA #<base, STA p, LDA #>base, STA p+1,
// the index, TAY (ASL first for words).
TEST(VariableBytes, ArraysOfUpTo256BytesAreIndexedThroughY) {
    const Bytes code = code_of("var b = array(256)\nvar i = 9\nb[i] = 5\n");
    const Bytes store = {0xA9, 0x05, 0x85, 0x50, 0xA9, 0x00, 0x85, 0x51, 0xA9, 0xC0, 0x85, 0x52,
                         0xA5, 0x02, 0xA8, 0xA5, 0x50, 0x91, 0x51};
    EXPECT_NE(std::search(code.begin(), code.end(), store.begin(), store.end()), code.end());
}

}  // namespace

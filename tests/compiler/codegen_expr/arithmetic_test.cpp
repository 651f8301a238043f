// 8-bit, 16-bit and fixed-point expression values computed by the generated code on the test
// machine. Operands sit in variables so that the parser cannot fold them.
#include <cstdio>

#include "compiler/codegen/expressions.h"

#include "run_program.h"

namespace {

using namespace quendel_test;

struct ByteCase {
    int a;
    const char* op;
    int b;
    int expected;
};

TEST(ByteExpressions, OperatorsWrapUnsignedAndComparisonsGiveZeroOrOne) {
    const ByteCase cases[] = {
        {3, "-", 5, 254},     {255, "+", 2, 1},     {255, "*", 2, 254},   {7, "*", 0, 0},       {13, "*", 11, 143},
        {20, "/", 3, 6},      {255, "/", 1, 255},   {7, "mod", 7, 0},     {6, "mod", 7, 6},     {200, "mod", 7, 4},
        {200, "shl", 1, 144}, {77, "shl", 0, 77},   {77, "shl", 8, 0},    {200, "shr", 3, 25},  {77, "shr", 0, 77},
        {12, "and", 10, 8},   {12, "or", 10, 14},   {12, "xor", 10, 6},   {3, "<", 5, 1},       {5, "<", 3, 0},
        {200, ">", 100, 1},   {100, ">", 200, 0},   {100, ">=", 100, 1},  {99, ">=", 100, 0},   {100, "<=", 99, 0},
        {99, "<=", 99, 1},    {4, "==", 4, 1},      {4, "==", 5, 0},      {4, "!=", 4, 0},      {4, "!=", 5, 1},
        // A zero divisor ends: the quotient is 255 and the remainder the dividend.
        {20, "/", 0, 255},    {20, "mod", 0, 20},
    };
    for (const ByteCase& c : cases) {
        char src[160];
        std::snprintf(src, sizeof src, "var a = %d\nvar b = %d\nvar r = a %s b\n", c.a, c.b, c.op);
        Ran r = run(src);
        EXPECT_EQ(r.byte("r"), c.expected) << src;
    }
}

TEST(ByteExpressions, NotGivesOneOnlyForZero) {
    for (auto [a, expected] : {std::pair{0, 1}, {1, 0}, {200, 0}}) {
        Ran r = run("var a = " + std::to_string(a) + "\nvar r = not a\n");
        EXPECT_EQ(r.byte("r"), expected) << a;
    }
}

TEST(ByteExpressions, ComparisonWithAWordOperandComparesSixteenBits) {
    Ran r = run("var w: word = 256\nvar z = 0\nvar e = w == z\nvar n = w != z\nvar l = z < w\nvar f = w > 300\n");
    EXPECT_EQ(r.byte("e"), 0);
    EXPECT_EQ(r.byte("n"), 1);
    EXPECT_EQ(r.byte("l"), 1);
    EXPECT_EQ(r.byte("f"), 0);
}

TEST(ByteExpressions, IntOfFixedAndWordValues) {
    Ran r = run("var f: float = 3.75\nvar w: word = $1234\nvar a = int(f)\nvar b = int(w)\nvar c = int(2.5)\n");
    EXPECT_EQ(r.byte("a"), 3);
    EXPECT_EQ(r.byte("b"), 0x12);
    EXPECT_EQ(r.byte("c"), 2);
}

TEST(ByteExpressions, StringIndexing) {
    Ran r = run(
        "var s = \"AB\"\nvar i = 1\nvar c0 = s[0]\nvar c1 = s[i]\n");
    EXPECT_EQ(r.byte("c0"), 'A');
    EXPECT_EQ(r.byte("c1"), 'B');
}

struct WordCase {
    const char* expr;
    uint16_t expected;
};

TEST(WordExpressions, WordVariableOperations) {
    const WordCase cases[] = {
        {"w + 1", 0x0200},  {"w - $0200", 0xFFFF}, {"w * 2", 0x03FE},  {"w / 2", 0x00FF},  {"w mod 16", 15},
        {"w shl 8", 0xFF00}, {"w shl 16", 0},      {"w shr 16", 0},     {"w shr 4", 0x1F},  {"3 + w", 0x0202},
        {"w + v", 0x0201},   {"w - v", 0x01FD},    {"w and $00F0", 0xF0}, {"w or v", 0x01FF}, {"w xor v", 0x01FD},
        {"w + b", 0x0206},   {"w shl b", 0xFF80},  {"w / v", 0xFF},     {"w mod v", 1},     {"b * w", 0x0DF9},
    };
    for (const WordCase& c : cases) {
        const std::string src = "var w: word = $01FF\nvar v: word = 2\nvar b = 7\nvar r: word = " + std::string(c.expr) + "\n";
        Ran r = run(src);
        EXPECT_EQ(r.word("r"), c.expected) << c.expr;
    }
}

TEST(WordExpressions, WordDivision) {
    Ran r = run("var a: word = 600\nvar b: word = 200\nvar r: word = a / b\n");
    EXPECT_EQ(r.word("r"), 3);
}

TEST(FixedExpressions, ProductsAndQuotientsInEightDotEight) {
    Ran r = run(
        "var f: float = 2.5\nvar b = 2\nvar p: float = f * 1.5\nvar q: float = b * 1.5\nvar h: float = f / 2\n"
        "var s: float = f + f\nvar d: float = f - 0.5\n");
    EXPECT_EQ(r.word("p"), 0x03C0);
    EXPECT_EQ(r.word("q"), 0x0300);
    EXPECT_EQ(r.word("h"), 0x0140);
    EXPECT_EQ(r.word("s"), 0x0500);
    EXPECT_EQ(r.word("d"), 0x0200);
}

// f = 1.5, g = 0.5, h = 2.0, b = 2, w = 300: an integer operand counts as that many whole units.
constexpr const char* kMixedSetup =
    "var f: float = 1.5\nvar g: float = 0.5\nvar h: float = 2.0\nvar b = 2\nvar w: word = 300\n";

TEST(FixedExpressions, AnIntegerBesideAFixedValueCountsAsWholeUnits) {
    const std::pair<const char*, unsigned> cases[] = {
        {"f + 1", 0x0280},       {"1 + f", 0x0280},      {"f - 1", 0x0080},      {"3 - f", 0x0180},
        {"f + b", 0x0380},       {"b - f", 0x0080},      {"f + (b + 1)", 0x0480}, {"(f + 1) * 2", 0x0500},
        {"f + 1 + 0.25", 0x02C0}, {"f + w / 100", 0x0480}, {"g * w", 0x9600},      {"w * g", 0x9600},
        {"f mod 1", 0x0080},     {"f mod b", 0x0180},    {"5 mod f", 0x0080},    {"f mod w", 0x0180},
        {"f and 1", 0x0100},     {"f or 2", 0x0380},     {"f xor 1", 0x0080},    {"f / 2", 0x00C0},
        {"3 / f", 0x0200},       {"f * b", 0x0300},
    };
    for (const auto& [expr, bits] : cases) {
        const std::string src = std::string(kMixedSetup) + "var r: float = " + expr + "\n";
        Ran r = run(src);
        EXPECT_EQ(r.word("r"), bits) << src;
    }
}

TEST(FixedExpressions, ComparisonsWithAnIntegerCompareWholeUnits) {
    const std::pair<const char*, int> cases[] = {
        {"f > 1", 1},  {"f < 2", 1},  {"f == 1", 0}, {"1 < f", 1},  {"f >= b", 0}, {"b > f", 1},
        {"h == 2", 1}, {"h != b", 0}, {"h <= 2", 1}, {"g > 0", 1},  {"f < w", 1},  {"w > f", 1},
        {"f < 256", 1}, {"f + 1 > 2", 1}, {"int(f + 1) == 2", 1},
    };
    for (const auto& [expr, expected] : cases) {
        const std::string src = std::string(kMixedSetup) + "var c = 7\nc = " + expr + "\n";
        Ran r = run(src);
        EXPECT_EQ(r.byte("c"), expected) << src;
    }
    Ran loop = run("var f: float = 0.5\nvar n = 0\nwhile f < 3\nf = f + 1\nn = n + 1\nend\n");
    EXPECT_EQ(loop.byte("n"), 3);
    EXPECT_EQ(loop.word("f"), 0x0380);
}

TEST(FixedExpressions, SubtractionMayReadItsTarget) {
    Ran r = run("var f: float = 1.0\nvar g: float = 3.5\nf = g - f\n");
    EXPECT_EQ(r.word("f"), 0x0280);
}

// 16 / 16 bits (word by word) and 16 / 8 bits (fixed by byte) against the host's division.
TEST(WordDivision, ExactForEveryDivisor) {
    const unsigned dividends[] = {0, 1, 255, 256, 1000, 32767, 32768, 40000, 65535};
    const unsigned divisors[] = {1, 2, 3, 7, 10, 128, 129, 200, 255, 256, 257, 1000, 32767, 32768, 32769, 40000, 65534, 65535};
    // One program per dividend; it prints quotient and remainder for every divisor.
    for (unsigned a : dividends) {
        std::string prog = "var a: word = " + std::to_string(a) + "\nvar d: word = 1\nvar q: word = 0\nvar m: word = 0\n";
        std::string checks;
        for (unsigned d : divisors) {
            prog += "d = " + std::to_string(d) + "\nq = a / d\nm = a mod d\nprint q, \",\", m, \";\";\n";
            checks += std::to_string(a / d) + "," + std::to_string(a % d) + ";";
        }
        Ran r = run(prog);
        EXPECT_EQ(r.text(), checks) << "dividend " << a;
    }
    for (unsigned a : {0u, 255u, 0x7FFFu, 0x8000u, 0xFFFFu}) {
        // A constant below 256 becomes n.0; larger ones are the raw 8.8 bits.
        // Each quotient goes into a float of its own, whose bits are read back after the run.
        std::string prog = "var f: float = " + std::to_string(a) + "\nvar d = 1\n";
        const unsigned bits = a < 256 ? a << 8 : a;
        const unsigned divisors8[] = {1u, 2u, 3u, 127u, 128u, 129u, 200u, 254u, 255u};
        for (unsigned i = 0; i < std::size(divisors8); ++i) {
            prog += "d = " + std::to_string(divisors8[i]) + "\nvar q" + std::to_string(i) + ": float = f / d\n";
        }
        Ran r = run(prog);
        for (unsigned i = 0; i < std::size(divisors8); ++i) {
            EXPECT_EQ(r.word("q" + std::to_string(i)), bits / divisors8[i]) << "fixed dividend " << a << " / " << divisors8[i];
        }
    }
}

}  // namespace

namespace {

TEST(WordExpressions, SixteenBitReadsFromMemory) {
    using namespace quendel_test;
    // Word array at $C000 (declared first), five elements; element i holds $1100 + i.
    std::vector<uint8_t> table;
    for (int i = 0; i < 5; ++i) table.insert(table.end(), {uint8_t(i), 0x11});
    Ran r = run(
        "var t: int = array_word 5\nvar i = 3\nvar p: word = $C002\n"
        "var a: word = t[3]\nvar b: word = t[i]\nvar c: word = peek16($C004)\nvar d: word = peek16(p)\n"
        "var e = t[i]\n",
        {{0xC000, table}});
    EXPECT_EQ(r.word("a"), 0x1103);
    EXPECT_EQ(r.word("b"), 0x1103);
    EXPECT_EQ(r.word("c"), 0x1102);
    EXPECT_EQ(r.word("d"), 0x1101);
    EXPECT_EQ(r.word("e"), 0x1103);  // a variable taking a word element becomes a word
}

}  // namespace

namespace {

TEST(FunctionCalls, ArgumentsJsrAndTheLowByteOfAWordResult) {
    using namespace quendel;
    CodeGen g(0x080D);
    g.sub_params["f"] = {SubParam{0x10, VarType::Word}, SubParam{0x12, std::nullopt}};
    g.fn_return_types["f"] = VarType::Word;
    g.fn_return_zp = 0x20;
    g.current_line = 7;
    gen_expr(g, expr::FnCall{"f", {make_number(5), make_number(6), make_number(7)}});
    EXPECT_EQ(g.code, (std::vector<uint8_t>{0xA9, 0x05, 0x85, 0x10, 0xA9, 0x00, 0x85, 0x11, 0xA9, 0x06, 0x85, 0x12,
                                            0x20, 0x00, 0x00, 0xA5, 0x20}));
    ASSERT_EQ(g.call_refs.size(), 1u);
    EXPECT_EQ(g.call_refs[0].name, "f");
    EXPECT_EQ(g.call_refs[0].pos, 13u);
    EXPECT_EQ(g.call_refs[0].line, 7u);
}

}  // namespace

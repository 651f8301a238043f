// Fixed-point (8.8) values meeting declarations, integer variables and the arithmetic helpers,
// run on the test machine.
#include <string>

#include "run_program.h"

namespace {

using namespace quendel_test;

// f = 1.5, g = 0.25, w = 300.
constexpr const char* kSetup = "var f: float = 1.5\nvar g: float = 0.25\nvar w: word = 300\n";

TEST(FixedPointDeclarations, AnUntypedDeclarationFromAFixedExpressionIsAFloat) {
    const std::pair<const char*, unsigned> cases[] = {
        {"f", 0x0180},     {"f + 1", 0x0280},  {"1 + f", 0x0280},     {"f * 2", 0x0300},
        {"f - g", 0x0140}, {"f / 2", 0x00C0},  {"(f + 1) * g", 0x00A0}, {"f + 0.5", 0x0200},
    };
    for (const auto& [expr, bits] : cases) {
        const std::string src = std::string(kSetup) + "var x = " + expr + "\nprint x\nx = x + 1\n";
        Ran r = run(src);
        EXPECT_EQ(r.word("x"), (bits + 0x100) & 0xFFFF) << src;
        char shown[16];
        std::snprintf(shown, sizeof shown, "%u.%02u", bits >> 8, ((bits & 0xFF) * 100) >> 8);
        EXPECT_NE(r.text().find(shown), std::string::npos) << src << "\nshows:\n" << r.text();
    }
    // Integers and comparisons still declare what they did.
    Ran r = run(std::string(kSetup) + "var b = 7\nvar c = f > 1\nvar v = w + 1\nvar i = int(f) + 1\n");
    EXPECT_EQ(r.byte("b"), 7);
    EXPECT_EQ(r.byte("c"), 1);
    EXPECT_EQ(r.word("v"), 301);
    EXPECT_EQ(r.byte("i"), 2);
    r = run(std::string(kSetup) + "var x = f + 1\nprint x\n");
    EXPECT_NE(r.text().find("2.50"), std::string::npos) << r.text();
    EXPECT_EQ(r.text().find("640"), std::string::npos) << r.text();
}

}  // namespace

namespace {

TEST(FixedPointConditions, AFixedPointConditionHoldsWhenItIsNotZero) {
    // The fraction counts: 0.25 is true, as 1.0 is; only 0.0 is false.
    const std::pair<const char*, unsigned> cases[] = {
        {"f", 1}, {"g", 1}, {"f - f", 0}, {"f - 1.5", 0}, {"g * 4", 1}, {"0.5", 1}, {"f - 1", 1},
    };
    for (const auto& [expr, holds] : cases) {
        const std::string src = std::string(kSetup) + "var r = 0\nif " + expr + " then\nr = 1\nelse\nr = 2\nend\n";
        Ran r = run(src);
        EXPECT_EQ(r.byte("r"), holds ? 1u : 2u) << src;
    }
}

TEST(FixedPointIntoIntegers, AByteOrWordVariableKeepsTheIntegerPart) {
    // The integer part of the 8.8 value, as int() gives it; a float past 255.99 has wrapped.
    const std::pair<const char*, unsigned> cases[] = {
        {"f", 1},          {"f + 1", 2},        {"1 + f", 2},     {"f * 3", 4},      {"f + f", 3},
        {"f - g", 1},      {"g", 0},            {"f * g", 0},     {"w / 100 + f", 4}, {"(f + 1) * 100", 250},
        {"0.5 + f", 2},    {"2.75", 2},         {"f * 171", 0},   {"0 - f", 254},    {"f / 0.5", 3},
    };
    for (const auto& [expr, whole] : cases) {
        const std::string src = std::string(kSetup) + "var b = 9\nvar v: word = 999\nb = " + expr + "\nv = " + expr +
                                "\nvar d: word = " + expr + "\nvar i = int(" + expr + ")\n";
        Ran r = run(src);
        EXPECT_EQ(r.byte("b"), whole) << src;
        EXPECT_EQ(r.word("v"), whole) << src;
        EXPECT_EQ(r.word("d"), whole) << src;
        EXPECT_EQ(r.byte("i"), whole) << src;
    }
    // The same integer part wherever a byte is taken: an array element, a byte argument, poke.
    Ran r = run(std::string(kSetup) +
                "var a = array(2)\na[1] = f + 1\npoke 828, f * 2\nvar s = 0\ns = twice(f + 2)\n"
                "fn twice(n)\nreturn n * 2\nend\n");
    EXPECT_EQ(r.machine->peek(0xC001), 2);
    EXPECT_EQ(r.machine->peek(828), 3);
    EXPECT_EQ(r.byte("s"), 6);
}

}  // namespace

namespace {

TEST(FixedPointHelpers, MinMaxClampAndAbsCompareAndGiveEightDotEight) {
    // f = 1.5, g = 0.25, w = 300; an integer counts as that many whole units.
    const std::pair<const char*, unsigned> cases[] = {
        {"min(f, g)", 0x0040},          {"min(g, f)", 0x0040},        {"max(f, g)", 0x0180},
        {"max(g, f)", 0x0180},          {"min(f, 1.75)", 0x0180},     {"max(f, 1.75)", 0x01C0},
        {"min(f, 1)", 0x0100},          {"max(f, 1)", 0x0180},        {"min(2, f)", 0x0180},
        {"max(2, f)", 0x0200},          {"min(f, w)", 0x0180},        {"max(f + 0.5, 2)", 0x0200},
        {"min(1.25, 1.5)", 0x0140},     {"clamp(f, 1, 2)", 0x0180},   {"clamp(g, 1, 2)", 0x0100},
        {"clamp(f * 3, 1, 2)", 0x0200}, {"clamp(f, g, 1.25)", 0x0140}, {"clamp(2, f, 2.5)", 0x0200},
        {"clamp(f, 0.5, w)", 0x0180},   {"abs(f)", 0x0180},           {"abs(g - f)", 0x0140},
        {"abs(0 - f)", 0x0180},         {"min(f, g) + 1", 0x0140},    {"max(f, g) * 2", 0x0300},
    };
    for (const auto& [expr, bits] : cases) {
        const std::string src = std::string(kSetup) + "var r: float = " + expr + "\nvar u = " + expr +
                                "\nvar b = 9\nb = " + expr + "\nprint " + expr + "\n";
        Ran r = run(src);
        EXPECT_EQ(r.word("r"), bits) << src;
        EXPECT_EQ(r.word("u"), bits) << src;
        EXPECT_EQ(r.byte("b"), bits >> 8) << src;
        char shown[16];
        std::snprintf(shown, sizeof shown, "%u.%02u\n", bits >> 8, ((bits & 0xFF) * 100) >> 8);
        EXPECT_EQ(r.text(), shown) << src;
    }
    // Byte arguments keep the byte rules.
    Ran r = run("var a = 3\nvar b = 200\nvar m = min(a, b)\nvar n = max(a, b)\nvar c = clamp(b, 10, 20)\nvar s = abs(253)\n");
    EXPECT_EQ(r.byte("m"), 3);
    EXPECT_EQ(r.byte("n"), 200);
    EXPECT_EQ(r.byte("c"), 20);
    EXPECT_EQ(r.byte("s"), 3);
}

}  // namespace

namespace {

TEST(FixedPointIntoIntegers, WordArgumentsResultsAndElementsKeepTheIntegerPart) {
    Ran r = run(std::string(kSetup) +
                "var wa: int = array_word 2\nwa[1] = f + 1\nvar p: word = 0\np = pass(f * 3)\nvar q: word = 0\n"
                "q = whole(f)\n"
                "fn pass(n: word): word\nreturn n\nend\nfn whole(x: float): word\nreturn x + 1\nend\n");
    EXPECT_EQ(r.machine->peek16(0xC002), 2);
    EXPECT_EQ(r.word("p"), 4);
    EXPECT_EQ(r.word("q"), 2);
}

TEST(FixedPointFunctions, AFloatResultIsAFixedPointValueAndIntegersCountAsWholeUnits) {
    // A fn with a float result prints and computes as 8.8; an integer argument or result of a
    // float is that many whole units.
    Ran r = run(std::string(kSetup) +
                "print half(3)\nprint half(f) + 1\nvar x = half(5)\nvar b = 0\nb = half(7)\nvar k: float = three()\n"
                "fn half(v: float): float\nreturn v / 2\nend\nfn three(): float\nreturn 3\nend\n");
    EXPECT_EQ(r.text(), "1.50\n1.75\n");
    EXPECT_EQ(r.word("x"), 0x0280);
    EXPECT_EQ(r.byte("b"), 3);
    EXPECT_EQ(r.word("k"), 0x0300);
}

}  // namespace

namespace {

TEST(WordHelpers, MinMaxAndClampOfWordsCompareAndGiveSixteenBits) {
    // a = 300, b = 200, c = 7 (a byte), d = 1000.
    const char* setup = "var a: word = 300\nvar b: word = 200\nvar c = 7\nvar d: word = 1000\n";
    const std::pair<const char*, unsigned> cases[] = {
        {"min(a, b)", 200},       {"min(b, a)", 200},        {"max(a, b)", 300},      {"max(b, a)", 300},
        {"min(a, c)", 7},         {"max(c, a)", 300},        {"min(a, 256)", 256},    {"max(a, 299)", 300},
        {"min(a, d)", 300},       {"max(d, a)", 1000},       {"clamp(d, b, a)", 300}, {"clamp(c, b, a)", 200},
        {"clamp(a, b, d)", 300},  {"clamp(b, 250, 260)", 250}, {"min(a, d) + 1", 301}, {"max(a, d) - a", 700},
    };
    for (const auto& [expr, value] : cases) {
        const std::string src = std::string(setup) + "var r: word = " + expr + "\nvar u = 0\nu = " + expr +
                                "\nprint " + expr + "\n";
        Ran r = run(src);
        EXPECT_EQ(r.word("r"), value) << src;
        EXPECT_EQ(r.byte("u"), value & 0xFF) << src;
        EXPECT_EQ(r.text(), std::to_string(value) + "\n") << src;
    }
    Ran r = run(std::string(setup) + "if min(a, d) > 299 then\nprint 1\nend\n");
    EXPECT_EQ(r.text(), "1\n");
}

TEST(FixedPointFromWords, AWordValueCountsAsWholeUnits) {
    // A word value gives n.0 from its low byte, as a byte value does; a constant past 255 stays
    // the 8.8 bits themselves.
    const char* setup = "var w: word = 3\nvar big: word = 300\nvar c = 5\nfn twice(x: word): word\nreturn x * 2\nend fn\n";
    const std::pair<const char*, unsigned> cases[] = {
        {"w", 0x0300},     {"w + 1", 0x0400},   {"big", 0x2C00},     {"big - 290", 0x0A00},
        {"twice(w)", 0x0600}, {"c", 0x0500},    {"3", 0x0300},       {"$0180", 0x0180},
    };
    for (const auto& [expr, bits] : cases) {
        const std::string src = std::string(setup) + "var k: float = " + expr + "\nvar m: float = 0\nm = " +
                                expr + "\nprint k\n";
        Ran r = run(src);
        EXPECT_EQ(r.word("k"), bits) << src;
        EXPECT_EQ(r.word("m"), bits) << src;
        char shown[16];
        std::snprintf(shown, sizeof shown, "%u.%02u\n", bits >> 8, ((bits & 0xFF) * 100) >> 8);
        EXPECT_EQ(r.text(), shown) << src;
    }
}

}  // namespace

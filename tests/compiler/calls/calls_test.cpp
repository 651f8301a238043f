// Subs and fns with arguments and results, and SYS with a value: exact bytes of the small forms
// and what the calls compute on the test machine.
#include "../codegen_expr/run_program.h"

namespace {

using namespace quendel_test;
using Bytes = std::vector<uint8_t>;

TEST(CallBytes, ArgumentsAreStoredInTheParameterBytesBeforeTheJsr) {
    // $080E: CLD; LDA #5; STA $02; JSR $0816; RTS; $0816: RTS
    EXPECT_EQ(code_of("call s(5)\nsub s(a)\nend\n"),
              (Bytes{0xD8, 0xA9, 0x05, 0x85, 0x02, 0x20, 0x16, 0x08, 0x60, 0x60}));
}

TEST(CallBytes, SysEvaluatesItsArgumentIntoTheAccumulator) {
    EXPECT_EQ(code_of("sys 49152\n"), (Bytes{0xD8, 0x20, 0x00, 0xC0, 0x60}));
    EXPECT_EQ(code_of("sys 49152, 7\n"), (Bytes{0xD8, 0xA9, 0x07, 0x20, 0x00, 0xC0, 0x60}));
}

TEST(CallBytes, WordReturnFillsTheResultPair) {
    // After CLD; RTS the fn: LDA #$2C; STA r; LDA #$01; STA r+1; RTS; then the fn's closing RTS.
    Bytes code = code_of("fn f(): word\nreturn 300\nend\n");
    EXPECT_EQ(Bytes(code.begin() + 2, code.end()),
              (Bytes{0xA9, 0x2C, 0x85, 0x02, 0xA9, 0x01, 0x85, 0x03, 0x60, 0x60}));
}

struct RunCase {
    const char* name;
    const char* source;  // leaves its answer in r
    int expected;
};

TEST(Calls, FunctionsAndSubsComputeOnTheMachine) {
    const RunCase cases[] = {
        {"byte fn with two arguments", "var r = add(3, 4)\nfn add(a, b)\nreturn a + b\nend\n", 7},
        {"fn defined before use", "fn twice(x)\nreturn x + x\nend\nvar r = twice(21)\n", 42},
        {"nested calls", "var r = quad(3)\nfn dbl(x)\nreturn x + x\nend\nfn quad(y)\nreturn dbl(dbl(y))\nend\n", 12},
        {"sub changes a global", "var r = 1\ncall bump(5)\ncall bump(6)\nsub bump(k)\nr = r + k\nend\n", 12},
        {"recursion through a global", "var r = 0\ncall down\nsub down\nr = r + 1\nif r < 5 then\ncall down\nend\nend\n", 5},
        {"extra argument is not evaluated",
         "var r = 0\ncall two(1, 2, side())\nsub two(a, b)\nend\nfn side()\nr = 99\nreturn 0\nend\n", 0},
        {"byte fn keeps only the low byte", "var r = big()\nfn big()\nreturn 300\nend\n", 44},
        {"word fn in a byte context gives the low byte", "var r = w()\nfn w(): word\nreturn 513\nend\n", 1},
        {"return leaves a sub early", "var r = 1\ncall s\nsub s\nreturn\nr = 2\nend\n", 1},
        {"string parameter gets the pointer",
         "var t = \"HI\"\nvar r = first(t)\nfn first(s: string)\nreturn s[1]\nend\n", 'I'},
    };
    for (const RunCase& c : cases) {
        Ran r = run(c.source);
        EXPECT_EQ(r.byte("r"), c.expected) << c.name;
    }
}

TEST(Calls, WordParameterAndWordResultKeepSixteenBits) {
    Ran r = run("var w: word = inc16(299)\nfn inc16(x: word): word\nreturn x + 1\nend\n");
    EXPECT_EQ(r.word("w"), 300);
    EXPECT_EQ(r.word("x"), 299);  // $2B, $01 in the parameter's two bytes
}

TEST(Calls, StringLiteralArgumentPassesTheTextsAddress) {
    Ran r = run("call show(\"HI\")\nsub show(t: string)\nprint t\nend\n");
    EXPECT_EQ(r.text(), "HI\n");
}

TEST(Calls, SysHandsTheValueToMachineCode) {
    // $C000: STA $C100; RTS
    Ran r = run("sys 49152, 6 * 7\n", {{0xC000, {0x8D, 0x00, 0xC1, 0x60}}});
    EXPECT_EQ(r.machine->peek(0xC100), 42);
}

TEST(Calls, UndefinedCalleeIsReportedWithItsLine) {
    auto errors = errors_of("var a = 1\ncall nowhere(a)\n");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "line 2: Undefined subroutine: nowhere");
}

}  // namespace

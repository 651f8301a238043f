// Conditions and loops: exact bytes of the simple forms, and how often bodies run on the machine.
#include "compiler/codegen/expressions.h"
#include "run_program.h"

namespace {

using namespace quendel_test;
using Bytes = std::vector<uint8_t>;

TEST(ControlFlowBytes, IfWithEmptyBodyJumpsToTheNextByte) {
    // $080E: LDA #0; CMP #0; BNE +3; JMP $0817; $0817: RTS
    EXPECT_EQ(code_of("if 0 then\nend\n"), (Bytes{0xD8, 0xA9, 0x00, 0xC9, 0x00, 0xD0, 0x03, 0x4C, 0x17, 0x08, 0x60}));
}

TEST(ControlFlowBytes, CountedLoopCountsItsOwnByteDown) {
    // LDA #3; STA c; top: (body) DEC c; BEQ +3; JMP top
    EXPECT_EQ(code_of("loop 3\nend\n"),
              (Bytes{0xD8, 0xA9, 0x03, 0x85, 0x02, 0xC6, 0x02, 0xF0, 0x03, 0x4C, 0x12, 0x08, 0x60}));
}

struct CountCase {
    const char* name;
    const char* source;  // counts its body's runs in n
    int runs;
};

TEST(Loops, BodiesRunTheRightNumberOfTimes) {
    std::string pad;  // 30 assignments make a body of more than 128 bytes
    for (int i = 0; i < 30; ++i) pad += "p = p + 1\n";
    const CountCase cases[] = {
        {"loop 3", "loop 3\nn = n + 1\nend\n", 3},
        {"loop 1", "loop 1\nn = n + 1\nend\n", 1},
        {"loop 255", "loop 255\nn = n + 1\nend\n", 255},
        {"endless loop with break", "loop\nn = n + 1\nif n == 7 then\nbreak\nend\nend\n", 7},
        {"for up", "for i = 1 to 10\nn = n + 1\nnext\n", 10},
        {"for up with step", "for i = 0 to 20 step 5\nn = n + 1\nnext\n", 5},
        {"for once", "for i = 5 to 5\nn = n + 1\nnext\n", 1},
        {"for down to zero", "for i = 10 to 0 step -1\nn = n + 1\nnext\n", 11},
        {"for down step -3", "for i = 10 to 1 step -3\nn = n + 1\nnext\n", 4},
        {"for down with a long body", nullptr, 10},
        {"negative step in a variable", "var s = 255\nfor i = 10 to 0 step s\nn = n + 1\nnext\n", 0},
        {"while", "while n < 5\nn = n + 1\nend\n", 5},
        {"while holds on 2", "var two = 2\nwhile two\nn = n + 1\ntwo = two - 1\nend\n", 2},
        {"while holds on 255", "var y = 255\nwhile y\nn = n + 1\ny = 0\nend\n", 1},
        {"while holds on a word of 256", "var w: word = 256\nwhile w\nn = n + 1\nw = 0\nend\n", 1},
        {"repeat ends on 2", "repeat\nn = n + 1\nuntil n * 2\n", 1},
        {"repeat ends on a float of 0.5", "var f: float = 0\nrepeat\nn = n + 1\nf = f + 0.5\nuntil f\n", 1},
        {"repeat runs once", "repeat\nn = n + 1\nuntil 1\n", 1},
        {"repeat", "repeat\nn = n + 1\nuntil n == 4\n", 4},
        {"continue in for", "for i = 1 to 6\nif i > 2 then\ncontinue\nend\nn = n + 1\nnext\n", 2},
        {"continue in while", "var k = 0\nwhile k < 6\nk = k + 1\nif k > 2 then\ncontinue\nend\nn = n + 1\nend\n", 2},
        {"continue in repeat", "var k = 0\nrepeat\nk = k + 1\nif k > 2 then\ncontinue\nend\nn = n + 1\nuntil k == 6\n", 2},
        {"continue in counted loop", "var k = 0\nloop 6\nk = k + 1\nif k > 2 then\ncontinue\nend\nn = n + 1\nend\n", 2},
        {"break in select in loop", "loop 9\nn = n + 1\nselect n\ncase 3: break\nend\nend\n", 3},
        {"nested loops", "for i = 1 to 3\nfor j = 1 to 4\nn = n + 1\nnext\nnext\n", 12},
        {"inner break", "for i = 1 to 3\nloop\nn = n + 1\nbreak\nend\nnext\n", 3},
    };
    for (const CountCase& c : cases) {
        std::string body = c.source ? c.source : "for i = 10 to 1 step -1\nn = n + 1\n" + pad + "next\n";
        Ran r = run("var n = 0\nvar p = 0\nvar i = 0\nvar j = 0\n" + body);
        EXPECT_EQ(r.byte("n"), c.runs) << c.name;
    }
}

TEST(Conditions, IfTakesEveryNonZeroValueAndElse) {
    Ran r = run(
        "var a = 0\nvar b = 0\nvar c = 0\nvar v = 2\nvar w: word = 512\n"
        "if v then\na = 1\nelse\na = 9\nend\n"
        "if v == 3 then\nb = 1\nelse\nb = 9\nend\n"
        "if w then\nc = 1\nelse\nc = 9\nend\n");
    EXPECT_EQ(r.byte("a"), 1);
    EXPECT_EQ(r.byte("b"), 9);
    EXPECT_EQ(r.byte("c"), 1);
}

TEST(Conditions, SelectRunsTheFirstMatchOrTheDefault) {
    for (auto [subject, expected] : {std::pair{1, 10}, {2, 20}, {3, 99}}) {
        Ran r = run("var s = " + std::to_string(subject) + "\nvar r = 0\nselect s\ncase 1: r = 10\ncase 2\nr = 20\nelse\nr = 99\nend\n");
        EXPECT_EQ(r.byte("r"), expected) << subject;
    }
    Ran none = run("var r = 5\nselect r\ncase 1: r = 10\nend\nr = r + 1\n");
    EXPECT_EQ(none.byte("r"), 6);
}

TEST(ControlFlowErrors, BreakAndContinueOutsideALoopAndAnEmptyFor) {
    EXPECT_EQ(errors_of("var a = 1\nbreak\n"), (std::vector<std::string>{"line 2: break outside a loop"}));
    EXPECT_EQ(errors_of("if 1 then\ncontinue\nend\n"), (std::vector<std::string>{"line 2: continue outside a loop"}));
    EXPECT_EQ(errors_of("var i = 0\nfor i = 6 to 5\nnext\n"),
              (std::vector<std::string>{"line 2: for-loop: from (6) > to (5) with default step +1 loops 0 times "
                                        "\xE2\x80\x94 use 'step -1' to count down"}));
}

// The condition of `until` stands on its own line: every message about it names that line, not
// the line of `repeat`.
TEST(ControlFlowErrors, UntilConditionsAreReportedOnTheUntilLine) {
    const std::string refused =
        "a string compares only with == or != against a string variable, a text in quotes, str$(), chr$(), hex() or "
        "bin()";
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"var s = \"A\"\n\nrepeat\n  s = \"B\"\nuntil s >= \"B\"\n", {"line 5: " + refused}},
        {"var s = \"A\"\nrepeat\nuntil s < \"B\" or q\n",
         {"line 3: variable 'q' is not declared (use 'var q' first)", "line 3: " + refused}},
        {"var n = 0\nrepeat\n  n = n + 1\n\nuntil done()\n", {"line 5: Undefined subroutine: done"}},
        {"var n = 0\nrepeat\n  n = n + 1\nuntil n == 3\nprint n\n", {}},
    };
    for (const auto& [source, errors] : cases) EXPECT_EQ(errors_of(source), errors) << source;
}

TEST(ControlFlowErrors, ZeroPageExhaustionNamesTheLine) {
    std::string src;
    for (int i = 0; i < 40; ++i) src += "var v" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    auto errors = errors_of(src);
    ASSERT_EQ(errors.size(), 1u);
    // $02 + 2 * 39 = $50: the 40th variable is the first that does not fit.
    EXPECT_EQ(errors[0].rfind("line 40: out of zero page", 0), 0u) << errors[0];
}

}  // namespace

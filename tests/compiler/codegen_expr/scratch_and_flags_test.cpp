// Scratch zero page of a statement stays within $50-$8F (the KERNAL owns $90-$FF), and the
// keyboard functions leave N and Z following their value, as the code that branches on a value
// directly after it (shift counts, abs) expects. Each program runs on the test machine.
#include <functional>

#include "run_program.h"

namespace {

using namespace quendel_test;

// r = a + a + ... + a with `operands` operands: each addition holds one scratch byte while the
// additions nested in it run, so n operands need n - 1 scratch bytes.
std::string chain_of_sums(int operands) {
    std::string s = "var a = 3\nvar r = 0\nr = a";
    for (int i = 1; i < operands; ++i) s += " + a";
    return s + "\n";
}

TEST(ScratchBytes, AStatementUsesAtMostTheSixtyFourBytesFrom50To8F) {
    // 64 scratch bytes: compiles, computes, and leaves $90-$FF as they were.
    const std::vector<uint8_t> pattern(0x70, 0xA5);
    Ran r = run(chain_of_sums(65), {{0x90, pattern}});
    EXPECT_EQ(r.byte("r"), (65 * 3) & 0xFF);
    EXPECT_EQ(r.machine->peek(0x90, 0x70), pattern);

    // One byte more is an error naming the statement's line, not code that writes into $90.
    EXPECT_EQ(errors_of(chain_of_sums(66)),
              std::vector<std::string>{"line 3: statement too complex: its temporary values need more than the 64 "
                                       "scratch bytes $50-$8F of zero page; split it into shorter statements"});
    // The next statement starts again at $50.
    EXPECT_TRUE(errors_of(chain_of_sums(65) + "r = " + "a + a + a\n").empty());
}

TEST(ScratchBytes, DeepWordAndFixedPointExpressionsStayBelow90) {
    // A statement that takes scratch bytes for 16-bit comparisons, divisions and 8.8 products.
    const std::string source =
        "var w: word = 5000\nvar f: float = 2.5\nvar r = 0\n"
        "r = ((w / 7) > (w mod 300)) + ((f * 1.5) > 3.5) + ((w * 3) < 15001) + ((w / 10) == 500)\n"
        "print r\n";
    const std::vector<uint8_t> pattern(0x70, 0x5A);
    Ran r = run(source, {{0x90, pattern}});
    EXPECT_EQ(r.text(), "4\n");
    // CHROUT keeps its own bytes above $90; the rest of the KERNAL area is untouched.
    EXPECT_EQ(r.machine->peek(0xFB, 4), std::vector<uint8_t>(4, 0x5A));
}

std::string run_keyed(const std::string& source, const std::function<void(c64sim::Machine&)>& setup) {
    auto out = quendel::compile(source, quendel::CompileOptions{});
    EXPECT_TRUE(out.errors.empty()) << (out.errors.empty() ? "" : out.errors.front());
    c64sim::Machine m;
    m.load_prg(out.prg);
    setup(m);
    m.start_at(*m.sys_address());
    EXPECT_EQ(m.run(5'000'000).reason, c64sim::StopReason::Rts) << source;
    return m.output_text();
}

TEST(KeyboardFunctionFlags, ABranchOnTheValueSeesTheValuesFlags) {
    // No key: inkey() is 0, and a shift by 0 keeps the value (a shift by 256 would give 0).
    EXPECT_EQ(run_keyed("var x = 5\nprint x shl inkey()\n", [](c64sim::Machine&) {}), "5\n");
    EXPECT_EQ(run_keyed("var x = 5\nvar w: word = 700\nprint w shr inkey(), \" \", x shr inkey()\n",
                        [](c64sim::Machine&) {}),
              "700 5\n");
    // A key on the last line of $DC01 reads $7F: positive, so abs keeps it.
    EXPECT_EQ(run_keyed("print abs(waitkey())\n", [](c64sim::Machine& m) { m.set_matrix_key(0, 7, true); }),
              "127\n");
}

}  // namespace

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

// A constant given where a byte is taken must fit one (-128..255, a negative value as its two's
// complement). Past that its low byte alone once went through without a word: poke 53280, 300
// stored 44, str$(300) gave "044", chr$(321) gave "A" and x = 300 into a byte variable stored 44.
#include <algorithm>

#include "run_program.h"

namespace {

using namespace quendel_test;

TEST(ByteConstants, AConstantPastAByteIsAnErrorOnItsLineNamingItsValue) {
    const std::string outside = " is outside the byte range -128..255";
    const std::pair<const char*, const char*> cases[] = {
        {"poke 53280, 300\n", "line 1: the value 300"},
        {"var k = 1\npoke 1024 + k, $12C\n", "line 2: the value 300"},
        {"print str$(300)\n", "line 1: the value 300"},
        {"var t = \"\"\nt = str$(256)\n", "line 2: the value 256"},
        {"print chr$(321)\n", "line 1: the value 321"},
        {"var c: string = chr$(65535)\n", "line 1: the value 65535"},
        {"print hex(4096)\n", "line 1: the value 4096"},
        {"var h = \"\"\nh = bin(-129)\n", "line 2: the value -129"},
        {"var s = \"AB\"\ns[0] = 321\n", "line 2: the value 321"},
        {"var x = 5\nx = 300\n", "line 2: the value 300"},
        {"var ba = array(4)\nba[1] = 256\n", "line 2: the value 256"},
        {"print spc(300), dec(1000, 3)\n", "line 1: the value 1000"},
        {"var x = 5\nx = 200 + 100\n", "line 2: the value 300"},
        {"var x: int = 5\nx = -200\n", "line 2: the value -200"},
        {"const BIG = 1000\nvar x = 0\nx = BIG\n", "line 3: the value 1000"},
    };
    for (const auto& [source, error] : cases) {
        const auto errors = errors_of(source);
        EXPECT_TRUE(std::find(errors.begin(), errors.end(), error + outside) != errors.end())
            << source << "gave " << (errors.empty() ? "no error" : errors.front());
    }
    // A constant index is refused when it lies outside the string's room, which is never past 255.
    EXPECT_EQ(errors_of("var s = \"AB\"\n\ns[300] = 81\n"),
              (std::vector<std::string>{"line 3: index 300 is outside string 's' (room for 2 characters)"}));
    // A constant past 255 beside a byte is no byte given: the two compare and add in 16 bits.
    EXPECT_TRUE(errors_of("var n = 0\nvar w: word = n + 300\nif n < 300 then\n  print 1\nend\n").empty());
}

// Constants that fit keep their bytes, and a word value given to a byte-only function gives its
// low byte as before: str$ writes 0..255 as three digits, hex two digits, bin eight.
TEST(ByteConstants, BytesThatFitAndWordArgumentsOfTheTextFunctions) {
    Ran r = run(
        "var w: word = 300\nvar x = 5\nx = 255\nvar y = 0\ny = -1\npoke 49152, 255\npoke 49153, -128\n"
        "var s = \"AB\"\ns[1] = 67\nprint str$(255), chr$(65), hex(255), bin(128), s\n"
        "print str$(w), \" \", hex(w), \" \", bin(w)\nw = 321\nprint chr$(w)");
    EXPECT_EQ(r.text(), "255AFF10000000AC\n044 2C 00101100\nA\n");
    EXPECT_EQ(r.byte("x"), 255);
    EXPECT_EQ(r.byte("y"), 255);
    EXPECT_EQ(r.machine->peek(49152), 255);
    EXPECT_EQ(r.machine->peek(49153), 128);
}

}  // namespace

// Built-in functions: their values for a table of inputs on the test machine, and the exact
// bytes of the forms whose shape matters (seeding once, table references, the map cell).
#include "../codegen_expr/run_program.h"
#include <functional>
#include "compiler/codegen/expressions.h"

namespace {

using namespace quendel_test;
using Bytes = std::vector<uint8_t>;

struct ValueCase {
    const char* setup;  // declarations before r
    const char* expr;
    int expected;
};

TEST(BuiltinFunctions, ValuesForATableOfInputs) {
    const ValueCase cases[] = {
        {"var a = 0", "sgn(a)", 0},
        {"var a = 127", "sgn(a)", 1},
        {"var a = 255", "sgn(a)", 255},
        {"var a = 128", "sgn(a)", 255},  // bit 7 is the sign, as for abs
        {"var a = 128", "abs(a)", 128},
        {"var a = 255", "abs(a)", 1},
        {"var a = 5", "abs(a)", 5},
        {"var a = 5", "clamp(a, 10, 20)", 10},
        {"var a = 25", "clamp(a, 10, 20)", 20},
        {"var a = 20", "clamp(a, 10, 20)", 20},
        {"var a = 15", "clamp(a, 10, 20)", 15},
        {"var a = 3", "min(a, 7)", 3},
        {"var a = 9", "min(a, 2)", 2},
        {"var a = 3", "max(a, 7)", 7},
        {"var a = 200", "max(a, 100)", 200},
        {"var a = 3", "min(a, 3)", 3},
        {"var a = 0", "val(\"042\")", 42},
        {"var a = 0", "val(\"  7  \")", 7},
        {"var a = 0", "val(\"+9\")", 9},
        {"var a = 0", "val(\"300\")", 0},
        {"var a = 0", "val(\"-1\")", 0},
        {"var a = 0", "val(\"\")", 0},
        {"var a = 0", "len(\"\")", 0},
        {"var a = 0", "len(\"abc\")", 3},
        {"var a = 0", "asc(\"\")", 0},
        {"var a = 0", "asc(\"A\")", 'A'},
        {"var s = \"123x\"", "val(s)", 123},
        {"var s = \"123x\"", "len(s)", 4},
        {"var s = \"123x\"", "asc(s)", '1'},
        {"var s = \"\"", "len(s)", 0},
        {"var a = 0", "box_hit(a, 0, 10, 10, 10, 10, 20, 20)", 1},  // touching edges overlap
        {"var a = 0", "box_hit(a, 0, 9, 9, 10, 10, 20, 20)", 0},
        {"var a = 15", "box_hit(10, 10, 20, 20, a, a, 16, 16)", 1},
        {"var a = 0", "sin(a)", 128},
        {"var a = 64", "sin(a)", 255},
        {"var a = 0", "cos(a)", 255},
        {"var a = 192", "sin(a)", 1},
        {"var a = 0", "peek(49152)", 77},
        {"var w: word = 49153", "peek(w)", 88},
        {"var i = 2", "peek(49150 + i)", 77},  // the address is computed in 16 bits
        {"var a = 0", "peek16(49152)", 77},
        {"var a = 2", "sprite_x(a)", 0x44},
        {"var a = 1", "sprite_y(a)", 0x33},
        {"var a = 0", "sprite_x(2)", 0x44},
        {"var a = 0", "reudet()", 0},
        {"var a = 0", "map_tile(1, 2)", 0},
        {"var a = 0", "rnd(0) * 0 + 5", 5},  // a limit of 0 ends
    };
    const std::vector<std::pair<uint16_t, std::vector<uint8_t>>> memory = {
        {0xC000, {77, 88}}, {0xD003, {0x33}}, {0xD004, {0x44}}};
    for (const ValueCase& c : cases) {
        const std::string source = std::string(c.setup) + "\nvar r = " + c.expr + "\n";
        Ran r = run(source, memory);
        EXPECT_EQ(r.byte("r"), c.expected) << source;
    }
}

TEST(BuiltinFunctions, Peek16ComputesItsAddressInSixteenBits) {
    Ran r = run("var i = 2\nvar w: word = peek16(49150 + i)\n", {{0xC000, {77, 88}}});
    EXPECT_EQ(r.word("w"), 88 * 256 + 77);
}

TEST(BuiltinFunctions, RandomNumbersStayBelowTheLimit) {
    Ran r = run("var ok = 1\nvar i = 0\nfor i = 1 to 200\nvar x = rnd(10)\nif x >= 10 then\nok = 0\nend\nnext\n");
    EXPECT_EQ(r.byte("ok"), 1);
}

// Compiles, sets the machine up and runs; r's value.
int run_with(const std::string& source, const std::function<void(c64sim::Machine&)>& setup) {
    auto out = quendel::compile(source, quendel::CompileOptions{});
    EXPECT_TRUE(out.errors.empty()) << (out.errors.empty() ? "" : out.errors.front());
    c64sim::Machine m;
    m.load_prg(out.prg);
    setup(m);
    m.start_at(*m.sys_address());
    EXPECT_EQ(m.run(5'000'000).reason, c64sim::StopReason::Rts) << source;
    for (const auto& v : out.metadata.variables) {
        if (v.name == "r") return m.peek(v.zp);
    }
    return -1;
}

TEST(BuiltinFunctions, KeyboardAndJoysticks) {
    EXPECT_EQ(run_with("var r = joy(1)\n", [](c64sim::Machine& m) { m.set_joystick(1, 16 | 1); }), 17);
    EXPECT_EQ(run_with("var r = joy(2)\n", [](c64sim::Machine& m) { m.set_joystick(2, 4); }), 4);
    EXPECT_EQ(run_with("var r = inkey()\n", [](c64sim::Machine& m) { m.type_keys("B"); }), 'B');
    EXPECT_EQ(run_with("var r = inkey()\n", [](c64sim::Machine&) {}), 0);
    // getch skips RUN/STOP (code 3) and waits for the next key.
    EXPECT_EQ(run_with("var r = getch()\n", [](c64sim::Machine& m) { m.queue_keys("\x03Q"); }), 'Q');
}

TEST(BuiltinFunctionBytes, OnlyTheFirstRandomNumberSeeds) {
    const Bytes rnd = {0xA5, 0xFE, 0x0A, 0x0A, 0x18, 0x65, 0xFE, 0x18, 0x69, 0x01, 0x85, 0xFE, 0x4D, 0x12, 0xD0};
    Bytes expected = {0xD8, 0xAD, 0x12, 0xD0, 0x85, 0xFE};
    expected.insert(expected.end(), rnd.begin(), rnd.end());
    expected.insert(expected.end(), {0x85, 0x02});
    expected.insert(expected.end(), rnd.begin(), rnd.end());
    expected.insert(expected.end(), {0x85, 0x04, 0x60});
    EXPECT_EQ(code_of("var a = rnd()\nvar b = rnd()\n"), expected);
}

TEST(BuiltinFunctionBytes, SineReadsThePatchedTable) {
    auto out = quendel::compile("var a = 0\nvar r = sin(a)\n", quendel::CompileOptions{});
    Bytes code(out.prg.begin() + 14, out.prg.end());
    // CLD; LDA #0; STA $02; LDA $02; TAX; LDA table,X; STA $04; RTS; the table
    ASSERT_GE(code.size(), 13u + 256u);
    EXPECT_EQ(Bytes(code.begin(), code.begin() + 13),
              (Bytes{0xD8, 0xA9, 0x00, 0x85, 0x02, 0xA5, 0x02, 0xAA, 0xBD, 0x1B, 0x08, 0x85, 0x04}));
    EXPECT_EQ(code[14], 128);  // entry 0 at $081B
}

TEST(BuiltinFunctionBytes, MapCellAddressAddsRowsThenTheColumn) {
    quendel::CodeGen g(0x0801);
    g.map_state = quendel::MapState{0x3000, 0x4000, 100, 10};
    quendel::gen_expr(g, quendel::expr::MapColor{quendel::Box<quendel::Expr>(quendel::make_number(3)),
                                                 quendel::Box<quendel::Expr>(quendel::make_number(2))});
    EXPECT_EQ(g.code, (Bytes{0xA9, 0x00, 0x85, 0x50, 0xA9, 0x40, 0x85, 0x51,  // pointer = colour plane
                             0xA9, 0x02, 0x85, 0x52, 0xF0, 0x11,              // y rows
                             0x18, 0xA5, 0x50, 0x69, 100, 0x85, 0x50, 0xA5, 0x51, 0x69, 0x00, 0x85, 0x51, 0xC6, 0x52,
                             0xD0, 0xEF,                                      // + width per row
                             0xA9, 0x03, 0x18, 0x65, 0x50, 0x85, 0x50, 0x90, 0x02, 0xE6, 0x51,  // + x
                             0xA0, 0x00, 0xB1, 0x50, 0x29, 0x0F}));
}

}  // namespace

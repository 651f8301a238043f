// Sprite statements: their bytes, the VIC-II registers they write when run, and their errors.
#include "../codegen_expr/run_program.h"

namespace {

using namespace quendel_test;
using Bytes = std::vector<uint8_t>;

// The code of a statement: after the prologue's CLD, before the final RTS.
Bytes body_of(std::string_view source) {
    const Bytes code = code_of(source);
    return code.size() < 2 ? Bytes{} : Bytes(code.begin() + 1, code.end() - 1);
}

// The writes to $D000-$D010 in order, as (address, value).
std::vector<std::pair<uint16_t, uint8_t>> position_writes(const c64sim::Machine& m) {
    std::vector<std::pair<uint16_t, uint8_t>> out;
    for (const c64sim::IoWrite& w : m.io_writes()) {
        if (w.address >= 0xD000 && w.address <= 0xD010) out.emplace_back(w.address, w.value);
    }
    return out;
}

TEST(SpriteBytes, EachFormWritesItsRegisters) {
    struct Case {
        const char* source;
        Bytes code;
    } cases[] = {
        {"sprite 0, 300, 100",
         {0xA9, 0x64, 0x8D, 0x01, 0xD0, 0xA9, 0x2C, 0x8D, 0x00, 0xD0, 0xAD, 0x10, 0xD0, 0x09, 0x01, 0x8D, 0x10, 0xD0}},
        {"sprite 7, 200, 50",
         {0xA9, 0x32, 0x8D, 0x0F, 0xD0, 0xA9, 0xC8, 0x8D, 0x0E, 0xD0, 0xAD, 0x10, 0xD0, 0x29, 0x7F, 0x8D, 0x10, 0xD0}},
        {"sprite 1, 10, 20, $0340",
         {0xA9, 0x14, 0x8D, 0x03, 0xD0, 0xA9, 0x0A, 0x8D, 0x02, 0xD0, 0xAD, 0x10, 0xD0, 0x29, 0xFD, 0x8D, 0x10, 0xD0,
          0xA9, 0x0D, 0x8D, 0xF9, 0x07}},
        {"sprite on 3", {0xAD, 0x15, 0xD0, 0x09, 0x08, 0x8D, 0x15, 0xD0}},
        {"sprite on 9", {0xAD, 0x15, 0xD0, 0x09, 0x02, 0x8D, 0x15, 0xD0}},  // the bit of id AND 7
        {"sprite off 3", {0xAD, 0x15, 0xD0, 0x29, 0xF7, 0x8D, 0x15, 0xD0}},
        {"sprite multi 2 on", {0xAD, 0x1C, 0xD0, 0x09, 0x04, 0x8D, 0x1C, 0xD0}},
        {"sprite expand x 0, on", {0xAD, 0x1D, 0xD0, 0x09, 0x01, 0x8D, 0x1D, 0xD0}},
        {"sprite expand y 6, off", {0xAD, 0x17, 0xD0, 0x29, 0xBF, 0x8D, 0x17, 0xD0}},
        {"sprite priority 1 on", {0xAD, 0x1B, 0xD0, 0x09, 0x02, 0x8D, 0x1B, 0xD0}},
        {"sprite color 5, 7", {0xA9, 0x07, 0x8D, 0x2C, 0xD0}},
        {"sprite_frame 0, $2000, 3", {0xA9, 0x80, 0x85, 0x50, 0xA9, 0x03, 0x18, 0x65, 0x50, 0x8D, 0xF8, 0x07}},
    };
    for (const Case& c : cases) EXPECT_EQ(body_of(c.source), c.code) << c.source;
}

// x as a literal, a Word variable and a word-valued sum; the ninth bit goes to $D010 and the
// other sprites' bits there stay as they were.
TEST(SpriteRun, XPositionSplitsIntoItsRegisterAndTheNinthBit) {
    const int xs[] = {0, 255, 256, 300, 511};
    const char* forms[] = {"sprite 3, {x}, 77", "var w: word = {x}\nsprite 3, w, 77",
                           "var w: word = 0\nsprite 3, w + {x}, 77"};
    for (int x : xs) {
        for (const char* form : forms) {
            std::string source = form;
            source.replace(source.find("{x}"), 3, std::to_string(x));
            for (uint8_t before : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0xA5}}) {
                Ran r = run("poke $d010, " + std::to_string(before) + "\n" + source);
                const uint8_t d010 = static_cast<uint8_t>((before & ~0x08) | (x > 255 ? 0x08 : 0));
                const std::vector<std::pair<uint16_t, uint8_t>> want = {
                    {0xD010, before}, {0xD007, 77}, {0xD006, static_cast<uint8_t>(x)}, {0xD010, d010}};
                EXPECT_EQ(position_writes(*r.machine), want) << source << " with $D010 = " << int(before);
            }
        }
    }
}

TEST(SpriteRun, AByteXClearsTheNinthBit) {
    Ran r = run("poke $d010, 255\nvar x = 200\nsprite 0, x, 30");
    EXPECT_EQ(r.machine->peek(0xD000), 200);
    EXPECT_EQ(r.machine->peek(0xD001), 30);
    EXPECT_EQ(r.machine->peek(0xD010), 0xFE);
}

TEST(SpriteRun, AttributesSetOneBitAndLeaveTheOthers) {
    struct Case {
        const char* statement;
        uint16_t reg;
        uint8_t before, after;
    } cases[] = {
        {"sprite on 0", 0xD015, 0x80, 0x81},         {"sprite on 7", 0xD015, 0x00, 0x80},
        {"sprite off 7", 0xD015, 0xFF, 0x7F},        {"sprite off 2", 0xD015, 0x0B, 0x0B},
        {"sprite multi 4 on", 0xD01C, 0x21, 0x31},   {"sprite multi 0 off", 0xD01C, 0x21, 0x20},
        {"sprite expand x 5, on", 0xD01D, 0x00, 0x20}, {"sprite expand x 5, off", 0xD01D, 0xFF, 0xDF},
        {"sprite expand y 1, on", 0xD017, 0x40, 0x42}, {"sprite expand y 6, off", 0xD017, 0x40, 0x00},
        {"sprite priority 3 on", 0xD01B, 0x01, 0x09}, {"sprite priority 3 off", 0xD01B, 0xFF, 0xF7},
    };
    for (const Case& c : cases) {
        Ran r = run("poke " + std::to_string(c.reg) + ", " + std::to_string(c.before) + "\n" + c.statement);
        EXPECT_EQ(r.machine->peek(c.reg), c.after) << c.statement;
    }
}

TEST(SpriteRun, ColourAndDataPointers) {
    Ran r = run(
        "var b = 200\nvar w: word = $2000\nvar f = 2\n"
        "sprite color 6, 13\n"
        "sprite 2, w, 10, w\n"         // word address: $2000 / 64 = $80
        "sprite 1, 10, 20, b\n"        // a byte is the block number itself
        "sprite 3, 10, 20, w + 128\n"  // a word sum is an address too: $2080 / 64
        "sprite_frame 4, w, f\n"
        "sprite_frame f + 3, $0340\n");  // a computed id stores through $07F8,X
    c64sim::Machine& m = *r.machine;
    EXPECT_EQ(m.peek(0xD02D) & 0x0F, 13);
    EXPECT_EQ(m.peek(0x07FA), 0x80);
    EXPECT_EQ(m.peek(0x07F9), 200);
    EXPECT_EQ(m.peek(0x07FB), 0x82);
    EXPECT_EQ(m.peek(0x07FC), 0x82);
    EXPECT_EQ(m.peek(0x07FD), 0x0D);
}

TEST(SpriteRun, CollisionReadsReturnTheLatchesAndClearThem) {
    quendel::CompileOutput out = quendel::compile(
        "var a = sprhit()\nvar b = sprbghit()\nvar c = sprhit()\nvar d = sprbghit()", quendel::CompileOptions{});
    ASSERT_TRUE(out.errors.empty()) << out.errors.front();
    Ran r;
    r.out = out;
    r.machine->load_prg(out.prg);
    r.machine->set_sprite_collisions(0x81, 0x06);
    r.machine->start_at(*r.machine->sys_address());
    ASSERT_EQ(r.machine->run(100000).reason, c64sim::StopReason::Rts);
    EXPECT_EQ(r.byte("a"), 0x81);
    EXPECT_EQ(r.byte("b"), 0x06);
    EXPECT_EQ(r.byte("c"), 0x00);
    EXPECT_EQ(r.byte("d"), 0x00);
}

TEST(Sprdef, ShapeLiesOnA64ByteBoundaryBehindItsJump) {
    // The JMP follows the prologue's CLD at $080E; the next boundary after it is $0840.
    auto out = quendel::compile("sprdef 0\n  1, 2, 3\nend\n", quendel::CompileOptions{});
    ASSERT_TRUE(out.errors.empty()) << out.errors.front();
    const Bytes code(out.prg.begin() + 14, out.prg.end());
    const uint32_t shape = 0x0840 - 0x080D;
    EXPECT_EQ(Bytes(code.begin(), code.begin() + 4), (Bytes{0xD8, 0x4C, 0x80, 0x08}));
    EXPECT_EQ(Bytes(code.begin() + 4, code.begin() + shape), Bytes(shape - 4, 0));
    EXPECT_EQ(Bytes(code.begin() + shape, code.begin() + shape + 4), (Bytes{1, 2, 3, 0}));
    EXPECT_EQ(Bytes(code.begin() + shape + 4, code.begin() + shape + 64), Bytes(60, 0));
    EXPECT_EQ(Bytes(code.begin() + shape + 64, code.end()), (Bytes{0xA9, 0x21, 0x8D, 0xF8, 0x07, 0x60}));
    std::vector<std::tuple<std::string, uint32_t, uint32_t>> segments;
    for (const auto& s : out.metadata.data_segments) segments.emplace_back(s.name, s.start, s.end);
    const std::vector<std::tuple<std::string, uint32_t, uint32_t>> want = {
        {"qd_sprite_0_padding", 4, shape}, {"qd_sprite_0_data", shape, shape + 64}};
    EXPECT_EQ(segments, want);
}

TEST(Sprdef, ShapeIsCutOrFilledToSixtyThreeBytes) {
    for (int count : {10, 63, 70}) {
        std::string values;
        for (int i = 0; i < count; ++i) values += (i ? ", " : "") + std::to_string(i + 1);
        Ran r = run("sprdef 5\n" + values + "\nend\n");
        const uint16_t pointer = r.machine->peek(0x07FD);
        const std::vector<uint8_t> shape = r.machine->peek(static_cast<uint16_t>(pointer * 64), 64);
        for (int i = 0; i < 64; ++i) {
            EXPECT_EQ(shape[i], i < count && i < 63 ? i + 1 : 0) << count << " values, byte " << i;
        }
    }
}

TEST(SpriteErrors, IdsMustBeConstants) {
    struct Case {
        const char* source;
        const char* error;
    } cases[] = {
        {"var i = 1\nsprite i, 1, 2", "line 2: sprite: id must be a compile-time constant 0-7"},
        {"sprite 8, 1, 2", "line 1: sprite: id must be 0-7"},
        {"sprite -1, 1, 2", "line 1: sprite: id must be 0-7"},
        {"var i = 1\nsprite on i", "line 2: sprite_on: id must be a compile-time constant 0-7"},
        {"var i = 1\nsprite off i", "line 2: sprite_off: id must be a compile-time constant 0-7"},
        {"var i = 1\nsprite color i, 1", "line 2: sprite_color: id must be a compile-time constant 0-7"},
        {"var i = 1\nsprite multi i on", "line 2: sprite_multicolor: id must be a compile-time constant 0-7"},
        {"var i = 1\nsprite expand x i, on", "line 2: sprite_expand_x: id must be a compile-time constant 0-7"},
        {"var i = 1\nsprite expand y i, on", "line 2: sprite_expand_y: id must be a compile-time constant 0-7"},
        {"var i = 1\nsprite priority i on", "line 2: sprite_priority: id must be a compile-time constant 0-7"},
    };
    for (const Case& c : cases) EXPECT_EQ(errors_of(c.source), std::vector<std::string>{c.error}) << c.source;
}

TEST(SpriteListing, ReassemblesToTheProgramBytes) {
    expect_listing_reassembles(
        "var w: word = 300\nsprite 0, w, 50, w\nsprite 1, 300, 60, $2000\nsprite on 1\nsprite color 1, 2\n"
        "sprdef 2\n  1, 2\nend\nsprite_frame w, $2000, 1\n");
}

}  // namespace

// Screen memory and character-set statements: the exact code of each form, and programs that
// write the corners of the screen, fill it, and copy and switch to a character set.
#include "statement_code.h"

namespace {

using namespace quendel_test;

struct CodeCase {
    const char* source;  // the statement under test is on the last line
    Bytes code;
};

uint32_t last_line(std::string_view source) {
    return static_cast<uint32_t>(std::count(source.begin(), source.end(), '\n') + 1);
}

TEST(ScreenStatementBytes, EachFormCompilesToItsSequence) {
    const CodeCase cases[] = {
        {"screen 0, 0, 65", {0xA9, 0x41, 0x8D, 0x00, 0x04}},
        {"screen 0, 0, 65, 7", {0xA9, 0x41, 0x8D, 0x00, 0x04, 0xA9, 0x07, 0x8D, 0x00, 0xD8}},
        {"screen 39, 24, 1, 2", {0xA9, 0x01, 0x8D, 0xE7, 0x07, 0xA9, 0x02, 0x8D, 0xE7, 0xDB}},
        {"color screen 3, 2, 5", {0xA9, 0x05, 0x8D, 0x53, 0xD8}},
        {"fill screen 32",
         {0xA9, 0x20, 0xA2, 0x00, 0x9D, 0x00, 0x04, 0x9D, 0x00, 0x05, 0x9D, 0x00, 0x06, 0x9D, 0x00, 0x07, 0xE8, 0xD0,
          0xF1}},
        {"fill color 1",
         {0xA9, 0x01, 0xA2, 0x00, 0x9D, 0x00, 0xD8, 0x9D, 0x00, 0xD9, 0x9D, 0x00, 0xDA, 0x9D, 0x00, 0xDB, 0xE8, 0xD0,
          0xF1}},
        // Row 25 is off the screen: the general code, character first, then row * 40, column, colour.
        {"screen 0, 25, 1",
         {0xA9, 0x01, 0x85, 0x54, 0xA9, 0x19, 0x85, 0x50, 0xA5, 0x50, 0x0A, 0x85, 0x51, 0x0A, 0x0A, 0x18, 0x65, 0x51,
          0x85, 0x51, 0xA9, 0x00, 0x85, 0x53, 0xA5, 0x51, 0x0A, 0x26, 0x53, 0x0A, 0x26, 0x53, 0x85, 0x52, 0xA9, 0x00,
          0x18, 0x65, 0x52, 0x85, 0x52, 0xA5, 0x53, 0x69, 0x04, 0x85, 0x53, 0xA5, 0x54, 0xA0, 0x00, 0x91, 0x52}},
        {"screen 40, 0, 1, 2",
         {0xA9, 0x01, 0x85, 0x54, 0xA9, 0x00, 0x85, 0x50, 0xA5, 0x50, 0x0A, 0x85, 0x51, 0x0A, 0x0A, 0x18, 0x65, 0x51,
          0x85, 0x51, 0xA9, 0x00, 0x85, 0x53, 0xA5, 0x51, 0x0A, 0x26, 0x53, 0x0A, 0x26, 0x53, 0x85, 0x52, 0xA9, 0x28,
          0x18, 0x65, 0x52, 0x85, 0x52, 0xA5, 0x53, 0x69, 0x04, 0x85, 0x53, 0xA5, 0x54, 0xA0, 0x00, 0x91, 0x52,
          0xA9, 0x02, 0x85, 0x54, 0xA5, 0x53, 0x18, 0x69, 0xD4, 0x85, 0x53, 0xA5, 0x54, 0xA0, 0x00, 0x91, 0x52}},
        {"color screen 0, 30, 4",
         {0xA9, 0x1E, 0x85, 0x50, 0xA5, 0x50, 0x0A, 0x85, 0x51, 0x0A, 0x0A, 0x18, 0x65, 0x51, 0x85, 0x51, 0xA9, 0x00,
          0x85, 0x53, 0xA5, 0x51, 0x0A, 0x26, 0x53, 0x0A, 0x26, 0x53, 0x85, 0x52, 0xA9, 0x00, 0x18, 0x65, 0x52, 0x85,
          0x52, 0xA5, 0x53, 0x69, 0xD8, 0x85, 0x53, 0xA9, 0x04, 0xA0, 0x00, 0x91, 0x52}},
    };
    for (const CodeCase& c : cases) EXPECT_EQ(statement_code(c.source, last_line(c.source)), c.code) << c.source;
    // charset only moves where later chardefs copy to.
    EXPECT_EQ(compiled("print 1\ncharset $2000").metadata.code, compiled("print 1").metadata.code);
}

TEST(ScreenStatementBytes, ChardefCopiesItsPatternFromBehindAJump) {
    struct Case {
        const char* source;
        uint32_t line;
        uint16_t dest;
        Bytes pattern;
        const char* segment;
    };
    const Case cases[] = {
        {"chardef 65\n  1, 2, 3, 4, 5\nend", 1, 0x3A08, {1, 2, 3, 4, 5, 0, 0, 0}, "qd_char_65_data"},
        {"charset $2000\nchardef 1\n  255\nend", 2, 0x2008, {255, 0, 0, 0, 0, 0, 0, 0}, "qd_char_1_data"},
        {"chardef 0\n  1, 2, 3, 4, 5\n  6, 7, 8, 9, 10\nend", 1, 0x3800, {1, 2, 3, 4, 5, 6, 7, 8}, "qd_char_0_data"},
    };
    for (const Case& c : cases) {
        auto out = compiled(c.source);
        const Bytes code = statement_code(out, c.line);
        ASSERT_EQ(code.size(), 3u + 8u + 11u) << c.source;
        const auto* seg = segment(out, c.segment);
        ASSERT_NE(seg, nullptr) << c.source;
        const unsigned data = 0x080D + seg->start;
        EXPECT_EQ(seg->end - seg->start, 8u);
        const unsigned after = data + 8;
        EXPECT_EQ(Bytes(code.begin(), code.begin() + 3), (Bytes{0x4C, lo(after), hi(after)})) << c.source;
        EXPECT_EQ(Bytes(code.begin() + 3, code.begin() + 11), c.pattern) << c.source;
        EXPECT_EQ(Bytes(code.begin() + 11, code.end()),
                  (Bytes{0xA0, 0x07, 0xB9, lo(data), hi(data), 0x99, lo(c.dest), hi(c.dest), 0x88, 0x10, 0xF7}))
            << c.source;
    }
}

TEST(ScreenStatementRuns, CornersOfTheScreenWithTheirColours) {
    // Constant and computed positions at each corner.
    Ran r = run(
        "var c = 39\nvar w = 24\nvar z = 0\n"
        "screen 0, 0, 1, 2\nscreen 39, 0, 3, 4\nscreen 0, 24, 5, 6\nscreen 39, 24, 7, 8\n"
        "screen z, z, 9, 10\nscreen c, z, 11, 12\nscreen z, w, 13, 14\nscreen c, w, 15, 11\n"
        "var x = 5\nvar y = 3\nscreen x, y, 65, 7\ncolor screen x, w, 9\ncolor screen 1, 1, 3");
    const std::pair<uint16_t, std::pair<uint8_t, uint8_t>> cells[] = {
        {0, {9, 10}}, {39, {11, 12}}, {960, {13, 14}}, {999, {15, 11}}, {125, {65, 7}}};
    for (const auto& [offset, expected] : cells) {
        EXPECT_EQ(r.machine->peek(uint16_t(0x0400 + offset)), expected.first) << offset;
        EXPECT_EQ(r.machine->peek(uint16_t(0xD800 + offset)) & 0x0F, expected.second) << offset;
    }
    EXPECT_EQ(r.machine->peek(0xD800 + 965) & 0x0F, 9);
    EXPECT_EQ(r.machine->peek(0xD800 + 41) & 0x0F, 3);
    // The constant forms ran first and were overwritten by the computed ones at the same cells.
    Ran constant = run("screen 0, 0, 1, 2\nscreen 39, 0, 3, 4\nscreen 0, 24, 5, 6\nscreen 39, 24, 7, 8");
    EXPECT_EQ(constant.machine->peek(0x0400), 1);
    EXPECT_EQ(constant.machine->peek(0x0427), 3);
    EXPECT_EQ(constant.machine->peek(0x07C0), 5);
    EXPECT_EQ(constant.machine->peek(0x07E7), 7);
    EXPECT_EQ(constant.machine->peek(0xDBE7) & 0x0F, 8);
}

TEST(ScreenStatementRuns, FillScreenAndColourCoverFourPagesExactly) {
    Ran r = run("var v = 81\nfill screen v\nfill color 5", {{0x03FF, {0xAA}}, {0x0800, {0xBB}}});
    for (uint16_t a = 0x0400; a < 0x0800; ++a) ASSERT_EQ(r.machine->peek(a), 81) << a;
    for (uint16_t a = 0xD800; a < 0xDC00; ++a) ASSERT_EQ(r.machine->peek(a) & 0x0F, 5) << a;
    EXPECT_EQ(r.machine->peek(0x03FF), 0xAA);
}

TEST(ScreenStatementRuns, CharacterSetCopiedAndSwitchedOn) {
    // Characters defined for a set at $3000, then $D018 pointed at it (screen $0400, set $3000).
    Ran r = run(
        "charset $3000\nchardef 1\n  $18, $3c, $66, $7e, $66, $66, $66\nend\n"
        "chardef 2\n  255, 129, 129, 129, 129, 129, 129, 255\nend\npoke $d018, $1c");
    EXPECT_EQ(r.machine->peek(0x3008, 8), (Bytes{0x18, 0x3C, 0x66, 0x7E, 0x66, 0x66, 0x66, 0}));
    EXPECT_EQ(r.machine->peek(0x3010, 8), (Bytes{255, 129, 129, 129, 129, 129, 129, 255}));
    EXPECT_EQ(r.machine->peek(0xD018) & 0x0E, 0x0C);   // character set at $3000
    EXPECT_EQ(r.machine->peek(0xD018) & 0xF0, 0x10);   // screen still at $0400
}

TEST(ScreenStatementListing, Reassembles) {
    expect_listing_reassembles(
        "var x = 5\nscreen 0, 0, 1, 2\nscreen x, 3, 4, 5\ncolor screen x, 1, 2\ncolor screen 2, 2, 2\n"
        "fill screen 32\nfill color 1\nchardef 65\n  1, 2, 3\nend\ncharset $2000\nchardef 1\n  255\nend");
}

}  // namespace

// Drawing statements run on the test machine: the bitmap, multicolour bitmap and block screen
// they leave behind are compared byte for byte with host models of the same algorithms, and
// the memory around the bitmap is checked for stray writes.
#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "../codegen_expr/run_program.h"
#include "bitmap_model.h"

namespace {

using namespace quendel_test;
using graphics_model::Bitmap;
using graphics_model::Pen;
using Bytes = std::vector<uint8_t>;

constexpr uint16_t kBitmap = 0x2000;
constexpr uint8_t kGuard = 0xA5;
// Memory next to the bitmap and the fill stack that no drawing may touch.
const std::vector<std::pair<uint16_t, size_t>> kGuards = {{0x1F00, 0x100}, {0x3F40, 0xC0}, {0x4000, 0x100},
                                                         {0xC200, 0x100}, {0xBF00, 0x100}};

// "first difference at (x, y): byte $xx, expected $yy" or "" when equal.
std::string first_difference(const Bytes& got, const Bytes& want) {
    for (size_t i = 0; i < want.size(); ++i) {
        if (got[i] == want[i]) continue;
        const int cell = int(i) / 8, row = int(i) % 8;
        std::ostringstream out;
        out << "first difference at byte " << i << " (x " << (cell % 40) * 8 << ".." << (cell % 40) * 8 + 7 << ", y "
            << (cell / 40) * 8 + row << "): got $" << std::hex << int(got[i]) << ", expected $" << int(want[i]);
        return out.str();
    }
    return "";
}

struct Drawn {
    Bytes bitmap;
    Ran ran;
};

// Runs `source` with `start` poked into the bitmap and guard bytes around it.
Drawn draw(const std::string& source, const Bytes& start = Bytes(8000, 0), uint64_t budget = 40'000'000) {
    std::vector<std::pair<uint16_t, Bytes>> memory{{kBitmap, start}};
    for (auto [address, length] : kGuards) memory.emplace_back(address, Bytes(length, kGuard));
    Drawn d{{}, run(source, memory, budget)};
    d.bitmap = d.ran.machine->peek(kBitmap, 8000);
    for (auto [address, length] : kGuards) {
        EXPECT_EQ(d.ran.machine->peek(address, length), Bytes(length, kGuard))
            << "memory at $" << std::hex << address << " was written by:\n" << source;
    }
    return d;
}

void expect_drawn(const std::string& source, const Bitmap& want, const Bytes& start = Bytes(8000, 0)) {
    Drawn d = draw(source, start);
    EXPECT_EQ(first_difference(d.bitmap, want.bytes), "") << source;
}

struct Case {
    std::string source;
    Bitmap want;
};

TEST(Points, SetEraseAndXorChangeOnlyTheirBit) {
    Bitmap points;
    std::string source;
    const int at[][2] = {{0, 0}, {7, 0}, {8, 0}, {0, 8}, {319, 199}, {255, 3}, {256, 3}, {300, 100}};
    for (auto [x, y] : at) {
        source += "plot " + std::to_string(x) + ", " + std::to_string(y) + "\n";
        points.plot(x, y);
    }
    EXPECT_EQ(points.bytes[0], 0x81);  // (0,0) is bit 7 of the first byte, (7,0) bit 0
    EXPECT_EQ(points.bytes[7999], 0x01);
    expect_drawn(source, points);

    Bitmap erased = points;
    erased.plot(7, 0, Pen::Erase);
    erased.plot(256, 3, Pen::Erase);
    erased.plot(10, 10, Pen::Erase);  // already clear
    expect_drawn(source + "plot erase 7, 0\nplot erase 256, 3\nplot erase 10, 10\n", erased);

    Bitmap inverted = points;
    inverted.plot(0, 0, Pen::Xor);
    inverted.plot(1, 0, Pen::Xor);
    expect_drawn(source + "plot xor 0, 0\nplot xor 1, 0\nplot xor 2, 0\nplot xor 2, 0\n", inverted);
}

TEST(Points, OffTheBitmapNothingIsWritten) {
    // x 320 and beyond, y 200 and beyond, given as literals and as word variables.
    expect_drawn("plot 320, 0\nplot 0, 200\nplot 1000, 250\nplot 65535, 255\nplot erase 400, 10\nplot xor 10, 201\n"
                 "var w: word = 320\nplot w, 5\n",
                 Bitmap{});
}

TEST(Points, WordArgumentsArriveWithTheirHighByte) {
    Bitmap want;
    want.plot(300, 10);
    want.plot(301, 11);
    want.plot(302, 12);
    expect_drawn("var w: word = 300\nplot w, 10\nplot w + 1, 11\nvar b = 2\nplot w + b, 12\n", want);
}

TEST(Lines, AllOctantsAxesAndSpecialCases) {
    const long c[2] = {160, 100};
    std::vector<std::array<long, 4>> lines;
    const long ends[][2] = {{60, 20}, {20, 60}, {-20, 60}, {-60, 20}, {-60, -20}, {-20, -60}, {20, -60}, {60, -20},
                            {90, 0},  {-90, 0}, {0, 80},   {0, -80},  {50, 50},   {-50, -50}, {50, -50}, {0, 0}};
    for (auto [dx, dy] : ends) lines.push_back({c[0], c[1], c[0] + dx, c[1] + dy});
    lines.push_back({300, 10, 10, 150});   // x walks down across 256
    lines.push_back({250, 190, 262, 199});  // up across 256
    lines.push_back({0, 0, 319, 199});      // corner to corner
    lines.push_back({300, 180, 400, 250});  // runs off the right and bottom edges
    lines.push_back({330, 50, 250, 60});    // starts off the screen
    for (const auto& l : lines) {
        std::ostringstream source;
        source << "line " << l[0] << ", " << l[1] << ", " << l[2] << ", " << l[3] << "\n";
        Bitmap want;
        want.line(l[0], l[1], l[2], l[3]);
        SCOPED_TRACE(source.str());
        expect_drawn(source.str(), want);
    }
    // The longest of them in both directions plots max(|dx|, |dy|) + 1 points.
    Bitmap one;
    one.line(160, 100, 220, 120);
    int count = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) count += one.get(x, y);
    EXPECT_EQ(count, 61);
}

TEST(Lines, XorTwiceAndEraseAfterSetLeaveTheBitmapAsBefore) {
    Bitmap background;
    background.rect(20, 20, 200, 150);
    Drawn xored = draw("rect 20, 20, 200, 150\nline xor 10, 10, 250, 160\nline xor 10, 10, 250, 160\n");
    EXPECT_EQ(first_difference(xored.bitmap, background.bytes), "");
    Drawn erased = draw("line 10, 10, 250, 160\nline erase 10, 10, 250, 160\n");
    EXPECT_EQ(first_difference(erased.bitmap, Bytes(8000, 0)), "");
    // After the call the work area holds the end point.
    const uint8_t l = 0x02 + 6 + 2;  // line_zp follows plot_zp and the page pair
    EXPECT_EQ(xored.ran.machine->peek16(l), 250);
    EXPECT_EQ(xored.ran.machine->peek(uint8_t(l + 2)), 160);
}

TEST(Circles, RadiusZeroOneAndNearTheEdges) {
    const long circles[][3] = {{100, 100, 0}, {100, 100, 1}, {160, 100, 50}, {160, 100, 99}, {0, 0, 30},
                               {319, 199, 40}, {5, 100, 20}, {160, 195, 10}, {300, 5, 60},   {160, 100, 300},
                               {20, 20, 255},  {100, 100, 256}};
    for (const auto& c : circles) {
        std::ostringstream source;
        source << "circle " << c[0] << ", " << c[1] << ", " << c[2] << "\n";
        Bitmap want;
        want.circle(c[0], c[1], c[2]);
        SCOPED_TRACE(source.str());
        expect_drawn(source.str(), want);
    }
    Bitmap far;
    far.circle(160, 100, 300);
    EXPECT_EQ(far.bytes, Bytes(8000, 0));  // every point of that one is off the screen
}

TEST(Rectangles, OutlinesInAnyCornerOrder) {
    const long rects[][4] = {{10, 10, 100, 60}, {5, 5, 5, 5},     {250, 20, 260, 30},  {200, 150, 40, 30},
                             {0, 0, 319, 199},  {300, 190, 330, 210}, {10, 100, 10, 120}};
    for (const auto& r : rects) {
        std::ostringstream source;
        source << "rect " << r[0] << ", " << r[1] << ", " << r[2] << ", " << r[3] << "\n";
        Bitmap want;
        want.rect(r[0], r[1], r[2], r[3]);
        SCOPED_TRACE(source.str());
        expect_drawn(source.str(), want);
    }
    // xor: the corners are inverted twice and keep their value.
    Bitmap xored;
    xored.rect(30, 30, 90, 70, Pen::Xor);
    EXPECT_FALSE(xored.get(30, 30));
    EXPECT_TRUE(xored.get(31, 30));
    expect_drawn("rect xor 30, 30, 90, 70\n", xored);
    Bitmap erased;
    erased.line(0, 50, 319, 50);
    erased.rect(20, 40, 60, 50, Pen::Erase);
    expect_drawn("line 0, 50, 319, 50\nrect erase 20, 40, 60, 50\n", erased);
}

TEST(Multicolour, PairsAreWrittenWithTheirTwoLowColourBits) {
    Bytes want(8000, 0);
    std::string source;
    const int points[][3] = {{0, 0, 3}, {1, 0, 1}, {2, 0, 2}, {159, 199, 2}, {40, 77, 7}, {40, 77, 1}, {160, 0, 3},
                             {0, 200, 3}};
    for (auto [x, y, colour] : points) {
        source += "mplot " + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(colour) + "\n";
        graphics_model::mplot(want, x, y, colour);
    }
    EXPECT_EQ(want[0], 0xD8);  // %11 01 10 00
    Drawn d = draw(source);
    EXPECT_EQ(first_difference(d.bitmap, want), "") << source;
}

TEST(QuarterBlocks, PointsAndCirclesOnTheBlockScreen) {
    graphics_model::Blocks want;
    std::string source = "graphics block\ngcls\n";
    const int points[][2] = {{0, 0}, {1, 1}, {79, 49}, {2, 0}, {3, 0}, {80, 0}, {0, 50}};
    for (auto [x, y] : points) {
        source += "plot4 " + std::to_string(x) + ", " + std::to_string(y) + "\n";
        want.plot(x, y);
    }
    source += "plot4 erase 3, 0\nplot4 erase 10, 10\n";
    want.plot(3, 0, true);
    const int circles[][3] = {{40, 25, 10}, {0, 0, 5}, {79, 49, 3}, {20, 20, 0}, {60, 10, 30}};
    for (auto [x, y, r] : circles) {
        source += "circle4 " + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(r) + "\n";
        want.circle(uint8_t(x), uint8_t(y), uint8_t(r));
    }
    EXPECT_EQ(want.cells[0] & 0x09, 0x09);
    Ran r = run(source, {{0x07E8, Bytes(24, kGuard)}});
    EXPECT_EQ(r.machine->peek(0x0400, 1000), want.cells) << source;
    EXPECT_EQ(r.machine->peek(0x07E8, 16), Bytes(16, 0)) << "gcls clears the whole 1 KB";
}

// ---- Flood fill

Bytes poked(const Bitmap& b) { return b.bytes; }

TEST(Paint, FillsExactlyTheInsideOfClosedShapes) {
    struct Shape {
        std::string name;
        Bitmap outline;
        int x, y;
    };
    std::vector<Shape> shapes;
    {
        Shape s{"rectangle", {}, 60, 60};
        s.outline.rect(50, 50, 120, 90);
        shapes.push_back(s);
    }
    {
        Shape s{"circle", {}, 160, 100};
        s.outline.circle(160, 100, 60);
        shapes.push_back(s);
    }
    {
        Shape s{"concave shape with a hole", {}, 21, 21};
        s.outline.line(20, 20, 200, 20);
        s.outline.line(200, 20, 120, 100);
        s.outline.line(120, 100, 200, 180);
        s.outline.line(200, 180, 20, 180);
        s.outline.line(20, 180, 20, 20);
        s.outline.rect(40, 60, 80, 120);
        s.outline.circle(150, 140, 15);
        shapes.push_back(s);
    }
    {
        Shape s{"area touching the screen edges", {}, 0, 0};
        s.outline.line(0, 100, 319, 100);
        shapes.push_back(s);
    }
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        Bitmap want = s.outline;
        want.fill(s.x, s.y);
        expect_drawn("paint " + std::to_string(s.x) + ", " + std::to_string(s.y) + "\n", want, poked(s.outline));
    }
}

TEST(Paint, FillsAnOpenScreenWhole) {
    Drawn d = draw("paint 160, 100\n", Bytes(8000, 0), 100'000'000);
    EXPECT_EQ(d.bitmap, Bytes(8000, 0xFF));
}

TEST(Paint, SetStartPointAndStartOffTheScreenChangeNothing) {
    Bitmap outline;
    outline.rect(10, 10, 50, 50);
    expect_drawn("paint 10, 30\npaint 320, 10\npaint 5, 200\n", outline, poked(outline));
}

TEST(Paint, ABranchedMazeBeyondTheStackEndsInsideTheBitmap) {
    // A bar across the screen with 1-pixel gaps between teeth above and below it: the first span
    // alone has more than 300 runs above and below it to seed, beyond the stack's 170 entries.
    Bitmap maze;
    for (int x = 0; x < 320; x += 2) {
        maze.line(x, 0, x, 90);
        maze.line(x, 110, x, 199);
    }
    const Bitmap before = maze;
    Bitmap region = maze;
    region.fill(1, 100);
    Drawn d = draw("paint 1, 100\n", poked(maze));
    ASSERT_EQ(d.ran.stop.reason, c64sim::StopReason::Rts);
    int filled = 0;
    for (size_t i = 0; i < 8000; ++i) {
        EXPECT_EQ(d.bitmap[i] & before.bytes[i], before.bytes[i]) << "byte " << i << " lost outline pixels";
        EXPECT_EQ(d.bitmap[i] & ~region.bytes[i], 0) << "byte " << i << " was filled outside the area";
        filled += __builtin_popcount(d.bitmap[i] & ~before.bytes[i]);
    }
    EXPECT_GT(filled, 320 * 19 / 2);  // at least the bar itself
    // The stack pointer ends inside the stack.
    const uint8_t paint_zp = 0x02 + 6 + 2;
    const uint16_t sp = d.ran.machine->peek16(paint_zp);
    EXPECT_GE(sp, 0xC000);
    EXPECT_LE(sp, 0xC000 + 510);
}

TEST(Paint, FillsTheBufferDrawnInto) {
    // Double buffering draws into the hidden buffer at $6000: the fill tests and sets there.
    Ran r = run("graphics on double\nrect 10, 10, 30, 30\npaint 20, 20\n");
    Bitmap want;
    want.rect(10, 10, 30, 30);
    want.fill(20, 20);
    EXPECT_EQ(first_difference(r.machine->peek(0x6000, 8000), want.bytes), "");
    EXPECT_EQ(r.machine->peek(0x2000, 8000), Bytes(8000, 0));
}

TEST(DrawingListing, ReassemblesWithEveryRoutine) {
    expect_listing_reassembles(
        "graphics on\nplot 1, 2\nplot erase 3, 4\nplot xor 5, 6\nline 0, 0, 10, 10\nline erase 0, 0, 5, 5\n"
        "line xor 1, 1, 2, 2\nrect 1, 2, 3, 4\nrect erase 1, 2, 3, 4\nrect xor 1, 2, 3, 4\ncircle 50, 50, 10\n"
        "paint 5, 5\nmplot 1, 2, 3\nplot4 1, 2\nplot4 erase 1, 2\ncircle4 10, 10, 4\nflip\ngcls\n");
}

}  // namespace

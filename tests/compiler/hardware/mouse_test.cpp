// mouse_x() and mouse_y() read a 1351 mouse on port 1 through the simulated pots: the first
// reading reports the start position, later ones follow the moves, both coordinates wrap.
#include "../codegen_expr/run_program.h"

namespace {

using namespace quendel_test;

// Reads the mouse once each time the test raises $C0A0 to the next count; $C0A1 counts readings.
constexpr const char* kReader =
    "poke $dc00, $bf\n"  // port 2 chosen: the routine must choose port 1 itself
    "var x: word = 0\nvar y = 0\nvar h = 0\nvar n = 0\n"
    "loop\n"
    "  while peek($c0a0) == n\n  end\n"
    "  x = mouse_x()\n  y = mouse_y()\n  h = mouse_x_hi()\n"
    "  n = n + 1\n  poke $c0a1, n\n"
    "end\n";

struct Step {
    int dx, dy;          // mouse move before the reading (up is positive)
    int raw_x = -1;      // or pots set directly (when not -1)
    uint16_t x;
    uint8_t y;
};

class MouseReader {
public:
    MouseReader() {
        out_ = quendel::compile(kReader, quendel::CompileOptions{});
        EXPECT_TRUE(out_.errors.empty()) << out_.errors.front();
        m_.load_prg(out_.prg);
        m_.set_pots(0x40, 0x40);
        m_.start_at(*m_.sys_address());
        m_.run(5000);
    }
    void read(const Step& s, int index) {
        if (s.raw_x >= 0) {
            m_.set_pots(static_cast<uint8_t>(s.raw_x), m_.peek(0xD41A));
        } else {
            m_.move_mouse(s.dx, s.dy);
        }
        m_.poke(0xC0A0, static_cast<uint8_t>(index + 1));
        m_.run(5000);
        ASSERT_EQ(m_.peek(0xC0A1), index + 1) << "reading " << index << " did not finish";
        EXPECT_EQ(word("x"), s.x) << "reading " << index;
        EXPECT_EQ(m_.peek(zp("y")), s.y) << "reading " << index;
        EXPECT_EQ(m_.peek(zp("h")), s.x >> 8) << "reading " << index;
    }

private:
    uint8_t zp(const std::string& name) const {
        for (const auto& v : out_.metadata.variables) {
            if (v.name == name) return v.zp;
        }
        return 0;
    }
    uint16_t word(const std::string& name) const { return m_.peek16(zp(name)); }

    quendel::CompileOutput out_;
    c64sim::Machine m_;
};

void run_steps(const std::vector<Step>& steps) {
    MouseReader reader;
    for (size_t i = 0; i < steps.size(); ++i) reader.read(steps[i], static_cast<int>(i));
}

TEST(Mouse, FirstReadingReportsTheStartPositionWhateverThePotsSay) {
    run_steps({{17, -9, -1, 152, 100}, {0, 0, -1, 152, 100}, {0, 0, -1, 152, 100}});
}

TEST(Mouse, MovesFollowThePotsOneUnitPerCount) {
    run_steps({
        {0, 0, -1, 152, 100},
        {1, 0, -1, 153, 100},
        {-5, 0, -1, 148, 100},
        {0, 3, -1, 148, 97},    // up on the desk is up on the screen
        {0, -20, -1, 148, 117},
        {31, -31, -1, 179, 148},  // the largest move one reading takes
        {-31, 31, -1, 148, 117},
    });
}

TEST(Mouse, NoiseBitAloneMovesNothingButCounts) {
    // POTX $40 -> $41 (noise only): no move, the reference stays $40; then $42: one unit.
    run_steps({{0, 0, 0x40, 152, 100}, {0, 0, 0x41, 152, 100}, {0, 0, 0x42, 153, 100}, {0, 0, 0x43, 153, 100}});
}

TEST(Mouse, CoordinatesWrapAtTheEdges) {
    std::vector<Step> steps = {{0, 0, -1, 152, 100}};
    for (int i = 0; i < 5; ++i) steps.push_back({-30, 0, -1, static_cast<uint16_t>(122 - 30 * i), 100});
    steps.push_back({-2, 0, -1, 0, 100});
    steps.push_back({-1, 0, -1, 65535, 100});  // left of 0: x wraps to 65535, high byte $FF
    steps.push_back({-3, 0, -1, 65532, 100});
    steps.push_back({4, 0, -1, 0, 100});       // and back through 0
    for (int i = 0; i < 3; ++i) steps.push_back({0, 30, -1, 0, static_cast<uint8_t>(70 - 30 * i)});
    steps.push_back({0, 10, -1, 0, 0});
    steps.push_back({0, 1, -1, 0, 255});  // above 0: y wraps to 255
    steps.push_back({0, -2, -1, 0, 1});
    run_steps(steps);
}

TEST(Mouse, RoutineIsAppendedOnceWithItsLength) {
    auto out = quendel::compile("var a = mouse_x()\nvar b = mouse_x()\nvar c = mouse_y()", quendel::CompileOptions{});
    ASSERT_TRUE(out.errors.empty()) << out.errors.front();
    ASSERT_EQ(out.metadata.helper_labels.size(), 1u);
    EXPECT_EQ(out.metadata.helper_labels[0].name, "qd_helper_mouse_read");
    EXPECT_EQ(out.prg.size() - 14 - out.metadata.helper_labels[0].offset, 267u);
    expect_listing_reassembles("var a = mouse_x()\nvar b = mouse_y()\nvar w: word = mouse_x()\n");
}

}  // namespace

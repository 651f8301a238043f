// KERNAL routines as programs call them: CHROUT onto the screen, GETIN and CHRIN from the key
// script, PLOT, the screen editor's control codes, and the stops for unsupported ROM entries.
#include <gtest/gtest.h>

#include "case_names.hpp"

#include "sim_fixture.h"

namespace c64sim::testing {
namespace {

std::string with_stub(const std::string& code) { return std::string(kBasicStub) + code; }

TEST(Kernal, ChroutHiFromTheBasicStub) {
  auto m =
      machine_for(with_stub(" lda #'H'\n jsr $ffd2\n lda #'I'\n jsr $ffd2\n lda #13\n jsr $ffd2\n rts\n"));
  EXPECT_EQ(m->sys_address(), 0x080D);
  Stop s = m->run(10000);
  EXPECT_EQ(s.reason, StopReason::Rts) << s.message;
  EXPECT_EQ(m->output_text(), "HI\n");
  EXPECT_EQ(m->screen_line(0), "HI");
  EXPECT_EQ(m->peek(0x0400), 8);   // screen code of H
  EXPECT_EQ(m->peek(0xD800), 14);  // in the current text colour
  EXPECT_EQ(m->cursor_row(), 1);
  EXPECT_EQ(m->cursor_column(), 0);
}

TEST(Kernal, GetinEchoesScriptedKeys) {
  auto m = machine_for(
      with_stub("loop jsr $ffe4\n beq loop\n cmp #13\n beq done\n jsr $ffd2\n jmp loop\ndone rts\n"));
  m->type_keys("Go 64!\n");
  Stop s = m->run(100000);
  EXPECT_EQ(s.reason, StopReason::Rts) << s.message;
  EXPECT_EQ(m->output_text(), "GO 64!");
  EXPECT_EQ(m->keys_left(), 0u);
}

TEST(Kernal, TailCallIntoChroutReturnsToTheCaller) {
  // A hex printer whose digit routine ends in JMP $FFD2 and is entered by JSR and by falling through.
  auto m = run_program(
      "* = $c000\n lda #$00\n jsr hex\n lda #$a5\n jsr hex\n lda #$ff\n jsr hex\n rts\n"
      "hex pha\n lsr\n lsr\n lsr\n lsr\n jsr digit\n pla\n and #$0f\n"
      "digit cmp #$0a\n bcc +\n adc #$06\n+ adc #$30\n jmp $ffd2\n");
  EXPECT_EQ(m->output_text(), "00A5FF");
}

TEST(Kernal, ChroutWithOverwrittenCursorBytesStaysOnTheScreen) {
  // $D3 (column) and $D6 (row) overwritten by the program, as a stray store into zero page does
  auto m = run_program("* = $c000\n lda #200\n sta $d3\n lda #250\n sta $d6\n lda #'A'\n jsr $ffd2\n rts\n");
  EXPECT_LT(m->cursor_row(), 25);
  EXPECT_LT(m->cursor_column(), 40);
  EXPECT_EQ(m->output_text(), "A");
}

TEST(Kernal, GetinWithoutKeysReturnsZero) {
  auto m = run_program("* = $c000\n lda #$ff\n jsr $ffe4\n sta $c100\n php\n pla\n sta $c101\n rts\n");
  EXPECT_EQ(m->peek(0xC100), 0);
  EXPECT_TRUE(m->peek(0xC101) & Z);
}

TEST(Kernal, ChrinReadsATypedLineAndStopsWhenItNeverEnds) {
  const char* src =
      "* = $c000\n ldx #0\nnext jsr $ffcf\n sta $c100,x\n inx\n cmp #13\n bne next\n stx $c0ff\n rts\n";
  auto m = machine_for(src);
  m->type_keys(
      "AB\x14"
      "C\n");  // the DEL key takes B back
  ASSERT_EQ(m->run(100000).reason, StopReason::Rts);
  EXPECT_EQ(m->peek(0xC0FF), 3);
  EXPECT_EQ(m->peek(0xC100, 3), (std::vector<uint8_t>{'A', 'C', 13}));
  EXPECT_EQ(m->screen_line(0), "AC");  // echoed as typed

  auto waiting = machine_for(src);
  waiting->type_keys("AB");
  Stop s = waiting->run(100000);
  EXPECT_EQ(s.reason, StopReason::InputExhausted) << s.message;
  EXPECT_FALSE(s.ok());
  waiting->type_keys("\n");  // the program can go on once the line is complete
  EXPECT_EQ(waiting->run(100000).reason, StopReason::Rts);
  EXPECT_EQ(waiting->peek(0xC100, 3), (std::vector<uint8_t>{'A', 'B', 13}));
}

TEST(Kernal, PlotMovesAndReadsTheCursor) {
  auto m = run_program(
      "* = $c000\n ldx #5\n ldy #10\n clc\n jsr $fff0\n lda #'X'\n jsr $ffd2\n"
      " sec\n jsr $fff0\n stx $c100\n sty $c101\n rts\n");
  EXPECT_EQ(m->screen_line(5), std::string(10, ' ') + "X");
  EXPECT_EQ(m->peek(0xC100), 5);
  EXPECT_EQ(m->peek(0xC101), 11);
}

// Screen editor cases: the PETSCII bytes printed and the screen rows they leave.
struct ScreenCase {
  const char* name;
  std::vector<uint8_t> bytes;
  std::vector<std::string> rows;  // rows 0.. as expected
  int cursor_row, cursor_column;
};

class ScreenEditor : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenEditor, LeavesTheExpectedScreen) {
  auto m =
      machine_for("* = $c000\n ldx #0\nloop lda $c100,x\n jsr $ffd2\n inx\n cpx $c0ff\n bne loop\n rts\n");
  const ScreenCase& c = GetParam();
  m->poke(0xC0FF, uint8_t(c.bytes.size()));
  m->poke(0xC100, c.bytes);
  ASSERT_EQ(m->run(1'000'000).reason, StopReason::Rts);
  for (size_t row = 0; row < c.rows.size(); ++row)
    EXPECT_EQ(m->screen_line(int(row)), c.rows[row]) << c.name << " row " << row;
  EXPECT_EQ(m->cursor_row(), c.cursor_row) << c.name;
  EXPECT_EQ(m->cursor_column(), c.cursor_column) << c.name;
}

std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::vector<uint8_t> text(const std::string& s) { return {s.begin(), s.end()}; }

INSTANTIATE_TEST_SUITE_P(
    Kernal, ScreenEditor,
    ::testing::Values(
        // 40 characters fill a row; the RETURN after them ends the two-row logical line.
        ScreenCase{"full row",
                   text(std::string(40, 'A')) + std::vector<uint8_t>{13, 'B'},
                   {std::string(40, 'A'), "", "B"},
                   2,
                   1},
        ScreenCase{"clear and home", text("XY") + std::vector<uint8_t>{0x93, 'A', 0x13, 'B'}, {"B"}, 0, 1},
        ScreenCase{"cursor keys",
                   text("AB") + std::vector<uint8_t>{0x9D, 0x9D, 0x11, 0x1D, 'C', 0x91, 'D'},
                   {"ABD", " C"},
                   0,
                   3},
        ScreenCase{"delete", text("ABC") + std::vector<uint8_t>{0x14, 0x14, 'X'}, {"AX"}, 0, 2},
        ScreenCase{"reverse reads plain", std::vector<uint8_t>{0x12, 'R', 0x92, 'N'}, {"RN"}, 0, 2},
        ScreenCase{"lower-case set", std::vector<uint8_t>{0x0E, 'H', 0xC9, '!'}, {"hI!"}, 0, 3},
        ScreenCase{"colour codes print nothing", std::vector<uint8_t>{0x1C, 'A', 0x05, 'B'}, {"AB"}, 0, 2}),
    case_names::By<&ScreenCase::name>());

TEST(Kernal, ScreenScrollsAtTheBottom) {
  auto m = run_program(
      "* = $c000\n ldx #0\nloop txa\n ora #$40\n jsr $ffd2\n lda #13\n jsr $ffd2\n inx\n"
      " cpx #26\n bne loop\n lda #$1c\n jsr $ffd2\n lda #'Z'\n jsr $ffd2\n rts\n");
  // Rows held @, A, ..., Y; two scrolls later the first row shows B and the last one Z.
  EXPECT_EQ(m->screen_line(0), "B");
  EXPECT_EQ(m->screen_line(23), "Y");
  EXPECT_EQ(m->screen_line(24), "Z");
  EXPECT_EQ(m->peek(0xD800 + 24 * 40), 2);  // Z in red
}

TEST(Kernal, ClearScreenEntryAndColour) {
  auto m = run_program(
      "* = $c000\n lda #'A'\n jsr $ffd2\n lda #7\n sta $0286\n jsr $e544\n lda #'B'\n jsr $ffd2\n rts\n");
  EXPECT_EQ(m->screen_text(), "B");
  EXPECT_EQ(m->peek(0xD800 + 999), 7);
}

TEST(Kernal, HandlerHookedIntoTheChroutVectorIsCalledUntilRestor) {
  auto m = run_program(
      "* = $c000\n lda #<hook\n sta $0326\n lda #>hook\n sta $0327\n lda #'A'\n jsr $ffd2\n"
      " jsr $ff8a\n lda #'B'\n jsr $ffd2\n rts\nhook inc $c100\n jmp $f1ca\n");
  EXPECT_EQ(m->peek(0xC100), 1);
  EXPECT_EQ(m->output_text(), "AB");
  EXPECT_EQ(m->peek16(0x0326), 0xF1CA);
}

TEST(Kernal, TimeAndMemoryBounds) {
  auto m = run_program(
      "* = $c000\n lda #1\n ldx #2\n ldy #3\n jsr $ffdb\n jsr $ffde\n sta $c100\n stx $c101\n"
      " sty $c102\n sec\n jsr $ff99\n stx $c103\n sty $c104\n jsr $ffed\n stx $c105\n sty $c106\n rts\n");
  EXPECT_EQ(m->peek(0xC100, 7), (std::vector<uint8_t>{1, 2, 3, 0x00, 0xA0, 40, 25}));
}

}  // namespace
}  // namespace c64sim::testing

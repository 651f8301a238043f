// Smooth scrolling: the fine-scroll bits written by read-modify-write, the 38/40-column bit, and
// one row shifted a character to the left; the row must be a constant 0-24.
#include "statement_code.h"

namespace {

using namespace quendel_test;

TEST(ScrollStatementBytes, EachFormCompilesToItsSequence) {
    const std::pair<const char*, Bytes> cases[] = {
        {"scroll x 3", {0xA9, 0x03, 0x29, 0x07, 0x85, 0x50, 0xAD, 0x16, 0xD0, 0x29, 0xF8, 0x05, 0x50, 0x8D, 0x16, 0xD0}},
        {"scroll y 2", {0xA9, 0x02, 0x29, 0x07, 0x85, 0x50, 0xAD, 0x11, 0xD0, 0x29, 0xF8, 0x05, 0x50, 0x8D, 0x11, 0xD0}},
        {"scroll 0 wide",
         {0xA9, 0x00, 0x29, 0x07, 0x85, 0x50, 0xAD, 0x16, 0xD0, 0x29, 0xF0, 0x09, 0x08, 0x05, 0x50, 0x8D, 0x16, 0xD0}},
        {"scroll x 4 narrow",
         {0xA9, 0x04, 0x29, 0x07, 0x85, 0x50, 0xAD, 0x16, 0xD0, 0x29, 0xF0, 0x05, 0x50, 0x8D, 0x16, 0xD0}},
        {"scroll row 0", {0xA2, 0x00, 0xBD, 0x01, 0x04, 0x9D, 0x00, 0x04, 0xE8, 0xE0, 0x27, 0xD0, 0xF5}},
        {"scroll row 24 left", {0xA2, 0x00, 0xBD, 0xC1, 0x07, 0x9D, 0xC0, 0x07, 0xE8, 0xE0, 0x27, 0xD0, 0xF5}},
    };
    for (const auto& [source, code] : cases) EXPECT_EQ(statement_code(source, 1), code) << source;
}

TEST(ScrollStatementErrors, RowMustBeAConstantOnTheScreen) {
    for (const char* source : {"scroll row 25", "var r = 3\nscroll row r", "scroll row -1"}) {
        auto out = quendel::compile(source, quendel::CompileOptions{});
        const std::string line = std::string(source).find('\n') == std::string::npos ? "line 1: " : "line 2: ";
        EXPECT_EQ(out.errors, (std::vector<std::string>{line + "scroll row: row must be a compile-time constant 0-24"}))
            << source;
    }
}

TEST(ScrollStatementRuns, FineBitsKeepTheOtherBitsAndARowShifts) {
    Ran r = run("var v = 11\nscroll x v\nscroll y 5\nscroll row 3", {{0xD016, {0xC8 | 0x10}}, {0xD011, {0x1B}}});
    EXPECT_EQ(r.machine->peek(0xD016) & 0x1F, 0x10 | 0x08 | 3);  // 11 AND 7; multicolour and 40 columns kept
    EXPECT_EQ(r.machine->peek(0xD011) & 0x7F, 0x18 | 5);
    Ran narrow = run("scroll 7 narrow", {{0xD016, {0xD8}}});
    EXPECT_EQ(narrow.machine->peek(0xD016) & 0x1F, 0x17);  // bit 4 kept, bit 3 cleared
    Ran wide = run("scroll 0 wide", {{0xD016, {0xC7}}});
    EXPECT_EQ(wide.machine->peek(0xD016) & 0x0F, 0x08);

    Bytes row(40);
    for (int i = 0; i < 40; ++i) row[i] = static_cast<uint8_t>(i + 1);
    Ran shifted = run("scroll row 3", {{0x0400 + 120, row}, {0x0400 + 160, {0x77}}});
    Bytes expected(row.begin() + 1, row.end());
    expected.push_back(40);  // the last column keeps its character
    EXPECT_EQ(shifted.machine->peek(0x0400 + 120, 40), expected);
    EXPECT_EQ(shifted.machine->peek(0x0400 + 119), 0x20);  // the row above is untouched
    EXPECT_EQ(shifted.machine->peek(0x0400 + 160), 0x77);  // and the row below
}

TEST(ScrollStatementListing, Reassembles) {
    expect_listing_reassembles("scroll x 3\nscroll y 2\nscroll 1 wide\nscroll 2 narrow\nscroll row 24");
}

}  // namespace

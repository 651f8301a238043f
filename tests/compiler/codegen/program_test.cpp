// Whole-program layout: prologue, main, subs, tables and the assets with fixed addresses.
#include <gtest/gtest.h>

#include "compiler/codegen/codegen.h"
#include "program_builder.h"

namespace {

using namespace quendel_test;
using Bytes = std::vector<uint8_t>;

Bytes slice(const Bytes& b, size_t from, size_t n) { return Bytes(b.begin() + from, b.begin() + from + n); }

const DataSegment* segment(const CodeGen& g, const std::string& name) {
    for (const DataSegment& s : g.data_segments) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

// Main-program filler that makes the code end exactly at `end` (prologue D8 and RTS included).
Stmt fill_to(uint16_t origin, uint32_t end) { return nops(end - origin - 2); }

TEST(Program, EmptyProgramIsCldRts) {
    for (uint16_t origin : {0x080D, 0x0801}) {
        CodeGen g(origin);
        EXPECT_EQ(g.generate({}), (Bytes{0xD8, 0x60}));
        EXPECT_TRUE(g.collect_errors().empty());
        EXPECT_TRUE(g.build_metadata().annotations.empty());
    }
}

TEST(Program, MainThenRtsThenSubsInSourceOrder) {
    CodeGen g(0x1000);
    auto code = g.generate(program(sub("a", program(asm_bytes({0xE8}))), asm_bytes({0xEA}), sub("b", {})));
    EXPECT_EQ(code, (Bytes{0xD8, 0xEA, 0x60, 0xE8, 0x60, 0x60}));
    EXPECT_EQ(g.subs.at("a"), 0x1003);
    EXPECT_EQ(g.subs.at("b"), 0x1005);
}

TEST(Program, DataTableBehindTheCodeAndPointerInPrologue) {
    CodeGen g(0x080D);
    auto code = g.generate(program(stmt::Data{{make_number(1), make_number(2), make_number(3)}}, nops(2)));
    const uint8_t dp = *g.data_ptr_zp;
    EXPECT_EQ(dp, 0x02);
    // D8, A9 lo 85 dp A9 hi 85 dp+1, EA EA, 60, table at $080D + 12 = $0819
    EXPECT_EQ(slice(code, 0, 9), (Bytes{0xD8, 0xA9, 0x19, 0x85, dp, 0xA9, 0x08, 0x85, uint8_t(dp + 1)}));
    EXPECT_EQ(code.size(), 15u);
    EXPECT_EQ(slice(code, 12, 3), (Bytes{1, 2, 3}));
    auto seg = segment(g, "qd_data");
    ASSERT_TRUE(seg);
    EXPECT_EQ(seg->start, 12u);
    EXPECT_EQ(seg->end, 15u);
}

TEST(Program, DataWithoutBytesLeavesPointerZero) {
    CodeGen g(0x080D);
    auto code = g.generate(program(stmt::Data{{Expr(expr::StringLit{"x"})}}));
    EXPECT_EQ(code, (Bytes{0xD8, 0xA9, 0x00, 0x85, 0x02, 0xA9, 0x00, 0x85, 0x03, 0x60}));
    EXPECT_FALSE(segment(g, "qd_data"));
}

TEST(Program, SineTable) {
    const std::pair<int, int> telling[] = {{0, 128},  {1, 131},  {2, 134},  {16, 177}, {32, 218}, {64, 255},
                                           {96, 218}, {128, 128}, {160, 38}, {192, 1},  {224, 38}, {255, 125}};
    for (auto [i, v] : telling) EXPECT_EQ(sine_table_entry(static_cast<uint8_t>(i)), v) << i;
    for (uint16_t origin : {0x0801, 0x1234}) {
        CodeGen g(origin);
        g.emit_bytes({0xBD, 0x00, 0x00, 0xBD, 0x00, 0x00});  // two LDA table,X
        g.sin_table_refs = {1, 4};
        g.emit_sine_table();
        ASSERT_EQ(g.code.size(), 6u + 256u);
        EXPECT_EQ(g.sin_table_addr, origin + 6);
        EXPECT_EQ(g.code[1] | g.code[2] << 8, origin + 6);
        EXPECT_EQ(g.code[4] | g.code[5] << 8, origin + 6);
        EXPECT_EQ(g.code[6 + 64], 255);
        auto seg = segment(g, "qd_sin_table");
        ASSERT_TRUE(seg);
        EXPECT_EQ(seg->end - seg->start, 256u);
    }
}

TEST(Program, IncbinsPlacedInTargetOrderWithPadding) {
    const uint16_t origin = 0x080D;
    CodeGen g(origin);
    auto code = g.generate(program(stmt::Incbin{"a.bin", {1, 2}, uint16_t{0x4000}},
                                   stmt::Incbin{"b.bin", {3, 4, 5}, uint16_t{0x3000}}, fill_to(origin, 0x2800)));
    ASSERT_EQ(code.size(), 0x4002u - origin);
    EXPECT_EQ(slice(code, 0x3000 - origin, 3), (Bytes{3, 4, 5}));
    EXPECT_EQ(slice(code, 0x4000 - origin, 2), (Bytes{1, 2}));
    std::vector<std::tuple<std::string, uint32_t, uint32_t>> segs;
    for (const auto& s : g.data_segments) segs.emplace_back(s.name, s.start + origin, s.end + origin);
    EXPECT_EQ(segs, (std::vector<std::tuple<std::string, uint32_t, uint32_t>>{
                        {"qd_incbin_padding", 0x2800, 0x3000},
                        {"incbin_b.bin", 0x3000, 0x3003},
                        {"qd_incbin_padding", 0x3003, 0x4000},
                        {"incbin_a.bin", 0x4000, 0x4002}}));
    EXPECT_TRUE(g.collect_errors().empty());
}

TEST(Program, IncbinAtTheEndHasNoPaddingAndOverlapIsAnError) {
    const uint16_t origin = 0x080D;
    CodeGen g(origin);
    g.stmt_lines = {1, 2, 3};
    g.generate(program(stmt::Incbin{"x.bin", {9}, uint16_t{0x0810}}, stmt::Incbin{"y.bin", {7}, uint16_t{0x0810}},
                       nops(1)));
    EXPECT_EQ(g.code, (Bytes{0xD8, 0xEA, 0x60, 9}));
    EXPECT_FALSE(segment(g, "qd_incbin_padding"));
    EXPECT_EQ(g.collect_errors(),
              (std::vector<std::string>{"line 2: incbin 'y.bin': target $0810 overlaps generated data ending at $0811"}));
}

TEST(Program, SidPlacedBehindPaddingOrRefusedWhenItOverlaps) {
    CodeGen ok(0x080D);
    ok.generate(program(stmt::LoadSid{0x1000, 0x1000, 0x1003, {0xAA, 0xBB}}));
    EXPECT_EQ(ok.code.size(), 0x1002u - 0x080D);
    EXPECT_EQ(ok.code.back(), 0xBB);
    ASSERT_TRUE(segment(ok, "qd_padding_to_sid"));
    EXPECT_EQ(segment(ok, "qd_sid_data")->start, 0x1000u - 0x080D);
    EXPECT_TRUE(ok.collect_errors().empty());

    CodeGen late(0x080D);
    late.stmt_lines = {4, 5};
    late.generate(program(stmt::LoadSid{0x1000, 0x1000, 0x1003, {0xAA}}, fill_to(0x080D, 0x1800)));
    EXPECT_EQ(late.code.size(), 0x1800u - 0x080D);
    EXPECT_EQ(late.collect_errors(),
              (std::vector<std::string>{"line 4: load sid: SID load address $1000 overlaps generated code ending at "
                                        "$1800; SID data NOT embedded"}));
}

// The tune and the files are placed in ascending address order, the tune included.
TEST(Program, SidBelowAnIncbinTargetIsPlacedFirst) {
    CodeGen g(0x080D);
    g.generate(program(stmt::Incbin{"hi.bin", {7}, uint16_t{0xC000}}, stmt::LoadSid{0x1000, 0x1000, 0x1003, {0xAA}},
                       stmt::Incbin{"lo.bin", {5}, uint16_t{0x0900}}));
    EXPECT_TRUE(g.collect_errors().empty());
    ASSERT_EQ(g.code.size(), 0xC001u - 0x080D);
    EXPECT_EQ(g.code[0x0900 - 0x080D], 5);
    EXPECT_EQ(g.code[0x1000 - 0x080D], 0xAA);
    EXPECT_EQ(g.code.back(), 7);
    std::vector<std::string> names;
    for (const auto& s : g.data_segments) names.push_back(s.name);
    EXPECT_EQ(names, (std::vector<std::string>{"qd_incbin_padding", "incbin_lo.bin", "qd_padding_to_sid",
                                               "qd_sid_data", "qd_incbin_padding", "incbin_hi.bin"}));
}

stmt::KoalaLoad picture() {
    return stmt::KoalaLoad{Bytes(8000, 0x11), Bytes(1000, 0x22), Bytes(1000, 0x33), 0x06};
}

TEST(Program, KoalaPictureAt6000) {
    for (uint32_t end : {0x0900u, 0x2000u}) {
        CodeGen g(0x0801);
        auto code = g.generate(program(picture(), fill_to(0x0801, end)));
        ASSERT_EQ(code.size(), 0x8711u - 0x0801) << end;
        EXPECT_EQ(code[0x6000 - 0x0801], 0x11);
        EXPECT_EQ(code[0x7F40 - 0x0801], 0x22);
        EXPECT_EQ(code[0x8328 - 0x0801], 0x33);
        EXPECT_EQ(code[0x8710 - 0x0801], 0x06);
        EXPECT_EQ(segment(g, "qd_padding_to_koala")->start, end - 0x0801);
        EXPECT_EQ(segment(g, "qd_koala_data")->start, 0x6000u - 0x0801);
        EXPECT_TRUE(g.collect_errors().empty());
    }
}

TEST(Program, KoalaConflicts) {
    CodeGen late(0x0801);
    late.stmt_lines = {3, 4};
    late.generate(program(picture(), fill_to(0x0801, 0x2001)));
    EXPECT_EQ(late.code.size(), 0x2001u - 0x0801);
    EXPECT_EQ(late.collect_errors(),
              (std::vector<std::string>{
                  "line 3: koala load requires generated code and helpers to end below $2000 (ended at $2001)"}));

    CodeGen with_sid(0x0801);
    with_sid.stmt_lines = {1, 2};
    with_sid.generate(program(stmt::LoadSid{0x9000, 0x9000, 0x9003, {1}}, picture()));
    EXPECT_EQ(with_sid.code.size(), 0x8711u - 0x0801);
    EXPECT_FALSE(segment(with_sid, "qd_sid_data"));
    EXPECT_EQ(with_sid.collect_errors(),
              (std::vector<std::string>{"line 2: koala load cannot be combined with load sid in one program"}));

    CodeGen no_picture(0x0801);
    auto code = no_picture.generate(program(stmt::KoalaShow{}));
    EXPECT_EQ(code, (Bytes{0xD8, 0x20, 0x00, 0x00, 0x60}));
    EXPECT_EQ(no_picture.collect_errors(), (std::vector<std::string>{"koala show requires koala load"}));
}

TEST(Program, AsmBytesAreAppendedAsTheyAre) {
    CodeGen g(0x080D);
    g.generate(program(asm_bytes({0xA9, 0x01, 0x02}), asm_bytes({})));
    EXPECT_EQ(g.code, (Bytes{0xD8, 0xA9, 0x01, 0x02, 0x60}));
    ASSERT_EQ(g.annotations.size(), 1u);
    EXPECT_EQ(g.annotations[0].text, "asm bytes");
}

TEST(Program, ImageBeyondFFFFIsAnError) {
    CodeGen g(0x0801);
    g.generate(program(stmt::Incbin{"big.bin", Bytes(0x200, 1), uint16_t{0xFF00}}));
    auto errors = g.collect_errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "program too large: it ends at $100FF, beyond $FFFF");
}

TEST(Program, EveryStatementKindHasItsEmitter) {
    // Statements that once had no code compile, each recorded with its line.
    CodeGen g(0x080D);
    g.stmt_lines = {1, 2};
    Expr zero = make_number(0);
    g.generate(program(stmt::Reu{ReuOp::Fetch, zero, zero, zero, zero}, stmt::Reu{ReuOp::Swap, zero, zero, zero, zero}));
    EXPECT_EQ(g.collect_errors(), std::vector<std::string>{});
    ASSERT_EQ(g.annotations.size(), 2u);
    EXPECT_EQ(g.annotations[0].line, 1u);
    EXPECT_EQ(g.annotations[1].line, 2u);
}

}  // namespace

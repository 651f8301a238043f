// The zero-page plan and high-memory layout settled before code is emitted.
#include <gtest/gtest.h>

#include "compiler/codegen/codegen.h"
#include "program_builder.h"

namespace {

using namespace quendel_test;

Expr n(int16_t v) { return make_number(v); }
Stmt line_stmt() { return stmt::Line{n(0), n(0), n(1), n(1)}; }
Stmt array(std::string name, VarType type, Expr size) { return stmt::VarDecl{std::move(name), type, std::move(size)}; }

CodeGen planned(const StmtList& stmts) {
    CodeGen g(0x080D);
    g.pre_scan(stmts);
    g.declare(stmts);
    return g;
}

TEST(MemoryPlan, NothingReservedWithoutFeatures) {
    auto g = planned(program(asm_bytes({1}), label("x")));
    EXPECT_EQ(g.zp_next, 0x02);
    EXPECT_EQ(g.high_ptr, 0xC000);
}

TEST(MemoryPlan, LineAndCircle) {
    auto g = planned(program(stmt::Circle{n(1), n(2), n(3)}, line_stmt()));
    EXPECT_EQ(g.plot_zp, 0x02);
    EXPECT_EQ(g.bitmap_page_zp, 0x08);
    EXPECT_EQ(g.screen_page_zp, 0x09);
    EXPECT_EQ(g.circle_zp, 0x0A);
    EXPECT_EQ(g.line_zp, 0x22);
    EXPECT_EQ(g.zp_next, 0x31);
}

TEST(MemoryPlan, PlotInsideASelectCaseCounts) {
    std::vector<SelectCase> cases;
    cases.push_back(SelectCase{n(1), program(stmt::Plot{n(1), n(2)})});
    auto g = planned(program(stmt::Select{n(1), std::move(cases), std::nullopt}));
    EXPECT_EQ(g.plot_zp, 0x02);
    EXPECT_EQ(g.bitmap_page_zp, 0x08);
}

TEST(MemoryPlan, QuarterBlockCircle) {
    auto g = planned(program(stmt::Circle4{n(1), n(2), n(3)}));
    EXPECT_EQ(g.plot4_zp, 0xFB);
    EXPECT_EQ(g.circle4_zp, 0x02);
    EXPECT_EQ(g.zp_next, 0x09);
}

TEST(MemoryPlan, ArraysAfterThePaintStack) {
    auto g = planned(program(array("a", VarType::Array, n(4)), stmt::Paint{n(1), n(2)}));
    EXPECT_EQ(g.paint_stack_addr, 0xC000);
    EXPECT_EQ(g.array_addrs.at("a"), 0xC200);
}

TEST(MemoryPlan, ArraysOneAfterAnother) {
    auto g = planned(program(array("bytes", VarType::Array, n(5)), array("words", VarType::WordArray, n(10)),
                             array("odd", VarType::Array, make_var("k")), array("next", VarType::Array, n(1))));
    EXPECT_EQ(g.array_addrs.at("bytes"), 0xC000);
    EXPECT_EQ(g.array_addrs.at("words"), 0xC005);
    EXPECT_EQ(g.array_sizes.at("words"), 20);
    EXPECT_EQ(g.array_addrs.at("odd"), 0xC019);
    EXPECT_EQ(g.array_sizes.at("odd"), 0);
    EXPECT_EQ(g.array_addrs.at("next"), 0xC019);
    EXPECT_EQ(g.high_ptr, 0xC01A);
    EXPECT_TRUE(g.word_arrays.count("words"));
}

TEST(MemoryPlan, ParametersAndSharedResultPair) {
    std::vector<Param> one = {Param{"p", std::nullopt}};
    std::vector<Param> three = {Param{"a", std::nullopt}, Param{"b", VarType::Word}, Param{"c", std::nullopt}};
    auto g = planned(program(stmt::FnDef{"f", one, VarType::Word, {}}, sub("s", {}, three),
                             stmt::FnDef{"g", {}, VarType::Float, {}}, stmt::FnDef{"h", {}, VarType::Word, {}}));
    EXPECT_EQ(g.sub_params.at("f")[0].zp, 0x02);
    EXPECT_EQ(g.sub_params.at("s")[0].zp, 0x04);
    EXPECT_EQ(g.sub_params.at("s")[2].zp, 0x08);
    EXPECT_EQ(g.fn_return_zp, 0x0A);
    EXPECT_EQ(g.fn_return_types.size(), 3u);
    EXPECT_EQ(g.zp_next, 0x0C);
}

TEST(MemoryPlan, DataBytesAreLowBytes) {
    auto g = planned(program(stmt::Data{{n(300), n(-1)}}, stmt::Data{{n(7)}}));
    EXPECT_EQ(g.data_bytes, (std::vector<uint8_t>{0x2C, 0xFF, 0x07}));
    EXPECT_EQ(g.data_ptr_zp, 0x02);
}

TEST(MemoryPlan, RunningIntoTheScratchAreaIsAnError) {
    std::vector<Param> params(40, Param{"p", std::nullopt});
    CodeGen g(0x080D);
    g.stmt_lines = {1, 2};
    g.generate(program(asm_bytes({1}), sub("big", {}, params)));
    auto errors = g.collect_errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "line 2: out of zero page: the program needs more than the 78 bytes from $02 to $4F for its "
                         "variables and work areas");
}

}  // namespace

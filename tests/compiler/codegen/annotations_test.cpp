// Statement annotations: texts, ranges, order and source lines; and the metadata record.
#include <gtest/gtest.h>

#include "compiler/codegen/codegen.h"
#include "program_builder.h"

namespace {

using namespace quendel_test;

Expr str(std::string text) { return expr::StringLit{std::move(text)}; }

TEST(Annotations, Texts) {
    std::vector<Expr> print_args;
    print_args.push_back(make_number(42));
    print_args.push_back(make_var("x"));
    print_args.push_back(expr::FnCall{"f", {}});
    std::vector<Expr> quoted;
    quoted.push_back(str("say \"hi\""));
    quoted.push_back(make_number(-5));
    const std::pair<Stmt, const char*> cases[] = {
        {stmt::Print{print_args, false}, "print 42, x, ..."},
        {stmt::Print{{}, true}, "print;"},
        {stmt::Print{{}, false}, "print"},
        {stmt::Print{quoted, true}, "print \"say \"\"hi\"\"\", -5;"},
        {stmt::PrintAt{make_number(1), make_number(2), {}}, "print at"},
        {stmt::VarDecl{"x", std::nullopt, make_number(1)}, "var x"},
        {stmt::Assign{"x", make_number(1)}, "x = ..."},
        {stmt::Color{ColorTarget::Border, make_number(3)}, "color border 3"},
        {stmt::Color{ColorTarget::Bg, make_binop(make_var("a"), BinaryOp::Add, make_number(1))}, "color bg ..."},
        {sub("s", {}), "sub s"},
        {stmt::FnDef{"f", {}, std::nullopt, {}}, "fn f"},
        {call("c", 1), "call c"},
        {go_to("l", 1), "goto l"},
        {go_sub("l", 1), "gosub l"},
        {stmt::AsmSource{"nop"}, "asm { .. }"},
        {asm_bytes({1}), "asm bytes"},
        {stmt::ForLoop{"i", make_number(1), make_number(2), std::nullopt, {}}, "for loop"},
        {stmt::WaitKey{}, "wait key"},
        {stmt::Poke16{make_number(1), make_number(2)}, "poke16"},
        {stmt::PrintHash{make_number(1), {}}, "print hash"},
        {stmt::IntToStr{"v", 0x400}, "int to str"},
    };
    for (const auto& [s, text] : cases) EXPECT_EQ(annotation_text(s), text);
}

// A sub's statements are annotated before the sub itself, whose range holds theirs and its RTS.
TEST(Annotations, NestedStatementsComeFirstAndLinesFollowSourceOrder) {
    CodeGen g(0x080D);
    // sub s (line 1) { asm (2); asm (3) } on lines 1-4; a label on line 5; asm on line 6.
    g.stmt_lines = {1, 2, 3, 5, 6};
    g.generate(program(sub("s", program(asm_bytes({0xE8}), asm_bytes({0xC8}))), label("here"), asm_bytes({0xEA})));
    const auto& a = g.annotations;
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[0].text, "asm bytes");  // the main program's statement, generated first
    EXPECT_EQ(a[0].line, 6u);
    EXPECT_EQ(a[0].start, 1u);
    EXPECT_EQ(a[1].line, 2u);
    EXPECT_EQ(a[2].line, 3u);
    EXPECT_EQ(a[3].text, "sub s");
    EXPECT_EQ(a[3].line, 1u);
    EXPECT_EQ(a[3].start, 3u);   // after D8 EA 60
    EXPECT_EQ(a[3].end, 6u);     // E8 C8 60
    EXPECT_EQ(a[1].start, 3u);
    EXPECT_EQ(g.labels.at("here"), 0x080E);
}

TEST(Annotations, MissingLineEntriesReadAsLineOne) {
    CodeGen g(0x080D);
    g.stmt_lines = {7};
    g.generate(program(asm_bytes({1}), asm_bytes({2})));
    ASSERT_EQ(g.annotations.size(), 2u);
    EXPECT_EQ(g.annotations[0].line, 7u);
    EXPECT_EQ(g.annotations[1].line, 1u);
}

TEST(Annotations, MetadataSortsSymbols) {
    CodeGen g(0x0801);
    g.vars = {{"b", 0x06}, {"a", 0x04}, {"z", 0x02}, {"y", 0x04}};
    g.var_types = {{"a", VarType::Str}, {"b", VarType::WordArray}, {"z", VarType::struct_array("pt")}};
    g.subs = {{"late", 0x0900}, {"early", 0x0850}};
    g.labels = {{"unused", 0x0860}};
    g.array_addrs = {{"q", 0xC010}, {"p", 0xC000}};
    g.array_sizes = {{"p", 16}};
    g.generate({});
    auto m = g.build_metadata();
    std::vector<std::tuple<std::string, std::string, int>> vars;
    for (const auto& v : m.variables) vars.emplace_back(v.name, v.type_name, v.zp);
    EXPECT_EQ(vars, (std::vector<std::tuple<std::string, std::string, int>>{
                        {"z", "int", 2}, {"a", "string", 4}, {"y", "int", 4}, {"b", "word_array", 6}}));
    ASSERT_EQ(m.subs.size(), 2u);
    EXPECT_EQ(m.subs[0].name, "early");
    ASSERT_EQ(m.labels.size(), 1u);
    EXPECT_EQ(m.labels[0].name, "unused");
    ASSERT_EQ(m.arrays.size(), 2u);
    EXPECT_EQ(m.arrays[0].name, "p");
    EXPECT_EQ(m.arrays[0].size, 16);
    EXPECT_EQ(m.arrays[1].size, 0);
    EXPECT_EQ(m.code_size, 2u);
    EXPECT_EQ(m.origin, 0x0801);
}

}  // namespace

// The expression parser: operator levels, constant folding and its quirks, primaries and
// built-in functions, names, element and field access.
#include <gtest/gtest.h>

#include "case_names.hpp"

#include "front_helpers.h"

namespace quendel {
namespace {

using test::expression;

struct ExprCase {
    const char* source;
    const char* tree;
    const char* next = "Eof";  // the token the expression leaves
};

class ExpressionCases : public ::testing::TestWithParam<ExprCase> {};

TEST_P(ExpressionCases, Tree) {
    const ExprCase& c = GetParam();
    test::ExprResult r = expression(c.source);
    EXPECT_EQ(r.tree, c.tree) << c.source;
    EXPECT_EQ(r.next, c.next) << c.source;
    EXPECT_TRUE(r.errors.empty()) << c.source << ": " << (r.errors.empty() ? "" : r.errors[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Folding, ExpressionCases,
    ::testing::Values(
        ExprCase{"2 + 3 * 4", "Number(14)"}, ExprCase{"10 - 2 - 3", "Number(5)"},
        // The prefix minus takes in the whole comparison level that follows it.
        ExprCase{"-2 + 3", "Number(-5)"}, ExprCase{"(-2) + 3", "Number(1)"},
        ExprCase{"-2 shr 1", "Number(32767)"}, ExprCase{"-5", "Number(-5)"},
        ExprCase{"-x", "BinOp(Number(0), Sub, Var(\"x\"))"},
        ExprCase{"-(-32768)", "Number(-32768)"},
        ExprCase{"7 / 0", "BinOp(Number(7), Div, Number(0))"}, ExprCase{"7 mod 0", "BinOp(Number(7), Mod, Number(0))"},
        ExprCase{"7 mod (0 - 3)", "Number(1)"}, ExprCase{"7 mod -3", "BinOp(Number(7), Mod, Number(0))", "Number(3)"}, ExprCase{"(0 - 7) mod 3", "Number(-1)"},
        ExprCase{"(0 - 32768) / (0 - 1)", "Number(-32768)"}, ExprCase{"5 mod (0 - 1)", "Number(0)"},
        ExprCase{"300 * 200", "Number(-5536)"}, ExprCase{"1 shl 17", "Number(2)"},
        ExprCase{"$F0 and $3C or 1 xor 2", "Number(51)"},
        ExprCase{"1 shl 2 < 3", "BinOp(Number(1), Shl, BinOp(Number(2), Lt, Number(3)))"},
        ExprCase{"1 < 2 < 3", "BinOp(BinOp(Number(1), Lt, Number(2)), Lt, Number(3))"},
        ExprCase{"1 == 1", "BinOp(Number(1), Eq, Number(1))"},
        ExprCase{"not 1 + 2", "Not(BinOp(Number(1), Add, Number(2)))"}, ExprCase{"not (1 + 2)", "Not(Number(3))"},
        ExprCase{"!x", "Not(Var(\"x\"))"},
        ExprCase{"bnot 3", "Number(252)"},
        ExprCase{"bnot x + 1", "BinOp(BinOp(Var(\"x\"), Xor, Number(255)), Add, Number(1))"},
        // String literals joined by + become one literal, from the left only.
        ExprCase{"\"ab\" + \"cd\" + \"ef\"", "StringLit(\"abcdef\")"},
        ExprCase{"x + \"ab\" + \"cd\"", "BinOp(BinOp(Var(\"x\"), Add, StringLit(\"ab\")), Add, StringLit(\"cd\"))"},
        // A minus in operand position reads as 0 and leaves the number.
        ExprCase{"a * -2", "BinOp(Var(\"a\"), Mul, Number(0))", "Number(2)"},
        ExprCase{"a <> b", "BinOp(Var(\"a\"), Lt, Number(0))", "Ident(\"b\")"},
        // An operator at the end of a line takes the line break as its operand.
        ExprCase{"a +\nb", "BinOp(Var(\"a\"), Add, Number(0))", "Ident(\"b\")"},
        ExprCase{"1.5 + 1", "BinOp(FixedLit(384), Add, Number(1))"},
        ExprCase{"$D020", "Number(-12256)"}),
    case_names::By<&ExprCase::source>());

INSTANTIATE_TEST_SUITE_P(
    Builtins, ExpressionCases,
    ::testing::Values(
        ExprCase{"peek 1 + 2", "Peek(Number(3))"}, ExprCase{"peek(1) + 2", "BinOp(Peek(Number(1)), Add, Number(2))"},
        ExprCase{"min(1 2)", "Min(Number(1), Number(2))"}, ExprCase{"getch(5)", "Getch", "Number(5)"},
        ExprCase{"joy(1)", "Joy(1)"}, ExprCase{"joy 1", "Joy(1)"}, ExprCase{"joy(2)", "Joy(2)"},
        ExprCase{"joy(n)", "Joy(2)"}, ExprCase{"joy()", "Joy(2)"},
        ExprCase{"str_to_int(\"-123\")", "Number(-123)"}, ExprCase{"str_to_int(\" -123\t\")", "Number(-123)"},
        ExprCase{"str_to_int(\"+7\")", "Number(7)"}, ExprCase{"str_to_int(\"40000\")", "Number(0)"},
        ExprCase{"str_to_int(\"12a\")", "Number(0)"}, ExprCase{"str_to_int(\"- 5\")", "Number(0)"},
        ExprCase{"str_to_int(\"\")", "Number(0)"}, ExprCase{"str_to_int(\"-32768\")", "Number(-32768)"},
        ExprCase{"str_to_int(s)", "Number(0)"},
        ExprCase{"int x", "Number(0)", "Ident(\"x\")"}, ExprCase{"int(x)", "FixedToInt(Var(\"x\"))"},
        ExprCase{"rnd", "Rnd"}, ExprCase{"rnd()", "Rnd"}, ExprCase{"rnd(10)", "RndN(Number(10))"},
        ExprCase{"dec(x, 3)", "DecFmt(Var(\"x\"), Number(3))"},
        ExprCase{"clamp(x, 1, 2)", "Clamp(Var(\"x\"), Number(1), Number(2))"},
        ExprCase{"box_hit(1,2,3,4,5,6,7,8)",
                 "BoxHit([Number(1), Number(2), Number(3), Number(4), Number(5), Number(6), Number(7), Number(8)])"},
        ExprCase{"map_color(1, 2)", "MapColor(Number(1), Number(2))"},
        ExprCase{"chr$(65) + str$(x)", "BinOp(ChrStr(Number(65)), Add, StrN(Var(\"x\")))"},
        ExprCase{"len(\"abc\")", "StrLen(StringLit(\"abc\"))"},
        ExprCase{"f(1, 2", "FnCall(\"f\", [Number(1), Number(2)])"},
        ExprCase{"reudet + mouse_btn", "BinOp(ReuPresent, Add, MouseBtn)"},
        ExprCase{"then", "Number(0)"}),
    case_names::By<&ExprCase::source>());

TEST(Expressions, UndeclaredNamesAreReportedAndStillRead) {
    test::ExprResult r = expression("q + 1", {});
    EXPECT_EQ(r.tree, "BinOp(Var(\"q\"), Add, Number(1))");
    EXPECT_EQ(r.errors, (std::vector<std::string>{"line 1: variable 'q' is not declared (use 'var q' first)"}));
    // Calls are not checked.
    EXPECT_TRUE(expression("f(1)", {}).errors.empty());
}

TEST(Expressions, InHandlerModeAcceptsUndeclaredNames) {
    Parser p = test::parser_for("handler");
    p.in_handler = true;
    EXPECT_EQ(to_text(p.parse_expr()), "Var(\"handler\")");
    EXPECT_TRUE(p.errors.empty());
}

TEST(Expressions, ConstantsWinOverVariablesAndLeaveBrackets) {
    Parser p = test::parser_for("k[1]", {"k"});
    p.constants["k"] = 5;
    EXPECT_EQ(to_text(p.parse_expr()), "Number(5)");
    EXPECT_EQ(token_debug(p.peek()), "LBracket");
}

TEST(Expressions, MultiDimensionalIndexesAreFlattened) {
    struct Case {
        const char* source;
        const char* tree;
        const char* error;
    };
    const Case cases[] = {
        {"grid[r, c]", "ArrayGet(\"grid\", BinOp(BinOp(Var(\"r\"), Mul, Number(4)), Add, Var(\"c\")))", nullptr},
        {"grid[1, 2]", "ArrayGet(\"grid\", Number(6))", nullptr},
        {"grid[5]", "ArrayGet(\"grid\", Number(5))", nullptr},
        {"grid[1, 2, 3]", "ArrayGet(\"grid\", Number(1))", "line 1: array 'grid' indexed with 3 dimensions but declared with 2"},
        {"flat[1, 2]", "ArrayGet(\"flat\", Number(1))", "line 1: array 'flat' indexed with 2 dimensions but declared with 1"},
        {"grid[]", "ArrayGet(\"grid\", Number(0))", nullptr},
    };
    for (const Case& c : cases) {
        Parser p = test::parser_for(c.source, {"grid", "flat", "r", "c"});
        p.arrays["grid"] = {3, 4};
        EXPECT_EQ(to_text(p.parse_expr()), c.tree) << c.source;
        EXPECT_EQ(p.errors, c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{}) << c.source;
    }
}

TEST(Expressions, RecordFieldsResolveOffsetKindAndSize) {
    struct Case {
        const char* source;
        const char* tree;
        const char* error;
    };
    const Case cases[] = {
        {"pts[i].y", "StructGet { arr: \"pts\", idx: Var(\"i\"), field_offset: 1, field_kind: Word, elem_size: 3 }", nullptr},
        {"pts[i].z", "Number(0)", "line 1: unknown field 'z' on struct-array 'pts'"},
        {"pts[i].5", "Number(0)", "line 1: expected field name after '.'"},
    };
    for (const Case& c : cases) {
        Parser p = test::parser_for(c.source, {"pts", "i"});
        p.struct_types["pt"] = {{"x", VarType::Int}, {"y", VarType::Word}};
        p.struct_arrays["pts"] = "pt";
        EXPECT_EQ(to_text(p.parse_expr()), c.tree) << c.source;
        EXPECT_EQ(p.errors, c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{}) << c.source;
    }
    // Offsets of a record with int, word, float and int fields; string fields take one byte.
    Parser p = test::parser_for("");
    p.struct_types["r"] = {{"a", VarType::Int}, {"b", VarType::Word}, {"c", VarType::Float}, {"d", VarType::Int}, {"e", VarType::Str}};
    p.struct_arrays["rs"] = "r";
    const std::pair<const char*, std::uint16_t> offsets[] = {{"a", 0}, {"b", 1}, {"c", 3}, {"d", 5}, {"e", 6}};
    for (auto [name, offset] : offsets) {
        auto f = p.lookup_struct_field("rs", name);
        ASSERT_TRUE(f) << name;
        EXPECT_EQ(f->offset, offset) << name;
        EXPECT_EQ(f->elem_size, 7) << name;
    }
    EXPECT_EQ(p.lookup_struct_field("rs", "c")->kind, FieldKind::Float);
    EXPECT_EQ(p.lookup_struct_field("rs", "e")->kind, FieldKind::Int);
    EXPECT_FALSE(p.lookup_struct_field("nope", "a"));
}

TEST(Expressions, ConstantOperandsAndArrayDimensions) {
    Parser p = test::parser_for("$C000 k name", {"name"});
    p.constants["k"] = -2;
    EXPECT_EQ(p.parse_const_operand(), 0xC000);
    EXPECT_EQ(p.parse_const_operand(), 0xFFFE);
    EXPECT_EQ(p.parse_const_operand(), 0);
    EXPECT_EQ(token_debug(p.peek()), "Ident(\"name\")");

    Parser dims = test::parser_for("(3, 2 * 2)");
    auto [count, list] = dims.parse_array_dims();
    EXPECT_EQ(to_text(count), "Number(12)");
    EXPECT_EQ(list, (std::vector<std::uint16_t>{3, 4}));

    Parser variable = test::parser_for("(n)", {"n"});
    auto [zero, one] = variable.parse_array_dims();
    EXPECT_EQ(to_text(zero), "Number(0)");
    EXPECT_EQ(variable.errors, (std::vector<std::string>{"line 1: array dimension must be a compile-time constant"}));
}

TEST(Expressions, DeepNestingIsAnErrorNotACrash) {
    for (const std::string& open : {std::string("("), std::string("-"), std::string("not "), std::string("bnot "),
                                     std::string("peek "), std::string("f(")}) {
        std::string source;
        for (int i = 0; i < 100000; ++i) source += open;
        source += "1\nx";
        test::ExprResult r = expression(source);
        ASSERT_EQ(r.errors.size(), 1u) << open;
        EXPECT_EQ(r.errors[0], "line 1: nesting is deeper than 256 levels") << open;
        EXPECT_EQ(r.next, "Newline") << open;
    }
    // 256 levels are fine.
    std::string ok(255, '(');
    ok += "1" + std::string(255, ')');
    EXPECT_TRUE(expression(ok).errors.empty());
}

TEST(Expressions, VeryLongOperatorChainsAreAnErrorNotACrash) {
    std::string source = "1";
    for (int i = 0; i < 200000; ++i) source += "+x";
    test::ExprResult r = expression(source);
    EXPECT_EQ(r.errors, (std::vector<std::string>{"line 1: expression has more than 4096 operators"}));
    std::string fine = "x";
    for (int i = 0; i < 4000; ++i) fine += "+x";
    EXPECT_TRUE(expression(fine).errors.empty());
}

TEST(Trees, CopiesAreDeepAndIndependent) {
    Expr original = make_binop(make_var("x"), BinaryOp::Add, make_number(1));
    Expr copy = original;
    copy.as<expr::BinOp>()->lhs->as<expr::Var>()->name = "y";
    EXPECT_EQ(to_text(original), "BinOp(Var(\"x\"), Add, Number(1))");
    EXPECT_EQ(to_text(copy), "BinOp(Var(\"y\"), Add, Number(1))");
    EXPECT_EQ(original.kind(), 3u);
    EXPECT_EQ(Expr(expr::FnCall{}).kind(), 47u);
    EXPECT_EQ(Stmt(stmt::Uppercase{}).kind(), 115u);
    EXPECT_EQ(Stmt(stmt::VarDecl{"v", std::nullopt, make_number(0)}).name(), "VarDecl");
}

}  // namespace
}  // namespace quendel

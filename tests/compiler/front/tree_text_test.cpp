// The text form of the syntax trees: variant names, named and positional fields, optional
// values, lists, byte lists, enumerations and escaped texts.
#include <gtest/gtest.h>

#include "compiler/stmt.h"

namespace quendel {
namespace {

TEST(TreeText, EveryFieldShape) {
    const std::pair<Stmt, const char*> cases[] = {
        {stmt::Flip{}, "Flip"},
        {stmt::Color{ColorTarget::Border, make_number(2)}, "Color { target: Border, expr: Number(2) }"},
        {stmt::Reu{ReuOp::Swap, make_number(1), make_number(2), make_number(3), make_number(4)},
         "Reu { op: Swap, c64_addr: Number(1), reu_bank: Number(2), reu_addr: Number(3), length: Number(4) }"},
        {stmt::Sys{49152, std::nullopt}, "Sys { addr: 49152, arg: None }"},
        {stmt::Loop{3, {stmt::Break{}}}, "Loop(3, [Break])"},
        {stmt::MapLoad{2, 1, 2, {0, 11, 12}, {1, 2}, Bytes{5, 6}},
         "MapLoad { width: 2, height: 1, flags: 2, bg: [0, 11, 12], chars: [1, 2], colors: Some([5, 6]) }"},
        {stmt::FnDef{"f", {{"a", VarType(VarType::Int)}, {"b", std::nullopt}}, VarType(VarType::Word), {stmt::Return{make_var("a")}}},
         "FnDef(\"f\", [(\"a\", Some(Int)), (\"b\", None)], Some(Word), [Return(Some(Var(\"a\")))])"},
        {stmt::Select{make_var("k"), {SelectCase{make_number(1), {stmt::Bye{}}}}, StmtList{}},
         "Select { expr: Var(\"k\"), cases: [(Number(1), [Bye])], else_body: Some([]) }"},
        {stmt::VarDecl{"p", VarType::struct_array("pt"), make_number(5)},
         "VarDecl { name: \"p\", vtype: Some(StructArray(\"pt\")), expr: Number(5) }"},
        {stmt::AsmSource{"lda #\"a\"\n\trts\\"}, "AsmSource(\"lda #\\\"a\\\"\\n\\trts\\\\\")"},
        {stmt::Call{"go", {}, 7}, "Call(\"go\", [], 7)"},
    };
    for (const auto& [node, text] : cases) EXPECT_EQ(to_text(node), text);
}

TEST(TreeText, VariantNamesAndKindNumbers) {
    EXPECT_EQ(Stmt(stmt::KoalaLoad{}).kind(), 0u);
    EXPECT_EQ(Stmt(stmt::ForLoop{"i", make_number(0), make_number(1), std::nullopt, {}}).name(), "ForLoop");
    EXPECT_EQ(Stmt(stmt::OnErrGoto{"l", 1}).kind(), 113u);
    EXPECT_EQ(Expr(expr::FixedLit{384}).kind(), 45u);
    EXPECT_EQ(Expr(expr::StructGet{"a", Box<Expr>(make_number(0)), 1, FieldKind::Word, 3}).name(), "StructGet");
}

}  // namespace
}  // namespace quendel

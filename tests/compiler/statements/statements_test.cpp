// Statement grammar: one golden syntax-tree dump per statement family (every form once), and
// the edge cases of the families as a table of small sources.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "compiler/compile.h"
#include "compiler/dump.h"
#include "compiler/parser/parser.h"

namespace quendel {
namespace {

// The tree as `quendelc --dump ast` prints it, then the parser's messages and statement lines.
std::string parse_report(const std::string& source, const std::optional<std::string>& path = std::nullopt,
                         bool explicit_mode = false) {
    CompileOptions options;
    options.explicit_ = explicit_mode;
    std::string out = dump_ast(source, options, path);
    const ParseOutput parsed = parse_source(source, options, path);
    for (const std::string& e : parsed.errors) out += "error: " + e + "\n";
    out += "lines:";
    for (LineNo l : parsed.statement_lines) out += " " + std::to_string(l);
    return out + "\n";
}

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Set QUENDEL_UPDATE_GOLDEN=1 to rewrite the expected files after a deliberate change.
TEST(StatementGolden, EveryFormOfEachFamily) {
    for (const char* family : {"control", "screen", "graphics", "sound"}) {
        SCOPED_TRACE(family);
        const std::string base = std::string("statements/") + family;
        const std::string source = read_text(base + ".qd");
        ASSERT_FALSE(source.empty()) << "run from tests/compiler";
        const std::string actual = parse_report(source, base + ".qd");
        if (std::getenv("QUENDEL_UPDATE_GOLDEN")) std::ofstream(base + ".ast", std::ios::binary) << actual;
        EXPECT_EQ(actual, read_text(base + ".ast"));
    }
}

struct Case {
    const char* source;
    const char* expected;
};

void expect_cases(std::initializer_list<Case> cases, bool explicit_mode = false) {
    for (const Case& c : cases) EXPECT_EQ(parse_report(c.source, std::nullopt, explicit_mode), c.expected) << c.source;
}

TEST(ControlStatements, EdgeCases) {
    expect_cases({
        // `then` is optional.
        {"var a: int\nif a == 1\nbye\nend",
         "VarDecl { name: \"a\", vtype: Some(Int), expr: Number(0) }\nIf(BinOp(Var(\"a\"), Eq, Number(1)), [Bye], None)\n"
         "lines: 1 2 3\n"},
        // An undeclared counter is reported and the loop is still built.
        {"loop i = 1 to 10 step 2\nend",
         "ForLoop { var: \"i\", from: Number(1), to: Number(10), step: Some(Number(2)), body: [] }\n"
         "error: line 1: loop variable 'i' is not declared (use 'var i' first)\nlines: 1\n"},
        // A name without `=` after `loop` is the first statement of an endless loop's body.
        {"var n: int\nloop n\nend", "VarDecl { name: \"n\", vtype: Some(Int), expr: Number(0) }\nLoop(0, [Call(\"n\", [], 2)])\n"
                               "lines: 1 2 2\n"},
        {"times 255\nend\ntimes 1000\nend\ntimes 0\nend", "Loop(255, [])\nLoop(255, [])\nLoop(0, [])\nlines: 1 3 5\n"},
        {"for q = 1 to 2\nend", "ForLoop { var: \"q\", from: Number(1), to: Number(2), step: None, body: [] }\n"
                                "error: line 1: for-loop variable 'q' is not declared (use 'var q' first)\nlines: 1\n"},
        // The last `else` of a select counts.
        {"select 1\ncase 1\nbye\nelse\nbreak\nelse\ncontinue\nend",
         "Select { expr: Number(1), cases: [(Number(1), [Bye])], else_body: Some([Continue]) }\nlines: 1 3 5 7\n"},
        {"sub f(a: int, b)\nend",
         "SubDef(\"f\", [(\"a\", Some(Int)), (\"b\", None)], [])\n"
         "error: line 1: 'explicit' mode: parameter 'b' has no type \u2014 use 'b: int|word|float|string'\nlines: 1\n"},
        {"if 1\nreturn else\nbye\nend", "If(Number(1), [Return(None)], Some([Bye]))\nlines: 1 2 3\n"},
        // The call records its own line, not that of the blank lines after it.
        {"\n\n\n\ncall f\n\n\nbye", "Call(\"f\", [], 5)\nBye\nlines: 5 8\n"},
        {"goto 5\nbye", "Bye\nlines: 2\n"},
    }, /*explicit_mode=*/true);
}

TEST(ControlStatements, BlocksLeftOpenNameTheLineTheyOpenedOn) {
    expect_cases({
        {"bye\nloop\n  bye\n", "Bye\nLoop(0, [Bye])\nerror: line 2: 'loop' has no matching 'end'\nlines: 1 2 3\n"},
        {"while 1\nif 1\nbye",
         "WhileLoop(Number(1), [If(Number(1), [Bye], None)])\nerror: line 2: 'if' has no matching 'end'\n"
         "error: line 1: 'while' has no matching 'end'\nlines: 1 2 3\n"},
        {"\nfor i = 1 to 3\n", "ForLoop { var: \"i\", from: Number(1), to: Number(3), step: None, body: [] }\n"
                               "error: line 2: for-loop variable 'i' is not declared (use 'var i' first)\n"
                               "error: line 2: 'for' has no matching 'next'\nlines: 2\n"},
        {"repeat\nbye", "RepeatLoop([Bye], Number(0))\nerror: line 1: 'repeat' has no matching 'until'\nlines: 1 2\n"},
        {"select 1\ncase 2\n", "Select { expr: Number(1), cases: [(Number(2), [])], else_body: None }\n"
                               "error: line 1: 'select' has no matching 'end'\nlines: 1\n"},
        {"fn f\nsub g\ntimes 3", "FnDef(\"f\", [], None, [SubDef(\"g\", [], [Loop(3, [])])])\n"
                                 "error: line 3: 'times' has no matching 'end'\nerror: line 2: 'sub' has no matching 'end'\n"
                                 "error: line 1: 'fn' has no matching 'end'\nlines: 1 2 3\n"},
        {"if 1\nelse\n", "If(Number(1), [], Some([]))\nerror: line 1: 'if' has no matching 'end'\nlines: 1\n"},
    });
}

TEST(ScreenStatements, EdgeCases) {
    expect_cases({
        // A semicolon between items ends the statement; the rest is the next statement.
        {"var a\nvar b\nprint a; b",
         "VarDecl { name: \"a\", vtype: None, expr: Number(0) }\nVarDecl { name: \"b\", vtype: None, expr: Number(0) }\n"
         "Print { args: [Var(\"a\")], no_newline: true }\nCall(\"b\", [], 3)\nlines: 1 2 3 3\n"},
        // The colour of `screen` needs a comma: a fourth operand after a blank starts a statement.
        {"screen 1 2 3 4", "Screen { col: Number(1), row: Number(2), char_expr: Number(3), color_expr: None }\n"
                           "error: line 1: unexpected 4\nlines: 1\n"},
        {"save \"f\", 4096", "Save { filename: \"f\", addr: Some(Number(4096)), len: Some(Number(0)) }\nlines: 1\n"},
        // A variable as the address of numstr: address 0, the name starts the next statement.
        {"var a\nvar b\nnumstr a, b",
         "VarDecl { name: \"a\", vtype: None, expr: Number(0) }\nVarDecl { name: \"b\", vtype: None, expr: Number(0) }\n"
         "IntToStr { var: \"a\", addr: 0 }\nCall(\"b\", [], 3)\nlines: 1 2 3 3\n"},
        {"input \"?\", zz", "Input { prompt: Some(\"?\"), var: \"zz\" }\n"
                            "error: line 1: variable 'zz' is not declared (use 'var zz' first)\nlines: 1\n"},
        {"numstr 5", "lines:\n"},
    });
}

TEST(GraphicsStatements, EdgeCases) {
    expect_cases({
        {"sprdef 3\n255, 256\nend", "SpriteDef { id: 3, bytes: [255, 0] }\nlines: 1\n"},
        // Reported under the statement's own line; the next line still parses.
        {"scroll row 5 right\nbye", "Bye\nerror: line 1: scroll row currently supports only 'left'\nlines: 2\n"},
        {"scroll y 2 wide\nbye", "ScrollY(Number(2))\nBye\nlines: 1 2\n"},
        // `hires` is no mode word: it is a call of an undeclared name.
        {"graphics on hires", "Graphics { on: true, multi: false, block: false, dbuf: false }\nCall(\"hires\", [], 1)\n"
                              "error: line 1: variable 'hires' is not declared (use 'var hires' first)\nlines: 1 1\n"},
        {"plot 1, 2, 3", "Plot(Number(1), Number(2))\nerror: line 1: unexpected ','\nlines: 1\n"},
        // The flag token is consumed whatever it is, a line break included.
        {"sprite multi 2\nbye", "SpriteMulticolor { id: Number(2), on: false }\nBye\nlines: 1 2\n"},
        {"sprite expand 7 1, on", "SpriteExpandX { id: Number(1), on: true }\nlines: 1\n"},
        {"sprite expand q 1, on", "SpriteExpandY { id: Number(1), on: true }\nlines: 1\n"},
        // A definition with a non-constant id or byte is reported once and yields nothing;
        // parsing goes on after its `end`.
        {"var v\nsprdef v\n1, 2\nend\nbye",
         "VarDecl { name: \"v\", vtype: None, expr: Number(0) }\nBye\nerror: line 2: sprdef: id must be a constant\n"
         "lines: 1 5\n"},
        {"var v\nchardef 1\n1, v\nv, 2\nend\nbye",
         "VarDecl { name: \"v\", vtype: None, expr: Number(0) }\nBye\nerror: line 3: chardef: byte values must be constants\n"
         "lines: 1 6\n"},
        {"sprdef 1\n1, 2\n", "error: line 1: 'sprdef' has no matching 'end'\nlines:\n"},
        {"var v\ncharset v\nbye", "VarDecl { name: \"v\", vtype: None, expr: Number(0) }\nBye\n"
                                  "error: line 2: charset: address must be a constant\nlines: 1 3\n"},
        // The unknown word is reported, then parsed as a statement of its own.
        {"koala draw\nbye", "Call(\"draw\", [], 1)\nBye\nerror: line 1: expected koala load/show/hide, got draw\n"
                            "error: line 1: variable 'draw' is not declared (use 'var draw' first)\nlines: 1 2\n"},
        {"koala load\nbye", "Bye\nerror: line 1: koala load expects a filename, got <newline>\nlines: 2\n"},
        {"map load 5\nbye", "Bye\nerror: line 1: map load expects a filename, got 5\nlines: 2\n"},
        {"map clear", "Call(\"clear\", [], 1)\nerror: line 1: expected map load/draw/set/color, got clear\n"
                      "error: line 1: variable 'clear' is not declared (use 'var clear' first)\nlines: 1\n"},
    });
}

TEST(SoundStatements, EdgeCases) {
    expect_cases({
        {"data -1", "Data([])\nerror: line 1: unexpected '-'\nlines: 1\n"},
        {"reu copy 1, 2, 3, 4", "Reu { op: Swap, c64_addr: Number(1), reu_bank: Number(2), reu_addr: Number(3), "
                                "length: Number(4) }\nlines: 1\n"},
        {"irq tick", "Irq { handler: Var(\"tick\"), line: None }\nlines: 1\n"},
        {"sid play\nbye", "Bye\nerror: sid: expected 'volume N' or 'stop'\nerror: line 1: unexpected 'play'\nlines: 2\n"},
        {"music\nbye", "Bye\nlines: 2\n"},
        {"load sid 5", "error: load sid: expected a filename string\nerror: line 1: unexpected 5\nlines:\n"},
        {"incbin 5", "error: incbin expects a quoted filename\nerror: line 1: unexpected 5\nlines:\n"},
        {"read 5", "error: line 1: unexpected 5\nlines:\n"},
        {"asm\n{ 1 }", "AsmBytes([])\nerror: line 2: unexpected 'lbrace'\nlines: 1\n"},
    });
}

}  // namespace
}  // namespace quendel

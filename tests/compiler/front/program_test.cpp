// Program structure: the pre-scan, the statement line list, includes, declarations,
// name-led statements, unexpected tokens and nesting limits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "front_helpers.h"

namespace quendel {
namespace {

namespace fs = std::filesystem;
using test::parse_errors;
using test::statements;
using Texts = std::vector<std::string>;

// A fresh folder under the temporary folder, removed at the end of the test.
class TempDir {
public:
    TempDir() {
        path_ = fs::temp_directory_path() / ("quendel-front-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    fs::path write(const std::string& name, const std::string& text) const {
        fs::path p = path_ / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
    static inline int counter_ = 0;
};

ParseOutput parse_file(const fs::path& main_file, const std::string& text, CompileOptions options = {}) {
    return parse_source(text, options, main_file.string());
}

TEST(ProgramStructure, VariablesMayBeUsedBeforeTheirDeclaration) {
    EXPECT_TRUE(parse_errors("x = 1\nvar x = 2").empty());
    // Only the first name of a var line is pre-scanned.
    EXPECT_EQ(parse_errors("y = 1\nvar x, y"), (Texts{"line 1: variable 'y' is not declared (use 'var y' first)",
                                                      "line 2: variable 'y' is not declared (use 'var y' first)"}));
}

TEST(ProgramStructure, StatementLinesAreInPreOrder) {
    ParseOutput out = parse_source("var i = 0\n\nwhile i < 3\n  i += 1\n  print i\nend\n", {});
    EXPECT_EQ(out.statement_lines, (std::vector<LineNo>{1, 3, 4, 5}));
    EXPECT_TRUE(out.errors.empty());
}

TEST(ProgramStructure, AFailedStatementLeavesNoLineEntry) {
    ParseOutput out = parse_source("var a = 1\n) junk here\nprint a\n", {});
    EXPECT_EQ(out.errors, (Texts{"line 2: unexpected ')'"}));
    EXPECT_EQ(out.statement_lines, (std::vector<LineNo>{1, 3}));
    EXPECT_EQ(out.statements.size(), 2u);
}

TEST(ProgramStructure, UnexpectedTokensNameTheToken) {
    EXPECT_EQ(parse_errors("then\n5\n\"s\"\nend\nstring"),
              (Texts{"line 1: unexpected 'then'", "line 2: unexpected 5", "line 3: unexpected \"s\"", "line 4: unexpected 'end'",
                     "line 5: unexpected 'str'"}));
}

// A ';' ends a statement; print items behind it were meant to be separated by ','.
TEST(ProgramStructure, PrintItemsBehindASemicolonAreNamedInTheError) {
    EXPECT_EQ(parse_errors("var i = 1\nprint \"LINE \"; i + 1\nprint \"A\"; \"B\"\nprint \"C\";\nprint \"D\"; cls"),
              (Texts{"line 2: ';' ends the print statement; separate print items with ','",
                     "line 3: ';' ends the print statement; separate print items with ','"}));
    EXPECT_EQ(compile("var i = 1\nprint \"LINE \"; i\n", {}).errors,
              (Texts{"line 2: 'i' is a variable, not a subroutine: a ';' ends a statement, and print items are "
                     "separated by ','"}));
}

TEST(ProgramStructure, IncludeFollowedByANumberStartsTheNextStatement) {
    EXPECT_EQ(parse_errors("include 5"), (Texts{"line 1: unexpected 5"}));
}

TEST(ProgramStructure, EmptySourceHasNoStatements) {
    ParseOutput out = parse_source("", {});
    EXPECT_TRUE(out.statements.empty());
    EXPECT_TRUE(out.errors.empty());
    EXPECT_TRUE(out.statement_lines.empty());
}

TEST(Declarations, VarForms) {
    struct Case {
        const char* source;
        const char* tree;
        Texts errors;
    };
    const Case cases[] = {
        {"var x", "VarDecl { name: \"x\", vtype: None, expr: Number(0) }", {}},
        {"var x: word = 300", "VarDecl { name: \"x\", vtype: Some(Word), expr: Number(300) }", {}},
        {"var g = array(3, 4)", "VarDecl { name: \"g\", vtype: Some(Array), expr: Number(12) }", {}},
        {"var w: int = array_word 8", "VarDecl { name: \"w\", vtype: Some(WordArray), expr: Number(8) }", {}},
        {"type pt\nvar x: int\nvar y: word\nendtype\nvar p: pt = array(10)",
         "VarDecl { name: \"p\", vtype: Some(Array), expr: Number(30) }", {}},
        {"type pt\nvar x: int\nvar y: word\nendtype\nvar p: pt = 5", "VarDecl { name: \"p\", vtype: Some(StructArray(\"pt\")), expr: Number(5) }",
         {"line 5: struct-typed var 'p' must be initialized with 'array(N)'"}},
        {"var 5", nullptr, {}},
    };
    for (const Case& c : cases) {
        ParseOutput out = parse_source(c.source, {});
        if (c.tree) {
            ASSERT_FALSE(out.statements.empty()) << c.source;
            EXPECT_EQ(to_text(out.statements.back()), c.tree) << c.source;
        } else {
            EXPECT_TRUE(out.statements.empty()) << c.source;
        }
        EXPECT_EQ(out.errors, c.errors) << c.source;
    }
}

TEST(Declarations, ExplicitModeDemandsTypesOnTheDeclarationLine) {
    CompileOptions explicit_mode;
    explicit_mode.explicit_ = true;
    EXPECT_EQ(parse_errors("var a\n\nvar b: int\n", explicit_mode),
              (Texts{"line 1: 'explicit' mode: 'var a' has no type — use 'var a: int|word|float|string'"}));
    EXPECT_TRUE(parse_errors("var a\n").empty());
}

TEST(Declarations, ArraysWithTwoDimensionsAreRecordedForIndexing) {
    EXPECT_EQ(statements("var g = array(3, 4)\ng[1, 2] = 5\nvar h = array(8)\nh[1, 2] = 5"),
              (Texts{"VarDecl { name: \"g\", vtype: Some(Array), expr: Number(12) }", "ArraySet(\"g\", Number(6), Number(5))",
                     "VarDecl { name: \"h\", vtype: Some(Array), expr: Number(8) }", "ArraySet(\"h\", Number(1), Number(5))"}));
    EXPECT_EQ(parse_errors("var h = array(8)\nh[1, 2] = 5"),
              (Texts{"line 2: array 'h' indexed with 2 dimensions but declared with 1"}));
}

TEST(Declarations, ConstantsFoldOrStayInTheNode) {
    EXPECT_EQ(statements("const k = 3 * 4\nvar x = k + 1"),
              (Texts{"Const(\"k\", Number(12))", "VarDecl { name: \"x\", vtype: None, expr: Number(13) }"}));
    ParseOutput out = parse_source("var v\nconst k = v + 1\nx = k", {});
    EXPECT_EQ(out.errors, (Texts{"line 3: variable 'x' is not declared (use 'var x' first)",
                                 "line 3: variable 'k' is not declared (use 'var k' first)"}));
}

TEST(Declarations, RecordTypes) {
    ParseOutput out = parse_source("type t\nvar a: int\nvar b\nvar c: string\nvar 5\nvar d: float = 1\nendtype\n", {});
    EXPECT_EQ(to_text(out.statements.at(0)), "TypeDef { name: \"t\", fields: [(\"a\", Int), (\"d\", Float)] }");
    EXPECT_EQ(out.errors, (Texts{"line 3: type 't': field 'b' must have ':int' or ':word' annotation",
                                 "line 4: type 't': field 'c' has unsupported type Str — supported: int, word, float",
                                 "line 5: type 't': expected field name after 'var'"}));
    EXPECT_EQ(parse_errors("type 5"), (Texts{"line 1: expected type name after 'type'"}));
}

TEST(NameStatements, AssignmentsCallsAndElements) {
    const std::pair<const char*, const char*> cases[] = {
        {"x += 2", "Assign(\"x\", BinOp(Var(\"x\"), Add, Number(2)))"},
        {"x -= 1 + 1", "Assign(\"x\", BinOp(Var(\"x\"), Sub, Number(2)))"},
        {"x and = 3", "Assign(\"x\", BinOp(Var(\"x\"), And, Number(3)))"},
        {"x shr = 1", "Assign(\"x\", BinOp(Var(\"x\"), Shr, Number(1)))"},
        {"x = 1", "Assign(\"x\", Number(1))"},
        {"a[2] 7", "ArraySet(\"a\", Number(2), Number(7))"},
        {"a[2] = 7", "ArraySet(\"a\", Number(2), Number(7))"},
        {"go()", "Call(\"go\", [], 3)"},
        {"go(1, x)", "Call(\"go\", [Number(1), Var(\"x\")], 3)"},
        {"\n\ngo", "Call(\"go\", [], 5)"},
    };
    for (auto [source, tree] : cases) {
        std::string program = std::string("var x\nvar a = array(4)\n") + source;
        std::vector<std::string> trees = statements(program);
        ASSERT_EQ(trees.size(), 3u) << source;
        EXPECT_EQ(trees[2], tree) << source;
    }
    EXPECT_TRUE(parse_errors("go()").empty());
    EXPECT_EQ(parse_errors("go"), (Texts{"line 1: variable 'go' is not declared (use 'var go' first)"}));
    EXPECT_EQ(parse_errors("y = 1"), (Texts{"line 1: variable 'y' is not declared (use 'var y' first)"}));
    // `and` not followed by `=` ends the call; `and` then cannot start a statement.
    EXPECT_EQ(statements("var x\nx and 3"), (Texts{"VarDecl { name: \"x\", vtype: None, expr: Number(0) }", "Call(\"x\", [], 2)"}));
    EXPECT_EQ(parse_errors("var x\nx and 3"), (Texts{"line 2: unexpected 'and'"}));
}

TEST(NameStatements, IncAndDec) {
    EXPECT_EQ(statements("var n\ninc n\ndec n"),
              (Texts{"VarDecl { name: \"n\", vtype: None, expr: Number(0) }", "Inc(\"n\")", "Dec(\"n\")"}));
    // A keyword alone on its line is reported on that line, and the next line still parses.
    ParseOutput out = parse_source("inc 5\ndec\nvar n\n", {});
    EXPECT_EQ(out.errors, (Texts{"line 1: expected variable name after 'inc'", "line 2: expected variable name after 'dec'"}));
    EXPECT_EQ(out.statements.size(), 1u);
}

TEST(Nesting, DeeplyNestedBlocksAreAnErrorNotACrash) {
    std::string source;
    for (int i = 0; i < 50000; ++i) source += "if 1\n";
    for (int i = 0; i < 50000; ++i) source += "end\n";
    Texts errors = parse_errors(source);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0], "line 257: nesting is deeper than 256 levels");

    std::string fine;
    for (int i = 0; i < 256; ++i) fine += "while 1\n";
    for (int i = 0; i < 256; ++i) fine += "end\n";
    EXPECT_TRUE(parse_errors(fine).empty());
}

TEST(Includes, StatementsConstantsAndDeclarationsComeFromIncludedFiles) {
    TempDir dir;
    dir.write("lib/defs.qd", "const k = 7\nvar shared = 1\ntype t\nvar a: int\nendtype\ninclude \"more.qd\"\n");
    dir.write("lib/more.qd", "var deep = k\n");
    fs::path main_file = dir.write("main.qd", "shared = deep\ninclude \"lib/defs.qd\"\nvar y = k\nvar p: t = array(2)\n");
    ParseOutput out = parse_file(main_file, "shared = deep\ninclude \"lib/defs.qd\"\nvar y = k\nvar p: t = array(2)\n");
    // Names from includes are known before the include line; a record type is not exported.
    EXPECT_EQ(out.errors, (Texts{"line 4: variable 't' is not declared (use 'var t' first)", "line 4: unexpected '='"}));
    std::vector<std::string> trees;
    for (const Stmt& s : out.statements) trees.push_back(to_text(s));
    EXPECT_EQ(trees, (Texts{"Assign(\"shared\", Var(\"deep\"))", "Const(\"k\", Number(7))",
                            "VarDecl { name: \"shared\", vtype: None, expr: Number(1) }",
                            "TypeDef { name: \"t\", fields: [(\"a\", Int)] }",
                            "VarDecl { name: \"deep\", vtype: None, expr: Number(7) }",
                            "VarDecl { name: \"y\", vtype: None, expr: Number(7) }",
                            "VarDecl { name: \"p\", vtype: None, expr: Var(\"t\") }"}));
    // Lines of included statements count lines of their own file, at the include's place.
    EXPECT_EQ(out.statement_lines, (std::vector<LineNo>{1, 1, 2, 3, 1, 3, 4}));
}

TEST(Includes, LexerErrorsOfIncludedFilesComeAheadOfTheirParserErrors) {
    TempDir dir;
    dir.write("inc.qd", "\n@\n)\n");
    fs::path main_file = dir.write("main.qd", "");
    EXPECT_EQ(parse_file(main_file, "include \"inc.qd\"\nthen").errors,
              (Texts{"line 2: unknown character '@'", "line 3: unexpected ')'", "line 2: unexpected 'then'"}));
}

TEST(Includes, ProblemsAreErrorsWithTheIncludeLine) {
    TempDir dir;
    dir.write("self.qd", "include \"self.qd\"\n");
    dir.write("a.qd", "include \"b.qd\"\n");
    dir.write("b.qd", "include \"a.qd\"\n");
    fs::create_directories(dir.path() / "folder.qd");
    dir.write("bad.qd", std::string("print \"\xff\"\n"));
    fs::path main_file = dir.write("main.qd", "");
    const std::string base = dir.path().string() + "/";
    struct Case {
        const char* include;
        std::string error;
    };
    const Case cases[] = {
        {"missing.qd", "line 2: include '" + base + "missing.qd': No such file or directory (os error 2)"},
        {"self.qd", "line 1: include '" + base + "self.qd': include cycle (the file is already being included)"},
        {"a.qd", "line 1: include '" + base + "a.qd': include cycle (the file is already being included)"},
        {"bad.qd", "line 2: include '" + base + "bad.qd': stream did not contain valid UTF-8"},
        {"main.qd", "line 2: include '" + base + "main.qd': include cycle (the file is already being included)"},
    };
    for (const Case& c : cases) {
        Texts errors = parse_file(main_file, std::string("print 1\ninclude \"") + c.include + "\"\nprint 2").errors;
        ASSERT_EQ(errors.size(), 1u) << c.include;
        EXPECT_EQ(errors[0], c.error) << c.include;
    }
    // A folder is refused by the file reader with its own text.
    Texts errors = parse_file(main_file, "include \"folder.qd\"").errors;
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("line 1: include '" + base + "folder.qd': ", 0), 0u) << errors[0];
}

TEST(Includes, DeepChainsStopAtTheLimit) {
    TempDir dir;
    for (int i = 0; i < 40; ++i) dir.write("f" + std::to_string(i) + ".qd", "include \"f" + std::to_string(i + 1) + ".qd\"\n");
    dir.write("f40.qd", "print 1\n");
    fs::path main_file = dir.write("main.qd", "");
    Texts errors = parse_file(main_file, "include \"f0.qd\"").errors;
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("f32.qd': includes nested deeper than 32 files"), std::string::npos) << errors[0];
}

TEST(Includes, ManyRepeatedIncludesAreBounded) {
    TempDir dir;
    // Each level includes the next one twice: without a bound this would read 2^20 files.
    for (int i = 0; i < 20; ++i) {
        std::string next = "include \"g" + std::to_string(i + 1) + ".qd\"\n";
        dir.write("g" + std::to_string(i) + ".qd", next + next);
    }
    dir.write("g20.qd", "var z\n");
    fs::path main_file = dir.write("main.qd", "");
    Texts errors = parse_file(main_file, "include \"g0.qd\"").errors;
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("more than 256 include files"), std::string::npos) << errors[0];
}

TEST(Includes, RelativeToTheCurrentFolderWithoutASourcePath) {
    TempDir dir;
    dir.write("here.qd", "var h = 4\n");
    fs::path saved = fs::current_path();
    fs::current_path(dir.path());
    ParseOutput out = parse_source("include \"here.qd\"\nh = 1", {});
    fs::current_path(saved);
    EXPECT_TRUE(out.errors.empty());
    EXPECT_EQ(out.statements.size(), 2u);
}

}  // namespace
}  // namespace quendel

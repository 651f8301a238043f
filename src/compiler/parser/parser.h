// The Quendel parser: the shared parser record, the token cursor and error helpers that every
// grammar routine uses, the program and block readers, and the expression parser.
//
// Conventions for grammar routines (statement parsers take `Parser&` and return
// std::optional<Stmt>; std::nullopt means "no statement"):
//   - the current token is peek(); consume with advance(); accept(K) consumes K if current;
//   - messages go through error("...") which adds "line N: ..." with the current line;
//     parse_error("...") also skips the rest of the line and yields std::nullopt;
//   - expressions: parse_expr() never fails (a token that cannot start an operand reads as 0);
//   - most statements end with skip_newlines().
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "compiler/expr.h"
#include "compiler/stmt.h"
#include "compiler/token.h"

namespace quendel {

// How deep statements and expressions may nest, and how many operators one expression
// may hold, before the parser reports an error instead of descending further.
inline constexpr std::size_t kMaxNesting = 256;
inline constexpr std::size_t kMaxExpressionOperators = 4096;
// Include chains: at most this many files deep, and at most this many files per compile.
inline constexpr std::size_t kMaxIncludeDepth = 32;
inline constexpr std::size_t kMaxIncludeFiles = 256;

// What the front end hands to the generator: the top-level statements, the error texts
// (lexer errors first, then parser errors) and one source line per statement in pre-order.
struct ParseOutput {
    StmtList statements;
    std::vector<std::string> errors;
    std::vector<LineNo> statement_lines;
};

// Include bookkeeping shared by the parsers of one compile (the main file and its includes).
struct IncludeContext;

// Offset, width and element size of one record field.
struct StructField {
    std::uint16_t offset = 0;
    FieldKind kind = FieldKind::Int;
    std::uint16_t elem_size = 0;
};

class Parser {
public:
    // --- the parser record ---
    std::vector<Token> tokens;                 // ends with Eof
    std::vector<std::string> errors;           // "line N: ..." in the order found
    std::vector<LineNo> statement_lines;       // one line per statement, in parse pre-order
    std::optional<std::filesystem::path> base_dir;
    std::unordered_map<std::string, std::int64_t> constants;  // by value, which may lie outside 16 bits
    std::unordered_set<std::string> declared;
    std::unordered_map<std::string, std::vector<std::uint16_t>> arrays;  // two or more dimensions
    std::unordered_map<std::string, std::vector<TypeField>> struct_types;
    std::unordered_map<std::string, std::string> struct_arrays;          // array name -> type name
    std::size_t pos = 0;
    LineNo line = 1;
    bool in_handler = false;  // reading an interrupt handler operand: undeclared names allowed
    bool explicit_ = false;   // 'explicit' mode

    // Parser::new: a parser over `tokens` resolving relative paths against `base_dir`.
    Parser(std::vector<Token> tokens, std::optional<std::filesystem::path> base_dir);
    // The parser of an included file: starts with a copy of the includer's constants.
    static Parser for_include(std::vector<Token> tokens,
                              std::unordered_map<std::string, std::int64_t> constants,
                              std::optional<std::filesystem::path> base_dir);
    ~Parser();
    Parser(Parser&&) noexcept;
    Parser& operator=(Parser&&) noexcept;

    // --- program structure ---
    // The top-level statements, with those of included files in place of their include.
    StmtList parse_program();
    // Adds every name after a `var` (here and in included files) to `declared`.
    void prescan_declarations();
    // One statement at the current token (the dispatch is in statements.cpp).
    std::optional<Stmt> parse_statement();

    // --- block readers ---
    // Statements up to `end` (consumed) or the end of the tokens, then skip_newlines().
    StmtList parse_block();
    // Statements up to `case`, `else`, `end` or the end of the tokens; consumes none of them.
    StmtList parse_branch_block();
    // Statements up to `end` or `next` (consumed, with an optional name after it).
    StmtList parse_next_block();
    // Body reading: statements until one of `terminators` or Eof is the current token, which
    // is left in place. Each statement gets its entry in `statement_lines`.
    StmtList parse_body(std::initializer_list<TokenKind> terminators);
    // The entry of one statement in a body: records its line, parses it, and drops the line
    // again when no statement results. Appends the statement to `out`.
    void parse_statement_into(StmtList& out);

    // --- token cursor ---
    const Token& peek() const;                          // Eof past the end
    const Token& peek_at(std::size_t offset) const;     // the token `offset` places ahead
    bool at(TokenKind kind) const { return peek().kind == kind; }
    Token advance();                                    // counts lines over Newline/AsmSource
    bool accept(TokenKind kind);                        // consumes `kind` when it is current
    void skip_separators();                             // `;`, `:` and line breaks
    void skip_newlines();
    void skip_to_line_end();                            // up to, not including, Newline or Eof

    // --- messages ---
    // Appends "line N: message" with the current line.
    void error(std::string_view message);
    // The same message form for a given line.
    void error_at(LineNo at_line, std::string_view message);
    // error(message), skips the rest of the line and the line breaks; returns "no statement".
    std::nullopt_t parse_error(std::string_view message);
    // The undeclared-variable message when `name` is neither a variable nor a constant.
    void check_declared(const std::string& name);
    // Missing-name convention: consumes the next token and returns its name when it is an
    // identifier, std::nullopt otherwise (the token is dropped, nothing is reported).
    std::optional<std::string> take_name();
    // `int`, `string`, `float`, `word` as a type (consumed); anything else: none, not consumed.
    std::optional<VarType> take_type_keyword();

    // --- expressions ---
    Expr parse_expr();  // the only level that folds
    Expr parse_and();
    Expr parse_shift();
    Expr parse_compare();
    Expr parse_additive();
    Expr parse_term();
    Expr parse_primary();
    std::uint16_t parse_const_operand();
    // Consumes a Number or Addr literal and gives its 16-bit pattern; a literal too wide for
    // 16 bits is reported as written.
    std::uint16_t take_literal();
    // The message of a constant outside -32768..65535, naming its value.
    void report_outside_16_bits(std::int64_t value);
    // (Number of elements, dimensions) of an array declaration.
    std::pair<Expr, std::vector<std::uint16_t>> parse_array_dims();
    // The index list after a consumed `[`, up to an optional `]`; at least one element.
    std::vector<Expr> parse_args();
    // One linear index for `name[indexes...]`.
    Expr parse_array_index(const std::string& name, std::vector<Expr> indexes);
    std::optional<StructField> lookup_struct_field(const std::string& array, const std::string& field) const;
    bool is_declared(const std::string& name) const;

    // --- files ---
    std::filesystem::path resolve_asset_path(const std::string& written) const;
    // True, after an error on `at_line`, when a file name holds a NUL character: the system
    // would read the name only up to it, so a different file than the one written.
    bool refuse_nul_in_name(const std::string& written, LineNo at_line, std::string_view statement);
    // The byte lists of `asm`.
    Bytes read_asm_bytes();
    Bytes read_asm_brace_bytes();

    // Shared with the parsers of included files.
    std::shared_ptr<IncludeContext> includes;

    // One operator of a binary level: the token and the operator it builds.
    struct LevelOp {
        TokenKind token;
        BinaryOp op;
    };

private:
    friend class NestingGuard;
    std::size_t statement_depth_ = 0;  // statements being read, one inside the other
    std::size_t expr_depth_ = 0;       // nested operands of the expression being read
    std::size_t expr_level_ = 0;      // parse_expr calls in progress
    bool check_constant_range_ = true;  // a constant outside 16 bits is an error of parse_expr
    std::size_t expr_operators_ = 0;  // operators in the outermost expression being read
    bool nesting_reported_ = false;

    void include_file(const std::string& written, LineNo include_line, StmtList& out);
    void prescan_include(const std::string& written);
    bool enter_nesting(std::size_t& depth);
    Expr too_deep();
    Expr parse_or();
    // Left-associative chain: operand { op operand }, for the operators of one level.
    Expr binary_chain(Expr (Parser::*operand)(), std::initializer_list<LevelOp> ops);
    Expr builtin(TokenKind keyword);
    Expr name_operand(std::string name);
    Expr combine(Expr lhs, BinaryOp op, Expr rhs);
};

// Counts one level of statement or expression nesting for as long as it lives. When ok() is
// false the limit was passed (the message is already reported) and the caller must not
// descend further.
// Statements and expressions are counted separately.
class NestingGuard {
public:
    enum Kind { Statement, Expression };
    NestingGuard(Parser& p, Kind kind)
        : depth_(kind == Statement ? p.statement_depth_ : p.expr_depth_), ok_(p.enter_nesting(depth_)) {}
    ~NestingGuard() { --depth_; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
    bool ok() const { return ok_; }

private:
    std::size_t& depth_;
    bool ok_;
};

// A Number or Addr literal as an expression, with its value as written.
Expr literal_number(const Token& t);

// Replaces every foldable operation on two numbers by its result (16-bit arithmetic).
Expr fold_constants(Expr e);

}  // namespace quendel

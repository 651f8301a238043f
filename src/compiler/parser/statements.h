// The statement families behind the dispatch of Parser::parse_statement. Each takes the
// parser with the statement's first token current and returns the statement, or
// std::nullopt when the line yields none. Shared conventions are listed in parser.h.
#pragma once

#include <optional>

#include "compiler/parser/parser.h"

namespace quendel {

// A statement that starts with a name: assignment, element or field assignment, call.
std::optional<Stmt> parse_name_statement(Parser& p);
// `var`, `const`, `type` ... `endtype`, `inc`, `dec`.
std::optional<Stmt> parse_declaration_statement(Parser& p);
// `if`, loops, `select`, `break`, `continue`, `sub`, `fn`, `return`, `call`, `goto`,
// `gosub`, `label`, `onerr`, `bye`.
std::optional<Stmt> parse_control_statement(Parser& p);
// `print`, `print#`, `cls`, `color`, `cursor`, `screen`, `fill`, `lowercase`, `uppercase`,
// `input`, `numstr`, `waitkey`, `open`, `close`, `load`, `save`.
std::optional<Stmt> parse_screen_statement(Parser& p);
// `graphics`, `display`, `gcls`, `flip`, drawing, `scroll`, sprites, `sprdef`, `chardef`,
// `charset`, `koala`, `map`.
std::optional<Stmt> parse_graphics_statement(Parser& p);
// `sound`, `sid`, `music`, memory, `data`, `read`, `incbin`, `asm`, inline assembly, `sys`,
// interrupts, `wait`, `delay`, `speed`, `badlines`.
std::optional<Stmt> parse_sound_statement(Parser& p);

// Call arguments after a consumed `(`: expressions with optional commas up to `)`
// (consumed), a line break or the end.
std::vector<Expr> parse_call_arguments(Parser& p);

// For statement forms this build does not read yet: reports "'keyword' is not supported"
// and skips the line.
std::optional<Stmt> unsupported_statement(Parser& p);

// Which family reads a statement starting with `kind`; nullptr when no statement starts so.
using StatementFamily = std::optional<Stmt> (*)(Parser&);
StatementFamily statement_family(TokenKind kind);

}  // namespace quendel

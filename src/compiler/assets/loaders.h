// The asset statements: `load sid`, `koala load` and `map load` read their file (resolved
// against the parser's base folder), check it and yield the finished statement. A failure
// appends one message naming the file, on the statement's line, to the parser's errors and
// yields no statement.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "compiler/parser/parser.h"

namespace quendel {

// Also defines the constants sid_init and sid_play for the rest of the program.
std::optional<Stmt> load_sid(Parser& p, LineNo at_line, const std::string& name, std::optional<std::uint16_t> load_addr);
std::optional<Stmt> load_koala(Parser& p, LineNo at_line, const std::string& name);
std::optional<Stmt> load_map(Parser& p, LineNo at_line, const std::string& name);

}  // namespace quendel

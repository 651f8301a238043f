// Text dumps of the front end's results, stable for tests to compare against.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "compiler/compile.h"

namespace quendel {

// One token a line: the source line, a tab, the token's diagnostic form (Number(255),
// Ident("x"), Print, ...). Lexer errors are not included.
std::string dump_tokens(std::string_view source);

// One top-level statement a line in its text form (nested bodies inline).
std::string dump_ast(std::string_view source, const CompileOptions& options,
                     const std::optional<std::string>& source_path = std::nullopt);

}  // namespace quendel

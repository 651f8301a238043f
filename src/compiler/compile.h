// The compile entry: Quendel source text to a C64 program file image, errors, metadata
// and listing. It never throws and never stops early.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/codegen/metadata.h"
#include "compiler/parser/parser.h"

namespace quendel {

struct CompileOptions {
    // On: code at $080D behind the BASIC line 10 SYS 2061. Off: code at $0801, no BASIC line.
    bool basic_stub = true;
    // The 'explicit' mode: every variable declaration and parameter needs a type.
    bool explicit_ = false;
};

struct CompileOutput {
    std::vector<std::uint8_t> prg;    // load address $0801, optional BASIC line, code
    std::vector<std::string> errors;  // lexer, then parser, then generator messages
    CodegenMetadata metadata;
    std::string listing;
};

inline constexpr std::uint16_t kLoadAddress = 0x0801;
inline constexpr std::uint16_t kOriginWithStub = 2061;     // $080D
inline constexpr std::uint16_t kOriginWithoutStub = 2049;  // $0801

// The 14 leading bytes of a program with the BASIC line 10 SYS 2061.
inline constexpr std::uint8_t kBasicStubHeader[14] = {0x01, 0x08, 0x0B, 0x08, 0x0A, 0x00, 0x9E,
                                                      0x32, 0x30, 0x36, 0x31, 0x00, 0x00, 0x00};

// The front-end stages of compile: lexing and parsing (with includes).
ParseOutput parse_source(std::string_view source, const CompileOptions& options,
                         const std::optional<std::string>& source_path = std::nullopt);

// Compiles `source`. `source_path`, when given, is the file the text came from: its folder
// is the base for include, incbin and asset files, and the listing names it.
CompileOutput compile(std::string_view source, const CompileOptions& options,
                      const std::optional<std::string>& source_path = std::nullopt);

}  // namespace quendel

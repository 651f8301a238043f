// The Quendel assembly listing: the generated image written back as assembler source (symbol
// definitions, origin, labels, statement comments, instructions and data) that reassembles to
// the same bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/codegen/metadata.h"

namespace quendel {

std::string write_listing(const CodegenMetadata& metadata,
                          const std::optional<std::string>& source_path);

// Every character that is not an ASCII letter or digit becomes "_"; a leading digit gets "_"
// in front. An empty name stays empty.
std::string sanitize_label(std::string_view name);

// Two upper-case hexadecimal digits per byte.
std::vector<std::string> format_hex_bytes(std::span<const uint8_t> bytes);

}  // namespace quendel

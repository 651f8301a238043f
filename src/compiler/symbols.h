// The debugger texts of a Quendel build: ".label" symbol lines, VICE monitor labels and the
// C64debugger XML that maps code ranges to source lines. All three are written from the
// generator's metadata and name the same symbols.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "compiler/codegen/metadata.h"

namespace quendel {

// Symbol name to address, ordered by the names' bytes. One name has one address.
using ExportLabelMap = std::map<std::string, std::uint16_t>;

// program_start, program_end, then variables, arrays, subs and fns, labels; a later entry
// replaces the address of an earlier one of the same name.
ExportLabelMap build_label_map(const CodegenMetadata& metadata);

// One ".label NAME = $hhhh" line per symbol, in name order.
std::string write_symbol_labels(const CodegenMetadata& metadata);

// One "al C:hhhh .NAME" line per symbol, in name order.
std::string write_vice_labels(const CodegenMetadata& metadata);

// The C64debugger XML for the build; `source_name` is the source path as given to the compile.
std::string write_debugger_xml(const CodegenMetadata& metadata, std::string_view source_name);

// "&", "<", ">", the double quote and the apostrophe as XML entities.
std::string xml_escape(std::string_view text);

}  // namespace quendel

// Reading JSON text that comes from outside the host: command arguments, the settings file,
// documents and project files, device answers. Nesting is limited before the text is parsed, so
// a deeply nested value can never exhaust the stack later (copying, writing, comparing it).
//
//   auto parsed = bl::parse_json_text(text);
//   if (!parsed.value) return failure(parsed.error);
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace bl {

// Arrays and objects may nest this deep; a program document needs fewer than ten levels.
inline constexpr int kMaxJsonDepth = 512;

struct JsonTextRead {
  std::optional<nlohmann::json> value;  // the parsed value when the text is JSON
  std::string error;                    // the JSON reader's message, or the nesting error
};

// "JSON nested deeper than 512 levels"
std::string json_depth_error();

// Whether arrays and objects in `text` nest deeper than `max_depth` (brackets inside strings do
// not count). Works on any text; it does not check that the text is JSON.
bool json_nests_deeper_than(std::string_view text, int max_depth = kMaxJsonDepth);

// Parses `text` as one JSON value (white space around it allowed) after the nesting check.
JsonTextRead parse_json_text(std::string_view text);

}  // namespace bl

#include "json_text.hpp"

namespace bl {

std::string json_depth_error() { return "JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"; }

bool json_nests_deeper_than(std::string_view text, int max_depth) {
  int depth = 0;
  bool in_string = false, escaped = false;
  for (const char c : text) {
    if (in_string) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > max_depth) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

JsonTextRead parse_json_text(std::string_view text) {
  if (json_nests_deeper_than(text)) return {std::nullopt, json_depth_error()};
  try {
    return {nlohmann::json::parse(text), {}};
  } catch (const nlohmann::json::exception& e) {
    return {std::nullopt, e.what()};
  }
}

}  // namespace bl

#include "json_reader.hpp"

namespace bl {
using nlohmann::json;

std::string describe_value(const json& v) {
  switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "boolean `" + v.dump() + "`";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "integer `" + v.dump() + "`";
    case json::value_t::number_float: return "floating point `" + v.dump() + "`";
    case json::value_t::string:
      return "string " + v.dump(-1, ' ', false, json::error_handler_t::replace);
    case json::value_t::array:
    case json::value_t::binary: return "sequence";
    default: return "map";
  }
}

void throw_invalid_type(const json& value, std::string_view expected) {
  throw ArgError("invalid type: " + describe_value(value) + ", expected " + std::string(expected));
}

const std::string& read_text(const json& value) {
  if (!value.is_string()) throw_invalid_type(value, "a string");
  return value.get_ref<const std::string&>();
}

bool read_bool(const json& value) {
  if (!value.is_boolean()) throw_invalid_type(value, "a boolean");
  return value.get<bool>();
}

std::uint64_t read_unsigned(const json& value, std::uint64_t max, std::string_view type_name) {
  if (value.is_number_unsigned() || (value.is_number_integer() && value.get<std::int64_t>() >= 0)) {
    const auto n = value.get<std::uint64_t>();
    if (n <= max) return n;
  } else if (!value.is_number_integer()) {
    throw_invalid_type(value, type_name);
  }
  throw ArgError("invalid value: " + describe_value(value) + ", expected " + std::string(type_name));
}

std::vector<std::uint8_t> read_bytes(const json& value) {
  if (!value.is_array()) throw_invalid_type(value, "a sequence");
  std::vector<std::uint8_t> bytes;
  bytes.reserve(value.size());
  for (const auto& element : value) bytes.push_back(static_cast<std::uint8_t>(read_unsigned(element, 255, "u8")));
  return bytes;
}

}  // namespace bl

// Reading typed values out of the JSON arguments of a command. Every refusal throws ArgError
// with the reader's message ("invalid type: integer `5`, expected a string"); the dispatcher
// wraps it into the argument error of the call. Payload readers use the same functions.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace bl {

struct ArgError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// How a value shows in a message: "null", "boolean `true`", "integer `5`", "floating point `1.5`",
// "string \"abc\"", "sequence", "map".
std::string describe_value(const nlohmann::json& value);

// "invalid type: <describe_value>, expected <expected>"
[[noreturn]] void throw_invalid_type(const nlohmann::json& value, std::string_view expected);

const std::string& read_text(const nlohmann::json& value);
bool read_bool(const nlohmann::json& value);
// An array of integers 0 to 255.
std::vector<std::uint8_t> read_bytes(const nlohmann::json& value);
// An integer without fraction or exponent in 0..max; `type_name` names it in messages ("u16").
std::uint64_t read_unsigned(const nlohmann::json& value, std::uint64_t max, std::string_view type_name);

}  // namespace bl

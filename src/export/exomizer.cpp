#include "export/exomizer.hpp"

#include <cstdio>
#include <sys/stat.h>
#include <vector>

#include "export/outside_tools.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "utf8.hpp"

namespace bl {
namespace fs = std::filesystem;

namespace {

std::optional<std::uint32_t> parse_hex32(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : s) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return std::nullopt;
    value = value * 16 + static_cast<std::uint64_t>(digit);
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace

std::uint32_t raw_decrunch_address(std::string_view text) {
  while (!text.empty() && text.front() == '$') text.remove_prefix(1);
  const std::uint32_t address = parse_hex32(text).value_or(0x2000);
  return address > 0xFFFFFFFDu ? 0xFFFFFFFFu : address + 2;
}

ExomizerRun run_exomizer(const std::string& executable, const ByteArray& bytes, const std::string& input_name, bool raw,
                         const std::optional<std::string>& target_address,
                         const std::optional<std::string>& decompress_address, bool border_flash) {
  const TempPath folder = tool_temp_folder();
  if (!folder.path) return {std::nullopt, folder.error};
  if (auto problem = plain_file_name_problem(input_name)) return {std::nullopt, *problem};

  const fs::path input = *folder.path / input_name;
  const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (auto error = platform::write_file_atomic(input, data))
    return {std::nullopt, "write " + input.string() + ": " + *error};

  const fs::path output = *folder.path / (std::string(raw ? "exomizer-raw" : "exomizer-sfx") + "-" +
                                          millisecond_clock() + (raw ? ".exo" : ".prg"));

  struct stat st {};
  if (::stat(executable.c_str(), &st) != 0) return {std::nullopt, "Exomizer executable not found: " + shown_text(executable, kShownPathLimit)};

  std::vector<std::string> args;
  if (raw) {
    char decrunch[16];
    std::snprintf(decrunch, sizeof decrunch, "%04X", raw_decrunch_address(decompress_address.value_or("2000")));
    args = {"mem", "-l", "$" + target_address.value_or("C000"), "-o", output.string(), input.string() + ",$" + decrunch};
  } else {
    args = {"sfx", "sys", border_flash ? "-x1" : "-n", "-o", output.string(), input.string()};
  }

  const platform::RunResult run = platform::run_to_completion(executable, args);
  if (!run.finished)
    return {std::nullopt, "spawn " + shown_text(executable, kShownPathLimit) + ": " + run.error + " (args: " + quoted_arg_list(args) + ")"};
  if (run.finished->exit_code != 0) {
    // Exomizer's own words, shown as any outside text is: control characters escaped, cut short.
    std::string message = trim_space(lossy_utf8(run.finished->err));
    if (message.empty()) message = trim_space(lossy_utf8(run.finished->out));
    if (message.empty()) {
      const auto& code = run.finished->exit_code;
      return {std::nullopt, "Exomizer exit " + (code ? "Some(" + std::to_string(*code) + ")" : std::string("None"))};
    }
    return {std::nullopt, shown_text(message, kShownOutputLimit)};
  }

  auto read = platform::read_file(output);
  if (!read.bytes) return {std::nullopt, "read " + output.string() + ": " + read.error};
  return {ExomizerOutput{output, std::move(*read.bytes)}, {}};
}

}  // namespace bl

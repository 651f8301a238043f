// Small helpers shared by the commands that hand programs to outside tools (VICE, c1541,
// Exomizer, RetroDebugger): the host's temporary folder and the files written into it, the
// millisecond clock of generated file names, c1541 beside VICE, cleaned names, the VICE start.
//
//   auto prg = bl::temp_file_path(payload.fileName, "program", "prg");  // checked plain name
//   if (!prg.path) return failure(prg.error);
//   if (auto error = bl::launch_vice_process(vice_path, *prg.path)) return failure(*error);
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bl {

inline constexpr const char* kViceNotConfigured =
    "VICE nincs beallitva. Kattints az Edit gombra es add meg a VICE eleresi utjat.";
inline constexpr const char* kViceNotFoundPrefix = "VICE binary nem talalhato. Beallitott ut: ";
inline constexpr const char* kC1541Name = "c1541";
inline constexpr std::size_t kC1541NameLimit = 16;

// Whole milliseconds since 1970-01-01 00:00 UTC, in decimal.
std::string millisecond_clock();

// Why `name` cannot be the name of a file the host writes for the page: anything but one plain
// file name (empty, ".", "..", containing "/", "\", NUL or a control character) is refused.
std::optional<std::string> plain_file_name_problem(std::string_view name);

struct TempPath {
  std::optional<std::filesystem::path> path;
  std::string error;  // when there is no path
};

// The host's temporary folder (created when missing); the error reads "mkdir FOLDER: TEXT".
TempPath tool_temp_folder();

// A file in the temporary folder named `name`, or PREFIX-MILLISECONDS.EXTENSION when no name is
// given. A name that is no plain file name gives an error and no path.
TempPath temp_file_path(const std::optional<std::string>& name, std::string_view prefix, std::string_view extension);

// The VICE path of the settings file's value `config`: "vicePath" when it is a non-empty text, else the first standard install
// path, else "".
std::string configured_vice_path(const nlohmann::json& config);

// An argument list as messages and logs show it: ["a", "b\"c"] (each element in double quotes,
// backslashes and double quotes escaped with a backslash, separated by ", ").
std::string quoted_arg_list(const std::vector<std::string>& items);

// The text with white space removed at both ends.
std::string trim_space(std::string_view text);

// c1541 in the folder that holds `vice_path`, when that file exists.
std::optional<std::filesystem::path> find_c1541(const std::string& vice_path);

// A disk or file name for c1541: ASCII only, without '"', ',', '/', ':', '\', NUL, control
// characters and leading '-', at most `limit` characters, in lower case; "disk" when empty.
std::string sanitize_c1541_name(std::string_view text, std::size_t limit);

// A symbol name as a debugger label: lower case, every character that is not a letter, a digit
// or '_' replaced by one '_' (so no control character survives).
std::string clean_symbol_name(std::string_view name);

// Starts VICE detached with `file` as its only argument. Errors: the VICE path is empty or
// names nothing ("VICE binary nem talalhato. Beallitott ut: PATH"), or the start failed.
std::optional<std::string> launch_vice_process(const std::string& vice_path, const std::filesystem::path& file);

}  // namespace bl

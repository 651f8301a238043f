// The host settings file "config.json" in the application's configuration folder. Nothing is
// kept in memory: readers read the whole file each time, writers rewrite it whole.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "app.hpp"

namespace bl {

std::filesystem::path config_file_path(const App& app);

// The settings file is read only up to this size (a larger one counts as unreadable), and a
// value whose written form is larger is not written.
inline constexpr std::uintmax_t kMaxSettingsBytes = 16u << 20;
// Damaged settings files are kept as "config.json.bak", "config.json.bak.2" ... up to this many.
inline constexpr int kMaxSettingsBackups = 100;

// The file's JSON value; the empty object when the file is missing, unreadable (not a regular
// file, larger than kMaxSettingsBytes), not UTF-8, not JSON or nested deeper than the JSON
// limit. A leading UTF-8 byte-order mark is skipped.
nlohmann::json read_config(const App& app);

// Writes `value` as the whole file (config_text), creating the folder, by replace-and-rename.
// A file that held no JSON object (unreadable, corrupt, or another JSON value) is first kept as
// "config.json.bak" (then ".bak.2", ".bak.3" ...: every damaged file keeps its own copy).
// Failures are not reported.
void write_config(const App& app, const nlohmann::json& value);

// Reads the file, sets its top-level member `key` (a value that is no object becomes an empty
// object first) and writes the whole file back.
void set_config_member(const App& app, const char* key, nlohmann::json value);

// The written form: two-space indentation, keys sorted at every level, no final line break.
std::string config_text(const nlohmann::json& value);

// Parses a settings file's bytes: nothing when they are not UTF-8 JSON (a BOM is allowed).
std::optional<nlohmann::json> parse_config(const std::string& bytes);

// A copy of the top-level member `key` when the value is an object holding it, else null.
nlohmann::json config_member(const nlohmann::json& config, const char* key);

// The member `key` when it is a text, else "".
std::string config_text_member(const nlohmann::json& config, const char* key);

}  // namespace bl

#include "settings.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "json_text.hpp"
#include "named_files.hpp"
#include "platform/files.hpp"
#include "utf8.hpp"

namespace bl {
using nlohmann::json;
namespace fs = std::filesystem;

fs::path config_file_path(const App& app) { return app.folders.config / "config.json"; }

std::optional<json> parse_config(const std::string& bytes) {
  std::string_view text = bytes;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  if (!is_valid_utf8(text)) return std::nullopt;
  return parse_json_text(text).value;
}

json read_config(const App& app) {
  // Regular files only: a FIFO or a device named config.json must not hold every command.
  const auto read = read_named_file(config_file_path(app), kMaxSettingsBytes);
  if (!read.bytes) return json::object();
  return parse_config(*read.bytes).value_or(json::object());
}

std::string config_text(const json& value) {
  return value.dump(2, ' ', false, json::error_handler_t::replace);
}

namespace {

// The length of the written form, without writing it: the compact text plus the indentation
// and line feeds of every member (a value nested deep grows with its depth when indented).
std::uintmax_t written_length(const json& value, std::uintmax_t depth = 1) {
  if (!value.is_structured()) return value.dump(-1, ' ', false, json::error_handler_t::replace).size();
  std::uintmax_t length = 2 + 2 * depth;  // the brackets, the closing line's indent and line feed
  for (auto it = value.begin(); it != value.end(); ++it) {
    length += 2 * depth + 3;  // indent, line feed, comma or ": "
    if (value.is_object()) length += json(it.key()).dump(-1, ' ', false, json::error_handler_t::replace).size() + 1;
    length += written_length(*it, depth + 1);
  }
  return length;
}

// Keeps the file at `path` aside under the first free name of "config.json.bak",
// "config.json.bak.2", "config.json.bak.3" ... (a hard link, so the file itself is kept whatever
// it is, and no earlier copy is ever replaced). A file already kept under one of those names is
// not kept twice. False when it could not be kept.
bool keep_damaged_file(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  for (int n = 1; n <= kMaxSettingsBackups; ++n) {
    fs::path backup = path;
    backup += n == 1 ? std::string(".bak") : ".bak." + std::to_string(n);
    struct stat kept {};
    if (::lstat(backup.c_str(), &kept) == 0) {
      if (kept.st_dev == st.st_dev && kept.st_ino == st.st_ino) return true;
      continue;
    }
    if (::link(path.c_str(), backup.c_str()) == 0) return true;
    if (errno != EEXIST) return false;
  }
  return false;
}

}  // namespace

void write_config(const App& app, const json& value) {
  const fs::path path = config_file_path(app);
  // A value whose written form the readers would refuse is not written; the old file stays.
  if (written_length(value) > kMaxSettingsBytes) return;
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  // Keep a file whose content would be lost: one that cannot be read (not a regular file, too
  // large), is not JSON, or is JSON other than an object (null is the empty state and needs no
  // copy). Each damaged file is kept under a name of its own.
  std::error_code exists_ec;
  if (fs::exists(fs::symlink_status(path, exists_ec))) {
    const auto old = read_named_file(path, kMaxSettingsBytes);
    const auto parsed = old.bytes ? parse_config(*old.bytes) : std::nullopt;
    if (!parsed || !(parsed->is_object() || parsed->is_null())) {
      if (!keep_damaged_file(path)) return;  // not kept: do not replace it
      // Kept under its backup name, a FIFO, a device or a link to one gives way to the new file
      // (a save never puts a file in place of such a name itself).
      struct stat st {};
      if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) ::unlink(path.c_str());
    }
  }
  platform::write_file_atomic(path, config_text(value));
}

void set_config_member(const App& app, const char* key, json value) {
  json config = read_config(app);
  if (!config.is_object()) config = json::object();
  config[key] = std::move(value);
  write_config(app, config);
}

json config_member(const json& config, const char* key) {
  if (!config.is_object()) return nullptr;
  const auto it = config.find(key);
  return it == config.end() ? json(nullptr) : *it;
}

std::string config_text_member(const json& config, const char* key) {
  const auto it = config.is_object() ? config.find(key) : config.end();
  return it != config.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace bl

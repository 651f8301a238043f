#include "settings.hpp"

#include <system_error>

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
  json value = json::parse(text, nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

json read_config(const App& app) {
  const auto read = platform::read_file(config_file_path(app));
  if (!read.bytes) return json::object();
  return parse_config(*read.bytes).value_or(json::object());
}

std::string config_text(const json& value) {
  return value.dump(2, ' ', false, json::error_handler_t::replace);
}

void write_config(const App& app, const json& value) {
  const fs::path path = config_file_path(app);
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  // Keep a file whose content would be lost: one that is not JSON, or JSON other than an
  // object (null is the empty state and needs no copy).
  if (const auto old = platform::read_file(path); old.bytes) {
    const auto parsed = parse_config(*old.bytes);
    if (!parsed || !(parsed->is_object() || parsed->is_null())) {
      fs::path backup = path;
      backup += ".bak";
      if (platform::write_file_atomic(backup, *old.bytes)) return;  // not kept: do not replace it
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

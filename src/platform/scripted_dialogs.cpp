#include "platform/scripted_dialogs.hpp"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "json_text.hpp"

namespace bl::platform {
using nlohmann::json;

namespace {

json filters_json(const std::vector<FileFilter>& filters) {
  json out = json::array();
  for (const auto& f : filters) out.push_back({{"name", f.name}, {"extensions", f.extensions}});
  return out;
}

json folder_json(const std::optional<std::string>& folder) { return folder ? json(*folder) : json(nullptr); }

std::runtime_error script_error(int index, const std::string& what) {
  return std::runtime_error("BL_DIALOG_SCRIPT entry " + std::to_string(index) + ": " + what);
}

}  // namespace

ScriptedDialogs::ScriptedDialogs(json script, std::filesystem::path log_path)
    : log_path_(std::move(log_path)) {
  if (!script.is_array()) throw std::invalid_argument("BL_DIALOG_SCRIPT must be a JSON array");
  for (auto& entry : script) script_.push_back(std::move(entry));
}

void ScriptedDialogs::append(const json& entries) {
  std::lock_guard lock(mutex_);
  for (const auto& entry : entries) script_.push_back(entry);
}

std::vector<json> ScriptedDialogs::requests() {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::unique_ptr<ScriptedDialogs> ScriptedDialogs::from_environment() {
  json script = json::array();
  if (const char* text = std::getenv("BL_DIALOG_SCRIPT"); text && *text) {
    auto parsed = parse_json_text(text);
    if (!parsed.value || !parsed.value->is_array())
      throw std::invalid_argument("BL_DIALOG_SCRIPT is not a JSON array");
    script = std::move(*parsed.value);
  }
  const char* log = std::getenv("BL_DIALOG_LOG");
  return std::make_unique<ScriptedDialogs>(std::move(script), log ? log : "");
}

std::pair<int, json> ScriptedDialogs::next(const json& request) {
  std::lock_guard lock(mutex_);
  requests_.push_back(request);
  if (!log_path_.empty()) {
    std::ofstream(log_path_, std::ios::app) << request.dump(-1, ' ', false, json::error_handler_t::replace)
                                             << '\n';
  }
  const int index = taken_++;
  if (script_.empty()) return {index, nullptr};
  json entry = std::move(script_.front());
  script_.pop_front();
  return {index, std::move(entry)};
}

std::optional<std::string> ScriptedDialogs::one_path(const json& request) {
  const auto [index, entry] = next(request);
  if (entry.is_null()) return std::nullopt;
  if (entry.is_string()) return entry.get<std::string>();
  if (entry.is_array() && !entry.empty() && entry[0].is_string()) return entry[0].get<std::string>();
  throw script_error(index, "expected a path or null for a " + request["dialog"].get<std::string>() +
                                " dialog, got " + entry.dump());
}

std::optional<std::vector<std::string>> ScriptedDialogs::open_file(const OpenFileRequest& r) {
  const json request = {{"dialog", "open_file"},     {"title", r.title},
                        {"filters", filters_json(r.filters)}, {"startFolder", folder_json(r.start_folder)},
                        {"multiple", r.multiple}};
  const auto [index, entry] = next(request);
  if (entry.is_null()) return std::nullopt;
  if (entry.is_string()) return std::vector<std::string>{entry.get<std::string>()};
  if (entry.is_array()) {
    std::vector<std::string> paths;
    for (const auto& p : entry) {
      if (!p.is_string()) throw script_error(index, "expected an array of paths, got " + entry.dump());
      paths.push_back(p.get<std::string>());
    }
    if (!r.multiple && paths.size() > 1) paths.resize(1);
    if (paths.empty()) return std::nullopt;
    return paths;
  }
  throw script_error(index, "expected a path, an array of paths or null for an open_file dialog, got " +
                                entry.dump());
}

std::optional<std::string> ScriptedDialogs::save_file(const SaveFileRequest& r) {
  return one_path({{"dialog", "save_file"},
                   {"title", r.title},
                   {"filters", filters_json(r.filters)},
                   {"startFolder", folder_json(r.start_folder)},
                   {"suggestedName", r.suggested_name}});
}

std::optional<std::string> ScriptedDialogs::pick_folder(const PickFolderRequest& r) {
  return one_path({{"dialog", "pick_folder"}, {"title", r.title}, {"startFolder", folder_json(r.start_folder)}});
}

bool ScriptedDialogs::ask_yes_no(const QuestionRequest& r) {
  const auto [index, entry] = next({{"dialog", "ask_yes_no"}, {"title", r.title}, {"message", r.message}});
  if (entry.is_null()) return false;
  if (entry.is_boolean()) return entry.get<bool>();
  throw script_error(index, "expected true, false or null for a yes/no question, got " + entry.dump());
}

}  // namespace bl::platform

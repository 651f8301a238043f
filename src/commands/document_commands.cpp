// save_project and load_project: the program document of the active tab written to and read
// from a file the user chooses (or the tab's own file).
#include <nlohmann/json.hpp>

#include "command_table.hpp"
#include "commands/json_document.hpp"
#include "commands/start_folder.hpp"
#include "platform/files.hpp"
#include "settings.hpp"
#include "utf8.hpp"

namespace bl {
namespace {
using nlohmann::json;

constexpr const char* kNotAProgram = "Not a valid C64 Brightloom project.";
const platform::FileFilter kDocumentFilter{"C64 Brightloom Project", {"json", "c64bl"}};

json failure(const std::string& error) { return {{"ok", false}, {"error", error}}; }

bool is_program_document(const json& doc) {
  return doc.is_object() && doc.contains("app") && doc["app"] == "c64-brightloom" && doc.contains("program") &&
         doc["program"].is_array();
}

std::string string_member(const json& object, const char* key) {
  if (!object.is_object() || !object.contains(key) || !object[key].is_string()) return {};
  return object[key].get<std::string>();
}

json save_project(App& app, json payload) {
  std::string path = string_member(payload, "_filePath");
  if (path.empty()) {
    const bool named = payload.is_object() && payload.contains("_defaultName") && payload["_defaultName"].is_string();
    const auto chosen = app.dialogs.save_file({"", {kDocumentFilter}, working_folder_start(app),
                                               named ? payload["_defaultName"].get<std::string>() : "program.json"});
    if (!chosen) return {{"canceled", true}};
    path = *chosen;
  }
  if (payload.is_object()) {
    payload.erase("_filePath");
    payload.erase("_defaultName");
  }
  // Two-space indentation, keys in ascending order at every depth, no final line break.
  if (auto error = platform::write_file_atomic(path, config_text(payload))) return failure(*error);
  return {{"ok", true}, {"filePath", lossy_utf8(path)}};
}

json load_project(App& app) {
  const auto paths = app.dialogs.open_file({"", {kDocumentFilter}, working_folder_start(app), false});
  if (!paths || paths->empty()) return {{"canceled", true}};
  JsonDocumentRead doc = read_json_document(paths->front());
  if (!doc.error.empty()) return document_failure(paths->front(), doc.error, !doc.unreadable);
  if (!is_program_document(doc.value)) return document_failure(paths->front(), kNotAProgram, true);
  return {{"ok", true}, {"filePath", lossy_utf8(paths->front())}, {"project", std::move(doc.value)}};
}

const CommandFamily rows{{
    {"save_project", Mode::Async, {{"payload", ArgType::Json}},
     [](App& app, const Args& args) { return save_project(app, args.value("payload")); }},
    {"load_project", Mode::Async, {}, [](App& app, const Args&) { return load_project(app); }},
}};

}  // namespace
}  // namespace bl

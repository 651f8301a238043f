// The project file commands: open_proj_file reads a ".proj" file chosen with the open dialog,
// save_proj_file writes one (asking where when no path is given), choose_proj_member picks a file
// to add to a project.
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include "command_table.hpp"
#include "commands/json_document.hpp"
#include "commands/start_folder.hpp"
#include "export/outside_tools.hpp"
#include "named_files.hpp"
#include "platform/files.hpp"
#include "settings.hpp"
#include "utf8.hpp"

namespace bl {
namespace {
using nlohmann::json;
namespace fs = std::filesystem;

const platform::FileFilter kProjectFilter{"Brightloom Project", {"proj"}};

json failure(const std::string& error) { return {{"ok", false}, {"error", error}}; }

// "initialDir" when it names an existing folder, else the working folder.
std::optional<std::string> project_start_folder(const App& app, const std::string& initial) {
  struct stat st {};
  if (!initial.empty() && ::stat(initial.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return initial;
  return working_folder_start(app);
}

json open_proj_file(App& app, const std::string& initial) {
  const auto paths = app.dialogs.open_file(
      {"", {kProjectFilter, {"All files", {"*"}}}, project_start_folder(app, initial), false});
  if (!paths || paths->empty()) return {{"canceled", true}};
  JsonDocumentRead project = read_json_document(paths->front());
  if (!project.error.empty()) return document_failure(paths->front(), project.error, !project.unreadable);
  return {{"ok", true}, {"filePath", lossy_utf8(paths->front())}, {"project", std::move(project.value)}};
}

json save_proj_file(App& app, const std::string& given, const std::string& content, const std::string& initial) {
  std::string path = given;
  if (path.empty()) {
    const auto chosen = app.dialogs.save_file({"", {kProjectFilter}, project_start_folder(app, initial), "project.proj"});
    if (!chosen) return {{"canceled", true}};
    path = *chosen;
  }
  if (auto error = platform::write_file_atomic(path, content)) return failure(*error);
  return {{"ok", true}, {"filePath", lossy_utf8(path)}};
}

json choose_proj_member(App& app) {
  const auto paths = app.dialogs.open_file({"",
                                            {{"C64 Brightloom Project", {"json", "c64bl"}},
                                             {"Assembly Source", {"asm", "s", "a65", "inc"}}},
                                            working_folder_start(app),
                                            false});
  if (!paths || paths->empty()) return {{"canceled", true}};
  const std::string name = fs::path(paths->front()).filename().string();
  return {{"canceled", false},
          {"filePath", lossy_utf8(paths->front())},
          {"fileName", is_valid_utf8(name) ? name : std::string()}};
}

const CommandFamily rows{{
    {"open_proj_file", Mode::Async, {{"initialDir", ArgType::Path}},
     [](App& app, const Args& args) { return open_proj_file(app, args.text("initialDir")); }},
    {"save_proj_file", Mode::Async,
     {{"path", ArgType::Path}, {"content", ArgType::Text}, {"initialDir", ArgType::Path}},
     [](App& app, const Args& args) {
       return save_proj_file(app, args.text("path"), args.text("content"), args.text("initialDir"));
     }},
    {"choose_proj_member", Mode::Async, {}, [](App& app, const Args&) { return choose_proj_member(app); }},
}};

}  // namespace
}  // namespace bl

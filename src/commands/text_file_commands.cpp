// Assembly and text files: save_asm_file (a save dialog when no path is given, an overwrite
// question), choose_asm_file (an open dialog and the read) and save_text_file (a plain write
// with its folder created). Every write replaces the file whole or leaves it as it was.
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <system_error>

#include "command_table.hpp"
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

json failure(const std::string& error) { return {{"ok", false}, {"error", error}}; }

const std::vector<platform::FileFilter> kAsmFilters = {{"Assembly Source", {"asm", "s", "a65"}}, {"All files", {"*"}}};

bool something_at(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

json save_asm_file(App& app, const std::string& given, const std::string& content) {
  std::string path = given;
  if (path.empty()) {
    const auto chosen = app.dialogs.save_file({"", kAsmFilters, working_folder_start(app), "program.asm"});
    if (!chosen) return {{"canceled", true}};
    path = *chosen;
  }
  if (something_at(path)) {
    const bool overwrite = app.dialogs.ask_yes_no(
        {"Overwrite existing file?", "The file already exists:\n\n" + lossy_utf8(path) + "\n\nOverwrite it?"});
    if (!overwrite) return {{"canceled", true}};
  }
  if (auto error = platform::write_file_atomic(path, content)) return failure(*error);
  return {{"ok", true}, {"filePath", lossy_utf8(path)}};
}

json choose_asm_file(App& app) {
  const auto paths = app.dialogs.open_file({"", kAsmFilters, working_folder_start(app), false});
  if (!paths || paths->empty()) return {{"canceled", true}};
  const NamedFileRead read = read_named_file(paths->front(), kMaxSourceTextBytes);
  if (!read.bytes) return failure(read.error);
  if (!is_valid_utf8(*read.bytes)) return failure("stream did not contain valid UTF-8");
  return {{"ok", true}, {"filePath", lossy_utf8(paths->front())}, {"content", *read.bytes}};
}

json save_text_file(const std::string& path, const std::string& content) {
  if (path.empty()) return failure("Empty path");
  std::error_code ignored;
  if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path(), ignored);
  if (auto error = platform::write_file_atomic(path, content)) return failure(*error);
  return {{"ok", true}, {"path", path}};
}

const std::vector<ArgSpec> kPathAndContent = {{"path", ArgType::Path}, {"content", ArgType::Text}};

const CommandFamily rows{{
    {"save_asm_file", Mode::Async, kPathAndContent,
     [](App& app, const Args& args) { return save_asm_file(app, args.text("path"), args.text("content")); }},
    {"choose_asm_file", Mode::Async, {}, [](App& app, const Args&) { return choose_asm_file(app); }},
    {"save_text_file", Mode::Async, kPathAndContent,
     [](App&, const Args& args) { return save_text_file(args.text("path"), args.text("content")); }},
}};

}  // namespace
}  // namespace bl

// get_project_snapshot_path: where the snapshot history of a document or an unsaved tab lives;
// set_snapshot_history_aside: a history that cannot be read is renamed to a name of its own
// ("NAME.snapshots.unreadable-N.json", the first N free), so that no write replaces it.
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include "command_table.hpp"
#include "export/outside_tools.hpp"
#include "platform/files.hpp"
#include "utf8.hpp"

namespace bl {
namespace {
using nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kSnapshotSuffix = ".snapshots.json";

json snapshot_path(const App& app, const std::string& project_path, const std::string& snapshot_id) {
  if (!project_path.empty()) {
    const fs::path doc(project_path);
    std::string stem = doc.stem().string();
    if (stem.empty() || stem == "." || stem == ".." || !is_valid_utf8(stem)) stem = "project";
    // A root has no parent folder of its own: its history goes to the application's folder.
    const fs::path folder = doc.has_filename() && doc.relative_path() != "" ? doc.parent_path() : app.folders.config;
    return {{"ok", true}, {"path", lossy_utf8((folder / (stem + kSnapshotSuffix)).string())}};
  }
  // The id becomes part of a file name: one plain name only.
  if (!snapshot_id.empty())
    if (auto problem = plain_file_name_problem(snapshot_id)) return {{"ok", false}, {"error", "snapshot id: " + *problem}};
  const std::string name = snapshot_id.empty() ? std::string("untitled") : "tab-" + snapshot_id;
  return {{"ok", true}, {"path", lossy_utf8((app.folders.config / (name + kSnapshotSuffix)).string())}};
}

json set_history_aside(const std::string& path) {
  const std::string name = fs::path(path).filename().string();
  const std::string suffix = kSnapshotSuffix;
  if (name.size() <= suffix.size() || !name.ends_with(suffix))
    return {{"ok", false}, {"error", lossy_utf8(path) + " is not a snapshot history (" + suffix + ")"}};
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return {{"ok", false}, {"error", platform::os_error_text(errno)}};
  if (!S_ISREG(st.st_mode)) return {{"ok", false}, {"error", lossy_utf8(path) + " is not a regular file"}};
  const std::string stem = path.substr(0, path.size() - std::string_view(".json").size());
  constexpr int kMostTries = 1000;
  for (int n = 1; n <= kMostTries; ++n) {
    const std::string aside = stem + ".unreadable-" + std::to_string(n) + ".json";
    const auto error = platform::rename_without_replacing(path, aside);
    if (!error) return {{"ok", true}, {"path", lossy_utf8(aside)}};
    if (*error != platform::os_error_text(EEXIST)) return {{"ok", false}, {"error", *error}};
  }
  return {{"ok", false}, {"error", "no free name beside " + lossy_utf8(path)}};
}

const CommandFamily rows{{
    {"set_snapshot_history_aside", Mode::Async, {{"path", ArgType::Path}},
     [](App&, const Args& args) { return set_history_aside(args.text("path")); }},
    {"get_project_snapshot_path", Mode::Sync, {{"projectPath", ArgType::Path}, {"snapshotId", ArgType::Text}},
     [](App& app, const Args& args) {
       return snapshot_path(app, args.text("projectPath"), args.text("snapshotId"));
     }},
}};

}  // namespace
}  // namespace bl

// get_project_snapshot_path: where the snapshot history of a document or an unsaved tab lives.
#include <nlohmann/json.hpp>

#include "command_table.hpp"
#include "export/outside_tools.hpp"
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

const CommandFamily rows{{
    {"get_project_snapshot_path", Mode::Sync, {{"projectPath", ArgType::Path}, {"snapshotId", ArgType::Text}},
     [](App& app, const Args& args) {
       return snapshot_path(app, args.text("projectPath"), args.text("snapshotId"));
     }},
}};

}  // namespace
}  // namespace bl

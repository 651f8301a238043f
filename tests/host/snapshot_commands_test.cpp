// get_project_snapshot_path.
#include "host_test_support.hpp"

namespace bl::test {
namespace {
using nlohmann::json;

TEST_F(HostTest, SnapshotHistoryPaths) {
  const std::string data = app.folders.config.string();
  struct Case {
    std::string project;
    std::string id;
    json expected;  // the path, or false for a refusal
  };
  const Case cases[] = {
      {"/work/demo.json", "x", "/work/demo.snapshots.json"},
      {"/work/demo.tar.c64bl", "", "/work/demo.tar.snapshots.json"},
      {"/work/.hidden", "", "/work/.hidden.snapshots.json"},
      {"/work/..", "", "/work/project.snapshots.json"},
      {"/work/caf\xE9.json", "", "/work/project.snapshots.json"},
      {"/", "", data + "/project.snapshots.json"},
      {"", "3f2a-11", data + "/tab-3f2a-11.snapshots.json"},
      {"", "", data + "/untitled.snapshots.json"},
      {"", "../../escape", false},
      {"", "a/b", false},
  };
  for (const auto& c : cases) {
    const json a = answer("get_project_snapshot_path", {{"projectPath", c.project}, {"snapshotId", c.id}});
    if (c.expected.is_boolean()) {
      EXPECT_EQ(a["ok"], false) << c.id;
      EXPECT_TRUE(a["error"].is_string());
    } else {
      EXPECT_EQ(a, json({{"ok", true}, {"path", c.expected}})) << c.project << " " << c.id;
    }
  }
}

}  // namespace
}  // namespace bl::test

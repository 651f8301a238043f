// get_project_snapshot_path and set_snapshot_history_aside.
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

TEST_F(HostTest, AnUnreadableHistoryIsSetAsideUnderANewNameAndNothingIsReplaced) {
  const auto history = dir.path() / "demo.snapshots.json";
  const std::string aside = (dir.path() / "demo.snapshots.unreadable-").string();
  // each malformed history goes to the next free name; those before it stay as they were
  const std::string malformed[] = {"[]x", "[{\"id\":\"a\"", "{\"id\":\"a\"}"};
  for (size_t i = 0; i < std::size(malformed); ++i) {
    write_bytes(history, malformed[i]);
    const std::string expected = aside + std::to_string(i + 1) + ".json";
    EXPECT_EQ(answer("set_snapshot_history_aside", {{"path", history.string()}}), json({{"ok", true}, {"path", expected}}));
    EXPECT_FALSE(std::filesystem::exists(history));
    for (size_t j = 0; j <= i; ++j) EXPECT_EQ(read_bytes(aside + std::to_string(j + 1) + ".json"), malformed[j]);
  }
  // not a history, not there, not a regular file: refused, nothing moved
  std::filesystem::create_directories(dir.path() / "folder.snapshots.json");
  write_bytes(dir.path() / "demo.json", "{}");
  for (const auto& path : {dir.path() / "demo.json", history, dir.path() / "folder.snapshots.json"}) {
    const json a = answer("set_snapshot_history_aside", {{"path", path.string()}});
    EXPECT_EQ(a["ok"], false) << path;
    EXPECT_TRUE(a["error"].is_string());
  }
  EXPECT_EQ(read_bytes(dir.path() / "demo.json"), "{}");
  EXPECT_FALSE(std::filesystem::exists(aside + "4.json"));
}

}  // namespace
}  // namespace bl::test

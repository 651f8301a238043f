// open_proj_file, save_proj_file and choose_proj_member.
#include "host_test_support.hpp"
#include "settings.hpp"

namespace bl::test {
namespace {
using nlohmann::json;

TEST_F(HostTest, ProjectFilesOpenAsAnyJsonAndSaveByteForByte) {
  write_config(app, {{"workingFolder", dir.path().string()}});
  const auto proj = dir.path() / "game.proj";
  const std::string content = "{\n  \"name\": \"Game\",\n  \"files\": [],\n  \"startupFile\": null\n}";
  dialogs.append(json::array({nullptr, proj.string()}));
  EXPECT_EQ(answer("save_proj_file", {{"path", ""}, {"content", content}, {"initialDir", "/no/such/folder"}}),
            json({{"canceled", true}}));
  EXPECT_EQ(answer("save_proj_file", {{"path", ""}, {"content", content}, {"initialDir", ""}}),
            json({{"ok", true}, {"filePath", proj.string()}}));
  EXPECT_EQ(read_bytes(proj), content);
  EXPECT_EQ(dialogs.requests()[0]["startFolder"], dir.path().string());
  EXPECT_EQ(dialogs.requests()[1]["suggestedName"], "project.proj");

  EXPECT_EQ(answer("save_proj_file", {{"path", proj.string()}, {"content", "[1]"}, {"initialDir", ""}}),
            json({{"ok", true}, {"filePath", proj.string()}}));
  EXPECT_EQ(answer("save_proj_file", {{"path", (dir.path() / "no" / "p.proj").string()}, {"content", "x"},
                                      {"initialDir", ""}}),
            json({{"ok", false}, {"error", "No such file or directory (os error 2)"}}));

  const auto sub = dir.path() / "sub";
  std::filesystem::create_directories(sub);
  write_bytes(sub / "bad.proj", "{\"name\": ");
  dialogs.append(json::array({proj.string(), (sub / "bad.proj").string(), nullptr}));
  EXPECT_EQ(answer("open_proj_file", {{"initialDir", sub.string()}}),
            json({{"ok", true}, {"filePath", proj.string()}, {"project", {1}}}));
  EXPECT_EQ(dialogs.requests().back()["startFolder"], sub.string());
  const json bad = answer("open_proj_file", {{"initialDir", ""}});
  EXPECT_EQ(bad["ok"], false);
  EXPECT_NE(bad["error"].get<std::string>().find("parse error"), std::string::npos);
  EXPECT_EQ(bad["filePath"], (sub / "bad.proj").string());
  EXPECT_EQ(bad["notDocument"], true);
  EXPECT_EQ(answer("open_proj_file", {{"initialDir", ""}}), json({{"canceled", true}}));
}

TEST_F(HostTest, ProjectMemberIsPickedWithItsName) {
  dialogs.append(json::array({"/x/levels/one.asm", "/x/caf\xE9.json", nullptr}));
  EXPECT_EQ(answer("choose_proj_member"),
            json({{"canceled", false}, {"filePath", "/x/levels/one.asm"}, {"fileName", "one.asm"}}));
  EXPECT_EQ(answer("choose_proj_member")["fileName"], "");
  EXPECT_EQ(answer("choose_proj_member"), json({{"canceled", true}}));
  EXPECT_EQ(dialogs.requests()[0]["filters"][1]["extensions"], json({"asm", "s", "a65", "inc"}));
}

}  // namespace
}  // namespace bl::test

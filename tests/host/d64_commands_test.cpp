// save_d64 and run_d64 with a c1541 stand-in that builds real images through cc1541.
#include <sys/stat.h>

#include <thread>

#include "d64_test_support.hpp"
#include "settings.hpp"

namespace bl::test {
namespace {
using nlohmann::json;
namespace fs = std::filesystem;

class D64Test : public HostTest {
 protected:
  D64Test() {
    vice_path = make_vice_folder(vice);
    write_config(app, {{"vicePath", vice_path.string()}, {"workingFolder", " " + dir.path().string() + " "}});
  }
  fs::path temp() const { return tmp / "c64-brightloom"; }

  fs::path tmp = dir.path() / "tmp";
  ScopedTmpdir scoped_tmp{tmp};
  fs::path vice = dir.path() / "vice";
  fs::path vice_path;
};

json entry(const json& bytes, const std::string& name, const json& load = nullptr) {
  return {{"bytes", bytes}, {"name", name}, {"loadAddress", load}};
}

const json kThreeFiles = json::array({entry({0x01, 0x08, 0x60}, "My Game"), entry({7, 8, 9}, "LEVEL-1", 4096),
                                      entry({0xFF}, ",,,", 0x2000)});

TEST_F(D64Test, SaveBuildsTheDiskInTheTemporaryFolderAndMovesItToTheChosenPath) {
  const fs::path chosen = dir.path() / "out" / "Game.D64";
  fs::create_directories(chosen.parent_path());
  dialogs.append(json::array({chosen.string()}));
  const json a = answer("save_d64", {{"payload", {{"files", kThreeFiles}, {"sidecars", {{"sym", "al C:0801 .start"}}}}}});
  EXPECT_EQ(a, json({{"ok", true},
                     {"filePath", chosen.string()},
                     {"diskName", "game"},
                     {"fileCount", 3},
                     {"fileNames", {"my game", "level-1", "disk"}}}));
  const D64Disk disk = read_d64(read_bytes(chosen));
  EXPECT_EQ(disk.name, "game");
  EXPECT_EQ(disk.id, "01");
  ASSERT_EQ(disk.files.size(), 3u);
  EXPECT_EQ(disk.files[0].name, "my game");
  EXPECT_EQ(disk.files[0].data, std::string("\x01\x08\x60", 3));
  EXPECT_EQ(disk.files[1].data, std::string("\x00\x10\x07\x08\x09", 5));
  EXPECT_EQ(disk.files[2].data, std::string("\x00\x20\xFF", 3));
  EXPECT_EQ(read_bytes(chosen.parent_path() / "Game.sym"), "al C:0801 .start");

  const auto args = recorded_args(vice / "c1541.args");
  ASSERT_EQ(args.size(), 13u);
  EXPECT_EQ(std::vector<std::string>(args.begin(), args.begin() + 4),
            (std::vector<std::string>{"-format", "game,01", "d64", args[3]}));
  EXPECT_EQ(fs::path(args[3]).parent_path(), temp());  // never the chosen path itself
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(args[4 + 3 * i], "-write");
    EXPECT_EQ(fs::path(args[5 + 3 * i]).parent_path(), temp());
    EXPECT_EQ(args[6 + 3 * i], a["fileNames"][i]);
  }
  EXPECT_EQ(file_names_in(temp()), std::vector<std::string>{});

  const json request = dialogs.requests().back();
  EXPECT_EQ(request["startFolder"], dir.path().string());
  EXPECT_EQ(request["filters"], json::parse(R"([{"name":"Commodore 64 disk image","extensions":["d64"]},
                                                {"name":"All files","extensions":["*"]}])"));
}

TEST_F(D64Test, NamesHandedToC1541AreCleaned) {
  struct Case {
    json disk_name;
    std::string file_name;
    std::string expected_disk;
    std::string expected_file;
  };
  const Case cases[] = {
      {"A Very Long Disk Name Indeed", "-rf", "a very long disk", "rf"},
      {"--x\n\t\"y\"", "n\xC3\xA9v \"1\"", "xy", "nv 1"},
      {"", "", "disk", "disk"},
      {nullptr, "a:b", "disk", "ab"},
  };
  for (const auto& c : cases) {
    json payload = {{"files", {entry({1, 8}, c.file_name)}}};
    if (!c.disk_name.is_null()) payload["diskName"] = c.disk_name;
    const json a = answer("run_d64", {{"payload", payload}});
    ASSERT_EQ(a["ok"], true) << a;
    const auto args = recorded_args(vice / "c1541.args");
    ASSERT_EQ(args.size(), 7u);
    EXPECT_EQ(args[1], c.expected_disk + ",01");
    EXPECT_EQ(args[6], c.expected_file);
    EXPECT_EQ(read_d64(read_bytes(a["filePath"].get<std::string>())).files.at(0).name, c.expected_file);
  }
}

TEST_F(D64Test, RunStartsViceWithTheTemporaryImage) {
  const json a = answer("run_d64", {{"payload", {{"files", {entry({1, 8, 0x60}, "prog")}}}}});
  ASSERT_EQ(a["ok"], true) << a;
  EXPECT_EQ(a["vicePath"], vice_path.string());
  const fs::path image = a["filePath"].get<std::string>();
  EXPECT_EQ(image.parent_path(), temp());
  EXPECT_EQ(image.filename().string().rfind("run-d64-", 0), 0u);
  EXPECT_EQ(read_d64(read_bytes(image)).name, "disk");
  EXPECT_EQ(file_names_in(temp()), std::vector<std::string>{image.filename().string()});
  // VICE runs detached: wait for its record to be written whole (the stand-in's file exists, empty,
  // before its line is in it).
  const std::vector<std::string> want{image.string()};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!(fs::exists(vice / "x64sc.args") && recorded_args(vice / "x64sc.args") == want) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(recorded_args(vice / "x64sc.args"), want);
}

TEST_F(D64Test, FailuresLeaveNoTemporaryFilesAndNoHalfImage) {
  const fs::path chosen = dir.path() / "old.d64";
  write_bytes(chosen, "old image");
  const json payload = {{"payload", {{"files", kThreeFiles}}}};

  EXPECT_EQ(answer("save_d64", {{"payload", {{"files", json::array()}}}}),
            json({{"ok", false}, {"error", "Nincs fajl a D64-re irashoz."}}));
  EXPECT_EQ(answer("run_d64", {{"payload", {{"files", json::array()}}}})["error"], "Nincs fajl a D64-re irashoz.");
  EXPECT_TRUE(dialogs.requests().empty());

  dialogs.append(json::array({nullptr}));
  EXPECT_EQ(answer("save_d64", payload), json({{"canceled", true}}));

  write_bytes(vice / "c1541.fail", "");
  dialogs.append(json::array({chosen.string()}));
  EXPECT_EQ(answer("save_d64", payload), json({{"ok", false}, {"error", "c1541 hiba: disk full\nDRIVE\n"}}));
  EXPECT_EQ(read_bytes(chosen), "old image");
  EXPECT_EQ(answer("run_d64", payload), json({{"ok", false}, {"error", "c1541 hiba: disk full\nDRIVE\n"}}));
  EXPECT_EQ(file_names_in(temp()), std::vector<std::string>{});

  ::chmod((vice / "c1541").c_str(), 0644);  // there, but cannot be started
  dialogs.append(json::array({chosen.string()}));
  EXPECT_EQ(answer("save_d64", payload)["error"],
            "c1541 inditasa sikertelen (" + (vice / "c1541").string() + "): Permission denied (os error 13)");
  EXPECT_EQ(answer("run_d64", payload)["error"], "Permission denied (os error 13)");
  EXPECT_EQ(file_names_in(temp()), std::vector<std::string>{});
  EXPECT_EQ(read_bytes(chosen), "old image");

  fs::remove(vice / "c1541");
  const std::size_t asked = dialogs.requests().size();
  EXPECT_EQ(answer("save_d64", payload)["error"],
            "c1541 nem talalhato. Allitsd be a VICE eleresi utjat (a c1541 a VICE bin/ mappajaban van).");
  EXPECT_EQ(answer("run_d64", payload)["error"], "c1541 nem talalhato. Allitsd be a VICE eleresi utjat.");
  EXPECT_EQ(dialogs.requests().size(), asked);
}

TEST_F(D64Test, EntryNamesMustBePlainNames) {
  for (const char* name : {"a/b", "..", "x\\y", "line\nbreak", "\x1b[2J"}) {
    const json payload = {{"payload", {{"files", {entry({1, 8}, "prog"), entry({1}, name)}}}}};
    dialogs.append(json::array({(dir.path() / "x.d64").string()}));
    const json saved = answer("save_d64", payload);
    EXPECT_EQ(saved["ok"], false) << name;
    EXPECT_EQ(saved["error"].get<std::string>().rfind("D64 file 2: invalid file name", 0), 0u) << saved;
    EXPECT_EQ(answer("run_d64", payload)["error"], saved["error"]);
  }
  EXPECT_TRUE(dialogs.requests().empty());
  EXPECT_FALSE(fs::exists(vice / "c1541.args"));
}

TEST_F(D64Test, EntriesThatGetTheSameNameOnTheDiskAreAnErrorNamingBoth) {
  struct Case {
    const char* first;
    const char* second;
    const char* stored;
  };
  // The disk keeps one case, drops what a name may not hold and cuts it to 16 characters.
  const Case cases[] = {
      {"Game", "GAME", "game"},
      {"a:b", "ab", "ab"},
      {"", "disk", "disk"},
      {"sixteen letters!", "sixteen letters!?", "sixteen letters!"},
  };
  for (const Case& c : cases) {
    const json payload = {{"payload", {{"files", {entry({1, 8}, c.first), entry({1}, "other"), entry({2}, c.second)}}}}};
    const std::string expected = std::string("D64 files 1 (\"") + c.first + "\") and 3 (\"" + c.second +
                                 "\") get the same name on the disk: \"" + c.stored + "\"";
    EXPECT_EQ(answer("run_d64", payload), json({{"ok", false}, {"error", expected}}));
    dialogs.append(json::array({(dir.path() / "x.d64").string()}));
    EXPECT_EQ(answer("save_d64", payload), json({{"ok", false}, {"error", expected}}));
  }
  EXPECT_FALSE(fs::exists(vice / "c1541.args"));
  EXPECT_FALSE(fs::exists(dir.path() / "x.d64"));
  // Names that stay apart are both on the disk.
  const json a = answer("run_d64", {{"payload", {{"files", {entry({1, 8}, "Game"), entry({2}, "Game2")}}}}});
  ASSERT_EQ(a["ok"], true) << a;
  const auto files = read_d64(read_bytes(a["filePath"].get<std::string>())).files;
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].name, "game");
  EXPECT_EQ(files[1].name, "game2");
}

TEST_F(D64Test, APayloadThatCannotBeReadFailsTheCall) {
  EXPECT_FALSE(call("save_d64", {{"payload", {{"files", {entry({256}, "x")}}}}}).ok);
  EXPECT_FALSE(call("run_d64", {{"payload", {{"files", {entry({1}, "x", 65536)}}}}}).ok);
}

}  // namespace
}  // namespace bl::test

// The SID header reader and the INCBIN and SID file commands.
#include <variant>

#include "host_test_support.hpp"
#include "sid_file.hpp"

namespace bl::test {
namespace {
using nlohmann::json;

// A PSID file: 128-byte header (version 2), data offset 124 unless told, then `data`.
std::string psid(std::uint16_t load, const std::string& data, const std::string& name = "Tune",
                 std::uint16_t offset = 124, const char* magic = "PSID") {
  std::string h(124, '\0');
  h.replace(0, 4, magic);
  const auto put16 = [&](std::size_t at, std::uint16_t v) {
    h[at] = static_cast<char>(v >> 8);
    h[at + 1] = static_cast<char>(v & 0xFF);
  };
  put16(4, 2);
  put16(6, offset);
  put16(8, load);
  put16(10, 0x1000);
  put16(12, 0x1003);
  put16(14, 3);
  put16(16, 1);
  h.replace(22, std::min<std::size_t>(name.size(), 32), name.substr(0, 32));
  h.replace(54, 5, "Caf\xE9 ");
  return h + data;
}

TEST(SidFile, HeaderRulesAndLoadAddress) {
  struct Case {
    const char* what;
    std::string file;
    json expected;  // the record's JSON, or the error text
  };
  const std::string name32(32, 'N');
  const Case cases[] = {
      {"127 bytes", psid(0x1000, "abc").substr(0, 127), "File too short to be a SID file."},
      {"lower-case magic", psid(0x1000, "abcd", "T", 124, "psid"), "Not a valid SID file (missing PSID/RSID header)."},
      {"header load address", psid(0x1000, std::string("\x00\x10\x01\x02", 4)),
       {{"loadAddress", 4096}, {"bytes", {0, 16, 1, 2}}}},
      {"embedded load address", psid(0, std::string("\x00\x10\x01\x02", 4)), {{"loadAddress", 4096}, {"bytes", {1, 2}}}},
      {"one data byte", psid(0, "\x07", "T", 127) + "abc", {{"loadAddress", 0}, {"bytes", {0x63}}}},
      {"exactly 128 bytes, RSID", psid(0, "", "T", 128, "RSID") + "1234", {{"loadAddress", 0}, {"bytes", json::array()}}},
      {"32-byte name", psid(0x1000, "xxxx", name32), {{"title", name32}}},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_sid(c.file);
    if (c.expected.is_string()) {
      ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.what;
      EXPECT_EQ(std::get<std::string>(parsed), c.expected.get<std::string>()) << c.what;
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<SidInfo>(parsed)) << c.what << ": " << std::get<std::string>(parsed);
    const json got = sid_info_to_json(std::get<SidInfo>(parsed));
    for (const auto& [key, value] : c.expected.items()) EXPECT_EQ(got[key], value) << c.what << " " << key;
    EXPECT_EQ(got["author"], "Caf\xC3\xA9 ") << c.what;
    EXPECT_EQ(got["initAddress"], 0x1000);
    EXPECT_EQ(got["playAddress"], 0x1003);
    EXPECT_EQ(got["numSongs"], 3);
    EXPECT_EQ(got["startSong"], 1);
  }
  const auto beyond = parse_sid(psid(0x1000, "abcdefgh", "T", 200));
  ASSERT_TRUE(std::holds_alternative<std::string>(beyond));
  EXPECT_NE(std::get<std::string>(beyond).find("data offset 200"), std::string::npos);
}

TEST_F(HostTest, ChosenAndSampleAssets) {
  const auto samples = app.folders.resources / "samples";
  write_bytes(dir.path() / "empty.bin", "");
  write_bytes(samples / "tune.sid", psid(0, std::string("\x00\x10\x60\x61", 4), "Demo"));
  dialogs.append(json::array({(dir.path() / "empty.bin").string(), (dir.path() / "empty.bin").string(), nullptr}));
  EXPECT_EQ(answer("choose_incbin_file"), json({{"canceled", false}, {"filePath", (dir.path() / "empty.bin").string()},
                                                {"fileName", "empty.bin"}, {"bytes", json::array()}}));
  EXPECT_EQ(answer("choose_sid_file"), json({{"canceled", false}, {"error", "File too short to be a SID file."}}));
  EXPECT_EQ(answer("choose_sid_file"), json({{"canceled", true}}));
  EXPECT_EQ(dialogs.requests()[0]["filters"][0]["extensions"], json({"bin", "prg", "sid", "raw"}));
  EXPECT_EQ(dialogs.requests()[1]["filters"][0]["name"], "SID files");

  const json tune = answer("load_sid_sample", {{"fileName", "tune.sid"}});
  EXPECT_EQ(tune["title"], "Demo");
  EXPECT_EQ(tune["bytes"], json({0x60, 0x61}));
  EXPECT_EQ(tune["fileName"], "tune.sid");
  EXPECT_EQ(tune["filePath"], (samples / "tune.sid").string());
  EXPECT_EQ(answer("load_incbin_sample", {{"fileName", "nope.bin"}}),
            json({{"error", "No such file or directory (os error 2)"}}));
  EXPECT_EQ(answer("load_incbin_sample", {{"fileName", "../../x"}})["error"].get<std::string>().rfind("sample invalid", 0),
            0u);
}

TEST_F(HostTest, NamedAssetsAreFoundAgainInTheirCandidateFolders) {
  const auto res = app.folders.resources;
  const auto base = dir.path() / "proj";
  write_bytes(base / "a.bin", "B");
  write_bytes(res / "samples" / "a.bin", "S");
  write_bytes(res / "samples" / "only.bin", "O");
  write_bytes(res / "data" / "d.bin", "R");
  write_bytes(dir.path() / "abs.bin", "A");
  struct Case {
    std::string typed;
    json base_dir;
    std::string expected;  // the bytes found, or the error
  };
  const Case cases[] = {
      {"a.bin", base.string(), "B"},
      {"a.bin", " ", "S"},
      {"a.bin", nullptr, "S"},
      {"only.bin", base.string(), "O"},
      {"\\data\\d.bin", nullptr, "R"},
      {"data/d.bin", nullptr, "R"},
      {"C:\\music\\a.bin", base.string(), "B"},
      {" " + (dir.path() / "abs.bin").string() + " ", base.string(), "A"},
      {"data/a.bin ", base.string(), "No such file or directory (os error 2): data/a.bin "},
  };
  for (const auto& c : cases) {
    json args = {{"filePath", c.typed}};
    if (!c.base_dir.is_null()) args["baseDir"] = c.base_dir;
    const json a = answer("reload_incbin_file", args);
    if (a.contains("error")) {
      EXPECT_EQ(a["error"], c.expected) << c.typed;
    } else {
      EXPECT_EQ(a["bytes"], json::array({static_cast<unsigned char>(c.expected[0])})) << c.typed;
      EXPECT_EQ(a["fileName"], std::filesystem::path(a["filePath"].get<std::string>()).filename().string());
    }
  }
  write_bytes(base / "t.sid", psid(0x0C00, "wxyz", "Again"));
  EXPECT_EQ(answer("reload_sid_file", {{"filePath", "t.sid"}, {"baseDir", base.string()}})["title"], "Again");
}

}  // namespace
}  // namespace bl::test

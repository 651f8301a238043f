// Versions, title, quit and the two file reads.
#include "host_test_support.hpp"

namespace bl::test {
namespace {
using nlohmann::json;

TEST_F(HostTest, VersionTitleAndQuit) {
  EXPECT_EQ(call("get_app_version").text, "\"2.3.7\"");
  EXPECT_EQ(call("get_quendel_version").text, "\"1.5.5\"");
  EXPECT_EQ(call("set_title", {{"title", ""}}).text, "null");
  EXPECT_EQ(call("set_title", {{"title", "C64 Brightloom - a.json"}}).text, "null");
  EXPECT_EQ(window.titles, (std::vector<std::string>{"", "C64 Brightloom - a.json"}));
  EXPECT_EQ(call("quit_app").text, "null");
  EXPECT_EQ(window.exits, std::vector<int>{0});
}

struct ReadCase {
  const char* name;
  const char* bytes;  // nullptr: no file; "<dir>": a folder
  json text_answer;
  json bin_answer;
};

TEST_F(HostTest, FileReadsAnswerContentOrTheSystemsError) {
  const ReadCase cases[] = {
      {"missing", nullptr,
       {{"ok", false}, {"error", "No such file or directory (os error 2)"}},
       {{"ok", false}, {"error", "No such file or directory (os error 2)"}}},
      {"folder", "<dir>",
       {{"ok", false}, {"error", "Is a directory (os error 21)"}},
       {{"ok", false}, {"error", "Is a directory (os error 21)"}}},
      {"latin1", "caf\xE9 \xE1rv\xEDz",
       {{"ok", false}, {"error", "stream did not contain valid UTF-8"}},
       {{"ok", true}, {"bytes", {0x63, 0x61, 0x66, 0xE9, 0x20, 0xE1, 0x72, 0x76, 0xED, 0x7A}}}},
      {"empty", "", {{"ok", true}, {"content", ""}}, {{"ok", true}, {"bytes", json::array()}}},
      {"bom", "\xEF\xBB\xBFLDA #1\n",
       {{"ok", true}, {"content", "\xEF\xBB\xBFLDA #1\n"}},
       {{"ok", true}, {"bytes", {0xEF, 0xBB, 0xBF, 'L', 'D', 'A', ' ', '#', '1', '\n'}}}},
  };
  for (const auto& c : cases) {
    const auto path = dir.path() / c.name;
    if (c.bytes && std::string(c.bytes) == "<dir>") {
      std::filesystem::create_directory(path);
    } else if (c.bytes) {
      write_bytes(path, c.bytes);
    }
    EXPECT_EQ(answer("read_text_file", {{"path", path.string()}}), c.text_answer) << c.name;
    EXPECT_EQ(answer("read_bin_file", {{"path", path.string()}}), c.bin_answer) << c.name;
  }
}

}  // namespace
}  // namespace bl::test

// Versions, title, quit and the two file reads.
#include <sys/stat.h>

#include "host_test_support.hpp"
#include "named_files.hpp"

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

// Files that documents name: only regular files are read, up to a size, and never by waiting
// (a FIFO without a writer would hold the window; /dev/zero never ends).
TEST_F(HostTest, FileReadsTakeRegularFilesOfBoundedSizeOnly) {
  const auto fifo = dir.path() / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto big_text = dir.path() / "big.json", big_bin = dir.path() / "big.bin", max_bin = dir.path() / "max.bin";
  write_bytes(big_text, std::string(kMaxHistoryTextBytes + 1, ' '));
  write_bytes(big_bin, std::string(kMaxBinaryAssetBytes + 1, 'x'));
  write_bytes(max_bin, std::string(kMaxBinaryAssetBytes, 'x'));
  const std::string fifo_error = fifo.string() + " is not a regular file";
  struct Case {
    std::string path;
    json text_error;  // null: read
    json bin_error;
  };
  const Case cases[] = {
      {fifo.string(), fifo_error, fifo_error},
      {"/dev/zero", "/dev/zero is not a regular file", "/dev/zero is not a regular file"},
      {"/dev/null", "/dev/null is not a regular file", "/dev/null is not a regular file"},
      {big_text.string(), big_text.string() + " is larger than 33554432 bytes", big_text.string() + " is larger than 65536 bytes"},
      {big_bin.string(), nullptr, big_bin.string() + " is larger than 65536 bytes"},
      {max_bin.string(), nullptr, nullptr},
  };
  for (const auto& c : cases) {
    const json text = answer("read_text_file", {{"path", c.path}});
    const json bin = answer("read_bin_file", {{"path", c.path}});
    if (c.text_error.is_null()) EXPECT_EQ(text["ok"], true) << c.path;
    else EXPECT_EQ(text, json({{"ok", false}, {"error", c.text_error}})) << c.path;
    if (c.bin_error.is_null()) EXPECT_EQ(bin["bytes"].size(), std::filesystem::file_size(c.path)) << c.path;
    else EXPECT_EQ(bin, json({{"ok", false}, {"error", c.bin_error}})) << c.path;
  }
}

}  // namespace
}  // namespace bl::test

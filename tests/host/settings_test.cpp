// The settings file: its written form, readers' defaults, and files that cannot be read.
#include <cstdio>
#include <sys/stat.h>

#include "host_test_support.hpp"
#include "json_text.hpp"
#include "settings.hpp"
#include "vice_paths.hpp"

namespace bl::test {
namespace {
using nlohmann::json;

std::string default_vice() {
  for (const char* p : kViceInstallPaths) {
    struct stat st {};
    if (::stat(p, &st) == 0) return p;
  }
  return "";
}

TEST_F(HostTest, WithNoFileReadersAnswerTheirDefaults) {
  EXPECT_EQ(answer("get_ui_settings"), nullptr);
  EXPECT_EQ(answer("get_working_folder"), json({{"workingFolder", ""}, {"qdWorkingFolder", ""}}));
  EXPECT_EQ(answer("get_exomizer_config"), json({{"exomizerPath", ""}}));
  EXPECT_EQ(answer("get_debugger_config"), json({{"debuggerPath", ""}}));
  EXPECT_EQ(answer("get_vice_config"), json({{"vicePath", default_vice()}}));
  EXPECT_FALSE(std::filesystem::exists(config_file()));  // readers never create the file
}

TEST_F(HostTest, SaveUiSettingsWritesTheExactFormKeepingOtherKeys) {
  write_bytes(config_file(), R"({"vicePath":"/v/x64sc","zzz":[1,{"b":2,"a":1}]})");
  EXPECT_EQ(answer("save_ui_settings", {{"settings", json::parse(R"({"zoom":1,"category":"a"})")}}), nullptr);
  EXPECT_EQ(read_bytes(config_file()),
            "{\n"
            "  \"uiSettings\": {\n"
            "    \"category\": \"a\",\n"
            "    \"zoom\": 1\n"
            "  },\n"
            "  \"vicePath\": \"/v/x64sc\",\n"
            "  \"zzz\": [\n"
            "    1,\n"
            "    {\n"
            "      \"a\": 1,\n"
            "      \"b\": 2\n"
            "    }\n"
            "  ]\n"
            "}");
  EXPECT_EQ(answer("get_ui_settings"), json({{"zoom", 1}, {"category", "a"}}));
  EXPECT_EQ(answer("get_vice_config"), json({{"vicePath", "/v/x64sc"}}));
  EXPECT_FALSE(std::filesystem::exists(config_file().string() + ".bak"));
}

TEST_F(HostTest, WrittenFormMatchesPythonsSortedIndentedJson) {
  // An independent writer of the same form: Python's json module, keys sorted, indent 2.
  const json value = json::parse(R"({"é":"ü\u0001\"\\","b":[],"a":{},"n":[-3,1.5,0.1,1e300,18446744073709551615],
                                     "m":{"Z":true,"a":null,"B":false}})");
  const auto input = dir.path() / "value.json";
  write_bytes(input, value.dump());
  const std::string cmd = "python3 -c 'import json,sys; sys.stdout.write(json.dumps(json.load(open(sys.argv[1],"
                          "encoding=\"utf-8\")), indent=2, sort_keys=True, ensure_ascii=False))' " +
                          input.string();
  FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string expected;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) expected.append(buf, n);
  ASSERT_EQ(::pclose(p), 0);
  EXPECT_EQ(config_text(value), expected);
}

TEST_F(HostTest, StoredValuesOfAnyTypeComeBackUnchanged) {
  for (const json& settings : {json::array({1, "x"}), json("text"), json(nullptr), json(2.5)}) {
    answer("save_ui_settings", {{"settings", settings}});
    EXPECT_EQ(answer("get_ui_settings"), settings);
  }
}

struct KeyCase {
  const char* file;
  const char* command;
  json expected;
};

TEST_F(HostTest, ReadersTakeOnlyTextsOfTheirKeys) {
  const KeyCase cases[] = {
      {R"({"vicePath":""})", "get_vice_config", {{"vicePath", default_vice()}}},
      {R"({"vicePath":7})", "get_vice_config", {{"vicePath", default_vice()}}},
      {R"({"vicePath":" /a "})", "get_vice_config", {{"vicePath", " /a "}}},
      {R"({"exomizerPath":""})", "get_exomizer_config", {{"exomizerPath", ""}}},
      {R"({"exomizerPath":3})", "get_exomizer_config", {{"exomizerPath", ""}}},
      {R"({"debuggerPath":"/d"})", "get_debugger_config", {{"debuggerPath", "/d"}}},
      {R"({"workingFolder":" /w ","qdWorkingFolder":false})", "get_working_folder",
       {{"workingFolder", " /w "}, {"qdWorkingFolder", ""}}},
      {R"(["workingFolder"])", "get_working_folder", {{"workingFolder", ""}, {"qdWorkingFolder", ""}}},
      {"\xEF\xBB\xBF{\"uiSettings\":{\"a\":1}}", "get_ui_settings", {{"a", 1}}},  // a byte-order mark is accepted
      {"{\"uiSettings\":\"\xE9\"}", "get_ui_settings", nullptr},                   // not UTF-8
      {R"({"uiSettings":1} x)", "get_ui_settings", nullptr},
  };
  for (const auto& c : cases) {
    write_bytes(config_file(), c.file);
    EXPECT_EQ(answer(c.command), c.expected) << c.file;
  }
}

TEST_F(HostTest, AnUnreadableFileIsKeptBeforeItIsReplaced) {
  for (const std::string& old : {std::string("{\"vicePath\": \"/v\""), std::string("[1,2]"), std::string("\"x\"")}) {
    write_bytes(config_file(), old);
    std::filesystem::remove(config_file().string() + ".bak");
    answer("save_ui_settings", {{"settings", {{"zoom", 1}}}});
    EXPECT_EQ(read_bytes(config_file().string() + ".bak"), old);
    EXPECT_EQ(read_bytes(config_file()), "{\n  \"uiSettings\": {\n    \"zoom\": 1\n  }\n}");
  }
  // A file holding null needs no copy.
  write_bytes(config_file(), "null");
  std::filesystem::remove(config_file().string() + ".bak");
  answer("save_ui_settings", {{"settings", 1}});
  EXPECT_EQ(read_bytes(config_file()), "{\n  \"uiSettings\": 1\n}");
  EXPECT_FALSE(std::filesystem::exists(config_file().string() + ".bak"));
}

TEST_F(HostTest, EveryDamagedFileIsKeptUnderANameOfItsOwn) {
  // Three damaged files one after the other: each is kept, none replaces an earlier copy.
  const std::string damaged[] = {"{\"vicePath\": \"/first\"", "[\"second\"]", "third"};
  for (const std::string& old : damaged) {
    write_bytes(config_file(), old);
    answer("save_ui_settings", {{"settings", 1}});
  }
  EXPECT_EQ(read_bytes(config_file().string() + ".bak"), damaged[0]);
  EXPECT_EQ(read_bytes(config_file().string() + ".bak.2"), damaged[1]);
  EXPECT_EQ(read_bytes(config_file().string() + ".bak.3"), damaged[2]);
  EXPECT_FALSE(std::filesystem::exists(config_file().string() + ".bak.4"));
  EXPECT_EQ(read_bytes(config_file()), "{\n  \"uiSettings\": 1\n}");
  // A healthy file needs no copy.
  answer("save_ui_settings", {{"settings", 2}});
  EXPECT_FALSE(std::filesystem::exists(config_file().string() + ".bak.4"));
}

TEST_F(HostTest, ASettingsFileThatIsNoRegularFileNeverHoldsACommand) {
  // A FIFO named config.json: every reader answers its default at once; the next writer puts
  // the FIFO aside and writes a real file.
  std::filesystem::create_directories(config_file().parent_path());
  ASSERT_EQ(::mkfifo(config_file().c_str(), 0600), 0);
  EXPECT_EQ(answer("get_ui_settings"), nullptr);
  EXPECT_EQ(answer("get_working_folder"), json({{"workingFolder", ""}, {"qdWorkingFolder", ""}}));
  EXPECT_EQ(answer("get_exomizer_config"), json({{"exomizerPath", ""}}));
  EXPECT_EQ(answer("save_ui_settings", {{"settings", {{"zoom", 2}}}}), nullptr);
  EXPECT_EQ(answer("get_ui_settings"), json({{"zoom", 2}}));
  struct stat kept {};
  ASSERT_EQ(::lstat((config_file().string() + ".bak").c_str(), &kept), 0);
  EXPECT_TRUE(S_ISFIFO(kept.st_mode));
  // A folder there cannot be replaced by a file: the readers still answer their defaults.
  std::filesystem::remove(config_file());
  std::filesystem::create_directories(config_file());
  EXPECT_EQ(answer("get_ui_settings"), nullptr);
  EXPECT_EQ(answer("save_ui_settings", {{"settings", 3}}), nullptr);
}

TEST_F(HostTest, SettingsNestedTooDeepAreNotReadNorWritten) {
  // Nested within the limit: stored and read back, in the indented form.
  const std::string ok = std::string(kMaxJsonDepth - 1, '[') + std::string(kMaxJsonDepth - 1, ']');
  write_bytes(config_file(), "{\"uiSettings\":" + ok + "}");
  EXPECT_EQ(answer("get_ui_settings"), json::parse(ok));
  // One level deeper: the file counts as damaged (kept before it is replaced).
  const std::string deep = "{\"uiSettings\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  write_bytes(config_file(), deep);
  EXPECT_EQ(answer("get_ui_settings"), nullptr);
  EXPECT_EQ(answer("save_ui_settings", {{"settings", {{"zoom", 1}}}}), nullptr);
  EXPECT_EQ(read_bytes(config_file().string() + ".bak"), deep);
  EXPECT_EQ(answer("get_ui_settings"), json({{"zoom", 1}}));
  // A value whose indented form would be too large to read back is not written at all.
  json wide = json::array();
  json nest = json::array();
  for (int i = 0; i < 400; ++i) nest = json::array({nest});
  for (int i = 0; i < 300; ++i) wide.push_back(nest);
  const std::string before = read_bytes(config_file());
  EXPECT_EQ(answer("save_ui_settings", {{"settings", wide}}), nullptr);
  EXPECT_EQ(read_bytes(config_file()), before);
}

TEST_F(HostTest, AFailedWriteIsNotReported) {
  // The configuration folder lies below a plain file, so it cannot be made (even by root).
  write_bytes(dir.path() / "plain", "x");
  App blocked{{dir.path() / "plain" / "config", dir.path(), dir.path()}, dialogs, window};
  std::promise<Reply> r;
  dispatch(blocked, {"save_ui_settings", {{"settings", "new"}}, [&](Reply x) { r.set_value(x); }});
  const Reply reply = r.get_future().get();
  EXPECT_TRUE(reply.ok);
  EXPECT_EQ(reply.text, "null");
}

TEST(AtomicWrite, FailureLeavesTargetAndNoTemporaryFile) {
  TempDir dir;
  const auto target = dir.path() / "target";
  std::filesystem::create_directories(target / "inside");  // rename over a non-empty folder fails
  const auto error = platform::write_file_atomic(target, "data");
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("(os error "), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(target / "inside"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
}  // namespace bl::test

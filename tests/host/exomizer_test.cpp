// Crunching with Exomizer: the runner's argument lists, outcomes and errors, and the three
// commands build_exomizer_prg, build_exomizer_raw and launch_exomizer.
#include "export/debugger_files.hpp"
#include "export/exomizer.hpp"
#include "export_test_support.hpp"
#include "utf8.hpp"

namespace bl::test {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// A stand-in Exomizer: records its arguments, writes "EXO" and the input to the "-o" file.
constexpr const char* kCrunch =
    "out=''; prev=''; last=''\n"
    "for a in \"$@\"; do [ \"$prev\" = -o ] && out=\"$a\"; prev=\"$a\"; last=\"$a\"; done\n"
    "{ printf EXO; cat \"${last%,\\$*}\"; } > \"$out\"\n";

class ExomizerTest : public ExportTest {
 protected:
  fs::path record() const { return tools() / "args"; }
  fs::path exomizer(const std::string& then = kCrunch) { return recording_tool(tools() / "exomizer", record(), then); }
  std::vector<std::string> recorded() { return lines_of(read_bytes(record())); }
};

TEST(ExomizerAddress, DecrunchAddressIsTwoMoreThanTheAddressGiven) {
  const struct {
    const char* text;
    std::uint32_t address;
  } cases[] = {{"$C000", 0xC002},  {"2000", 0x2002},     {"ZZ", 0x2002},     {"12345", 0x12347},
               {"$$1000", 0x1002}, {"FFFFFFFF", 0xFFFFFFFF}, {"FFFF", 0x10001}, {"", 0x2002},
               {"+a0", 0xA2},      {"100000000", 0x2002},  {"$", 0x2002},     {"ffffFFFE", 0xFFFFFFFF}};
  for (const auto& c : cases) EXPECT_EQ(raw_decrunch_address(c.text), c.address) << c.text;
}

TEST_F(ExomizerTest, ArgumentListsOfBothModes) {
  const std::string exe = exomizer().string();
  const std::string in = (temp() / "in.bin").string();
  const struct {
    bool raw;
    std::optional<std::string> target, decompress;
    bool flash;
    std::vector<std::string> head;  // the arguments before "-o"
    std::string input;              // the last argument
  } cases[] = {
      {false, {}, {}, true, {"sfx", "sys", "-x1"}, in},
      {false, {}, {}, false, {"sfx", "sys", "-n"}, in},
      {true, "0801", "$$1000", true, {"mem", "-l", "$0801"}, in + ",$1002"},
      {true, {}, {}, false, {"mem", "-l", "$C000"}, in + ",$2002"},
      {true, "", "FFFF", true, {"mem", "-l", "$"}, in + ",$10001"},
  };
  for (const auto& c : cases) {
    const ExomizerRun run = run_exomizer(exe, {1, 2}, "in.bin", c.raw, c.target, c.decompress, c.flash);
    ASSERT_TRUE(run.output) << run.error;
    std::vector<std::string> expected = c.head;
    expected.insert(expected.end(), {"-o", run.output->path.string(), c.input});
    EXPECT_EQ(recorded(), expected);
    const std::string name = run.output->path.filename().string();
    EXPECT_EQ(name.substr(0, 13), c.raw ? "exomizer-raw-" : "exomizer-sfx-");
    EXPECT_EQ(name.size(), 13 + 13 + 4u) << name;  // the millisecond clock and ".exo"/".prg"
    EXPECT_EQ(run.output->path.extension(), c.raw ? ".exo" : ".prg");
    EXPECT_EQ(run.output->bytes, std::string("EXO\x01\x02", 5));
  }
}

TEST_F(ExomizerTest, FailuresAndTheirTexts) {
  const struct {
    const char* script;
    std::string error;
  } cases[] = {
      {"echo '  only out  '; exit 1\n", "only out"},
      {"echo out; echo ' err ' >&2; exit 2\n", "err"},
      {"exit 1\n", "Exomizer exit Some(1)"},
      {"kill -9 $$\n", "Exomizer exit None"},
      // its words shown as any outside text: control characters escaped, a long output cut
      {"printf '\\000bad\\033[2J\\a\\r\\nline\\n' >&2; exit 1\n", "\\0bad\\x1B[2J\\x07\\r\\nline"},
      {"head -c 5000 /dev/zero | tr '\\000' y; exit 1\n", std::string(kShownOutputLimit, 'y') + "\u2026"},
  };
  for (const auto& c : cases) {
    const ExomizerRun run = run_exomizer(exomizer(c.script).string(), {}, "in.prg", false, {}, {}, true);
    EXPECT_FALSE(run.output);
    EXPECT_EQ(run.error, c.error) << c.script;
  }

  // Exit 0 without an output file.
  const ExomizerRun silent = run_exomizer(exomizer("exit 0\n").string(), {}, "in.prg", false, {}, {}, true);
  ASSERT_FALSE(silent.output);
  EXPECT_TRUE(silent.error.starts_with("read " + (temp() / "exomizer-sfx-").string())) << silent.error;
  EXPECT_TRUE(silent.error.ends_with(".prg: No such file or directory (os error 2)")) << silent.error;
}

TEST_F(ExomizerTest, MissingOrUnstartableExecutable) {
  const std::string missing = (tools() / "nothing").string();
  const ExomizerRun run = run_exomizer(missing, {7}, "kept.prg", false, {}, {}, true);
  EXPECT_EQ(run.error, "Exomizer executable not found: " + missing);
  EXPECT_EQ(read_bytes(temp() / "kept.prg"), "\x07");  // the input was written first
  // Control characters of the path are shown escaped, a long path cut.
  const struct {
    std::string path;
    std::string shown;
  } odd[] = {
      {missing + std::string("\0.exe", 5), missing + "\\0.exe"},
      {missing + "\x1B[2J\n\t\x7F", missing + "\\x1B[2J\\n\\t\\x7F"},
      {"/" + std::string(5000, 'x'), "/" + std::string(kShownPathLimit - 1, 'x') + "\u2026"},
  };
  for (const auto& c : odd) {
    EXPECT_EQ(run_exomizer(c.path, {7}, "kept.prg", false, {}, {}, true).error, "Exomizer executable not found: " + c.shown);
  }

  write_bytes(tools() / "plain", "not a program");
  const ExomizerRun plain = run_exomizer((tools() / "plain").string(), {}, "a\"b.prg", false, {}, {}, false);
  const std::string in = (temp() / "a\"b.prg").string();
  EXPECT_TRUE(plain.error.starts_with("spawn " + (tools() / "plain").string() +
                                      ": Permission denied (os error 13) (args: [\"sfx\", \"sys\", \"-n\", \"-o\", \"" +
                                      (temp() / "exomizer-sfx-").string()))
      << plain.error;
  EXPECT_TRUE(plain.error.ends_with(".prg\", \"" + temp().string() + "/a\\\"b.prg\"])")) << plain.error;
  EXPECT_TRUE(fs::exists(in));
}

TEST_F(ExomizerTest, BuildCommandsAnswerTheWholeCrunchedFile) {
  settings({{"exomizerPath", exomizer().string()}});
  const json prg = answer("build_exomizer_prg", {{"payload", {{"bytes", {1, 8, 0xEA}}, {"sidecars", {{"sym", "x"}}}}}});
  ASSERT_EQ(prg["ok"], true) << prg;
  const std::string source = prg["sourceFilePath"];
  EXPECT_EQ(fs::path(source).parent_path(), temp());
  const std::string name = fs::path(source).filename().string();
  EXPECT_EQ(name.substr(0, 8), "program-");
  EXPECT_EQ(name.size(), 8 + 13 + 4u) << name;
  EXPECT_EQ(prg["bytes"], json({'E', 'X', 'O', 1, 8, 0xEA}));
  EXPECT_EQ(prg["exomizerPath"], exomizer().string());
  EXPECT_EQ(recorded().back(), source);
  EXPECT_EQ(recorded()[4], prg["filePath"]);
  for (const auto& f : temp_files()) EXPECT_EQ(fs::path(f).extension(), ".prg") << f;  // no sidecars

  const json raw = answer("build_exomizer_raw", {{"payload", {{"bytes", {9}}, {"targetAddress", nullptr}, {"decompressAddress", nullptr}}}});
  ASSERT_EQ(raw["ok"], true) << raw;
  const std::string raw_name = fs::path(raw["sourceFilePath"].get<std::string>()).filename().string();
  EXPECT_EQ(raw_name.substr(0, 5), "data-");
  EXPECT_EQ(fs::path(raw_name).extension(), ".bin");
  EXPECT_EQ(recorded(), (std::vector<std::string>{"mem", "-l", "$C000", "-o", raw["filePath"],
                                                   raw["sourceFilePath"].get<std::string>() + ",$2002"}));
  EXPECT_EQ(raw["bytes"], json({'E', 'X', 'O', 9}));

  const json named = answer("build_exomizer_raw", {{"payload", {{"bytes", json::array()}, {"fileName", "chars.bin"},
                                                                {"targetAddress", "3000"}, {"decompressAddress", "2800"}}}});
  EXPECT_EQ(named["sourceFilePath"], (temp() / "chars.bin").string());
  EXPECT_EQ(recorded()[2], "$3000");
  EXPECT_EQ(recorded()[5], (temp() / "chars.bin").string() + ",$2802");
}

TEST_F(ExomizerTest, BorderFlashFollowsTheUiSettings) {
  const struct {
    json ui;
    const char* flag;
  } cases[] = {
      {nullptr, "-x1"},
      {json::object(), "-x1"},
      {{{"exomizerBorderFlash", false}}, "-n"},
      {{{"exomizerBorderFlash", true}}, "-x1"},
      {{{"exomizerBorderFlash", "false"}}, "-x1"},
      {{{"exomizerBorderFlash", 0}}, "-x1"},
      {json::array({false}), "-x1"},
  };
  for (const auto& c : cases) {
    json config = {{"exomizerPath", exomizer().string()}};
    if (!c.ui.is_null()) config["uiSettings"] = c.ui;
    settings(config);
    EXPECT_EQ(answer("build_exomizer_prg", {{"payload", {{"bytes", {1, 8}}}}})["ok"], true);
    EXPECT_EQ(recorded()[2], c.flag) << c.ui;
  }
}

TEST_F(ExomizerTest, NothingRunsWithoutAnExomizerPath) {
  for (const json& config : {json::object(), json({{"exomizerPath", ""}}), json({{"exomizerPath", 5}})}) {
    settings(config);
    for (const char* command : {"build_exomizer_prg", "build_exomizer_raw", "launch_exomizer"}) {
      EXPECT_EQ(answer(command, {{"payload", {{"bytes", {1}}}}}),
                json({{"ok", false},
                      {"error", "Exomizer nincs beallitva. Kattints az Edit gombra es add meg az eleresi utjat."}}))
          << command;
    }
  }
  EXPECT_EQ(temp_files(), std::vector<std::string>{});
}

TEST_F(ExomizerTest, FileNamesWithFoldersAreRefused) {
  settings({{"exomizerPath", exomizer().string()}});
  for (const char* name : {"../escape.prg", "/tmp/x.prg", "sub/x.prg", ""}) {
    const json a = answer("build_exomizer_prg", {{"payload", {{"bytes", {1}}, {"fileName", name}}}});
    EXPECT_EQ(a["ok"], false) << name;
    EXPECT_NE(a["error"].get<std::string>().find("invalid file name"), std::string::npos) << a;
  }
  EXPECT_FALSE(fs::exists(record()));
  EXPECT_FALSE(fs::exists(dir.path() / "tmp" / "escape.prg"));
}

TEST_F(ExomizerTest, LaunchExomizerStartsViceWithTheCrunchedFile) {
  const fs::path vice_record = tools() / "vice-args";
  const fs::path vice = recording_tool(tools() / "x64sc", vice_record);

  settings({{"exomizerPath", exomizer().string()}});
  const json no_vice = answer("launch_exomizer", {{"payload", {{"bytes", {1}}}}});
  if (!fs::exists("/usr/bin/x64sc") && !fs::exists("/usr/local/bin/x64sc") && !fs::exists("/opt/vice/bin/x64sc") &&
      !fs::exists("/usr/games/x64sc")) {
    EXPECT_EQ(no_vice, json({{"ok", false},
                             {"error", "VICE nincs beallitva. Kattints az Edit gombra es add meg a VICE eleresi utjat."}}));
  }

  settings({{"exomizerPath", exomizer().string()}, {"vicePath", vice.string()}});
  const json a = answer("launch_exomizer",
                        {{"payload", {{"bytes", {1, 8}}, {"fileName", "run.prg"}, {"sidecars", {{"dbg", "D"}, {"vs", "V"}}}}}});
  ASSERT_EQ(a["ok"], true) << a;
  const fs::path crunched = a["filePath"].get<std::string>();
  EXPECT_EQ(a, json({{"ok", true},
                     {"exomizerPath", exomizer().string()},
                     {"vicePath", vice.string()},
                     {"sourceFilePath", (temp() / "run.prg").string()},
                     {"filePath", crunched.string()}}));
  EXPECT_EQ(wait_for_file(vice_record), crunched.string() + "\n");
  EXPECT_EQ(read_bytes(sidecar_path(crunched, "dbg")), "D");
  EXPECT_EQ(read_bytes(sidecar_path(crunched, "vs")), "V");
  EXPECT_FALSE(fs::exists(temp() / "run.dbg"));
}

}  // namespace
}  // namespace bl::test

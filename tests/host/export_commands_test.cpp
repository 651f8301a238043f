// The VICE and RetroDebugger launches and the PRG and CRT saves, through the dispatcher with
// stand-in programs and scripted dialogs.
#include "export_test_support.hpp"

namespace bl::test {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

bool standard_vice_installed() {
  for (const char* p : {"/usr/bin/x64sc", "/usr/local/bin/x64sc", "/opt/vice/bin/x64sc", "/usr/games/x64sc"})
    if (fs::exists(p)) return true;
  return false;
}

json failure(const std::string& error) { return {{"ok", false}, {"error", error}}; }

class LaunchTest : public ExportTest {
 protected:
  fs::path record() const { return tools() / "args"; }
  fs::path tool() { return recording_tool(tools() / "tool", record()); }
};

TEST_F(LaunchTest, PayloadsThatDoNotReadRejectTheCall) {
  const struct {
    const char* command;
    json args;
    const char* text;
  } cases[] = {
      {"launch_vice", {{"payload", {{"fileName", "a"}}}}, "invalid args `payload` for command `launch_vice`: missing field `bytes`"},
      {"launch_vice", json::object(),
       "invalid args `payload` for command `launch_vice`: command launch_vice missing required key payload"},
      {"launch_debugger", {{"payload", {{"bytes", {1}}, {"autoJmp", 1}}}},
       "invalid args `payload` for command `launch_debugger`: invalid type: integer `1`, expected a boolean"},
      {"build_exomizer_prg", {{"payload", {{"bytes", {1}}, {"fileName", 3}}}},
       "invalid args `payload` for command `build_exomizer_prg`: invalid type: integer `3`, expected a string"},
      {"save_prg", {{"payload", {{"bytes", {256}}}}},
       "invalid args `payload` for command `save_prg`: invalid value: integer `256`, expected u8"},
      {"save_crt", {{"payload", "x"}},
       "invalid args `payload` for command `save_crt`: invalid type: string \"x\", expected struct SaveCrtPayload"},
      {"build_exomizer_raw", {{"payload", json::array({json::array()})}},
       "invalid args `payload` for command `build_exomizer_raw`: invalid length 1, expected struct BuildRawPayload with 4 elements"},
  };
  settings({{"vicePath", tool().string()}, {"debuggerPath", tool().string()}, {"exomizerPath", tool().string()}});
  for (const auto& c : cases) {
    const Reply r = call(c.command, c.args);
    EXPECT_FALSE(r.ok) << c.command;
    EXPECT_EQ(r.text, c.text);
  }
  EXPECT_EQ(temp_files(), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(record()));
  EXPECT_TRUE(dialogs.requests().empty());
}

TEST_F(LaunchTest, ToolPathsHoldingANulAreRefusedNotCutShort) {
  // Cut at the NUL, each path would name the recording tool, which would then run.
  const std::string with_nul = tool().string() + std::string("\0x", 2);
  settings({{"vicePath", with_nul}, {"debuggerPath", with_nul}, {"exomizerPath", with_nul}});
  const struct {
    const char* command;
    json payload;
  } cases[] = {
      {"launch_vice", {{"bytes", {1, 8, 0x60}}}},
      {"launch_debugger", {{"bytes", {1, 8, 0x60}}}},
      {"build_exomizer_prg", {{"bytes", {1, 8, 0x60}}}},
  };
  for (const auto& c : cases) {
    const json a = answer(c.command, {{"payload", c.payload}});
    EXPECT_EQ(a["ok"], false) << c.command << a;
    EXPECT_NE(a.value("error", std::string()).find("holds a NUL character"), std::string::npos) << c.command << a;
  }
  EXPECT_FALSE(fs::exists(record()));
}

TEST_F(LaunchTest, LaunchViceWritesTheProgramAndGivenSidecarsThenStartsVice) {
  settings({{"vicePath", tool().string()}});
  const json a = answer("launch_vice", {{"payload", {{"bytes", {1, 8, 0x60}},
                                                     {"fileName", "c64-brightloom-1.prg"},
                                                     {"sidecars", {{"dbg", "<C64debugger/>"}, {"vs", "al C:0801 .a"}, {"sym", nullptr}}}}}});
  const fs::path prg = temp() / "c64-brightloom-1.prg";
  EXPECT_EQ(a, json({{"ok", true}, {"vicePath", tool().string()}, {"filePath", prg.string()}}));
  EXPECT_EQ(wait_for_file(record()), prg.string() + "\n");
  EXPECT_EQ(read_bytes(prg), std::string("\x01\x08\x60", 3));
  EXPECT_EQ(temp_files(), (std::vector<std::string>{"c64-brightloom-1.dbg", "c64-brightloom-1.prg", "c64-brightloom-1.vs"}));
  EXPECT_EQ(read_bytes(temp() / "c64-brightloom-1.vs"), "al C:0801 .a");
}

TEST_F(LaunchTest, LaunchViceDefaultNameAndNullSidecars) {
  settings({{"vicePath", tool().string()}});
  const json a = answer("launch_vice", {{"payload", {{"bytes", json::array()}, {"sidecars", nullptr}}}});
  ASSERT_EQ(a["ok"], true) << a;
  const std::string name = fs::path(a["filePath"].get<std::string>()).filename().string();
  EXPECT_TRUE(name.starts_with("program-") && name.ends_with(".prg") && name.size() == 8 + 13 + 4) << name;
  EXPECT_EQ(temp_files(), std::vector<std::string>{name});
  EXPECT_EQ(wait_for_file(record()), a["filePath"].get<std::string>() + "\n");
}

TEST_F(LaunchTest, LaunchViceFailures) {
  if (!standard_vice_installed()) {
    settings({{"vicePath", ""}});
    EXPECT_EQ(answer("launch_vice", {{"payload", {{"bytes", {1}}}}}),
              failure("VICE nincs beallitva. Kattints az Edit gombra es add meg a VICE eleresi utjat."));
    EXPECT_EQ(temp_files(), std::vector<std::string>{});
  }

  // A configured VICE that does not exist: the program and sidecars are written first.
  const std::string missing = (tools() / "x64sc").string();
  settings({{"vicePath", missing}});
  EXPECT_EQ(answer("launch_vice", {{"payload", {{"bytes", {1}}, {"fileName", "a.prg"}, {"sidecars", {{"sym", "s"}}}}}}),
            failure("VICE binary nem talalhato. Beallitott ut: " + missing));
  EXPECT_EQ(temp_files(), (std::vector<std::string>{"a.prg", "a.sym"}));

  // A VICE that is no executable file is reported, not started.
  write_bytes(tools() / "x64sc", "#!/bin/sh\ntouch started\n");
  EXPECT_EQ(answer("launch_vice", {{"payload", {{"bytes", {1}}, {"fileName", "a.prg"}}}}),
            failure("cannot start " + missing + ": Permission denied (os error 13)"));

  // An executable script whose interpreter is missing cannot start: that is a failure too.
  write_bytes(tools() / "x64sc", "#!/nonexistent/sh\ntouch started\n");
  ::chmod((tools() / "x64sc").c_str(), 0755);
  EXPECT_EQ(answer("launch_vice", {{"payload", {{"bytes", {1}}, {"fileName", "a.prg"}}}}),
            failure("cannot start " + missing + ": No such file or directory (os error 2)"));

  // A sidecar that cannot be written stops the launch; the program stays.
  settings({{"vicePath", tool().string()}});
  fs::create_directories(temp() / "b.dbg");
  EXPECT_EQ(answer("launch_vice", {{"payload", {{"bytes", {2}}, {"fileName", "b.prg"}, {"sidecars", {{"dbg", "d"}, {"sym", "s"}}}}}}),
            failure("Is a directory (os error 21)"));
  EXPECT_EQ(read_bytes(temp() / "b.prg"), "\x02");
  EXPECT_FALSE(fs::exists(temp() / "b.sym"));

  // A file name with a folder in it writes nothing anywhere.
  EXPECT_EQ(answer("launch_vice", {{"payload", {{"bytes", {2}}, {"fileName", "../c.prg"}}}})["ok"], false);
  EXPECT_FALSE(fs::exists(dir.path() / "tmp" / "c.prg"));
  EXPECT_FALSE(fs::exists(record()));
}

TEST_F(LaunchTest, LaunchDebuggerArgumentsFilesAndLog) {
  settings({{"debuggerPath", tool().string()}});
  const json payload = {{"bytes", {1, 8}},
                        {"fileName", "c64-brightloom-5.prg"},
                        {"symbols", json::array({{{"name", "Main"}, {"address", 2064}}})},
                        {"breakpoints", {2064, 0x1C000}},
                        {"sidecars", {{"dbg", "<x/>"}, {"sym", ".label Main=$0810"}, {"vs", "al C:0810 .Main"}}},
                        {"autoJmp", true},
                        {"jmpAddress", 0xC000},
                        {"waitMs", 3000},
                        {"unpause", true}};
  EXPECT_EQ(answer("launch_debugger", {{"payload", payload}}), json({{"ok", true}}));
  const std::string prg = (temp() / "c64-brightloom-5.prg").string();
  const std::vector<std::string> args = {"-pass", "-prg", prg,
                                         "-debuginfo", (temp() / "c64-brightloom-5.dbg").string(),
                                         "-symbols", (temp() / "c64-brightloom-5.vs").string(),
                                         "-breakpoints", (temp() / "debug-breakpoints.txt").string(),
                                         "-jmp", "$C000", "-wait", "3000", "-unpause", "-autojmp"};
  EXPECT_EQ(lines_of(wait_for_file(record())), args);
  EXPECT_EQ(read_bytes(temp() / "debug-breakpoints.txt"), "break 0810\nbreak C000");
  EXPECT_FALSE(fs::exists(temp() / "debug-symbols.txt"));  // the vs sidecar carries the symbols

  std::string quoted;
  for (const auto& a : args) quoted += (quoted.empty() ? "\"" : ", \"") + a + "\"";
  EXPECT_EQ(read_bytes(temp() / "debug.launch.log"),
            "CMD: [\"" + tool().string() + "\", " + quoted + "]\nARGS: [" + quoted +
                "]\nBREAKPOINTS: Some([2064, 114688])\nAUTO_JMP: Some(true)\n");
}

TEST_F(LaunchTest, LaunchDebuggerWithoutSidecarsWritesItsOwnSymbolsFile) {
  settings({{"debuggerPath", tool().string()}});
  const json symbols = json::array({{{"name", "Sprite-X"}, {"address", 49152}}, {{"name", "low"}, {"address", 15}}});
  const json payload = {{"bytes", {1, 8}}, {"fileName", "p.prg"}, {"symbols", symbols},
                        {"breakpoints", json::array()}, {"autoJmp", false}, {"waitMs", 0}};
  EXPECT_EQ(answer("launch_debugger", {{"payload", payload}}), json({{"ok", true}}));
  EXPECT_EQ(lines_of(wait_for_file(record())),
            (std::vector<std::string>{"-pass", "-prg", (temp() / "p.prg").string(), "-symbols",
                                      (temp() / "debug-symbols.txt").string()}));
  EXPECT_EQ(read_bytes(temp() / "debug-symbols.txt"), "al C:c000 .sprite_x\nal C:000f .low");
  EXPECT_FALSE(fs::exists(temp() / "debug-breakpoints.txt"));
  const auto log = lines_of(read_bytes(temp() / "debug.launch.log"));
  EXPECT_EQ(log.at(2), "BREAKPOINTS: Some([])");
  EXPECT_EQ(log.at(3), "AUTO_JMP: Some(false)");
}

TEST_F(LaunchTest, LaunchDebuggerFailures) {
  settings(json::object());
  EXPECT_EQ(answer("launch_debugger", {{"payload", {{"bytes", {1}}}}}),
            failure("RetroDebugger nincs beallitva. Kattints az Edit gombra."));
  EXPECT_EQ(temp_files(), std::vector<std::string>{});

  const std::string missing = (tools() / "retrodebugger").string();
  settings({{"debuggerPath", missing}});
  EXPECT_EQ(answer("launch_debugger", {{"payload", {{"bytes", {1}}, {"fileName", "d.prg"}}}}),
            failure("cannot start " + missing + ": No such file or directory (os error 2)"));
  EXPECT_EQ(lines_of(read_bytes(temp() / "debug.launch.log")).at(2), "BREAKPOINTS: None");

  write_bytes(tools() / "retrodebugger", "#!/nonexistent/sh\n");
  ::chmod((tools() / "retrodebugger").c_str(), 0755);
  EXPECT_EQ(answer("launch_debugger", {{"payload", {{"bytes", {1}}, {"fileName", "d.prg"}}}}),
            failure("cannot start " + missing + ": No such file or directory (os error 2)"));

  settings({{"debuggerPath", tool().string()}});
  fs::create_directories(temp() / "e.vs");
  EXPECT_EQ(answer("launch_debugger", {{"payload", {{"bytes", {1}}, {"fileName", "e.prg"}, {"breakpoints", {1}},
                                                    {"sidecars", {{"vs", ""}}}}}}),
            failure("Is a directory (os error 21)"));
  EXPECT_FALSE(fs::exists(temp() / "debug-breakpoints.txt"));
  EXPECT_FALSE(fs::exists(record()));
}

class SaveTest : public ExportTest {};

TEST_F(SaveTest, SavePrgAsksWritesAndAddsSidecars) {
  settings({{"workingFolder", "  /home/me/c64 \n"}});
  const fs::path target = dir.path() / "out" / "game.prg";
  write_bytes(target, "old");
  dialogs.append(json::array({target.string()}));
  const json a = answer("save_prg", {{"payload", {{"bytes", {1, 8, 0xEA}}, {"sidecars", {{"sym", ".label a=$0801"}, {"asm", "nop"}}}}}});
  EXPECT_EQ(a, json({{"ok", true}, {"filePath", target.string()}}));
  EXPECT_EQ(read_bytes(target), std::string("\x01\x08\xEA", 3));
  EXPECT_EQ(read_bytes(dir.path() / "out" / "game.sym"), ".label a=$0801");
  EXPECT_EQ(read_bytes(dir.path() / "out" / "game.asm"), "nop");
  EXPECT_FALSE(fs::exists(dir.path() / "out" / "game.dbg"));
  const json filters = {{{"name", "Commodore 64 PRG"}, {"extensions", {"prg"}}}, {{"name", "All files"}, {"extensions", {"*"}}}};
  EXPECT_EQ(dialogs.requests().back(), json({{"dialog", "save_file"},
                                             {"title", ""},
                                             {"filters", filters},
                                             {"startFolder", "/home/me/c64"},
                                             {"suggestedName", ""}}));
}

TEST_F(SaveTest, SavePrgCancelAndFailures) {
  dialogs.append(json::array({nullptr}));
  EXPECT_EQ(answer("save_prg", {{"payload", {{"bytes", {1}}}}}), json({{"canceled", true}}));
  EXPECT_EQ(dialogs.requests().back()["startFolder"], nullptr);

  dialogs.append(json::array({(dir.path() / "no-such-folder" / "x.prg").string()}));
  EXPECT_EQ(answer("save_prg", {{"payload", {{"bytes", {1}}}}}), failure("No such file or directory (os error 2)"));

  // The PRG is written although its sym sidecar cannot be.
  fs::create_directories(dir.path() / "y.sym");
  dialogs.append(json::array({(dir.path() / "y.prg").string()}));
  EXPECT_EQ(answer("save_prg", {{"payload", {{"bytes", {1}}, {"sidecars", {{"sym", "s"}}}}}}),
            failure("Is a directory (os error 21)"));
  EXPECT_EQ(read_bytes(dir.path() / "y.prg"), "\x01");
}

TEST_F(SaveTest, SaveCrtSuggestsTheNameAndWritesTheImage) {
  const fs::path target = dir.path() / "cart.crt";
  const struct {
    json file_name;
    const char* suggested;
  } cases[] = {{"game.crt", "game.crt"}, {nullptr, ""}, {"", ""}, {"../x.crt", ""}};
  for (const auto& c : cases) {
    dialogs.append(json::array({target.string()}));
    json payload = {{"bytes", {'C', '6', '4'}}};
    if (!c.file_name.is_null()) payload["fileName"] = c.file_name;
    EXPECT_EQ(answer("save_crt", {{"payload", payload}}), json({{"ok", true}, {"filePath", target.string()}}));
    EXPECT_EQ(dialogs.requests().back()["suggestedName"], c.suggested) << c.file_name;
    EXPECT_EQ(dialogs.requests().back()["filters"][0], json({{"name", "Commodore 64 cartridge"}, {"extensions", {"crt"}}}));
  }
  EXPECT_EQ(read_bytes(target), "C64");
  dialogs.append(json::array({nullptr}));
  EXPECT_EQ(answer("save_crt", {{"payload", {{"bytes", {1}}}}}), json({{"canceled", true}}));
  EXPECT_EQ(read_bytes(target), "C64");
}

}  // namespace
}  // namespace bl::test

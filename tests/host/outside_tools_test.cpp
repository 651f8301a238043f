// Helpers of the outside-tool commands: names for c1541 and debuggers, plain file names, c1541
// beside VICE, the millisecond clock, the VICE start; and the debugger's files.
#include "export/debugger_files.hpp"
#include "export/outside_tools.hpp"
#include "utf8.hpp"
#include "export_test_support.hpp"

namespace bl::test {
namespace {
namespace fs = std::filesystem;

TEST(OutsideTools, C1541Names) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"My:Game", "mygame"},
      {"\xC3\x81" "B\xC3\x89" "D\xC3\x8D" "F", "bdf"},  // accented capitals are left out
      {",,,", "disk"},
      {"", "disk"},
      {"ABCDEFGHIJKLMNOPQRST", "abcdefghijklmnop"},
      {"\"a,b/c:d\\e", "abcde"},
      {"::::::::::::::::abcdefghijklmnopqrs", "abcdefghijklmnop"},  // skipped ones do not count
      {"--x-y", "x-y"},                                            // never an option
      {"a\tb\nc\x7F" "d", "abcd"},                                 // no control characters
      {"Two Words!", "two words!"},
  };
  for (const auto& c : cases) EXPECT_EQ(sanitize_c1541_name(c.in, kC1541NameLimit), c.out) << c.in;
}

TEST(OutsideTools, SymbolNamesForDebuggers) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"Sprite.X-1", "sprite_x_1"},
      {"a  b", "a__b"},
      {"Main_Loop", "main_loop"},
      {"\xC3\x9C" "BER", "\xC3\xBC" "ber"},  // Unicode letters stay, lower-cased
      {"\xC4\xB0", "i_"},                      // dotted capital I: "i" and a combining dot
      {"x\ny\tz", "x_y_z"},                    // a name never starts a new line
      {"\xE2\x82\xAC", "_"},
  };
  for (const auto& c : cases) EXPECT_EQ(clean_symbol_name(c.in), c.out) << c.in;
}

TEST(OutsideTools, PlainFileNames) {
  for (const char* good : {"program-1.prg", "c64-brightloom-1700000000000.prg", "a b.prg", ".hidden"})
    EXPECT_EQ(plain_file_name_problem(good), std::nullopt) << good;
  for (const char* bad : {"", ".", "..", "../x.prg", "a/b.prg", "/etc/passwd", "a\\b.prg", "a..b", "x\n.prg"})
    EXPECT_NE(plain_file_name_problem(bad), std::nullopt) << bad;
  EXPECT_EQ(plain_file_name_problem("a/b\n"),
            "invalid file name \"a/b?\": only a plain file name without folders is allowed");
}

TEST(OutsideTools, C1541BesideVice) {
  TempDir dir;
  EXPECT_EQ(find_c1541(""), std::nullopt);
  write_bytes(dir.path() / "bin" / "my-x64", "");
  EXPECT_EQ(find_c1541((dir.path() / "bin" / "my-x64").string()), std::nullopt);
  write_bytes(dir.path() / "bin" / "c1541", "");
  EXPECT_EQ(find_c1541((dir.path() / "bin" / "my-x64").string()), dir.path() / "bin" / "c1541");
  EXPECT_EQ(find_c1541("/"), std::nullopt);
}

TEST(OutsideTools, MillisecondClock) {
  const auto now = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
  const auto before = now();
  const std::string clock = millisecond_clock();
  const auto after = now();
  EXPECT_EQ(clock.size(), 13u);
  EXPECT_GE(std::stoll(clock), before);
  EXPECT_LE(std::stoll(clock), after);
}

TEST(OutsideTools, ViceStartNeedsAnExistingExecutable) {
  TempDir dir;
  EXPECT_EQ(launch_vice_process("", "x.prg"), "VICE binary nem talalhato. Beallitott ut: ");
  const std::string missing = (dir.path() / "x64sc").string();
  EXPECT_EQ(launch_vice_process(missing, "x.prg"), "VICE binary nem talalhato. Beallitott ut: " + missing);
  // Control characters of the path are shown escaped, a long path cut.
  EXPECT_EQ(launch_vice_process(missing + "\x1B[2J\a\r\n", "x.prg"),
            "VICE binary nem talalhato. Beallitott ut: " + missing + "\\x1B[2J\\x07\\r\\n");
  EXPECT_EQ(launch_vice_process("/" + std::string(5000, 'x'), "x.prg"),
            "VICE binary nem talalhato. Beallitott ut: /" + std::string(kShownPathLimit - 1, 'x') + "\u2026");
  const fs::path record = dir.path() / "record";
  const fs::path vice = recording_tool(dir.path() / "vice", record);
  EXPECT_EQ(launch_vice_process(vice.string(), "/some where/it's.prg"), std::nullopt);
  EXPECT_EQ(wait_for_file(record), "/some where/it's.prg\n");
}

TEST(DebuggerFiles, SidecarPaths) {
  const struct {
    const char* prg;
    const char* ext;
    const char* out;
  } cases[] = {
      {"/w/game.prg", "sym", "/w/game.sym"}, {"/w/game.v2.prg", "sym", "/w/game.v2.sym"},
      {"game.prg", "dbg", "game.dbg"},      {"/w/game", "vs", "/w/game.vs"},
      {"/w/.hidden", "asm", "/w/.hidden.asm"}, {"", "sym", "./program.sym"},
      {"/", "sym", "./program.sym"},
  };
  for (const auto& c : cases) EXPECT_EQ(sidecar_path(c.prg, c.ext), fs::path(c.out)) << c.prg;
}

TEST(DebuggerFiles, OnlyGivenSidecarsAreWrittenUnchanged) {
  TempDir dir;
  write_bytes(dir.path() / "game.dbg", "older");
  DebuggerSidecars sidecars;
  sidecars.sym = ".label a=$0810\r\n";
  sidecars.vs = "";
  EXPECT_EQ(write_debug_sidecars(dir.path() / "game.prg", sidecars), std::nullopt);
  EXPECT_EQ(read_bytes(dir.path() / "game.sym"), ".label a=$0810\r\n");
  EXPECT_EQ(read_bytes(dir.path() / "game.vs"), "");
  EXPECT_EQ(read_bytes(dir.path() / "game.dbg"), "older");
  EXPECT_FALSE(fs::exists(dir.path() / "game.asm"));
}

TEST(DebuggerFiles, AFailedSidecarStopsTheRest) {
  TempDir dir;
  fs::create_directories(dir.path() / "game.dbg");  // a folder where the dbg file would go
  DebuggerSidecars sidecars;
  sidecars.dbg = "<x/>";
  sidecars.sym = "s";
  EXPECT_EQ(write_debug_sidecars(dir.path() / "game.prg", sidecars), "Is a directory (os error 21)");
  EXPECT_FALSE(fs::exists(dir.path() / "game.sym"));
}

TEST(DebuggerFiles, BreakpointsSymbolsAndArguments) {
  EXPECT_EQ(breakpoints_file_text({0x0810, 0x0810, 0x1ABCD, 0xC000}),
            "break 0810\nbreak 0810\nbreak ABCD\nbreak C000");
  EXPECT_EQ(breakpoints_file_text({}), "");
  EXPECT_EQ(symbol_file_lines({{"Sprite-X", 49152}, {"MainLoop", 0x0810}, {"low", 15}, {"far", 0x12345}}),
            (std::vector<std::string>{"al C:c000 .sprite_x", "al C:0810 .mainloop", "al C:000f .low",
                                      "al C:12345 .far"}));
  EXPECT_EQ(debugger_args("/t/p.prg", {}, false), (std::vector<std::string>{"-pass", "-prg", "/t/p.prg"}));
  EXPECT_EQ(debugger_args("/t/p.prg", {"-wait", "3000"}, true),
            (std::vector<std::string>{"-pass", "-prg", "/t/p.prg", "-wait", "3000", "-autojmp"}));
}

}  // namespace
}  // namespace bl::test

// save_asm_file, choose_asm_file and save_text_file.
#include "host_test_support.hpp"

namespace bl::test {
namespace {
using nlohmann::json;

TEST_F(HostTest, AsmSaveAsksBeforeReplacingAnything) {
  const auto given = dir.path() / "GAME.ASM";
  write_bytes(given, "old");
  dialogs.append(json::array({false}));
  EXPECT_EQ(answer("save_asm_file", {{"path", given.string()}, {"content", "new"}}), json({{"canceled", true}}));
  EXPECT_EQ(read_bytes(given), "old");
  const json question = dialogs.requests().back();
  EXPECT_EQ(question["title"], "Overwrite existing file?");
  EXPECT_EQ(question["message"], "The file already exists:\n\n" + given.string() + "\n\nOverwrite it?");

  dialogs.append(json::array({true}));
  EXPECT_EQ(answer("save_asm_file", {{"path", given.string()}, {"content", "lda #1\n"}}),
            json({{"ok", true}, {"filePath", given.string()}}));
  EXPECT_EQ(read_bytes(given), "lda #1\n");

  const auto chosen = dir.path() / "new.s";
  dialogs.append(json::array({chosen.string(), nullptr}));
  EXPECT_EQ(answer("save_asm_file", {{"path", ""}, {"content", "rts\n"}}),
            json({{"ok", true}, {"filePath", chosen.string()}}));
  EXPECT_EQ(read_bytes(chosen), "rts\n");
  const json dialog = dialogs.requests().back();
  EXPECT_EQ(dialog["suggestedName"], "program.asm");
  EXPECT_EQ(dialog["filters"][0], json({{"name", "Assembly Source"}, {"extensions", {"asm", "s", "a65"}}}));
  EXPECT_EQ(answer("save_asm_file", {{"path", ""}, {"content", "x"}}), json({{"canceled", true}}));

  EXPECT_EQ(answer("save_asm_file", {{"path", (dir.path() / "no" / "x.asm").string()}, {"content", "x"}}),
            json({{"ok", false}, {"error", "No such file or directory (os error 2)"}}));
}

TEST_F(HostTest, AsmOpenReadsUtf8TextOnly) {
  write_bytes(dir.path() / "ok.asm", "; caf\xC3\xA9\n");
  write_bytes(dir.path() / "latin1.asm", "; caf\xE9\n");
  dialogs.append(json::array({(dir.path() / "ok.asm").string(), (dir.path() / "latin1.asm").string(), nullptr}));
  EXPECT_EQ(answer("choose_asm_file"),
            json({{"ok", true}, {"filePath", (dir.path() / "ok.asm").string()}, {"content", "; caf\xC3\xA9\n"}}));
  EXPECT_EQ(answer("choose_asm_file"), json({{"ok", false}, {"error", "stream did not contain valid UTF-8"}}));
  EXPECT_EQ(answer("choose_asm_file"), json({{"canceled", true}}));
}

TEST_F(HostTest, TextFileCreatesItsFolder) {
  const auto path = dir.path() / "snapshots" / "deep" / "a.json";
  EXPECT_EQ(answer("save_text_file", {{"path", path.string()}, {"content", "{}"}}),
            json({{"ok", true}, {"path", path.string()}}));
  EXPECT_EQ(read_bytes(path), "{}");
  EXPECT_EQ(answer("save_text_file", {{"path", ""}, {"content", "x"}}), json({{"ok", false}, {"error", "Empty path"}}));
  EXPECT_EQ(answer("save_text_file", {{"path", dir.path().string()}, {"content", "x"}})["ok"], false);
}

}  // namespace
}  // namespace bl::test

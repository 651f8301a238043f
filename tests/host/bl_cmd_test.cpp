// bl-cmd as a program: output, exit codes, scripted dialogs and the settings folder it shares
// with the window.
#include <cstdio>
#include <sys/wait.h>

#include "host_test_support.hpp"
#include "platform/folders.hpp"

namespace bl::test {
namespace {

struct CmdRun {
  int status;
  std::string out, err;
};

std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs bl-cmd with `env` (shell assignments) in a config home below `home`.
CmdRun bl_cmd(const std::filesystem::path& home, const std::string& command, const std::string& args,
           const std::string& env = "") {
  // $BL_CMD (set by CTest), else bl-cmd of the same build tree.
  const std::string exe = std::getenv("BL_CMD") ? std::getenv("BL_CMD")
                                                : (platform::executable_folder() / "../../src/bl-cmd").string();
  const auto err_file = home / "stderr.txt";
  const std::string line = "env XDG_CONFIG_HOME=" + quote((home / "cfg").string()) + " " + env + " " + quote(exe) +
                           " " + quote(command) + " " + quote(args) + " 2>" + quote(err_file.string());
  FILE* p = ::popen(line.c_str(), "r");
  std::string out;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  const int status = ::pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, read_bytes(err_file)};
}

TEST(BlCmd, AnswersOnStdoutAndRejectsWithExitCode2) {
  TempDir home;
  const struct {
    const char* command;
    std::string args;
    int status;
    const char* out;
    const char* err;
  } cases[] = {
      {"get_app_version", "{}", 0, "\"2.3.7\"\n", ""},
      {"set_title", "{}", 2, "", "invalid args `title` for command `set_title`: command set_title missing required key title\n"},
      {"no_such", "{}", 2, "", "Command no_such not found\n"},
      {"get_ui_settings", "not json", 2, "", "bl-cmd: the arguments are not JSON: not json\n"},
      // Arguments nested deeper than the limit are refused before any command reads them.
      {"save_ui_settings", "{\"settings\":" + std::string(50000, '[') + std::string(50000, ']') + "}", 2, "",
       "bl-cmd: the arguments are refused: JSON nested deeper than 512 levels\n"},
      {"set_title", "{\"title\":\"t\",\"x\":" + std::string(600, '{') , 2, "",
       "bl-cmd: the arguments are refused: JSON nested deeper than 512 levels\n"},
      {"save_ui_settings", R"({"settings":{"zoom":1,"category":"a"}})", 0, "null\n", ""},
      {"get_ui_settings", "{}", 0, "{\"category\":\"a\",\"zoom\":1}\n", ""},
  };
  for (const auto& c : cases) {
    const CmdRun r = bl_cmd(home.path(), c.command, c.args);
    EXPECT_EQ(r.status, c.status) << c.command;
    EXPECT_EQ(r.out, c.out) << c.command;
    EXPECT_EQ(r.err, c.err) << c.command;
  }
  EXPECT_EQ(read_bytes(home.path() / "cfg" / "hu.mellowhart.c64brightloom" / "config.json"),
            "{\n  \"uiSettings\": {\n    \"category\": \"a\",\n    \"zoom\": 1\n  }\n}");
}

TEST(BlCmd, DialogsAreAnsweredFromTheScriptInOrder) {
  TempDir home;
  const std::string log = (home.path() / "dialogs.log").string();
  const std::string env = "BL_DIALOG_SCRIPT='[\"/opt/x64sc\"]' BL_DIALOG_LOG=" + quote(log);
  CmdRun r = bl_cmd(home.path(), "choose_vice_executable", "{}", env);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "{\"canceled\":false,\"vicePath\":\"/opt/x64sc\"}\n");
  EXPECT_EQ(bl_cmd(home.path(), "get_vice_config", "{}").out, "{\"vicePath\":\"/opt/x64sc\"}\n");
  EXPECT_NE(read_bytes(log).find("\"dialog\":\"open_file\""), std::string::npos);

  r = bl_cmd(home.path(), "choose_working_folder", "{}", "BL_DIALOG_SCRIPT='[null]'");
  EXPECT_EQ(r.out, "{\"canceled\":true}\n");

  r = bl_cmd(home.path(), "choose_working_folder", "{}", "BL_DIALOG_SCRIPT='[true]'");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "BL_DIALOG_SCRIPT entry 0: expected a path or null for a pick_folder dialog, got true\n");

  r = bl_cmd(home.path(), "get_app_version", "{}", "BL_DIALOG_SCRIPT='{}'");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "bl-cmd: BL_DIALOG_SCRIPT is not a JSON array\n");
}

}  // namespace
}  // namespace bl::test

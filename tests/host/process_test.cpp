// Outside programs: running to completion with captured output, and the detached start.
#include <unistd.h>

#include "export_test_support.hpp"
#include "platform/process.hpp"

namespace bl::test {
namespace {
namespace fs = std::filesystem;
using platform::run_to_completion;
using platform::start_detached;

// Arguments that a shell would take apart if they were ever pasted into shell text.
const std::vector<std::string> kTrickyArgs = {"two words", "it's", "\"q\"", "$(touch pwned)", "a;b|c&", "", "-x",
                                              "back\\slash", "line\nbreak"};

TEST(RunToCompletion, CapturesBothStreamsWholeAndTheExitCode) {
  TempDir dir;
  // More than a pipe holds on each stream, written alternately, so a reader that drains one
  // stream at a time would dead-lock.
  const fs::path tool = write_script(dir.path() / "tool",
                               "i=0; while [ $i -lt 3000 ]; do echo \"out $i ..........................................\";"
                               " echo \"err $i\" >&2; i=$((i+1)); done; exit 3\n");
  const auto run = run_to_completion(tool.string(), {});
  ASSERT_TRUE(run.finished) << run.error;
  EXPECT_EQ(run.finished->exit_code, 3);
  std::string out, err;
  for (int i = 0; i < 3000; ++i) {
    out += "out " + std::to_string(i) + " ..........................................\n";
    err += "err " + std::to_string(i) + "\n";
  }
  EXPECT_EQ(run.finished->out, out);
  EXPECT_EQ(run.finished->err, err);
}

TEST(RunToCompletion, PassesEachArgumentUnchangedWithEmptyInput) {
  TempDir dir;
  const fs::path tool = write_script(dir.path() / "tool", "cd \"$(dirname \"$0\")\"; printf '[%s]' \"$@\"; cat; exit 0\n");
  const auto run = run_to_completion(tool.string(), kTrickyArgs);
  ASSERT_TRUE(run.finished) << run.error;
  EXPECT_EQ(run.finished->exit_code, 0);
  std::string expected;
  for (const auto& a : kTrickyArgs) expected += "[" + a + "]";
  EXPECT_EQ(run.finished->out, expected);  // `cat` saw an empty input and ended
  EXPECT_FALSE(fs::exists(dir.path() / "pwned"));
}

TEST(RunToCompletion, StartFailuresAndSignals) {
  TempDir dir;
  const auto missing = run_to_completion((dir.path() / "none").string(), {});
  EXPECT_FALSE(missing.finished);
  EXPECT_EQ(missing.error, "No such file or directory (os error 2)");

  write_bytes(dir.path() / "plain", "data");
  const auto not_executable = run_to_completion((dir.path() / "plain").string(), {});
  EXPECT_FALSE(not_executable.finished);
  EXPECT_EQ(not_executable.error, "Permission denied (os error 13)");

  const auto killed = run_to_completion(write_script(dir.path() / "k", "kill -9 $$\n").string(), {});
  ASSERT_TRUE(killed.finished);
  EXPECT_FALSE(killed.finished->exit_code);
}

TEST(StartDetached, StartsTheProgramInItsOwnSessionWithItsArgumentsAsGiven) {
  TempDir dir;
  const fs::path record = dir.path() / "record";
  const fs::path program = write_script(
      dir.path() / "program",
      "cd \"$(dirname \"$0\")\"; { printf '[%s]' \"$@\"; echo; awk '{print $6}' /proc/$$/stat; } > record.tmp;"
      " mv record.tmp record\n");
  ASSERT_EQ(start_detached(program.string(), kTrickyArgs), std::nullopt);
  std::string expected;
  for (const auto& a : kTrickyArgs) expected += "[" + a + "]";
  const std::string recorded = wait_for_file(record);
  EXPECT_EQ(recorded.substr(0, expected.size() + 1), expected + "\n");
  const std::string session = recorded.substr(expected.size() + 1);
  EXPECT_NE(std::stol(session), static_cast<long>(::getsid(0)));
  EXPECT_FALSE(fs::exists(dir.path() / "pwned"));
}

TEST(StartDetached, RefusesWhatIsNoRegularExecutableFile) {
  TempDir dir;
  write_bytes(dir.path() / "plain", "#!/bin/sh\ntouch started\n");
  const std::string plain = (dir.path() / "plain").string(), none = (dir.path() / "none").string();
  EXPECT_EQ(start_detached(plain, {}), "cannot start " + plain + ": Permission denied (os error 13)");
  EXPECT_EQ(start_detached(none, {}), "cannot start " + none + ": No such file or directory (os error 2)");
  EXPECT_EQ(start_detached(dir.path().string(), {}), "cannot start " + dir.path().string() + ": not a regular file");
  EXPECT_FALSE(fs::exists(dir.path() / "started"));
}

TEST(StartDetached, AStartThatCannotHappenIsAFailure) {
  TempDir dir;
  // Executable files that the system cannot run: a script whose interpreter is missing (also one
  // named by a relative path), an interpreter that is a folder, and bytes of no known format.
  struct Case {
    const char* name;
    std::string content;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"no-interpreter", "#!/nonexistent/interpreter\ntouch started\n", "No such file or directory (os error 2)"},
      {"relative-interpreter", "#!no-such-shell\ntouch started\n", "No such file or directory (os error 2)"},
      {"folder-interpreter", "#!/tmp\ntouch started\n", "Permission denied (os error 13)"},
      {"garbage", std::string("\x7f" "ELF\x01\x01\x01garbage", 14), "Exec format error (os error 8)"},
  };
  for (const Case& c : cases) {
    const fs::path program = dir.path() / c.name;
    write_bytes(program, c.content);
    ::chmod(program.c_str(), 0755);
    EXPECT_EQ(start_detached(program.string(), {"x"}), "cannot start " + program.string() + ": " + c.error) << c.name;
  }
  EXPECT_FALSE(fs::exists(dir.path() / "started"));
}

}  // namespace
}  // namespace bl::test

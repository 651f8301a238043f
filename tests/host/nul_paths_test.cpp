// A path holding a NUL character names, to the system, only the part before it: another file or
// program. Every path argument, file function and program start refuses it.
#include <string>

#include "command_table.hpp"
#include "host_test_support.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"

namespace bl::test {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

TEST_F(HostTest, PathsHoldingANulAreRefusedWhereverTheyAreTaken) {
  // Cut at the NUL, this path would name `cut`, a file that exists.
  const fs::path cut = dir.path() / "a";
  write_bytes(cut, "kept");
  const std::string with_nul = cut.string() + std::string("\0.txt", 5);

  // Every path argument of every command refuses it before the command runs.
  int rows = 0;
  for (const Command* command : all_commands()) {
    json args = json::object();
    bool has_path = false, has_payload = false;
    for (const ArgSpec& spec : command->args) {
      switch (spec.type) {
        case ArgType::Path: args[spec.key] = with_nul, has_path = true; break;
        case ArgType::Text: args[spec.key] = ""; break;
        case ArgType::Bool: args[spec.key] = false; break;
        case ArgType::Bytes: args[spec.key] = json::array(); break;
        case ArgType::Json: args[spec.key] = json::object(); break;
        case ArgType::Payload: has_payload = true; break;
      }
    }
    if (!has_path || has_payload) continue;
    ++rows;
    const Reply r = call(command->name, args);
    EXPECT_FALSE(r.ok) << command->name;
    EXPECT_NE(r.text.find("a path holding a NUL character is refused"), std::string::npos) << command->name << ": " << r.text;
  }
  EXPECT_GE(rows, 10);
  EXPECT_EQ(read_bytes(cut), "kept");

  // The file and process functions refuse it too, whatever reached them.
  const std::string problem = "the path holds a NUL character: " + cut.string() + "\\0.txt";
  EXPECT_EQ(platform::path_problem(with_nul), problem);
  EXPECT_EQ(platform::read_file(with_nul).error, problem);
  EXPECT_EQ(platform::write_file_atomic(with_nul, "x"), problem);
  EXPECT_EQ(read_bytes(cut), "kept");
  EXPECT_EQ(platform::start_detached(std::string("/bin/sh\0x", 9), {"-c", "exit 0"}),
            "cannot start: the path holds a NUL character: /bin/sh\\0x");
  const auto run = platform::run_to_completion("/bin/echo", {std::string("a\0b", 3)});
  EXPECT_FALSE(run.finished);
  EXPECT_EQ(run.error, "cannot start /bin/echo: an argument holds a NUL character");
  // Other control characters reach the system, and the error text shows them escaped.
  EXPECT_EQ(platform::start_detached("/no/such\x1B[31m\nprogram", {}),
            "cannot start /no/such\\x1B[31m\\nprogram: No such file or directory (os error 2)");
}

}  // namespace
}  // namespace bl::test

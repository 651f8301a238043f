// Test helpers: assemble 6502 source with Debian's acme or 64tass, run a command and capture it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace c64sim::testing {

enum class Assembler { Acme, Tass };

// Assembles `source` into PRG bytes (load address first). Throws std::runtime_error with the
// assembler's messages when it fails.
std::vector<uint8_t> assemble(const std::string& source, Assembler with = Assembler::Acme);

struct CommandResult {
  int status = -1;  // exit status, or -1 when the command did not exit normally
  std::string out, err;
};
// Runs argv[0] (searched on PATH) with the arguments; no shell is involved.
CommandResult run_command(const std::vector<std::string>& argv);

// A fresh folder under the temporary folder, removed by the destructor.
struct TempDir {
  TempDir();
  ~TempDir();
  std::string path;
  std::string file(const std::string& name) const { return path + "/" + name; }
};

void write_file(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> read_file(const std::string& path);
bool have_tool(const std::string& name);

}  // namespace c64sim::testing

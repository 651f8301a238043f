// Cross-check with cc65's sim65: the same machine code, built once by cl65, run in both simulators.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "sim_fixture.h"

namespace c64sim::testing {
namespace {

std::vector<uint8_t> fixture(const std::string& name) { return read_file(std::string(C64SIM_FIXTURES) + "/" + name); }

uint16_t label_address(const std::string& labels_path, const std::string& name) {
  std::ifstream in(labels_path);
  std::string kind, value, label;
  while (in >> kind >> value >> label)
    if (label == "." + name) return uint16_t(std::stoul(value, nullptr, 16));
  throw std::runtime_error(name + " not in " + labels_path);
}

// ADC in decimal and binary mode and binary SBC, every operand pair with both carries: results and
// N, V, Z, C flags must match sim65's. (the sim65 of cc65 2.19 computes decimal SBC differently from the NMOS
// 6502, so that case is checked against the data-sheet table of cpu_test.cpp instead.)
TEST(Sim65, ArithmeticTablesMatch) {
  if (!have_tool("cl65") || !have_tool("sim65")) GTEST_SKIP() << "cc65 is not installed";
  TempDir dir;
  for (const char* name : {"arith_table.s", "arith_table_main.c"}) write_file(dir.file(name), fixture(name));
  CommandResult build = run_command({"cl65", "-t", "sim6502", "-o", dir.file("table.bin"), "-Ln", dir.file("labels.txt"),
                                     dir.file("arith_table_main.c"), dir.file("arith_table.s")});
  ASSERT_EQ(build.status, 0) << build.out << build.err;
  CommandResult reference = run_command({"sim65", dir.file("table.bin")});
  ASSERT_EQ(reference.status, 0) << reference.err;
  ASSERT_EQ(reference.out.size(), 512u * 0x600);

  // The sim65 file: "sim65", version, CPU, stack pointer location, load address, reset address.
  std::vector<uint8_t> image = read_file(dir.file("table.bin"));
  ASSERT_GT(image.size(), 12u);
  std::vector<uint8_t> prg = {image[8], image[9]};  // the load address, then the code
  for (size_t i = 12; i < image.size(); ++i) prg.push_back(image[i]);
  Machine m;
  m.load_prg(prg);
  uint16_t entry = label_address(dir.file("labels.txt"), "_arith_table");

  static const char* const kTables[] = {"decimal ADC result", "decimal ADC flags", "ADC result",
                                        "ADC flags",          "SBC result",        "SBC flags"};
  int failures = 0;
  for (int block = 0; block < 512 && failures < 10; ++block) {
    int carry = block / 256, a = block % 256;
    m.poke(0x3004, uint8_t(a));
    m.poke(0x3006, uint8_t(carry));
    m.start_at(entry);
    ASSERT_EQ(m.run(1'000'000).reason, StopReason::Rts);
    std::vector<uint8_t> mine = m.peek(0x4000, 0x600);
    for (int i = 0; i < 0x600 && failures < 10; ++i) {
      uint8_t theirs = uint8_t(reference.out[size_t(block) * 0x600 + size_t(i)]);
      if (mine[size_t(i)] == theirs) continue;
      ++failures;
      ADD_FAILURE() << kTables[i / 256] << " of $" << std::hex << a << " and $" << (i % 256) << " with carry "
                    << carry << ": c64sim $" << int(mine[size_t(i)]) << ", sim65 $" << int(theirs);
    }
  }
}

}  // namespace
}  // namespace c64sim::testing

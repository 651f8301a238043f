// Cross-checks with cc65's sim65: the same machine code, built by cl65, runs in both simulators.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "sim_fixture.h"

namespace c64sim::testing {
namespace {

std::vector<uint8_t> fixture(const std::string& name) {
  return read_file(std::string(C64SIM_FIXTURES) + "/" + name);
}

uint16_t label_address(const std::string& labels_path, const std::string& name) {
  std::ifstream in(labels_path);
  std::string kind, value, label;
  while (in >> kind >> value >> label)
    if (label == "." + name) return uint16_t(std::stoul(value, nullptr, 16));
  throw std::runtime_error(name + " not in " + labels_path);
}

// The sim65 file: "sim65", version, CPU, stack pointer location, load address, reset address, code.
// Returns it as a PRG (load address, code).
std::vector<uint8_t> sim65_to_prg(const std::vector<uint8_t>& image) {
  if (image.size() <= 12) throw std::runtime_error("sim65 file too short");
  std::vector<uint8_t> prg = {image[8], image[9]};
  for (size_t i = 12; i < image.size(); ++i) prg.push_back(image[i]);
  return prg;
}

// "12345 cycles" as sim65 -c prints it.
uint64_t sim65_cycles(const CommandResult& r) {
  std::istringstream in(r.out + r.err);
  std::string word, previous;
  while (in >> word) {
    if (word == "cycles" && !previous.empty()) return std::stoull(previous);
    previous = word;
  }
  throw std::runtime_error("no cycle count in sim65's output: " + r.out + r.err);
}

struct Cc65 : ::testing::Test {
  TempDir dir;
  void SetUp() override {
    if (!have_tool("cl65") || !have_tool("sim65")) GTEST_SKIP() << "cc65 is not installed";
  }
  // Builds the fixtures with cl65 into dir/NAME.bin and its label file dir/NAME.labels.
  std::string build(const std::string& name, const std::vector<std::string>& fixtures,
                    const std::vector<std::string>& options = {}) {
    std::vector<std::string> argv = {"cl65", "-t", "sim6502"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.insert(argv.end(), {"-o", dir.file(name + ".bin"), "-Ln", dir.file(name + ".labels")});
    for (const std::string& f : fixtures) {
      write_file(dir.file(name + "-" + f), fixture(f));
      argv.push_back(dir.file(name + "-" + f));
    }
    CommandResult r = run_command(argv);
    if (r.status != 0) throw std::runtime_error("cl65 failed: " + r.out + r.err);
    return dir.file(name + ".bin");
  }
};

TEST_F(Cc65, CycleCountsMatchSim65) {
  std::string once = build("once", {"cycle_mix.s"});
  std::string twice = build("twice", {"cycle_mix.s"}, {"-Wa", "-DTWICE=1"});
  CommandResult a = run_command({"sim65", "-c", once});
  CommandResult b = run_command({"sim65", "-c", twice});
  ASSERT_EQ(a.status, 0) << a.err;
  ASSERT_EQ(b.status, 0) << b.err;
  uint64_t body_by_sim65 = sim65_cycles(b) - sim65_cycles(a) - 2;  // JSR 6 in place of BIT 4

  Machine m;
  m.load_prg(sim65_to_prg(read_file(once)));
  m.start_at(label_address(dir.file("once.labels"), "body"));
  ASSERT_EQ(m.run(1'000'000).reason, StopReason::Rts);
  EXPECT_EQ(m.cycles(), body_by_sim65);
  EXPECT_GT(m.cycles(), 10000u);
}

// ADC in decimal and binary mode and binary SBC, every operand pair with both carries: results and
// N, V, Z, C flags must match sim65's. (the sim65 of cc65 2.19 computes decimal SBC differently from the NMOS
// 6502, so that case is checked against the data-sheet table of cpu_test.cpp instead.)
TEST_F(Cc65, ArithmeticTablesMatchSim65) {
  std::string table = build("table", {"arith_table.s", "arith_table_main.c"});
  CommandResult reference = run_command({"sim65", table});
  ASSERT_EQ(reference.status, 0) << reference.err;
  ASSERT_EQ(reference.out.size(), 512u * 0x600);
  std::vector<uint8_t> prg = sim65_to_prg(read_file(table));
  Machine m;
  m.load_prg(prg);
  uint16_t entry = label_address(dir.file("table.labels"), "_arith_table");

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

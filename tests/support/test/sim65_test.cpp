// Cross-checks with cc65's sim65: the same machine code, built by cl65, runs in both simulators.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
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
  // Builds the sources with cl65 into dir/NAME.bin and its label file dir/NAME.labels; a source not
  // yet in dir is copied from the fixtures.
  std::string build(const std::string& name, const std::vector<std::string>& sources,
                    const std::vector<std::string>& options = {}) {
    std::vector<std::string> argv = {"cl65", "-t", "sim6502"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.insert(argv.end(), {"-o", dir.file(name + ".bin"), "-Ln", dir.file(name + ".labels")});
    for (const std::string& f : sources) {
      if (!std::filesystem::exists(dir.file(f))) write_file(dir.file(f), fixture(f));
      argv.push_back(dir.file(f));
    }
    CommandResult r = run_command(argv);
    if (r.status != 0) throw std::runtime_error("cl65 failed: " + r.out + r.err);
    return dir.file(name + ".bin");
  }
};

// Builds `body_source` (exporting `body`) with twice_main.s both ways and compares the body's cycles
// in sim65 with c64sim's; returns the machine that ran it.
std::unique_ptr<Machine> expect_same_cycles(Cc65& t, const std::string& name) {
  std::string once = t.build(name + "-once", {name, "twice_main.s"});
  std::string twice = t.build(name + "-twice", {name, "twice_main.s"}, {"-Wa", "-DTWICE=1"});
  CommandResult a = run_command({"sim65", "-c", once});
  CommandResult b = run_command({"sim65", "-c", twice});
  EXPECT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(b.status, 0) << b.err;
  uint64_t body_by_sim65 = sim65_cycles(b) - sim65_cycles(a) - 2;  // JSR 6 in place of BIT 4

  auto m = std::make_unique<Machine>();
  m->load_prg(sim65_to_prg(read_file(once)));
  m->start_at(label_address(t.dir.file(name + "-once.labels"), "body"));
  Stop s = m->run(10'000'000);
  EXPECT_EQ(s.reason, StopReason::Rts) << s.message;
  EXPECT_EQ(m->cycles(), body_by_sim65) << name;
  return m;
}

TEST_F(Cc65, CycleCountsMatchSim65) {
  auto m = expect_same_cycles(*this, "cycle_mix.s");
  EXPECT_GT(m->cycles(), 10000u);
}

// A reproducible stream of documented instructions (no jumps, no stack pointer or decimal mode) over
// the data at $6000-$62FF and the zero page $90-$AF, which it fills with a pattern first; $A0-$A7
// hold four pointers into the data that no instruction writes. Index registers are loaded with
// small values before zero-page indexed and (zp,X) operands, so every access stays in those areas.
//
// `origin` is the address the body is linked at: NOPs keep a branch off the last two bytes of a
// page, because the sim65 of cc65 2.19 measures a taken branch's page crossing from the branch's
// own address, where the 6502 measures it from the next instruction's.
std::string instruction_stream(uint32_t seed, int count, uint16_t origin) {
  uint32_t state = seed;
  auto next = [&](uint32_t n) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) % n;
  };
  auto hex = [](unsigned v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "$%02x", v);
    return std::string(buf);
  };
  std::string src =
      ".export body, _body\n.code\n.org " + std::to_string(origin) +
      "\n_body:\nbody:   ldx #0\ninit:   txa\n eor #$5a\n sta $6000,x\n sta $6100,x\n sta $6200,x\n"
      " inx\n bne init\n ldx #$1f\ninitz: txa\n sta $90,x\n dex\n bpl initz\n"
      " lda #$00\n sta $a0\n lda #$60\n sta $a1\n lda #$f0\n sta $a2\n lda #$60\n sta $a3\n"
      " lda #$80\n sta $a4\n lda #$61\n sta $a5\n lda #$c0\n sta $a6\n lda #$61\n sta $a7\n"
      " lda #0\n tax\n tay\n clc\n clv\n cld\n";
  static const char* const kImplied[] = {"tax",   "tay",   "txa",   "tya",   "inx",       "iny",
                                         "dex",   "dey",   "clc",   "sec",   "clv",       "nop",
                                         "asl a", "lsr a", "rol a", "ror a", "pha\n pla", "php\n plp"};
  static const char* const kRead[] = {"adc", "sbc", "and", "ora", "eor", "cmp", "lda"};
  static const char* const kShift[] = {"inc", "dec", "asl", "lsr", "rol", "ror"};
  static const char* const kBranch[] = {"bcc", "bcs", "beq", "bne", "bmi", "bpl", "bvc", "bvs"};
  auto zp = [&] { return hex(0x90 + next(0x20)); };      // reads: the data and the pointers
  auto zp_out = [&] { return hex(0x90 + next(0x10)); };  // writes: the data only
  auto ptr = [&] { return hex(0xA0 + 2 * next(4)); };
  auto abs = [&] {
    char buf[8];
    std::snprintf(buf, sizeof buf, "$%04x", 0x6000 + next(0x200));
    return std::string(buf);
  };
  for (int i = 0; i < count; ++i) {
    std::string line;
    switch (next(12)) {
      case 0: line = kImplied[next(18)]; break;
      case 1:
      case 2: {
        std::string op = kRead[next(7)];
        switch (next(8)) {
          case 0: line = op + " #" + hex(next(256)); break;
          case 1: line = op + " " + zp(); break;
          case 2: line = "ldx #" + hex(next(16)) + "\n " + op + " $90,x"; break;
          case 3: line = op + " " + abs(); break;
          case 4: line = op + " $60" + hex(next(256)).substr(1) + ",x"; break;
          case 5: line = op + " $60" + hex(next(256)).substr(1) + ",y"; break;
          case 6: line = op + " (" + ptr() + "),y"; break;
          default: line = "ldx #" + hex(2 * next(4)) + "\n " + op + " ($a0,x)"; break;
        }
        break;
      }
      case 3: {
        switch (next(7)) {
          case 0: line = "sta " + zp_out(); break;
          case 1: line = "sta " + abs(); break;
          case 2: line = "sta $60" + hex(next(256)).substr(1) + ",x"; break;
          case 3: line = "sta $60" + hex(next(256)).substr(1) + ",y"; break;
          case 4: line = "sta (" + ptr() + "),y"; break;
          case 5: line = "stx " + abs(); break;
          default: line = "ldy #" + hex(next(16)) + "\n stx $90,y\n sty " + zp_out(); break;
        }
        break;
      }
      case 4: {
        const char* reg = next(2) ? "x" : "y";
        const char* other = reg[0] == 'x' ? "y" : "x";
        switch (next(4)) {
          case 0: line = std::string("ld") + reg + " #" + hex(next(256)); break;
          case 1: line = std::string("ld") + reg + " " + zp(); break;
          case 2: line = std::string("ld") + reg + " " + abs(); break;
          default: line = std::string("ld") + reg + " $60" + hex(next(256)).substr(1) + "," + other; break;
        }
        break;
      }
      case 5: {
        const char* op = next(2) ? "cpx" : "cpy";
        switch (next(3)) {
          case 0: line = std::string(op) + " #" + hex(next(256)); break;
          case 1: line = std::string(op) + " " + zp(); break;
          default: line = std::string(op) + " " + abs(); break;
        }
        break;
      }
      case 6: line = "bit " + (next(2) ? zp() : abs()); break;
      case 7:
      case 8: {
        std::string op = kShift[next(6)];
        switch (next(4)) {
          case 0: line = op + " " + zp_out(); break;
          case 1: line = "ldx #" + hex(next(16)) + "\n " + op + " $90,x"; break;
          case 2: line = op + " " + abs(); break;
          default:  // ROL abs,X is left out: the sim65 of cc65 2.19 takes it as a 2-byte instruction
            if (op == "rol")
              line = "ldx #" + hex(next(16)) + "\n rol $90,x";
            else
              line = op + " $60" + hex(next(256)).substr(1) + ",x";
            break;
        }
        break;
      }
      default:
        line = ".if (* & $ff) >= $fe\n .res $100 - (* & $ff), $ea\n.endif\n " +
               std::string(kBranch[next(8)]) + " *+2";
        break;
    }
    src += " " + line + "\n";
  }
  src += " php\n sta $6200\n stx $6201\n sty $6202\n pla\n sta $6203\n rts\n";
  return src;
}

TEST_F(Cc65, RandomInstructionStreamsMatchSim65) {
  build("probe", {"cycle_mix.s", "twice_main.s"});  // where the first module's code is linked
  uint16_t origin = label_address(dir.file("probe.labels"), "body");
  for (uint32_t seed : {1u, 64u, 6502u}) {
    std::string name = "stream" + std::to_string(seed) + ".s";
    std::string source = instruction_stream(seed, 3000, origin);
    write_file(dir.file(name), std::vector<uint8_t>(source.begin(), source.end()));
    auto m = expect_same_cycles(*this, name);

    std::string dump = build(name + "-dump", {name, "dump_main.c"});
    CommandResult r = run_command({"sim65", dump});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<uint8_t> theirs(r.out.begin(), r.out.end());
    std::vector<uint8_t> mine = m->peek(0x6000, 0x300);
    std::vector<uint8_t> zero_page = m->peek(0x90, 0x20);
    mine.insert(mine.end(), zero_page.begin(), zero_page.end());
    ASSERT_EQ(theirs.size(), mine.size());
    for (size_t i = 0; i < mine.size(); ++i)
      ASSERT_EQ(mine[i], theirs[i]) << "seed " << seed << ": byte at $" << std::hex
                                    << (i < 0x300 ? 0x6000 + i : 0x90 + i - 0x300);
  }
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

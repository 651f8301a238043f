// The c64sim command: its report, dumps, keys, fake-disk files, exit status and usage errors.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "sim_fixture.h"

namespace c64sim::testing {
namespace {

struct Cli : ::testing::Test {
  TempDir dir;
  std::string prg(const std::string& source) {
    std::string path = dir.file("program.prg");
    write_file(path, assemble(source));
    return path;
  }
  CommandResult sim(std::vector<std::string> args) {
    args.insert(args.begin(), C64SIM_COMMAND);
    return run_command(args);
  }
};

TEST_F(Cli, ReportsStopCyclesOutputDumpAndScreen) {
  std::string file = prg(std::string(kBasicStub) +
                         " lda #'H'\n jsr $ffd2\n lda #'I'\n jsr $ffd2\n lda #13\n jsr $ffd2\n rts\n"
                         "* = $c000\n !byte 1, 2, 3, $ff\n");
  CommandResult r = sim({file, "--dump", "$C000:4", "--dump", "0x0400:2", "--screen"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("reason: rts\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("output: \"HI\\n\"\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("dump $C000: 01 02 03 FF\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("dump $0400: 08 09\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nscreen:\nHI\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\ncycles: "), std::string::npos) << r.out;
}

TEST_F(Cli, KeysStartAndJson) {
  std::string file =
      prg("* = $c000\nloop jsr $ffe4\n beq loop\n cmp #13\n beq done\n jsr $ffd2\n jmp loop\n"
          "done rts\n");
  CommandResult r = sim({file, "--start", "49152", "--keys", "hi\\x21\\n", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["reason"], "rts");
  EXPECT_EQ(j["output"], "HI!");
  EXPECT_EQ(j["outputBytes"], nlohmann::json::array({0x48, 0x49, 0x21}));
  EXPECT_GT(j["cycles"].get<uint64_t>(), 0u);
}

TEST_F(Cli, DiskFilesGoInAndComeOut) {
  std::string data = dir.file("host.bin");
  write_file(data, {0x00, 0xC1, 0xAA, 0xBB});
  std::string file =
      prg("* = $c000\n lda #4\n ldx #<n\n ldy #>n\n jsr $ffbd\n lda #1\n ldx #8\n ldy #1\n"
          " jsr $ffba\n lda #0\n jsr $ffd5\n rts\nn !text \"DATA\"\n");
  CommandResult r = sim({file, "--disk", "data=" + data, "--dump", "$C100:2"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("dump $C100: AA BB\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("file \"DATA\": 4 bytes\n"), std::string::npos) << r.out;
}

TEST_F(Cli, WrittenDiskFilesGoBackToTheirHostFiles) {
  // SAVE of $C100-$C102 to a host file that does not exist yet; the loaded file stays as it was.
  std::string out = dir.file("out.prg"), in = dir.file("in.bin");
  write_file(in, {0x00, 0xC2, 0x11});
  std::string file =
      prg("* = $c000\n lda #3\n ldx #<n\n ldy #>n\n jsr $ffbd\n lda #1\n ldx #8\n ldy #0\n jsr $ffba\n"
          " lda #$00\n sta $fb\n lda #$c1\n sta $fc\n lda #$fb\n ldx #$03\n ldy #$c1\n jsr $ffd8\n rts\n"
          "n !text \"OUT\"\n* = $c100\n !byte $aa, $bb, $cc\n");
  CommandResult r = sim({file, "--disk", "out=" + out, "--disk", "in=" + in});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(out), (std::vector<uint8_t>{0x00, 0xC1, 0xAA, 0xBB, 0xCC}));
  EXPECT_EQ(read_file(in), (std::vector<uint8_t>{0x00, 0xC2, 0x11}));
}

TEST_F(Cli, ReuFlagAttachesTheExpansion) {
  std::string file = prg("* = $c000\n lda #$55\n sta $df04\n lda $df04\n sta $c100\n rts\n");
  CommandResult with = sim({file, "--reu", "--dump", "$C100:1"});
  EXPECT_NE(with.out.find("dump $C100: 55\n"), std::string::npos) << with.out;
  CommandResult without = sim({file, "--dump", "$C100:1"});
  EXPECT_NE(without.out.find("dump $C100: FF\n"), std::string::npos) << without.out;
}

TEST_F(Cli, PeriodicInterruptsAndInputDevices) {
  std::string file =
      prg("* = $c000\n lda #<irq\n sta $0314\n lda #>irq\n sta $0315\n lda $dc00\n sta $c101\n"
          " lda #$fd\n sta $dc00\n lda $dc01\n sta $c102\n lda $d419\n sta $c103\n lda $d41a\n"
          " sta $c104\n cli\npark jmp park\nirq inc $c100\n jmp $ea81\n");
  CommandResult r = sim({file, "--irq-every", "1000", "--max-cycles", "10500", "--joystick", "2:16", "--pots",
                         "$12:$34", "--key-down", "1:2", "--dump", "$C100:5"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("reason: jump-to-self\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("dump $C100: 0A 6F FB 12 34\n"), std::string::npos) << r.out;
}

TEST_F(Cli, FailingStopsExitNonZeroWithAMessage) {
  struct Case {
    std::string source;
    std::vector<std::string> args;
    std::string message;
  };
  for (const Case& c :
       {Case{"* = $c000\n nop\n !byte $02\n", {}, "unknown opcode $02 at $C001"},
        Case{"* = $c000\nl inc $d020\n jmp l\n", {"--max-cycles", "5000"}, "cycle limit reached"},
        Case{"* = $c000\n jsr $ffcf\n rts\n", {}, "CHRIN waits for more keys"}}) {
    std::vector<std::string> args = {prg(c.source)};
    args.insert(args.end(), c.args.begin(), c.args.end());
    CommandResult r = sim(args);
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("reason: "), std::string::npos) << "the report is printed too";
  }
}

TEST_F(Cli, UsageErrorsNameTheProblem) {
  std::string file = prg("* = $c000\n rts\n");
  std::string tiny = dir.file("tiny.prg");
  write_file(tiny, {0x01});
  std::string huge = dir.file("huge.prg");
  write_file(huge, {0xFF, 0xFF, 1, 2});
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  for (const Case& c :
       {Case{{}, "no program file"}, Case{{file, "--frobnicate"}, "unknown option --frobnicate"},
        Case{{file, "--start", "zz"}, "--start: \"zz\""}, Case{{file, "--start", "$10000"}, "--start"},
        Case{{file, "--dump", "$C000"}, "not ADDR:LEN"}, Case{{file, "--keys", "\\q"}, "unknown escape"},
        Case{{dir.file("none.prg")}, "none.prg: cannot be read"},
        Case{{tiny}, "shorter than its 2-byte load address"}, Case{{file, "--max-cycles"}, "needs a value"},
        Case{{huge}, "runs past $FFFF"}, Case{{dir.path}, "not a regular file"},
        Case{{file, "--joystick", "3:1"}, "--joystick: \"3\""},
        Case{{file, "--pots", "7"}, "not two numbers"}}) {
    CommandResult r = sim(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
}  // namespace c64sim::testing

// The 6502 core: cycle counts, decimal mode, flags, JMP indirect, and the stop conditions.
#include <gtest/gtest.h>

#include "case_names.hpp"

#include "sim_fixture.h"

namespace c64sim::testing {
namespace {

TEST(Cpu, CountedLoopTakesItsKnownCycles) {
  // LDX #10 (2) + 10 x DEX (2) + 9 taken BNE (3) + 1 untaken (2) + final RTS (6) = 57.
  auto m = machine_for("* = $c000\n ldx #10\nloop dex\n bne loop\n rts\n");
  Stop s = m->run(1000);
  EXPECT_EQ(s.reason, StopReason::Rts) << s.message;
  EXPECT_EQ(m->cycles(), 57u);
}

TEST(Cpu, AssembledBy64tassToo) {
  auto m = machine_for("* = $c000\n ldx #3\nloop dex\n bne loop\n stx $c100\n rts\n", Assembler::Tass);
  EXPECT_EQ(m->run(1000).reason, StopReason::Rts);
  EXPECT_EQ(m->cycles(), 2u + 3 * 2 + 2 * 3 + 2 + 4 + 6);
}

// Cycles of one instruction (the code before BRK), by the data sheet: page crossings add one cycle to
// indexed reads but not to stores or read-modify-write; a taken branch adds one, two across a page.
struct CycleCase {
  const char* code;
  unsigned cycles;
};
class InstructionCycles : public ::testing::TestWithParam<CycleCase> {};

TEST_P(InstructionCycles, MatchTheDataSheet) {
  // X = 1, Y = 1 and ($20) = $10FF are set before the measured instruction; org puts it at $C0F0.
  std::string src = std::string("* = $c0e0\n ldx #1\n ldy #1\n lda #$ff\n sta $20\n lda #$10\n sta $21\n") +
                    " jmp measured\n* = $c0f0\nmeasured " + GetParam().code + "\n brk\n";
  auto m = machine_for(src);
  m->poke(0x1000, {0x00, 0xC1});  // JMP ($1000) target $C100
  m->poke(0xC100, 0x00);
  Stop first = m->run(2 + 2 + 2 + 3 + 2 + 3 + 3);  // the set-up, up to the measured instruction
  ASSERT_EQ(m->regs().pc, 0xC0F0) << first.message;
  uint64_t before = m->cycles();
  Stop s = m->run(100);
  EXPECT_EQ(s.reason, StopReason::Brk) << s.message;
  EXPECT_EQ(m->cycles() - before, GetParam().cycles) << GetParam().code;
}

INSTANTIATE_TEST_SUITE_P(
    Cpu, InstructionCycles,
    ::testing::Values(CycleCase{"lda $1000,x", 4}, CycleCase{"lda $10ff,x", 5}, CycleCase{"lda $10ff,y", 5},
                      CycleCase{"ldy $10ff,x", 5}, CycleCase{"ldx $10ff,y", 5}, CycleCase{"lda ($20),y", 6},
                      CycleCase{"lda ($1f,x)", 6}, CycleCase{"sta $10ff,x", 5}, CycleCase{"sta ($20),y", 6},
                      CycleCase{"inc $10ff,x", 7}, CycleCase{"asl $10", 5}, CycleCase{"rol", 2},
                      CycleCase{"jmp ($1000)", 5}, CycleCase{"jsr $c100", 6}, CycleCase{"pha", 3},
                      CycleCase{"pla", 4}, CycleCase{"bne *+2", 3}, CycleCase{"beq *+2", 2},
                      CycleCase{"bne *+$12", 4}, CycleCase{"adc #1", 2}, CycleCase{"cmp $10,x", 4},
                      CycleCase{"ldx $10,y", 4}, CycleCase{"bit $1000", 4}, CycleCase{"nop", 2}),
    case_names::By<&CycleCase::code>());

TEST(Cpu, BranchCrossingIsMeasuredFromTheNextInstruction) {
  // A taken BNE at $C0FE lands on $C100, the page of the instruction after it: 3 cycles, not 4.
  auto m = machine_for("* = $c0fc\n lda #1\n bne *+2\n brk\n");
  EXPECT_EQ(m->run(100).reason, StopReason::Brk);
  EXPECT_EQ(m->cycles(), 2u + 3);
}

// ADC/SBC in decimal mode, NMOS flags: Z from the binary result, N and V from the intermediate sum.
struct BcdCase {
  const char* op;
  uint8_t a, operand;
  bool carry_in;
  uint8_t result;
  uint8_t flags;  // expected N, V, Z, C
};
class DecimalMode : public ::testing::TestWithParam<BcdCase> {};

TEST_P(DecimalMode, GivesNmosResultsAndFlags) {
  const BcdCase& c = GetParam();
  char src[200];
  std::snprintf(src, sizeof src,
                "* = $c000\n sed\n %s\n lda #$%02x\n %s #$%02x\n php\n sta $c101\n pla\n sta $c100\n"
                " cld\n rts\n",
                c.carry_in ? "sec" : "clc", c.a, c.op, c.operand);
  auto m = run_program(src);
  EXPECT_EQ(m->peek(0xC101), c.result);
  EXPECT_EQ(m->peek(0xC100) & (N | V | Z | C), c.flags);
}

INSTANTIATE_TEST_SUITE_P(
    Cpu, DecimalMode,
    ::testing::Values(BcdCase{"adc", 0x12, 0x34, false, 0x46, 0},
                      BcdCase{"adc", 0x58, 0x46, true, 0x05, N | V | C},
                      BcdCase{"adc", 0x99, 0x01, false, 0x00, N | C},  // binary $9A: Z clear, N set
                      BcdCase{"adc", 0x79, 0x00, true, 0x80, N | V},
                      BcdCase{"adc", 0x09, 0x01, false, 0x10, 0}, BcdCase{"sbc", 0x46, 0x12, true, 0x34, C},
                      BcdCase{"sbc", 0x40, 0x13, true, 0x27, C}, BcdCase{"sbc", 0x32, 0x02, false, 0x29, C},
                      BcdCase{"sbc", 0x00, 0x01, true, 0x99, N},
                      BcdCase{"sbc", 0x21, 0x21, true, 0x00, Z | C}),
    case_names::By<&BcdCase::op>());

struct FlagCase {
  const char* code;
  uint8_t a;
  uint8_t flags;  // N, V, Z, C after the code
};
class BinaryFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(BinaryFlags, MatchTheInstructionSet) {
  char src[200];
  std::snprintf(src, sizeof src, "* = $c000\n lda #$%02x\n %s\n php\n sta $c101\n pla\n sta $c100\n rts\n",
                GetParam().a, GetParam().code);
  auto m = machine_for(src);
  m->poke(0x10, 0xC0);
  ASSERT_EQ(m->run(1000).reason, StopReason::Rts);
  EXPECT_EQ(m->peek(0xC100) & (N | V | Z | C), GetParam().flags) << GetParam().code;
}

INSTANTIATE_TEST_SUITE_P(
    Cpu, BinaryFlags,
    ::testing::Values(FlagCase{"clc\n adc #$50", 0x50, N | V}, FlagCase{"clc\n adc #$90", 0xD0, V | C},
                      FlagCase{"sec\n sbc #$b0", 0x50, N | V}, FlagCase{"sec\n sbc #$01", 0x00, N},
                      FlagCase{"cmp #$40", 0x40, Z | C}, FlagCase{"cmp #$41", 0x40, N},
                      FlagCase{"bit $10", 0x00, N | V | Z}, FlagCase{"sec\n ror", 0x01, N | C},
                      FlagCase{"asl", 0x80, Z | C}, FlagCase{"clv\n lsr", 0x01, Z | C}),
    case_names::By<&FlagCase::code>());

TEST(Cpu, PhpPushesBreakFlagAndPlpIgnoresIt) {
  auto m = run_program(
      "* = $c000\n lda #$ff\n pha\n plp\n php\n pla\n sta $c100\n lda #0\n pha\n plp\n php\n pla\n sta "
      "$c101\n rts\n");
  EXPECT_EQ(m->peek(0xC100), 0xFF);
  EXPECT_EQ(m->peek(0xC101), 0x30);
}

TEST(Cpu, JmpIndirectWrapsInsideThePage) {
  auto m = machine_for("* = $c000\n jmp ($10ff)\n* = $c100\n lda #1\n rts\n* = $c200\n lda #2\n rts\n");
  m->poke(0x10FF, 0x00);
  m->poke(0x1000, 0xC1);  // the high byte comes from $1000, not from $1100
  m->poke(0x1100, 0xC2);
  ASSERT_EQ(m->run(1000).reason, StopReason::Rts);
  EXPECT_EQ(m->regs().a, 1);
}

// Each way a run ends: reason, address, whether it is a normal end, and the message.
struct StopCase {
  const char* code;
  StopReason reason;
  uint16_t pc;
  bool ok;
  const char* message;
};
class Stops : public ::testing::TestWithParam<StopCase> {};

TEST_P(Stops, ReportReasonAddressAndMessage) {
  const StopCase& c = GetParam();
  auto m = machine_for(std::string("* = $c000\n") + c.code + "\n");
  Stop s = m->run(100000);
  EXPECT_EQ(s.reason, c.reason) << s.message;
  EXPECT_EQ(s.pc, c.pc);
  EXPECT_EQ(s.ok(), c.ok);
  EXPECT_EQ(s.message, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cpu, Stops,
    ::testing::Values(
        StopCase{" nop\n brk", StopReason::Brk, 0xC001, true, "BRK at $C001"},
        StopCase{" rts", StopReason::Rts, 0xFFF6, true, "final RTS"},
        StopCase{" sei\n jmp *", StopReason::SelfJump, 0xC001, true, "jump to itself at $C001"},
        StopCase{" jsr $e544\n jmp $a659", StopReason::Basic, 0xA659, true, "entered BASIC ROM at $A659"},
        StopCase{" nop\n !byte $02", StopReason::UnknownOpcode, 0xC001, false, "unknown opcode $02 at $C001"},
        StopCase{" jsr $ffae", StopReason::UnsupportedRom, 0xFFAE, false,
                 "KERNAL routine $FFAE is not simulated"},
        StopCase{" jsr $ffcf", StopReason::InputExhausted, 0xF157, false,
                 "CHRIN waits for more keys at $F157"},
        StopCase{"l inc $d020\n jmp l", StopReason::CycleLimit, 0xC003, false,
                 "cycle limit reached at $C003"}),
    case_names::By<&StopCase::code>());

TEST(Cpu, StopsAtAJumpOrBranchToItself) {
  for (const char* code : {" jmp *", " lda #1\n bne *", " jmp (ptr)\nptr !word ptr-3"}) {
    auto m = machine_for(std::string("* = $c000\n sei\n") + code + "\n");
    Stop s = m->run(100000);
    EXPECT_EQ(s.reason, StopReason::SelfJump) << code << ": " << s.message;
    EXPECT_LT(m->cycles(), 100u) << code;
  }
}

TEST(Cpu, CycleLimitEndsAnEndlessLoop) {
  auto m = machine_for("* = $c000\nloop inc $c100\n jmp loop\n");
  Stop s = m->run(10000);
  EXPECT_EQ(s.reason, StopReason::CycleLimit);
  EXPECT_FALSE(s.ok());
  EXPECT_GE(m->cycles(), 10000u);
  EXPECT_LT(m->cycles(), 10010u);
}

}  // namespace
}  // namespace c64sim::testing

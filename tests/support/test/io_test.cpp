// Interrupts (raised by the test, by CIA 1 timer A and by the VIC raster compare, all through the
// KERNAL entry at $FF48 and the vector at $0314; NMI through $0318) and the I/O registers programs
// read: the raster line, joysticks, keyboard matrix, pots, banking and unused bits.
#include <gtest/gtest.h>

#include "sim_fixture.h"

namespace c64sim::testing {
namespace {

// Installs `handler` in $0314/$0315, runs `setup`, enables interrupts and parks in JMP *.
std::string with_handler(const std::string& setup, const std::string& handler) {
  return "* = $c000\n sei\n lda #<irq\n sta $0314\n lda #>irq\n sta $0315\n" + setup +
         " lda #$11\n ldx #$22\n ldy #$33\n cli\npark jmp park\nirq " + handler + "\n";
}

TEST(Irq, RaisedInterruptsReachTheHandlerThroughTheVector) {
  auto m = machine_for(with_handler("", "inc $c100\n lda #0\n tax\n tay\n jmp $ea81"));
  ASSERT_EQ(m->run(10000).reason, StopReason::SelfJump);
  for (int i = 0; i < 3; ++i) {
    m->raise_irq();
    Stop s = m->run(10000);
    ASSERT_EQ(s.reason, StopReason::SelfJump) << s.message;
  }
  EXPECT_EQ(m->peek(0xC100), 3);
  // The KERNAL entry saved A, X and Y and the exit at $EA81 restored them.
  EXPECT_EQ(m->regs().a, 0x11);
  EXPECT_EQ(m->regs().x, 0x22);
  EXPECT_EQ(m->regs().y, 0x33);
  EXPECT_EQ(m->regs().s, 0xFD);
  EXPECT_FALSE(m->regs().p & I);
}

TEST(Irq, MaskedInterruptWaitsForCli) {
  auto m = machine_for(
      "* = $c000\n lda #<irq\n sta $0314\n lda #>irq\n sta $0315\n sei\n"
      "wait lda $c101\n beq wait\n cli\n nop\n sei\npark jmp park\n"
      "irq inc $c100\n jmp $ea81\n");
  EXPECT_EQ(m->run(2000).reason, StopReason::CycleLimit);  // set up and waiting with SEI
  m->raise_irq();
  EXPECT_EQ(m->run(2000).reason, StopReason::CycleLimit);
  EXPECT_EQ(m->peek(0xC100), 0);  // still masked
  m->poke(0xC101, 1);
  EXPECT_EQ(m->run(2000).reason, StopReason::SelfJump);
  EXPECT_EQ(m->peek(0xC100), 1);
}

TEST(Irq, NmiIgnoresTheIFlagAndLeavesThroughTheKernal) {
  auto m = machine_for(
      "* = $c000\n sei\n lda #<nmi\n sta $0318\n lda #>nmi\n sta $0319\n lda #$44\n"
      "park jmp park\nnmi pha\n inc $c100\n pla\n jmp $fe47\n");
  ASSERT_EQ(m->run(1000).reason, StopReason::SelfJump);
  m->raise_nmi();
  ASSERT_EQ(m->run(1000).reason, StopReason::SelfJump);
  EXPECT_EQ(m->peek(0xC100), 1);
  EXPECT_EQ(m->regs().a, 0x44);
  EXPECT_EQ(m->regs().s, 0xFD);
}

TEST(Irq, CiaTimerInterruptsAtItsPeriodUntilTheBudgetEnds) {
  // Timer A latch $4CC8 = 19656 cycles, one interrupt per underflow; the handler acknowledges.
  auto m =
      machine_for(with_handler(" lda #$c8\n sta $dc04\n lda #$4c\n sta $dc05\n lda #$81\n sta $dc0d\n"
                               " lda #$01\n sta $dc0e\n",
                               "lda $dc0d\n inc $c100\n jmp $ea81"));
  Stop s = m->run(19657 * 10 + 100);
  // The program idles in its JMP * while interrupts keep coming: reported as a jump to itself.
  EXPECT_EQ(s.reason, StopReason::SelfJump) << s.message;
  EXPECT_EQ(m->peek(0xC100), 10);
}

TEST(Irq, KernalServiceAcknowledgesAndCountsTheClock) {
  auto m =
      machine_for(with_handler(" lda #$c8\n sta $dc04\n lda #$4c\n sta $dc05\n lda #$81\n sta $dc0d\n"
                               " lda #$01\n sta $dc0e\n",
                               "inc $c100\n jmp $ea31"));
  m->run(19657 * 5 + 100);
  EXPECT_EQ(m->peek(0xC100), 5);
  EXPECT_EQ(m->peek(0xA2), 5);  // jiffy clock
}

TEST(Irq, UnacknowledgedTimerInterruptStarvesTheMainProgram) {
  auto m =
      machine_for(with_handler(" lda #$10\n sta $dc04\n lda #0\n sta $dc05\n lda #$81\n sta $dc0d\n"
                               " lda #$01\n sta $dc0e\n",
                               "inc $c100\n jmp $ea81"));
  Stop s = m->run(100000);
  EXPECT_EQ(s.reason, StopReason::CycleLimit) << s.message;
  EXPECT_GT(m->peek(0xC100), 100);
}

TEST(Irq, RasterInterruptOncePerFrame) {
  auto m = machine_for(
      with_handler(" lda #$30\n sta $d012\n lda $d011\n and #$7f\n sta $d011\n lda #1\n sta $d01a\n",
                   "inc $d019\n inc $c100\n jmp $ea81"));
  m->run(63 * 312 * 4);
  EXPECT_EQ(m->peek(0xC100), 4);
}

TEST(Io, RasterRegisterAdvancesSoWaitsEnd) {
  auto m = machine_for("* = $c000\nw1 lda $d012\n cmp #$80\n bne w1\nw2 bit $d011\n bpl w2\n rts\n");
  Stop s = m->run(63 * 312 * 2);
  EXPECT_EQ(s.reason, StopReason::Rts) << s.message;
  EXPECT_GE(m->cycles(), 63u * 256);
}

TEST(Io, JoystickKeyboardAndPotsAreReadable) {
  auto m = machine_for(
      "* = $c000\n lda $dc00\n sta $c100\n lda $dc01\n sta $c101\n"
      " lda #$fd\n sta $dc00\n lda $dc01\n sta $c102\n lda $d419\n sta $c103\n lda $d41a\n sta $c104\n "
      "rts\n");
  m->set_joystick(2, 0x10 | 0x01);  // fire + up on port 2
  m->set_joystick(1, 0x08);         // right on port 1
  m->set_matrix_key(1, 2, true);    // column 1 (selected by $FD), row 2
  m->set_matrix_key(3, 4, true);    // another column: not selected
  m->set_pots(0x42, 0x84);
  ASSERT_EQ(m->run(1000).reason, StopReason::Rts);
  EXPECT_EQ(m->peek(0xC100), 0x7F & ~0x11);
  EXPECT_EQ(m->peek(0xC101), 0xFF & ~0x08);
  EXPECT_EQ(m->peek(0xC102), 0xFF & ~0x04 & ~0x08);
  EXPECT_EQ(m->peek(0xC103), 0x42);
  EXPECT_EQ(m->peek(0xC104), 0x84);
}

TEST(Io, BankingHidesIoAndKernal) {
  // With $01 = $34 the CPU sees RAM under the I/O and KERNAL areas.
  auto m = run_program(
      "* = $c000\n lda #$34\n sta $01\n lda #$5a\n sta $d020\n sta $ffd2\n"
      " lda $ffd2\n sta $c100\n lda #$37\n sta $01\n lda $d020\n sta $c101\n rts\n");
  EXPECT_EQ(m->peek(0xC100), 0x5A);
  EXPECT_EQ(m->peek(0xC101), 0xFE);  // the border colour register (light blue) was not touched
  EXPECT_EQ(m->ram(0xD020), 0x5A);
}

TEST(Io, UnusedBitsAndEmptyExpansionAreasReadAsOnTheHardware) {
  // No REU answers at $DF04; colour registers keep 4 bits; VIC registers past $2E read $FF.
  auto m = run_program(
      "* = $c000\n lda #$55\n sta $df04\n lda $df04\n sta $c100\n lda #2\n sta $d020\n"
      " lda $d020\n sta $c101\n lda $d031\n sta $c102\n rts\n");
  EXPECT_EQ(m->peek(0xC100, 3), (std::vector<uint8_t>{0xFF, 0xF2, 0xFF}));
}

}  // namespace
}  // namespace c64sim::testing

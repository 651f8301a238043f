// The REU at $DF00 against its register description: stash, fetch, swap and verify, the address
// and length registers after a transfer with and without autoload, the $FF00 start trigger, fixed
// addresses, bank crossing and the wrap at the end of its 512 KiB, the status bits and the CPU
// halted for the transfer.
#include <gtest/gtest.h>

#include "sim_fixture.h"

namespace c64sim::testing {
namespace {

// Loads the REU registers $DF02-$DF08 and writes the command.
std::string transfer(unsigned c64, unsigned reu, unsigned length, unsigned command) {
  auto hex = [](unsigned v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "$%02x", v & 0xFF);
    return std::string(buf);
  };
  return " lda #" + hex(c64) + "\n sta $df02\n lda #" + hex(c64 >> 8) + "\n sta $df03\n lda #" + hex(reu) +
         "\n sta $df04\n lda #" + hex(reu >> 8) + "\n sta $df05\n lda #" + hex(reu >> 16) + "\n sta $df06\n lda #" +
         hex(length) + "\n sta $df07\n lda #" + hex(length >> 8) + "\n sta $df08\n lda #" + hex(command) +
         "\n sta $df01\n";
}

std::unique_ptr<Machine> with_reu(const std::string& body) {
  auto m = std::make_unique<Machine>();
  m->attach_reu();
  m->load_prg(assemble("* = $c000\n" + body + " rts\n"));
  m->start_at(0xC000);
  return m;
}

std::vector<uint8_t> reu_bytes(const Machine& m, uint32_t at, size_t n) {
  std::vector<uint8_t> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = m.reu_peek(uint32_t(at + i));
  return out;
}

TEST(Reu, AbsentReadsOpenBus) {
  auto m = machine_for("* = $c000\n lda $df00\n sta $c100\n lda $df06\n sta $c101\n rts\n");
  ASSERT_EQ(m->run(1000).reason, StopReason::Rts);
  EXPECT_EQ(m->peek(0xC100, 2), (std::vector<uint8_t>{0xFF, 0xFF}));
}

TEST(Reu, StashFetchSwapAndVerify) {
  auto m = with_reu(transfer(0x2000, 0x30100, 5, 0x90) +   // stash 5 bytes to bank 3 $0100
                    transfer(0x2100, 0x30100, 5, 0x91) +   // fetch them back elsewhere
                    transfer(0x2200, 0x30100, 2, 0x92) +   // swap 2 bytes
                    " lda $df00\n sta $c100\n" +           // status: end of block
                    " lda $df00\n sta $c101\n" +           // cleared by the read
                    transfer(0x2100, 0x30100, 5, 0x93) +   // verify: $2100 and bank 3 differ at byte 0
                    " lda $df00\n sta $c102\n");
  m->poke(0x2000, {1, 2, 3, 4, 5});
  m->poke(0x2200, {9, 8});
  ASSERT_EQ(m->run(100000).reason, StopReason::Rts);
  EXPECT_EQ(m->peek(0x2100, 5), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(m->peek(0x2200, 2), (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(reu_bytes(*m, 0x30100, 5), (std::vector<uint8_t>{9, 8, 3, 4, 5}));
  EXPECT_EQ(m->peek(0xC100), 0x50);  // end of block, 256 Kbit chips
  EXPECT_EQ(m->peek(0xC101), 0x10);
  EXPECT_EQ(m->peek(0xC102) & 0x60, 0x20);  // verify fault, stopped before the end
}

TEST(Reu, RegistersAfterATransfer) {
  // Without autoload the addresses point past the block and the length reads 1; with autoload
  // every register returns to what was written. Unused bits read as 1.
  auto m = with_reu(transfer(0x2000, 0x1FFFE, 4, 0x90) +
                    " ldx #0\nread lda $df00,x\n sta $c100,x\n inx\n cpx #$0b\n bne read\n" +
                    transfer(0x2000, 0x1FFFE, 4, 0xB0) +
                    " ldx #0\nread2 lda $df00,x\n sta $c110,x\n inx\n cpx #$0b\n bne read2\n"
                    " lda $df0b\n sta $c120\n lda $df22\n sta $c121\n");
  ASSERT_EQ(m->run(100000).reason, StopReason::Rts);
  EXPECT_EQ(m->peek(0xC101, 10),
            (std::vector<uint8_t>{0x10, 0x04, 0x20, 0x02, 0x00, 0xFA, 0x01, 0x00, 0x1F, 0x3F}));
  EXPECT_EQ(m->peek(0xC111, 10),
            (std::vector<uint8_t>{0x30, 0x00, 0x20, 0xFE, 0xFF, 0xF9, 0x04, 0x00, 0x1F, 0x3F}));
  EXPECT_EQ(m->peek(0xC120), 0xFF);  // $DF0B-$DF1F
  EXPECT_EQ(m->peek(0xC121), 0x00);  // $DF22 mirrors $DF02
}

TEST(Reu, BankCrossingAndTheWrapAtTheEnd) {
  auto m = with_reu(transfer(0x2000, 0x0FFFE, 4, 0x90) + transfer(0x2004, 0x7FFFF, 2, 0x90));
  m->poke(0x2000, {1, 2, 3, 4, 5, 6});
  ASSERT_EQ(m->run(100000).reason, StopReason::Rts);
  EXPECT_EQ(reu_bytes(*m, 0x0FFFE, 4), (std::vector<uint8_t>{1, 2, 3, 4}));  // bank 0 into bank 1
  EXPECT_EQ(m->reu_peek(0x7FFFF), 5);
  EXPECT_EQ(m->reu_peek(0x00000), 6);  // past bank 7 comes bank 0
}

TEST(Reu, LengthZeroIsSixtyFourKiBAndTheC64AddressWraps) {
  auto m = with_reu(transfer(0x0000, 0x20000, 0, 0x90));
  ASSERT_EQ(m->run(200000).reason, StopReason::Rts);
  EXPECT_EQ(m->reu_peek(0x20000 + 0xC000), 0xA9);  // the program itself, LDA #
  EXPECT_EQ(m->reu_peek(0x30000), 0);              // nothing past 65536 bytes
}

TEST(Reu, StartTriggerAndFixedAddress) {
  // Execute without bit 4: nothing moves until a write to $FF00. Then a fixed C64 address fills
  // the REU with one byte.
  auto m = with_reu(" lda #$80\n sta $df0a\n" + transfer(0x2000, 0x100, 3, 0x80) +
                    " lda $df01\n sta $c100\n lda $c101\n sta $ff00\n lda $df01\n sta $c102\n");
  m->poke(0x2000, {7, 8, 9});
  ASSERT_EQ(m->run(100000).reason, StopReason::Rts);
  EXPECT_EQ(m->peek(0xC100), 0x80);  // armed, waiting
  EXPECT_EQ(reu_bytes(*m, 0x100, 3), (std::vector<uint8_t>{7, 7, 7}));
  EXPECT_EQ(m->peek(0xC102), 0x10);  // done: execute cleared, bit 4 set
}

TEST(Reu, CpuHaltedOneCyclePerByte) {
  auto short_run = with_reu(transfer(0x2000, 0, 1, 0x90));
  auto long_run = with_reu(transfer(0x2000, 0, 1001, 0x90));
  ASSERT_EQ(short_run->run(100000).reason, StopReason::Rts);
  ASSERT_EQ(long_run->run(100000).reason, StopReason::Rts);
  EXPECT_EQ(long_run->cycles() - short_run->cycles(), 1000u);
  auto swap = with_reu(transfer(0x2000, 0, 1001, 0x92));
  ASSERT_EQ(swap->run(100000).reason, StopReason::Rts);
  EXPECT_EQ(swap->cycles() - long_run->cycles(), 1001u);  // two cycles a byte
}

TEST(Reu, EndOfBlockInterrupt) {
  auto m = with_reu(" lda #<irq\n sta $0314\n lda #>irq\n sta $0315\n lda #$c0\n sta $df09\n" +
                    transfer(0x2000, 0, 4, 0x90) + " cli\nwait lda $c100\n beq wait\n sei\n rts\n"
                    "irq lda $df00\n sta $c100\n jmp $ea81\n");
  ASSERT_EQ(m->run(100000).reason, StopReason::Rts);
  EXPECT_EQ(m->peek(0xC100), 0xD0);  // interrupt pending, end of block; the read released the line
}

}  // namespace
}  // namespace c64sim::testing

// The record of VIC-II and SID register writes, the sprite collision latches and the 1351 mouse
// on the pot inputs.
#include <gtest/gtest.h>

#include "sim_fixture.h"

namespace c64sim::testing {
namespace {

TEST(IoLog, VicAndSidWritesAreRecordedInOrderWithTheirCycle) {
  // RAM, colour RAM, CIA and expansion writes are not recorded; mirrors keep the written address.
  auto m = run_program(
      "* = $c000\n lda #1\n sta $d020\n sta $c100\n sta $d800\n sta $dc0e\n ldx #2\n stx $d418\n"
      " nop\n sta $d040\n sta $d7ff\n sta $de00\n rts\n");
  const std::vector<IoWrite>& w = m->io_writes();
  ASSERT_EQ(w.size(), 4u);
  const uint16_t addresses[] = {0xD020, 0xD418, 0xD040, 0xD7FF};
  const uint8_t values[] = {1, 2, 1, 1};
  for (size_t i = 0; i < w.size(); ++i) {
    EXPECT_EQ(w[i].address, addresses[i]) << i;
    EXPECT_EQ(w[i].value, values[i]) << i;
  }
  // Four absolute stores (4 cycles each) and ldx # (2) lie between the first write and the SID
  // write; stx (4) and nop (2) before the write to $D040.
  EXPECT_EQ(w[1].cycle, w[0].cycle + 4 * 4 + 2);
  EXPECT_EQ(w[2].cycle, w[1].cycle + 4 + 2);
  EXPECT_EQ(m->io_writes_to(0xD418).size(), 1u);
  EXPECT_FALSE(m->io_writes_dropped());
  m->clear_io_writes();
  EXPECT_TRUE(m->io_writes().empty());
}

TEST(IoLog, CollisionLatchesClearWhenTheProgramReadsThem) {
  auto m = machine_for(
      "* = $c000\n lda $d01e\n sta $c100\n lda $d01f\n sta $c101\n"
      " lda $d01e\n sta $c102\n lda $d01f\n sta $c103\n rts\n");
  m->set_sprite_collisions(0x05, 0x80);
  m->set_sprite_collisions(0x02, 0x00);  // bits add up until read
  EXPECT_EQ(m->peek(0xD01E), 0x07);      // looking does not clear
  ASSERT_EQ(m->run(1000).reason, StopReason::Rts);
  EXPECT_EQ(m->peek(0xC100), 0x07);
  EXPECT_EQ(m->peek(0xC101), 0x80);
  EXPECT_EQ(m->peek(0xC102), 0x00);
  EXPECT_EQ(m->peek(0xC103), 0x00);
}

// Selects the port (bits 7-6 of $DC00), waits `rounds` of a 5-cycle loop, reads POTX and POTY.
std::string read_pots(const std::string& select, int rounds) {
  return "* = $c000\n lda #" + select + "\n sta $dc00\n ldx #" + std::to_string(rounds) +
         "\nw dex\n bne w\n lda $d419\n sta $c100\n lda $d41a\n sta $c101\n rts\n";
}

TEST(Pots, PortOneDrivesThePotsOnceASamplingPeriodHasPassed) {
  struct Case {
    std::string select;
    int rounds;
    uint8_t x, y;
  } cases[] = {
      {"$7f", 1, 0x42, 0x84},    // port 1 as at start-up
      {"$bf", 1, 0x42, 0x84},    // port 2 chosen, but the SID still shows its last sample
      {"$bf", 110, 0xFF, 0xFF},  // port 2 after a full period: nothing attached
      {"$ff", 110, 0x42, 0x84},  // both ports: the mouse of port 1 is seen
      {"$3f", 110, 0xFF, 0xFF},  // neither port
  };
  for (const Case& c : cases) {
    auto m = machine_for(read_pots(c.select, c.rounds));
    m->set_pots(0x42, 0x84);
    ASSERT_EQ(m->run(10000).reason, StopReason::Rts);
    EXPECT_EQ(m->peek(0xC100), c.x) << c.select << " " << c.rounds;
    EXPECT_EQ(m->peek(0xC101), c.y) << c.select << " " << c.rounds;
  }
}

TEST(Pots, MouseMovesCountInBitsOneToSixAndKeepTheNoiseBit) {
  struct Case {
    uint8_t x, y;
    int dx, dy;
    uint8_t want_x, want_y;
  } cases[] = {
      {0x40, 0x40, 1, -1, 0x42, 0x3E},
      {0x7E, 0x00, 1, -1, 0x00, 0x7E},   // the count wraps at 64
      {0xC1, 0x81, 3, 64, 0xC7, 0x81},   // bit 7 and the noise bit stay; 64 moves are a full turn
      {0x02, 0x10, -2, 8, 0x7E, 0x20},
  };
  for (const Case& c : cases) {
    Machine m;
    m.set_pots(c.x, c.y);
    m.move_mouse(c.dx, c.dy);
    EXPECT_EQ(m.peek(0xD419), c.want_x) << c.dx;
    EXPECT_EQ(m.peek(0xD41A), c.want_y) << c.dy;
  }
}

}  // namespace
}  // namespace c64sim::testing

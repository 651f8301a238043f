// The record of VIC-II and SID register writes that tests read back (address as written, value,
// and the cycle count when the writing instruction began), and the VIC-II sprite collision
// latches: a test sets their bits, a program's read of $D01E or $D01F returns and clears them.
#include <algorithm>

#include "c64sim.h"

namespace c64sim {

void Machine::log_io_write(uint16_t address, uint8_t value) {
  if ((address & 0x0FFF) >= 0x800) return;  // only the VIC-II ($D000-$D3FF) and SID ($D400-$D7FF)
  if (io_writes_.size() >= kIoLogLimit) {
    io_writes_dropped_ = true;
    return;
  }
  io_writes_.push_back(IoWrite{address, value, cycles_});
}

std::vector<IoWrite> Machine::io_writes_to(uint16_t address) const {
  std::vector<IoWrite> out;
  std::copy_if(io_writes_.begin(), io_writes_.end(), std::back_inserter(out),
               [address](const IoWrite& w) { return w.address == address; });
  return out;
}

void Machine::clear_io_writes() {
  io_writes_.clear();
  io_writes_dropped_ = false;
}

void Machine::set_sprite_collisions(uint8_t sprite_sprite, uint8_t sprite_background) {
  collisions_[0] |= sprite_sprite;
  collisions_[1] |= sprite_background;
}

uint8_t Machine::read_collisions(int which, bool side_effects) {
  const uint8_t value = collisions_[which];
  if (side_effects) collisions_[which] = 0;
  return value;
}

}  // namespace c64sim

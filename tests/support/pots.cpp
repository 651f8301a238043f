// The SID's potentiometer inputs POTX ($D419) and POTY ($D41A) with a Commodore 1351 mouse in
// proportional mode on control port 1. Bits 7-6 of CIA 1 port A choose which port drives the
// pot inputs (%01 port 1, %10 port 2); the SID samples them every 512 cycles, so a new choice
// shows only after a full sampling period. Port 1 is seen while bit 6 is set; port 2 has nothing
// attached and reads $FF. The mouse counts its movement modulo 64 in bits 1-6 of each pot value
// (bit 0 is the noise bit, left as it is); up counts as positive.
#include "c64sim.h"

namespace c64sim {

namespace {
constexpr uint64_t kPotSamplePeriod = 512;

uint8_t count_into(uint8_t pot, int delta) {
  const int moved = (pot >> 1) + delta;
  return uint8_t((pot & 0x81) | ((moved & 0x3F) << 1));
}
}  // namespace

uint8_t Machine::pot_selection() const {
  return uint8_t((cia_pra_ | ~cia_ddra_) & 0xC0);
}

void Machine::select_pots() {
  const uint8_t selection = pot_selection();
  if (selection == pot_select_) return;
  if (cycles_ - pot_select_cycle_ >= kPotSamplePeriod) pot_prev_select_ = pot_select_;
  pot_select_ = selection;
  pot_select_cycle_ = cycles_;
}

uint8_t Machine::read_pot(bool y_axis) const {
  const uint8_t selection = cycles_ - pot_select_cycle_ >= kPotSamplePeriod ? pot_select_ : pot_prev_select_;
  if (!(selection & 0x40)) return 0xFF;
  return y_axis ? pot_y_ : pot_x_;
}

void Machine::move_mouse(int dx, int dy) {
  pot_x_ = count_into(pot_x_, dx);
  pot_y_ = count_into(pot_y_, dy);
}

}  // namespace c64sim

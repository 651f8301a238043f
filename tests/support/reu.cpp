// RAM Expansion Unit (1750 type, 512 KiB) at $DF00-$DF0A, mirrored every 32 bytes up to $DFFF.
//
// Registers:
//   $DF00 status (read only): bit 7 interrupt pending, bit 6 end of block, bit 5 verify fault,
//         bit 4 set for 256 Kbit chips, bits 3-0 version 0. Reading clears bits 7-5.
//   $DF01 command: bit 7 execute, bit 5 autoload, bit 4 set = start at once (clear = start on the
//         next write to $FF00), bits 1-0 operation: 0 stash (C64 to REU), 1 fetch (REU to C64),
//         2 swap, 3 verify. When the transfer ends, bit 7 is cleared and bit 4 set.
//   $DF02/$DF03 C64 address, $DF04/$DF05 REU address, $DF06 REU bank (bits 3-7 read as 1),
//   $DF07/$DF08 length (0 means 65536), $DF09 interrupt mask (bit 7 enable, bit 6 end of block,
//   bit 5 verify fault; bits 4-0 read as 1), $DF0A address control (bit 7 holds the C64 address,
//   bit 6 the REU address; bits 5-0 read as 1). $DF0B-$DF1F read $FF.
// A write to an address or length register sets both the register and its autoload copy. After a
// transfer with autoload the registers return to those copies; without it the address registers
// point past the last byte moved and the length reads 1. The REU address counts across banks
// (bank 0 $FFFF is followed by bank 1 $0000) and wraps at the end of the 512 KiB; the C64 address
// wraps at $FFFF. The CPU is halted one cycle per byte (two per byte for swap).
#include "c64sim.h"

namespace c64sim {

namespace {
constexpr uint32_t kReuSize = 512 * 1024;
}

void Machine::attach_reu() {
  reu_ram_.assign(kReuSize, 0);
  reu_ = ReuRegisters{};
}

uint8_t Machine::reu_peek(uint32_t address) const { return reu_ram_.empty() ? 0 : reu_ram_[address % kReuSize]; }

void Machine::reu_poke(uint32_t address, uint8_t value) {
  if (!reu_ram_.empty()) reu_ram_[address % kReuSize] = value;
}

uint8_t Machine::reu_read(uint8_t reg, bool side_effects) {
  switch (reg) {
    case 0x00: {
      uint8_t v = uint8_t(reu_.status | 0x10);
      if (side_effects) {
        reu_.status = 0;
        update_irq_line();
      }
      return v;
    }
    case 0x01: return reu_.command;
    case 0x02: return uint8_t(reu_.c64 & 0xFF);
    case 0x03: return uint8_t(reu_.c64 >> 8);
    case 0x04: return uint8_t(reu_.reu & 0xFF);
    case 0x05: return uint8_t((reu_.reu >> 8) & 0xFF);
    case 0x06: return uint8_t(0xF8 | ((reu_.reu >> 16) & 0x07));
    case 0x07: return uint8_t(reu_.length & 0xFF);
    case 0x08: return uint8_t(reu_.length >> 8);
    case 0x09: return uint8_t(reu_.irq_mask | 0x1F);
    case 0x0A: return uint8_t(reu_.control | 0x3F);
    default: return 0xFF;
  }
}

void Machine::reu_write(uint8_t reg, uint8_t value) {
  auto set16 = [](uint16_t& both, uint16_t& shadow, bool high, uint8_t v) {
    both = high ? uint16_t((both & 0x00FF) | v << 8) : uint16_t((both & 0xFF00) | v);
    shadow = high ? uint16_t((shadow & 0x00FF) | v << 8) : uint16_t((shadow & 0xFF00) | v);
  };
  auto set_reu = [&](uint32_t mask, uint32_t bits) {
    reu_.reu = (reu_.reu & ~mask) | bits;
    reu_.reu_shadow = (reu_.reu_shadow & ~mask) | bits;
  };
  switch (reg) {
    case 0x01:
      reu_.command = value;
      reu_.armed = (value & 0x80) != 0 && (value & 0x10) == 0;
      if ((value & 0x90) == 0x90) reu_transfer();
      return;
    case 0x02: set16(reu_.c64, reu_.c64_shadow, false, value); return;
    case 0x03: set16(reu_.c64, reu_.c64_shadow, true, value); return;
    case 0x04: set_reu(0x0000FF, value); return;
    case 0x05: set_reu(0x00FF00, uint32_t(value) << 8); return;
    case 0x06: set_reu(0x070000, uint32_t(value & 0x07) << 16); return;
    case 0x07: set16(reu_.length, reu_.length_shadow, false, value); return;
    case 0x08: set16(reu_.length, reu_.length_shadow, true, value); return;
    case 0x09: reu_.irq_mask = value & 0xE0; update_irq_line(); return;
    case 0x0A: reu_.control = value & 0xC0; return;
    default: return;
  }
}

void Machine::reu_transfer() {
  reu_.armed = false;
  const uint8_t op = reu_.command & 0x03;
  const bool fix_c64 = (reu_.control & 0x80) != 0, fix_reu = (reu_.control & 0x40) != 0;
  uint32_t count = reu_.length ? reu_.length : 0x10000;
  uint16_t c64 = reu_.c64;
  uint32_t reu = reu_.reu;
  uint32_t moved = 0;
  bool fault = false;
  while (moved < count) {
    switch (op) {
      case 0: reu_ram_[reu] = read(c64); break;
      case 1: write(c64, reu_ram_[reu]); break;
      case 2: {
        uint8_t from_c64 = read(c64);
        write(c64, reu_ram_[reu]);
        reu_ram_[reu] = from_c64;
        break;
      }
      default: fault = read(c64) != reu_ram_[reu]; break;
    }
    ++moved;
    if (!fix_c64) c64 = uint16_t(c64 + 1);
    if (!fix_reu) reu = (reu + 1) % kReuSize;
    if (fault) break;
  }
  cycles_ += op == 2 ? 2 * moved : moved;
  if (fault) reu_.status |= 0x20;
  if (moved == count) reu_.status |= 0x40;
  if (reu_.command & 0x20) {
    reu_.c64 = reu_.c64_shadow;
    reu_.reu = reu_.reu_shadow;
    reu_.length = reu_.length_shadow;
  } else {
    reu_.c64 = c64;
    reu_.reu = reu;
    reu_.length = uint16_t(fault ? count - moved + 1 : 1);
  }
  if ((reu_.irq_mask & 0x80) && (reu_.status & reu_.irq_mask & 0x60)) reu_.status |= 0x80;
  reu_.command = uint8_t((reu_.command & 0x7F) | 0x10);
  update_irq_line();
}

}  // namespace c64sim

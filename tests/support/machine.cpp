// The machine around the CPU: memory banking through $01, the small KERNAL ROM image (jump table,
// vectors, IRQ entry and exits), the I/O registers of VIC, CIA 1 and SID that programs poll, and the
// timed events (raster line, CIA 1 timer A) that raise interrupts.
#include <algorithm>
#include <limits>
#include <stdexcept>

#include "c64sim.h"

namespace c64sim {

namespace {
constexpr int kCyclesPerLine = 63;  // PAL
constexpr int kLines = 312;
constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();

// KERNAL jump table entries that this machine answers: entry, then JMP target (indirect when the
// real table goes through a RAM vector, whose default is the target's trap address).
struct JumpEntry {
  uint16_t entry;
  uint16_t target;
  uint16_t vector;  // 0: JMP absolute to target; else JMP (vector), vector holds target
};
constexpr JumpEntry kJumpTable[] = {
    {0xFF81, 0xFF5B, 0},      {0xFF84, 0xFDA3, 0},      {0xFF87, 0xFD50, 0},      {0xFF8A, 0xFD15, 0},
    {0xFF90, 0xFE18, 0},      {0xFF99, 0xFE25, 0},      {0xFF9C, 0xFE34, 0},      {0xFF9F, 0xEA87, 0},
    {0xFFB7, 0xFE07, 0},      {0xFFBA, 0xFE00, 0},      {0xFFBD, 0xFDF9, 0},      {0xFFC0, 0xF34A, 0x031A},
    {0xFFC3, 0xF291, 0x031C}, {0xFFC6, 0xF20E, 0x031E}, {0xFFC9, 0xF250, 0x0320}, {0xFFCC, 0xF333, 0x0322},
    {0xFFCF, 0xF157, 0x0324}, {0xFFD2, 0xF1CA, 0x0326}, {0xFFD5, 0xF49E, 0},      {0xFFD8, 0xF5DD, 0},
    {0xFFDB, 0xF6E4, 0},      {0xFFDE, 0xF6DD, 0},      {0xFFE1, 0xF6ED, 0x0328}, {0xFFE4, 0xF13E, 0x032A},
    {0xFFE7, 0xF32F, 0x032C}, {0xFFEA, 0xF69B, 0},      {0xFFED, 0xE505, 0},      {0xFFF0, 0xE50A, 0},
    {0xFFF3, 0xE500, 0},
};
// Routines answered by traps without a jump-table entry of their own.
constexpr uint16_t kExtraTraps[] = {0xE50C, 0xE544, 0xE566, 0xEA31};

// Real code kept in the ROM image: the IRQ entry and the register-restoring exits.
constexpr uint8_t kIrqEntry[] = {0x48, 0x8A, 0x48, 0x98, 0x48, 0xBA, 0xBD, 0x04, 0x01, 0x29,
                                 0x10, 0xF0, 0x03, 0x6C, 0x16, 0x03, 0x6C, 0x14, 0x03};
constexpr uint8_t kIrqExit[] = {0xAD, 0x0D, 0xDC, 0x68, 0xA8, 0x68, 0xAA, 0x68, 0x40};  // $EA7E
// NMI entry at $FE43 (SEI, JMP ($0318)) and, at $FE47, a default handler that saves and restores
// A, X and Y and returns.
constexpr uint8_t kNmiEntry[] = {0x78, 0x6C, 0x18, 0x03, 0x48, 0x8A, 0x48, 0x98,
                                 0x48, 0x68, 0xA8, 0x68, 0xAA, 0x68, 0x40};
}  // namespace

Machine::Machine() {
  trap_.fill(2);
  auto code = [&](uint16_t at, const uint8_t* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      kernal_[at - 0xE000 + i] = bytes[i];
      trap_[at - 0xE000 + i] = 0;
    }
  };
  for (const JumpEntry& j : kJumpTable) {
    uint16_t operand = j.vector ? j.vector : j.target;
    const uint8_t jmp[] = {uint8_t(j.vector ? 0x6C : 0x4C), uint8_t(operand & 0xFF), uint8_t(operand >> 8)};
    code(j.entry, jmp, 3);
    trap_[j.target - 0xE000] = 1;
  }
  for (uint16_t t : kExtraTraps) trap_[t - 0xE000] = 1;
  code(0xFF48, kIrqEntry, sizeof kIrqEntry);
  code(0xEA7E, kIrqExit, sizeof kIrqExit);
  code(0xFE43, kNmiEntry, sizeof kNmiEntry);
  // Vectors: NMI $FE43, reset $FCE2, IRQ/BRK $FF48.
  const uint8_t vectors[] = {0x43, 0xFE, 0xE2, 0xFC, 0x48, 0xFF};
  for (int i = 0; i < 6; ++i) kernal_[0x1FFA + i] = vectors[i];

  // RAM as the KERNAL leaves it after start-up.
  ram_[0] = 0x2F;
  ram_[1] = 0x37;
  restore_vectors();
  ram_[0x0282] = 0x08;  // start of BASIC memory (page)
  ram_[0x0283] = 0x00;
  ram_[0x0284] = 0xA0;  // top of memory $A000
  ram_[0x0286] = 14;    // text colour: light blue
  ram_[0x0288] = 0x04;  // screen page for the editor
  ram_[0x0289] = 10;    // keyboard buffer size
  ram_[0x9A] = 3;       // output: screen
  io_[0x011] = 0x1B;
  io_[0x016] = 0xC8;
  io_[0x018] = 0x15;
  io_[0x020] = 14;
  io_[0x021] = 6;
  io_[0xD00] = 0x03;  // CIA 2 port A: VIC bank 0
  clear_screen();
  update_events();
}

void Machine::restore_vectors() {
  // $0314-$0333: IRQ, BRK, NMI, OPEN, CLOSE, CHKIN, CHKOUT, CLRCHN, CHRIN, CHROUT, STOP, GETIN,
  // CLALL, user command, LOAD, SAVE.
  static constexpr uint16_t kDefaults[] = {0xEA31, 0xFE66, 0xFE47, 0xF34A, 0xF291, 0xF20E, 0xF250, 0xF333,
                                           0xF157, 0xF1CA, 0xF6ED, 0xF13E, 0xF32F, 0xFE66, 0xF4A5, 0xF5ED};
  for (int i = 0; i < 16; ++i) {
    ram_[0x0314 + 2 * i] = uint8_t(kDefaults[i] & 0xFF);
    ram_[0x0315 + 2 * i] = uint8_t(kDefaults[i] >> 8);
  }
}

// ---- Bus

uint8_t Machine::read(uint16_t address) {
  if (address < 0xA000) return ram_[address];
  if (address >= 0xE000) return kernal_visible() ? kernal_[address - 0xE000] : ram_[address];
  if (address >= 0xD000 && address < 0xE000 && io_visible()) return read_io(address, true);
  return ram_[address];
}

void Machine::write(uint16_t address, uint8_t value) {
  if (address == 0xFF00 && reu_.armed) {  // the REU's start trigger; the write itself goes on
    ram_[address] = value;
    return reu_transfer();
  }
  if (address >= 0xD000 && address < 0xE000 && io_visible()) {
    write_io(address, value);
    return;
  }
  ram_[address] = value;
}

uint8_t Machine::peek(uint16_t address) const {
  if (address >= 0xE000) return kernal_visible() ? kernal_[address - 0xE000] : ram_[address];
  if (address >= 0xD000 && address < 0xE000 && io_visible())
    return const_cast<Machine*>(this)->read_io(address, false);
  return ram_[address];
}

std::vector<uint8_t> Machine::peek(uint16_t address, size_t length) const {
  std::vector<uint8_t> out(length);
  for (size_t i = 0; i < length; ++i) out[i] = peek(uint16_t(address + i));
  return out;
}

uint16_t Machine::peek16(uint16_t address) const {
  return uint16_t(peek(address) | peek(uint16_t(address + 1)) << 8);
}

void Machine::poke(uint16_t address, uint8_t value) { write(address, value); }

void Machine::poke(uint16_t address, const std::vector<uint8_t>& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) write(uint16_t(address + i), bytes[i]);
}

// ---- Program loading

uint16_t Machine::load_prg(const std::vector<uint8_t>& prg) {
  if (prg.size() < 2) throw std::invalid_argument("PRG file is shorter than its 2-byte load address");
  uint16_t start = uint16_t(prg[0] | prg[1] << 8);
  if (start + (prg.size() - 2) > 0x10000) throw std::invalid_argument("PRG data runs past $FFFF");
  for (size_t i = 2; i < prg.size(); ++i) ram_[start + i - 2] = prg[i];
  // The BASIC pointers of a loaded program: end of program, start of variables.
  uint16_t end = uint16_t(start + prg.size() - 2);
  ram_[0x2D] = ram_[0xAE] = uint8_t(end & 0xFF);
  ram_[0x2E] = ram_[0xAF] = uint8_t(end >> 8);
  return start;
}

std::optional<uint16_t> Machine::sys_address() const {
  // One BASIC line at $0801: link, line number, then tokens up to a zero byte; SYS is token $9E.
  uint16_t p = 0x0805;
  if (ram_[0x0801] == 0 && ram_[0x0802] == 0) return std::nullopt;
  for (; p < 0x0900 && ram_[p] != 0; ++p) {
    if (ram_[p] != 0x9E) continue;
    ++p;
    while (ram_[p] == ' ' || ram_[p] == '(') ++p;
    unsigned value = 0;
    int digits = 0;
    for (; ram_[p] >= '0' && ram_[p] <= '9' && digits < 6; ++p, ++digits)
      value = value * 10 + (ram_[p] - '0');
    if (digits == 0 || value > 0xFFFF) return std::nullopt;
    return uint16_t(value);
  }
  return std::nullopt;
}

// ---- I/O registers

int Machine::raster_line() const { return int((cycles_ / kCyclesPerLine) % kLines); }

uint16_t Machine::cia_timer_value() const {
  if (!cia_running_) return cia_base_value_;
  uint64_t elapsed = cycles_ - cia_base_cycle_;
  uint64_t period = uint64_t(cia_latch_) + 1;
  if (elapsed <= cia_base_value_) return uint16_t(cia_base_value_ - elapsed);
  elapsed -= uint64_t(cia_base_value_) + 1;
  return uint16_t(cia_latch_ - elapsed % period);
}

uint16_t Machine::screen_base() const {
  uint16_t bank = uint16_t((3 - (io_[0xD00] & 3)) * 0x4000);
  return uint16_t(bank + (io_[0x018] >> 4) * 0x400);
}

uint8_t Machine::read_io(uint16_t address, bool side_effects) {
  uint16_t reg = address & 0x0FFF;
  if (reg < 0x400) {  // VIC, mirrored every 64 bytes
    switch (reg & 0x3F) {
      case 0x11: return uint8_t((io_[0x011] & 0x7F) | (raster_line() & 0x100 ? 0x80 : 0));
      case 0x12: return uint8_t(raster_line() & 0xFF);
      case 0x19: return uint8_t(vic_irq_latch_ | 0x70 | ((vic_irq_latch_ & vic_irq_mask_) ? 0x80 : 0));
      case 0x1A: return uint8_t(vic_irq_mask_ | 0xF0);
      case 0x1E: return read_collisions(0, side_effects);
      case 0x1F: return read_collisions(1, side_effects);
      case 0x16: return uint8_t(io_[0x016] | 0xC0);  // unused bits read as 1, as on the VIC-II
      case 0x18: return uint8_t(io_[0x018] | 0x01);
      default: {
        uint8_t r = reg & 0x3F;
        if (r >= 0x2F) return 0xFF;
        if (r >= 0x20) return uint8_t(io_[r] | 0xF0);  // colour registers hold 4 bits
        return io_[r];
      }
    }
  }
  if (reg < 0x800) {  // SID
    switch (reg & 0x1F) {
      case 0x19: return read_pot(false);
      case 0x1A: return read_pot(true);
      default: return io_[0x400 | (reg & 0x1F)];
    }
  }
  if (reg >= 0xC00 && reg < 0xD00) {  // CIA 1, mirrored every 16 bytes
    switch (reg & 0x0F) {
      case 0x0: return uint8_t((cia_pra_ | ~cia_ddra_) & ~joystick_[1]);
      case 0x1: {
        uint8_t rows = 0;
        uint8_t columns = uint8_t(~(cia_pra_ | ~cia_ddra_)) & ~uint8_t(joystick_[1] & 0x1F);
        for (int c = 0; c < 8; ++c)
          if (columns & (1 << c)) rows |= matrix_[c];
        return uint8_t((cia_prb_ | ~cia_ddrb_) & ~rows & ~joystick_[0]);
      }
      case 0x2: return cia_ddra_;
      case 0x3: return cia_ddrb_;
      case 0x4: return uint8_t(cia_timer_value() & 0xFF);
      case 0x5: return uint8_t(cia_timer_value() >> 8);
      case 0xD: {
        if (cycles_ >= next_event_) process_events();
        uint8_t v = uint8_t(cia_icr_ | ((cia_icr_ & cia_mask_) ? 0x80 : 0));
        if (side_effects) {
          cia_icr_ = 0;
          update_irq_line();
        }
        return v;
      }
      case 0xE: return uint8_t((cia_cra_ & ~1) | (cia_running_ ? 1 : 0));
      default: return io_[0xC00 | (reg & 0x0F)];
    }
  }
  if (reg >= 0xF00 && !reu_ram_.empty()) return reu_read(reg & 0x1F, side_effects);
  if (reg >= 0xE00) return 0xFF;  // expansion port I/O areas: nothing attached
  return io_[reg];
}

void Machine::write_io(uint16_t address, uint8_t value) {
  uint16_t reg = address & 0x0FFF;
  log_io_write(address, value);
  if (reg < 0x400) {
    uint8_t r = reg & 0x3F;
    switch (r) {
      case 0x11:
        io_[0x011] = value;
        raster_compare_ = uint16_t((raster_compare_ & 0xFF) | (value & 0x80) << 1);
        update_events();
        return;
      case 0x12:
        raster_compare_ = uint16_t((raster_compare_ & 0x100) | value);
        update_events();
        return;
      case 0x19:
        vic_irq_latch_ &= uint8_t(~value & 0x0F);
        update_irq_line();
        return;
      case 0x1A:
        vic_irq_mask_ = value & 0x0F;
        update_irq_line();
        return;
      default: io_[r] = value; return;
    }
  }
  if (reg < 0x800) {
    io_[0x400 | (reg & 0x1F)] = value;
    return;
  }
  if (reg >= 0xC00 && reg < 0xD00) {
    uint8_t r = reg & 0x0F;
    switch (r) {
      case 0x0: cia_pra_ = value; select_pots(); return;
      case 0x1: cia_prb_ = value; return;
      case 0x2: cia_ddra_ = value; select_pots(); return;
      case 0x3: cia_ddrb_ = value; return;
      case 0x4: cia_latch_ = uint16_t((cia_latch_ & 0xFF00) | value); return;
      case 0x5:
        cia_latch_ = uint16_t((cia_latch_ & 0x00FF) | value << 8);
        if (!cia_running_) cia_base_value_ = cia_latch_;
        return;
      case 0xD:
        if (value & 0x80)
          cia_mask_ |= value & 0x1F;
        else
          cia_mask_ &= uint8_t(~value & 0x1F);
        update_irq_line();
        return;
      case 0xE: {
        uint16_t current = cia_timer_value();
        if (value & 0x10) current = cia_latch_;  // force load
        cia_cra_ = value & ~0x10;
        cia_one_shot_ = (value & 0x08) != 0;
        cia_running_ = (value & 0x01) != 0;
        cia_base_value_ = current;
        cia_base_cycle_ = cycles_;
        update_events();
        return;
      }
      default: io_[0xC00 | r] = value; return;
    }
  }
  if (reg >= 0xF00 && !reu_ram_.empty()) return reu_write(reg & 0x1F, value);
  if (reg >= 0xE00) return;
  io_[reg] = value;
}

// ---- Timed events

void Machine::update_irq_line() {
  irq_line_ = api_irq_ || (cia_icr_ & cia_mask_ & 0x1F) || (vic_irq_latch_ & vic_irq_mask_) || (reu_.status & 0x80);
}

void Machine::update_events() {
  // Next cycle at which the raster line equals the compare value.
  next_raster_event_ = kNever;
  if (raster_compare_ < kLines) {
    uint64_t frame = uint64_t(kCyclesPerLine) * kLines;
    uint64_t in_frame = cycles_ % frame;
    uint64_t at = uint64_t(raster_compare_) * kCyclesPerLine;
    uint64_t base = cycles_ - in_frame;
    next_raster_event_ = (at > in_frame ? base : base + frame) + at;
  }
  uint64_t cia = kNever;
  if (cia_running_) cia = cia_base_cycle_ + cia_base_value_ + 1;
  uint64_t periodic = irq_period_ ? next_periodic_irq_ : kNever;
  next_event_ = std::min({next_raster_event_, cia, periodic});
}

void Machine::process_events() {
  if (cycles_ >= next_raster_event_) vic_irq_latch_ |= 0x01;
  if (irq_period_ && cycles_ >= next_periodic_irq_) {
    api_irq_ = true;
    next_periodic_irq_ += irq_period_ * ((cycles_ - next_periodic_irq_) / irq_period_ + 1);
  }
  while (cia_running_ && cycles_ >= cia_base_cycle_ + cia_base_value_ + 1) {
    cia_icr_ |= 0x01;
    cia_base_cycle_ += uint64_t(cia_base_value_) + 1;
    cia_base_value_ = cia_latch_;
    if (cia_one_shot_) {
      cia_running_ = false;
      cia_cra_ &= ~1;
    }
  }
  update_events();
  update_irq_line();
}

}  // namespace c64sim

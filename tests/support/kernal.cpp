// KERNAL routines answered by traps: the CPU reaches a trap address (through the jump table at
// $FF81-$FFF3 or directly), the routine's effect is carried out here, and control returns as from
// an RTS. Each trap costs a fixed 20 cycles.
#include "c64sim.h"

namespace c64sim {

namespace {
constexpr unsigned kTrapCycles = 20;
}

void Machine::trap_return() {
  uint16_t lo = pull();
  r_.pc = uint16_t((lo | pull() << 8) + 1);
  cycles_ += kTrapCycles;
}

void Machine::set_error(uint8_t code) {
  r_.a = code;
  r_.p |= C;
}

// ---- Keyboard

void Machine::queue_keys(std::string_view petscii) {
  for (char c : petscii) key_script_.push_back(uint8_t(c));
}

size_t Machine::keys_left() const { return key_script_.size() + ram_[0xC6]; }

void Machine::fill_key_buffer() {
  uint8_t size = ram_[0x0289] ? ram_[0x0289] : 10;
  if (size > 10) size = 10;
  while (ram_[0xC6] < size && !key_script_.empty()) {
    ram_[0x0277 + ram_[0xC6]] = key_script_.front();
    key_script_.pop_front();
    ++ram_[0xC6];
  }
}

uint8_t Machine::take_key() {
  uint8_t count = ram_[0xC6];
  if (count == 0) return 0;
  if (count > 10) count = 10;
  uint8_t key = ram_[0x0277];
  for (int i = 1; i < count; ++i) ram_[0x0277 + i - 1] = ram_[0x0277 + i];
  ram_[0xC6] = uint8_t(count - 1);
  return key;
}

void Machine::set_joystick(int port, uint8_t bits) {
  if (port == 1 || port == 2) joystick_[port - 1] = bits & 0x1F;
}

void Machine::set_matrix_key(int column, int row, bool down) {
  if (column < 0 || column > 7 || row < 0 || row > 7) return;
  if (down) matrix_[column] |= uint8_t(1 << row);
  else matrix_[column] &= uint8_t(~(1 << row));
}

void Machine::set_pots(uint8_t pot_x, uint8_t pot_y) {
  pot_x_ = pot_x;
  pot_y_ = pot_y;
}

// ---- Input and output through the current channels

void Machine::chrout(uint8_t c) {
  if (output_lfn_ != 0) {
    if (Channel* ch = find_channel(output_lfn_)) {
      if (ch->kind == Channel::Write) {
        ch->data.push_back(c);
        return;
      }
      if (ch->kind == Channel::Command) {
        if (c == 0x0D) {
          drive_command(ch->name);
          ch->name.clear();
        } else {
          ch->name += char(c);
        }
        return;
      }
    }
  }
  output_.push_back(c);
  output_lowercase_.push_back((io_[0x018] & 0x02) != 0);
  screen_out(c);
}

std::optional<Stop> Machine::getin(uint16_t pc) {
  if (input_lfn_ != 0) {
    Channel* ch = find_channel(input_lfn_);
    if (ch && ch->kind != Channel::Keyboard) return chrin(pc);
  }
  fill_key_buffer();
  r_.a = take_key();
  return std::nullopt;
}

std::optional<Stop> Machine::chrin(uint16_t pc) {
  if (input_lfn_ != 0) {
    if (Channel* ch = find_channel(input_lfn_)) {
      if (ch->kind == Channel::Read || ch->kind == Channel::Command) {
        r_.a = read_channel_byte(*ch);
        return std::nullopt;
      }
      if (ch->kind == Channel::Screen) {
        r_.a = 0x0D;
        return std::nullopt;
      }
    }
  }
  if (input_line_.empty()) {
    // A line is read when RETURN is typed; the keys are echoed to the screen as typed.
    fill_key_buffer();
    bool has_return = false;
    for (int i = 0; i < ram_[0xC6] && i < 10; ++i) has_return |= ram_[0x0277 + i] == 0x0D;
    for (uint8_t k : key_script_) has_return |= k == 0x0D;
    if (!has_return) return make_stop(StopReason::InputExhausted, pc);
    for (;;) {
      fill_key_buffer();
      uint8_t key = take_key();
      screen_out(key);
      if (key == 0x0D) break;
      if (key == 0x14) {
        if (!input_line_.empty()) input_line_.pop_back();
        continue;
      }
      input_line_.push_back(key);
    }
    input_line_.push_back(0x0D);
  }
  r_.a = input_line_.front();
  input_line_.pop_front();
  return std::nullopt;
}

// ---- The traps

std::optional<Stop> Machine::kernal_trap(uint16_t address) {
  auto jiffy = [&] {
    if (++ram_[0xA2] == 0 && ++ram_[0xA1] == 0) ++ram_[0xA0];
  };
  const bool carry_in = (r_.p & C) != 0;
  r_.p &= ~C;  // routines report success with the carry clear
  switch (address) {
    case 0xF1CA: chrout(r_.a); break;  // CHROUT
    case 0xF13E:                      // GETIN
      if (auto stop = getin(address)) return stop;
      set_nz(r_.a);
      break;
    case 0xF157:  // CHRIN
      if (auto stop = chrin(address)) return stop;
      set_nz(r_.a);
      break;
    case 0xE50A:  // PLOT: carry set reads the cursor into X (row) and Y (column), clear sets it
      if (carry_in) {
        r_.x = ram_[0xD6];
        r_.y = ram_[0xD3];
      } else {
        set_cursor(r_.x, r_.y);
      }
      break;
    case 0xE50C: set_cursor(r_.x, r_.y); break;
    case 0xE505: r_.x = 40; r_.y = 25; break;  // SCREEN
    case 0xE500: r_.x = 0x00; r_.y = 0xDC; break;  // IOBASE
    case 0xE544: clear_screen(); break;
    case 0xE566: set_cursor(0, 0); break;
    case 0xEA87: fill_key_buffer(); break;  // SCNKEY
    case 0xEA31:  // the KERNAL's IRQ service: clock, keyboard, then the exit that acknowledges CIA 1
      jiffy();
      fill_key_buffer();
      r_.pc = 0xEA7E;
      cycles_ += kTrapCycles;
      return std::nullopt;
    case 0xF69B: jiffy(); break;  // UDTIM
    case 0xF6DD: r_.a = ram_[0xA2]; r_.x = ram_[0xA1]; r_.y = ram_[0xA0]; break;  // RDTIM
    case 0xF6E4: ram_[0xA2] = r_.a; ram_[0xA1] = r_.x; ram_[0xA0] = r_.y; break;  // SETTIM
    case 0xF6ED: r_.a = 0xFF; r_.p &= ~Z; break;  // STOP: never pressed
    case 0xFF5B:  // CINT
      io_[0x018] = 0x15;
      ram_[0x0288] = 0x04;
      input_lfn_ = output_lfn_ = 0;
      clear_screen();
      break;
    case 0xFDA3:  // IOINIT: CIA 1 timer A at 60 Hz with its interrupt, as after power-on
      cia_latch_ = 0x4025;
      cia_mask_ = 0x01;
      write_io(0xDC0E, 0x11);
      io_[0xD00] = 0x03;
      break;
    case 0xFD50: break;  // RAMTAS
    case 0xFD15: restore_vectors(); break;  // RESTOR
    case 0xFE18: ram_[0x9D] = r_.a; break;  // SETMSG
    case 0xFE25:                            // MEMTOP
    case 0xFE34: {                          // MEMBOT
      uint16_t at = address == 0xFE25 ? 0x0283 : 0x0281;  // carry set reads, clear sets
      if (carry_in) {
        r_.x = ram_[at];
        r_.y = ram_[at + 1];
      } else {
        ram_[at] = r_.x;
        ram_[at + 1] = r_.y;
      }
      break;
    }
    case 0xFE07: r_.a = ram_[0x90]; break;  // READST
    case 0xFE00: ram_[0xB8] = r_.a; ram_[0xBA] = r_.x; ram_[0xB9] = r_.y; break;  // SETLFS
    case 0xFDF9: ram_[0xB7] = r_.a; ram_[0xBB] = r_.x; ram_[0xBC] = r_.y; break;  // SETNAM
    case 0xF34A: kernal_open(); break;
    case 0xF291: kernal_close(r_.a); break;
    case 0xF20E: {  // CHKIN
      Channel* ch = find_channel(r_.x);
      if (!ch) set_error(3);
      else if (ch->kind == Channel::Write) set_error(6);
      else {
        input_lfn_ = ch->lfn;
        ram_[0x99] = ch->device;
      }
      break;
    }
    case 0xF250: {  // CHKOUT
      Channel* ch = find_channel(r_.x);
      if (!ch) set_error(3);
      else if (ch->kind == Channel::Read || ch->kind == Channel::Keyboard) set_error(7);
      else {
        output_lfn_ = ch->lfn;
        ram_[0x9A] = ch->device;
      }
      break;
    }
    case 0xF333:  // CLRCHN
      input_lfn_ = output_lfn_ = 0;
      ram_[0x99] = 0;
      ram_[0x9A] = 3;
      break;
    case 0xF32F:  // CLALL: forgets every file (unfinished writes are lost, as on the drive)
      channels_.clear();
      input_lfn_ = output_lfn_ = 0;
      ram_[0x99] = 0;
      ram_[0x9A] = 3;
      break;
    case 0xF49E: kernal_load(); break;
    case 0xF5DD: kernal_save(); break;
    default: return make_stop(StopReason::UnsupportedRom, address);
  }
  trap_return();
  return std::nullopt;
}

}  // namespace c64sim

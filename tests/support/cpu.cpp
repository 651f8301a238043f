// The 6502 core: documented opcodes, NMOS decimal mode, cycle counts with the page-crossing and
// taken-branch extras, IRQ and NMI entry, and the run loop with its stop conditions.
#include "c64sim.h"

#include <cstdio>

namespace c64sim {

namespace {
constexpr uint16_t kExitAddress = 0xFFF6;  // where the RTS from the start address lands

std::string hex4(uint16_t v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "$%04X", v);
  return buf;
}
std::string hex2(uint8_t v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "$%02X", v);
  return buf;
}
}  // namespace

bool Stop::ok() const {
  return reason == StopReason::Brk || reason == StopReason::Rts || reason == StopReason::SelfJump ||
         reason == StopReason::Basic;
}

const char* reason_name(StopReason reason) {
  switch (reason) {
    case StopReason::Brk: return "brk";
    case StopReason::Rts: return "rts";
    case StopReason::SelfJump: return "jump-to-self";
    case StopReason::Basic: return "basic";
    case StopReason::CycleLimit: return "cycle-limit";
    case StopReason::UnknownOpcode: return "unknown-opcode";
    case StopReason::UnsupportedRom: return "unsupported-rom";
    case StopReason::InputExhausted: return "input-exhausted";
  }
  return "?";
}

Stop Machine::make_stop(StopReason reason, uint16_t pc, const std::string& detail) {
  Stop s;
  s.reason = reason;
  s.pc = pc;
  switch (reason) {
    case StopReason::Brk: s.message = "BRK at " + hex4(pc); break;
    case StopReason::Rts: s.message = "final RTS"; break;
    case StopReason::SelfJump: s.message = "jump to itself at " + hex4(pc); break;
    case StopReason::Basic: s.message = "entered BASIC ROM at " + hex4(pc); break;
    case StopReason::CycleLimit: s.message = "cycle limit reached at " + hex4(pc); break;
    case StopReason::UnknownOpcode: s.message = "unknown opcode " + hex2(peek(pc)) + " at " + hex4(pc); break;
    case StopReason::UnsupportedRom:
      s.message = "KERNAL routine " + hex4(pc) + " is not simulated";
      break;
    case StopReason::InputExhausted: s.message = "CHRIN waits for more keys at " + hex4(pc); break;
  }
  if (!detail.empty()) s.message += " (" + detail + ")";
  return s;
}

void Machine::start_at(uint16_t address) {
  r_.s = 0xFF;
  push(uint8_t((kExitAddress - 1) >> 8));
  push(uint8_t((kExitAddress - 1) & 0xFF));
  r_.pc = address;
  last_was_self_jump_ = false;
  irq_depth_ = 0;
}

void Machine::raise_irq() {
  api_irq_ = true;
  update_irq_line();
}

void Machine::raise_irq_every(uint64_t period) {
  irq_period_ = period;
  next_periodic_irq_ = cycles_ + period;
  update_events();
}

void Machine::take_interrupt(uint16_t vector) {
  push(uint8_t(r_.pc >> 8));
  push(uint8_t(r_.pc & 0xFF));
  push(uint8_t((r_.p & ~B) | U));
  r_.p |= I;
  r_.pc = uint16_t(read(vector) | read(uint16_t(vector + 1)) << 8);
  cycles_ += 7;
  ++irq_depth_;
  if (vector == 0xFFFA) {
    nmi_pending_ = false;
  } else {
    api_irq_ = false;
    update_irq_line();
  }
}

bool Machine::interrupt_can_arrive() const {
  if (nmi_pending_) return true;
  if (r_.p & I) return false;
  if (irq_line_) return true;
  return (cia_running_ && (cia_mask_ & 1)) || (vic_irq_mask_ & 1) || irq_period_ != 0;
}

void Machine::adc(uint8_t v) {
  unsigned a = r_.a, c = r_.p & C;
  if (r_.p & D) {
    unsigned lo = (a & 0x0F) + (v & 0x0F) + c;
    if (lo >= 0x0A) lo = ((lo + 0x06) & 0x0F) + 0x10;
    unsigned sum = (a & 0xF0) + (v & 0xF0) + lo;  // N and V come from this intermediate sum
    uint8_t p = r_.p & ~(N | V | Z | C);
    if (((a + v + c) & 0xFF) == 0) p |= Z;  // Z from the binary sum (NMOS)
    if (sum & 0x80) p |= N;
    if (~(a ^ v) & (a ^ sum) & 0x80) p |= V;
    if (sum >= 0xA0) sum += 0x60;
    if (sum >= 0x100) p |= C;
    r_.a = uint8_t(sum);
    r_.p = p;
    return;
  }
  unsigned sum = a + v + c;
  uint8_t p = r_.p & ~(V | C);
  if (~(a ^ v) & (a ^ sum) & 0x80) p |= V;
  if (sum > 0xFF) p |= C;
  r_.p = p;
  r_.a = uint8_t(sum);
  set_nz(r_.a);
}

void Machine::sbc(uint8_t v) {
  unsigned a = r_.a, borrow = (r_.p & C) ? 0 : 1;
  unsigned diff = a - v - borrow;  // flags always come from the binary difference (NMOS)
  uint8_t p = r_.p & ~(V | C);
  if ((a ^ v) & (a ^ diff) & 0x80) p |= V;
  if (diff < 0x100) p |= C;
  r_.p = p;
  set_nz(uint8_t(diff));
  if (r_.p & D) {
    int lo = int(a & 0x0F) - int(v & 0x0F) - int(borrow);
    if (lo < 0) lo = ((lo - 0x06) & 0x0F) - 0x10;
    int res = int(a & 0xF0) - int(v & 0xF0) + lo;
    if (res < 0) res -= 0x60;
    r_.a = uint8_t(res);
  } else {
    r_.a = uint8_t(diff);
  }
}

void Machine::compare(uint8_t reg, uint8_t v) {
  r_.p = uint8_t((r_.p & ~C) | (reg >= v ? C : 0));
  set_nz(uint8_t(reg - v));
}

std::optional<Stop> Machine::execute_high(bool& handled) {
  handled = false;
  uint16_t pc = r_.pc;
  if (pc == kExitAddress) return make_stop(StopReason::Rts, pc);
  if (pc >= 0xE000 && kernal_visible()) {
    switch (trap_[pc - 0xE000]) {
      case 0: return std::nullopt;  // real code of the small ROM
      case 1: handled = true; return kernal_trap(pc);
      default: return make_stop(StopReason::UnsupportedRom, pc);
    }
  }
  if (pc >= 0xA000 && pc < 0xC000 && basic_visible()) return make_stop(StopReason::Basic, pc);
  return std::nullopt;
}

Stop Machine::run(uint64_t budget) {
  const uint64_t limit = cycles_ + budget;
  update_events();
  for (;;) {
    if (cycles_ >= next_event_) process_events();
    if (nmi_pending_) take_interrupt(0xFFFA);
    else if (irq_line_ && !(r_.p & I)) take_interrupt(0xFFFE);
    if (cycles_ >= limit) {
      // A main program parked in a jump to itself while interrupts run has ended its work.
      if (last_was_self_jump_) return make_stop(StopReason::SelfJump, parked_pc_, "idle, interrupts live");
      return make_stop(StopReason::CycleLimit, r_.pc);
    }
    if (r_.pc >= 0xA000) {
      bool handled;
      if (auto stop = execute_high(handled)) return *stop;
      if (handled) continue;
    }

    const uint16_t at = r_.pc;
    const uint8_t op = read(at);
    uint16_t pc = uint16_t(at + 1);
    uint16_t ea = 0;
    unsigned cyc = 0;
    bool self_jump = false;

    // Effective-address helpers; `rd` adds the page-crossing cycle of read instructions.
    auto imm = [&] { ea = pc++; };
    auto zp = [&] { ea = read(pc++); };
    auto zpx = [&] { ea = uint8_t(read(pc++) + r_.x); };
    auto zpy = [&] { ea = uint8_t(read(pc++) + r_.y); };
    auto abs = [&] { ea = uint16_t(read(pc) | read(uint16_t(pc + 1)) << 8); pc += 2; };
    auto abi = [&](uint8_t idx, bool rd) {
      abs();
      uint16_t e = uint16_t(ea + idx);
      if (rd && ((e ^ ea) & 0xFF00)) ++cyc;
      ea = e;
    };
    auto izx = [&] {
      uint8_t z = uint8_t(read(pc++) + r_.x);
      ea = uint16_t(read(z) | read(uint8_t(z + 1)) << 8);
    };
    auto izy = [&](bool rd) {
      uint8_t z = read(pc++);
      uint16_t base = uint16_t(read(z) | read(uint8_t(z + 1)) << 8);
      ea = uint16_t(base + r_.y);
      if (rd && ((ea ^ base) & 0xFF00)) ++cyc;
    };
    auto branch = [&](bool taken) {
      int8_t off = int8_t(read(pc++));
      cyc = 2;
      if (!taken) return;
      uint16_t target = uint16_t(pc + off);
      cyc += ((target ^ pc) & 0xFF00) ? 2 : 1;
      if (target == at) self_jump = true;
      pc = target;
    };
    auto asl = [&](uint8_t v) { r_.p = uint8_t((r_.p & ~C) | (v >> 7)); v <<= 1; set_nz(v); return v; };
    auto lsr = [&](uint8_t v) { r_.p = uint8_t((r_.p & ~C) | (v & 1)); v >>= 1; set_nz(v); return v; };
    auto rol = [&](uint8_t v) {
      uint8_t c = r_.p & C;
      r_.p = uint8_t((r_.p & ~C) | (v >> 7));
      v = uint8_t(v << 1 | c);
      set_nz(v);
      return v;
    };
    auto ror = [&](uint8_t v) {
      uint8_t c = r_.p & C;
      r_.p = uint8_t((r_.p & ~C) | (v & 1));
      v = uint8_t(v >> 1 | c << 7);
      set_nz(v);
      return v;
    };
    auto rmw = [&](auto fn) {
      uint8_t v = read(ea);
      write(ea, v);  // the 6502 writes the old value back first
      write(ea, fn(v));
    };
    auto bit = [&] {
      uint8_t v = read(ea);
      r_.p = uint8_t((r_.p & ~(N | V | Z)) | (v & (N | V)) | ((r_.a & v) ? 0 : Z));
    };

    switch (op) {
      // Loads
      case 0xA9: imm(); cyc = 2; r_.a = read(ea); set_nz(r_.a); break;
      case 0xA5: zp(); cyc = 3; r_.a = read(ea); set_nz(r_.a); break;
      case 0xB5: zpx(); cyc = 4; r_.a = read(ea); set_nz(r_.a); break;
      case 0xAD: abs(); cyc = 4; r_.a = read(ea); set_nz(r_.a); break;
      case 0xBD: abi(r_.x, true); cyc += 4; r_.a = read(ea); set_nz(r_.a); break;
      case 0xB9: abi(r_.y, true); cyc += 4; r_.a = read(ea); set_nz(r_.a); break;
      case 0xA1: izx(); cyc = 6; r_.a = read(ea); set_nz(r_.a); break;
      case 0xB1: izy(true); cyc += 5; r_.a = read(ea); set_nz(r_.a); break;
      case 0xA2: imm(); cyc = 2; r_.x = read(ea); set_nz(r_.x); break;
      case 0xA6: zp(); cyc = 3; r_.x = read(ea); set_nz(r_.x); break;
      case 0xB6: zpy(); cyc = 4; r_.x = read(ea); set_nz(r_.x); break;
      case 0xAE: abs(); cyc = 4; r_.x = read(ea); set_nz(r_.x); break;
      case 0xBE: abi(r_.y, true); cyc += 4; r_.x = read(ea); set_nz(r_.x); break;
      case 0xA0: imm(); cyc = 2; r_.y = read(ea); set_nz(r_.y); break;
      case 0xA4: zp(); cyc = 3; r_.y = read(ea); set_nz(r_.y); break;
      case 0xB4: zpx(); cyc = 4; r_.y = read(ea); set_nz(r_.y); break;
      case 0xAC: abs(); cyc = 4; r_.y = read(ea); set_nz(r_.y); break;
      case 0xBC: abi(r_.x, true); cyc += 4; r_.y = read(ea); set_nz(r_.y); break;
      // Stores
      case 0x85: zp(); cyc = 3; write(ea, r_.a); break;
      case 0x95: zpx(); cyc = 4; write(ea, r_.a); break;
      case 0x8D: abs(); cyc = 4; write(ea, r_.a); break;
      case 0x9D: abi(r_.x, false); cyc = 5; write(ea, r_.a); break;
      case 0x99: abi(r_.y, false); cyc = 5; write(ea, r_.a); break;
      case 0x81: izx(); cyc = 6; write(ea, r_.a); break;
      case 0x91: izy(false); cyc = 6; write(ea, r_.a); break;
      case 0x86: zp(); cyc = 3; write(ea, r_.x); break;
      case 0x96: zpy(); cyc = 4; write(ea, r_.x); break;
      case 0x8E: abs(); cyc = 4; write(ea, r_.x); break;
      case 0x84: zp(); cyc = 3; write(ea, r_.y); break;
      case 0x94: zpx(); cyc = 4; write(ea, r_.y); break;
      case 0x8C: abs(); cyc = 4; write(ea, r_.y); break;
      // Arithmetic and logic: ADC 6x/7x, SBC Ex/Fx, AND 2x/3x, ORA 0x/1x, EOR 4x/5x, CMP Cx/Dx
#define ALU_GROUP(base, body)                                         \
  case base + 0x09: imm(); cyc = 2; { uint8_t v = read(ea); body; } break;       \
  case base + 0x05: zp(); cyc = 3; { uint8_t v = read(ea); body; } break;        \
  case base + 0x15: zpx(); cyc = 4; { uint8_t v = read(ea); body; } break;       \
  case base + 0x0D: abs(); cyc = 4; { uint8_t v = read(ea); body; } break;       \
  case base + 0x1D: abi(r_.x, true); cyc += 4; { uint8_t v = read(ea); body; } break; \
  case base + 0x19: abi(r_.y, true); cyc += 4; { uint8_t v = read(ea); body; } break; \
  case base + 0x01: izx(); cyc = 6; { uint8_t v = read(ea); body; } break;       \
  case base + 0x11: izy(true); cyc += 5; { uint8_t v = read(ea); body; } break;
      ALU_GROUP(0x60, adc(v))
      ALU_GROUP(0xE0, sbc(v))
      ALU_GROUP(0x20, r_.a &= v; set_nz(r_.a))
      ALU_GROUP(0x00, r_.a |= v; set_nz(r_.a))
      ALU_GROUP(0x40, r_.a ^= v; set_nz(r_.a))
      ALU_GROUP(0xC0, compare(r_.a, v))
#undef ALU_GROUP
      case 0xE0: imm(); cyc = 2; compare(r_.x, read(ea)); break;
      case 0xE4: zp(); cyc = 3; compare(r_.x, read(ea)); break;
      case 0xEC: abs(); cyc = 4; compare(r_.x, read(ea)); break;
      case 0xC0: imm(); cyc = 2; compare(r_.y, read(ea)); break;
      case 0xC4: zp(); cyc = 3; compare(r_.y, read(ea)); break;
      case 0xCC: abs(); cyc = 4; compare(r_.y, read(ea)); break;
      case 0x24: zp(); cyc = 3; bit(); break;
      case 0x2C: abs(); cyc = 4; bit(); break;
      // Shifts and read-modify-write: ASL 0x, ROL 2x, LSR 4x, ROR 6x, DEC Cx, INC Ex
#define RMW_GROUP(base, fn)                              \
  case base + 0x06: zp(); cyc = 5; rmw(fn); break;       \
  case base + 0x16: zpx(); cyc = 6; rmw(fn); break;      \
  case base + 0x0E: abs(); cyc = 6; rmw(fn); break;      \
  case base + 0x1E: abi(r_.x, false); cyc = 7; rmw(fn); break;
      RMW_GROUP(0x00, asl)
      RMW_GROUP(0x20, rol)
      RMW_GROUP(0x40, lsr)
      RMW_GROUP(0x60, ror)
      RMW_GROUP(0xC0, [&](uint8_t v) { v--; set_nz(v); return v; })
      RMW_GROUP(0xE0, [&](uint8_t v) { v++; set_nz(v); return v; })
#undef RMW_GROUP
      case 0x0A: cyc = 2; r_.a = asl(r_.a); break;
      case 0x2A: cyc = 2; r_.a = rol(r_.a); break;
      case 0x4A: cyc = 2; r_.a = lsr(r_.a); break;
      case 0x6A: cyc = 2; r_.a = ror(r_.a); break;
      // Register operations
      case 0xE8: cyc = 2; set_nz(++r_.x); break;
      case 0xCA: cyc = 2; set_nz(--r_.x); break;
      case 0xC8: cyc = 2; set_nz(++r_.y); break;
      case 0x88: cyc = 2; set_nz(--r_.y); break;
      case 0xAA: cyc = 2; r_.x = r_.a; set_nz(r_.x); break;
      case 0x8A: cyc = 2; r_.a = r_.x; set_nz(r_.a); break;
      case 0xA8: cyc = 2; r_.y = r_.a; set_nz(r_.y); break;
      case 0x98: cyc = 2; r_.a = r_.y; set_nz(r_.a); break;
      case 0xBA: cyc = 2; r_.x = r_.s; set_nz(r_.x); break;
      case 0x9A: cyc = 2; r_.s = r_.x; break;
      // Flags
      case 0x18: cyc = 2; r_.p &= ~C; break;
      case 0x38: cyc = 2; r_.p |= C; break;
      case 0x58: cyc = 2; r_.p &= ~I; break;
      case 0x78: cyc = 2; r_.p |= I; break;
      case 0xB8: cyc = 2; r_.p &= ~V; break;
      case 0xD8: cyc = 2; r_.p &= ~D; break;
      case 0xF8: cyc = 2; r_.p |= D; break;
      case 0xEA: cyc = 2; break;
      // Stack
      case 0x48: cyc = 3; push(r_.a); break;
      case 0x08: cyc = 3; push(r_.p | B | U); break;
      case 0x68: cyc = 4; r_.a = pull(); set_nz(r_.a); break;
      case 0x28: cyc = 4; r_.p = uint8_t((pull() & ~B) | U); break;
      // Branches
      case 0x10: branch(!(r_.p & N)); break;
      case 0x30: branch(r_.p & N); break;
      case 0x50: branch(!(r_.p & V)); break;
      case 0x70: branch(r_.p & V); break;
      case 0x90: branch(!(r_.p & C)); break;
      case 0xB0: branch(r_.p & C); break;
      case 0xD0: branch(!(r_.p & Z)); break;
      case 0xF0: branch(r_.p & Z); break;
      // Jumps and subroutines
      case 0x4C:
        abs();
        cyc = 3;
        if (ea == at) self_jump = true;
        pc = ea;
        break;
      case 0x6C: {
        abs();
        cyc = 5;
        // The pointer's high byte comes from the same page: JMP ($10FF) reads $10FF and $1000.
        uint16_t hi_addr = uint16_t((ea & 0xFF00) | uint8_t(ea + 1));
        pc = uint16_t(read(ea) | read(hi_addr) << 8);
        if (pc == at) self_jump = true;
        break;
      }
      case 0x20: {
        abs();
        cyc = 6;
        uint16_t ret = uint16_t(pc - 1);
        push(uint8_t(ret >> 8));
        push(uint8_t(ret & 0xFF));
        pc = ea;
        break;
      }
      case 0x60: {
        cyc = 6;
        uint16_t lo = pull();
        pc = uint16_t((lo | pull() << 8) + 1);
        break;
      }
      case 0x40: {
        cyc = 6;
        r_.p = uint8_t((pull() & ~B) | U);
        uint16_t lo = pull();
        pc = uint16_t(lo | pull() << 8);
        if (irq_depth_ > 0) --irq_depth_;
        break;
      }
      case 0x00: return make_stop(StopReason::Brk, at);
      default: return make_stop(StopReason::UnknownOpcode, at);
    }
    r_.pc = pc;
    cycles_ += cyc;
    if (irq_depth_ == 0) {
      last_was_self_jump_ = self_jump;
      parked_pc_ = at;
    }
    if (self_jump && !interrupt_can_arrive()) return make_stop(StopReason::SelfJump, at);
  }
}

}  // namespace c64sim

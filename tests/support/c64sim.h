// c64sim: a 6502 with a C64-like machine around it, for running generated code in tests.
//
// Usage from a C++ test (link the CMake target `c64sim_core`, include "c64sim.h"):
//
//   c64sim::Machine m;                       // fresh machine: empty screen, cursor home, no IRQs
//   m.load_prg(bytes);                       // PRG bytes: 2-byte load address, then the data
//   m.start_at(*m.sys_address());            // or m.start_at(0xC000); pushes the "final RTS" return
//   m.type_keys("AB\n");                     // keys for GETIN/CHRIN (ASCII, "\n" is RETURN)
//   c64sim::Stop s = m.run(1'000'000);       // cycle budget for this call
//   EXPECT_EQ(s.reason, c64sim::StopReason::Rts);
//   EXPECT_EQ(m.output_text(), "HI\n");      // what went through CHROUT to the screen
//   EXPECT_EQ(m.screen_line(0), "HI");       // screen memory as ASCII, trailing spaces cut
//   EXPECT_EQ(m.peek(0xC000), 42);
//
// The machine: 64 KiB RAM with the $01 banking of I/O and KERNAL. KERNAL entry points are answered
// by traps (CHROUT, GETIN, CHRIN, PLOT, SCNKEY, clear screen/home, SETLFS, SETNAM, OPEN, CLOSE,
// CHKIN, CHKOUT, CLRCHN, CLALL, LOAD, SAVE, READST, STOP, RDTIM, SETTIM, MEMTOP, MEMBOT, SCREEN);
// the IRQ entry $FF48 with its exits $EA31/$EA7E/$EA81 and the NMI entry $FE43 with its default
// handler $FE47 are real code. Files live on a fake disk of named files (devices 8-11). Devices:
// VIC raster ($D011/$D012 advance with the cycles, raster IRQ through $D019/$D01A); CIA 1 timer A
// with its interrupt ($DC04-$DC0E), the keyboard matrix and joysticks ($DC00/$DC01); mouse pots
// ($D419/$D41A, a 1351 on port 1); sprite collision latches ($D01E/$D01F). Writes to the VIC-II
// and SID registers are recorded with their cycle. Any other I/O register is plain storage,
// except that unused VIC bits read as 1 ($D020-$D02E read $F0 | colour, $D02F-$D03F read $FF)
// and the expansion areas $DE00-$DFFF read $FF (no cartridge; an REU only after attach_reu).
// The BASIC and character ROMs are not present: reading them gives the
// RAM below; executing the BASIC ROM area stops with StopReason::Basic, executing a KERNAL address
// that is not simulated stops with StopReason::UnsupportedRom. Traps cost a fixed 20 cycles.
//
// Stops: BRK, the RTS that returns from the start address, a jump or branch to itself (when no
// interrupt can arrive any more; otherwise the cycle budget ends the idle loop with the same reason),
// an undocumented opcode, a CHRIN that waits for a RETURN the key script does not hold, the budget.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace c64sim {

enum class StopReason {
  Brk,             // BRK executed (pc is the BRK's address)
  Rts,             // the program returned from its start address
  SelfJump,        // JMP to itself or a branch to itself: the program parks
  Basic,           // control entered the BASIC ROM (e.g. JMP $A659 to leave)
  CycleLimit,      // the budget ran out elsewhere
  UnknownOpcode,   // an undocumented or jamming opcode
  UnsupportedRom,  // a KERNAL address that this machine does not simulate
  InputExhausted,  // CHRIN waits for keys that the script does not hold
};

// One write to a VIC-II or SID register.
struct IoWrite {
  uint16_t address = 0;  // as written ($D000-$D7FF, mirrors not folded)
  uint8_t value = 0;
  uint64_t cycle = 0;    // the cycle count when the writing instruction began
};

struct Stop {
  StopReason reason = StopReason::CycleLimit;
  uint16_t pc = 0;      // address of the instruction where the machine stopped
  std::string message;  // one line that names the reason and the address
  // True for the normal ends of a program (BRK, final RTS, self jump, BASIC).
  bool ok() const;
};

// Short name of a reason: "brk", "rts", "jump-to-self", "basic", "cycle-limit", "unknown-opcode",
// "unsupported-rom", "input-exhausted".
const char* reason_name(StopReason reason);

// Processor status bits.
enum Flag : uint8_t { C = 0x01, Z = 0x02, I = 0x04, D = 0x08, B = 0x10, U = 0x20, V = 0x40, N = 0x80 };

struct Registers {
  uint8_t a = 0, x = 0, y = 0, s = 0xFF, p = U;  // interrupts enabled, as after SYS
  uint16_t pc = 0;
};

// Text conversions (PETSCII is the C64 character code, screen codes are what screen memory holds).
uint8_t petscii_to_screen(uint8_t petscii);  // printable PETSCII to screen code (without reverse)
char screen_to_ascii(uint8_t screen_code, bool lowercase_set);
// ASCII to PETSCII as typed on the keyboard: letters of either case become $41-$5A, "\n" and
// "\r" become RETURN ($0D); other printable characters keep their code.
uint8_t ascii_to_petscii(char c);
std::string ascii_to_petscii(std::string_view text);

class Machine {
 public:
  Machine();

  // ---- Program and memory
  // Puts a PRG (2-byte load address + data) into RAM; returns the load address. Throws
  // std::invalid_argument for a file shorter than 2 bytes or one that runs past $FFFF.
  uint16_t load_prg(const std::vector<uint8_t>& prg);
  // The SYS address of the one-line BASIC stub at $0801, when there is one.
  std::optional<uint16_t> sys_address() const;
  // Sets PC, S = $FF and pushes the return address whose RTS ends the run (StopReason::Rts).
  void start_at(uint16_t address);

  uint8_t peek(uint16_t address) const;  // what the CPU would read, without side effects
  std::vector<uint8_t> peek(uint16_t address, size_t length) const;
  uint16_t peek16(uint16_t address) const;
  void poke(uint16_t address, uint8_t value);  // what the CPU would write (I/O included)
  void poke(uint16_t address, const std::vector<uint8_t>& bytes);
  uint8_t ram(uint16_t address) const { return ram_[address]; }

  Registers& regs() { return r_; }
  const Registers& regs() const { return r_; }

  // ---- Running
  // Runs until a stop; `budget` is the number of cycles this call may take.
  Stop run(uint64_t budget);
  uint64_t cycles() const { return cycles_; }
  // Latches an interrupt request that the CPU takes (through $FFFE/$FF48 and $0314) as soon as
  // the I flag is clear. Several calls before it is taken count as one.
  void raise_irq();
  // Raises an IRQ every `period` cycles from now on, like a timer the program does not see (0: off).
  void raise_irq_every(uint64_t period);
  // An NMI, taken after the current instruction whatever the I flag (through $FFFA/$FE43 and $0318;
  // the KERNAL's default handler at $FE47 just returns).
  void raise_nmi() { nmi_pending_ = true; }

  // ---- Text
  std::string output_text() const;  // CHROUT to the screen as ASCII, RETURN as "\n"
  const std::vector<uint8_t>& output_bytes() const { return output_; }  // raw PETSCII
  std::string screen_line(int row) const;                               // row 0-24, trailing spaces cut
  std::string screen_text() const;  // 25 rows joined by "\n", trailing empty rows cut
  int cursor_row() const { return ram_[0xD6]; }
  int cursor_column() const { return ram_[0xD3]; }

  // ---- Input
  void type_keys(std::string_view ascii) { queue_keys(ascii_to_petscii(ascii)); }
  void queue_keys(std::string_view petscii);  // raw PETSCII codes
  size_t keys_left() const;                   // script keys not yet read (buffer included)
  // Joystick bits, active high: 1 up, 2 down, 4 left, 8 right, 16 fire. Port 1 reads at $DC01,
  // port 2 at $DC00 (the hardware's active-low levels).
  void set_joystick(int port, uint8_t bits);
  // Keyboard matrix: column 0-7 (selected by a 0 bit written to $DC00), row 0-7 (a 0 bit read at
  // $DC01).
  void set_matrix_key(int column, int row, bool down);
  void set_pots(uint8_t pot_x, uint8_t pot_y);
  // A 1351 mouse on port 1 moves dx to the right and dy up: bits 1-6 of POTX and POTY count the
  // movement modulo 64. The pots read as set while port 1 drives them ($DC00 bit 6 set for at
  // least 512 cycles); otherwise they read $FF.
  void move_mouse(int dx, int dy);
  // Sprite collision latches $D01E (sprite-sprite) and $D01F (sprite-background): the bits are
  // added; a program's read returns them and clears them.
  void set_sprite_collisions(uint8_t sprite_sprite, uint8_t sprite_background);

  // ---- VIC-II and SID register writes, in order (the first kIoLogLimit of them)
  static constexpr size_t kIoLogLimit = 1'000'000;
  const std::vector<IoWrite>& io_writes() const { return io_writes_; }
  std::vector<IoWrite> io_writes_to(uint16_t address) const;  // address exactly as written
  bool io_writes_dropped() const { return io_writes_dropped_; }
  void clear_io_writes();

  // ---- RAM Expansion Unit (reu.cpp): a 512 KiB REU at $DF00; without it $DF00-$DFFF read $FF
  void attach_reu();
  uint8_t reu_peek(uint32_t address) const;  // bank * 65536 + address; 0 without an REU
  void reu_poke(uint32_t address, uint8_t value);

  // ---- Fake disk (names are PETSCII bytes as the program sends them)
  void disk_put(const std::string& name, const std::vector<uint8_t>& bytes);
  std::optional<std::vector<uint8_t>> disk_get(const std::string& name) const;
  const std::map<std::string, std::vector<uint8_t>>& disk() const { return disk_; }
  std::string drive_status() const { return drive_status_; }  // e.g. "62,FILE NOT FOUND,00,00"

 private:
  struct Channel {
    uint8_t lfn = 0, device = 0, secondary = 0;
    enum Kind : uint8_t { Keyboard, Screen, Read, Write, Command } kind = Screen;
    std::string name;
    std::vector<uint8_t> data;
    size_t pos = 0;
    bool replace = false;  // write: "@" given
    bool found = false;    // read: the file exists
  };

  // Bus
  uint8_t read(uint16_t address);
  void write(uint16_t address, uint8_t value);
  uint8_t read_io(uint16_t address, bool side_effects);
  void write_io(uint16_t address, uint8_t value);
  bool io_visible() const { return (ram_[1] & 3) != 0 && (ram_[1] & 4) != 0; }
  bool kernal_visible() const { return (ram_[1] & 2) != 0; }
  bool basic_visible() const { return (ram_[1] & 3) == 3; }

  // CPU helpers
  void push(uint8_t v) { ram_[0x100 | r_.s--] = v; }
  uint8_t pull() { return ram_[0x100 | ++r_.s]; }
  void set_nz(uint8_t v) { r_.p = uint8_t((r_.p & ~(N | Z)) | (v & N) | (v ? 0 : Z)); }
  void adc(uint8_t v);
  void sbc(uint8_t v);
  void compare(uint8_t reg, uint8_t v);
  void take_interrupt(uint16_t vector);
  void restore_vectors();  // the KERNAL's RAM vectors $0314-$0333
  bool interrupt_can_arrive() const;
  Stop make_stop(StopReason reason, uint16_t pc, const std::string& detail = "");
  std::optional<Stop> execute_high(bool& handled);  // PC in the ROM areas

  // Timed devices
  void update_events();
  void process_events();
  void update_irq_line();
  int raster_line() const;
  uint16_t cia_timer_value() const;

  // KERNAL
  std::optional<Stop> kernal_trap(uint16_t address);
  void trap_return();
  void chrout(uint8_t c);
  void screen_out(uint8_t c);
  void clear_screen();
  void scroll_up();
  void set_cursor(int row, int column);
  void fill_key_buffer();
  uint8_t take_key();
  std::optional<Stop> chrin(uint16_t pc);
  std::optional<Stop> getin(uint16_t pc);
  uint8_t read_channel_byte(Channel& ch);
  std::string kernal_file_name() const;
  void kernal_open();
  void kernal_close(uint8_t lfn);
  void kernal_load();
  void kernal_save();
  Channel* find_channel(uint8_t lfn);
  void set_error(uint8_t code);  // carry set, A = KERNAL error code
  void drive_command(const std::string& command);
  uint16_t screen_base() const;

  // Register write record, collision latches, pot inputs
  void log_io_write(uint16_t address, uint8_t value);
  uint8_t read_collisions(int which, bool side_effects);  // 0: $D01E, 1: $D01F
  uint8_t pot_selection() const;
  void select_pots();  // after a write to CIA 1 port A or its direction register
  uint8_t read_pot(bool y_axis) const;

  // REU
  struct ReuRegisters {
    uint8_t status = 0, command = 0x10, irq_mask = 0, control = 0;
    uint16_t c64 = 0, c64_shadow = 0, length = 0xFFFF, length_shadow = 0xFFFF;
    uint32_t reu = 0, reu_shadow = 0;  // bank * 65536 + address
    bool armed = false;                // execute set, waiting for a write to $FF00
  };
  uint8_t reu_read(uint8_t reg, bool side_effects);
  void reu_write(uint8_t reg, uint8_t value);
  void reu_transfer();
  std::vector<uint8_t> reu_ram_;  // empty: no REU
  ReuRegisters reu_;

  std::array<uint8_t, 0x10000> ram_{};
  std::array<uint8_t, 0x1000> io_{};      // $D000-$DFFF (colour RAM included)
  std::array<uint8_t, 0x2000> kernal_{};  // $E000-$FFFF as the CPU reads it
  std::array<uint8_t, 0x2000> trap_{};    // per KERNAL address: 0 code, 1 trap, 2 not simulated
  Registers r_;
  uint64_t cycles_ = 0;
  uint64_t next_event_ = 0;

  // Interrupts
  bool api_irq_ = false;
  uint64_t irq_period_ = 0, next_periodic_irq_ = 0;
  bool nmi_pending_ = false;
  bool irq_line_ = false;
  bool last_was_self_jump_ = false;  // the main program's last instruction jumped to itself
  uint16_t parked_pc_ = 0;
  int irq_depth_ = 0;  // interrupts taken and not yet left with RTI

  // VIC
  uint16_t raster_compare_ = 0;
  uint8_t vic_irq_latch_ = 0, vic_irq_mask_ = 0;
  uint64_t next_raster_event_ = 0;

  // CIA 1
  uint8_t cia_pra_ = 0x7F, cia_prb_ = 0xFF, cia_ddra_ = 0xFF, cia_ddrb_ = 0x00;
  uint16_t cia_latch_ = 0x4025;
  uint16_t cia_base_value_ = 0x4025;
  uint64_t cia_base_cycle_ = 0;
  bool cia_running_ = false, cia_one_shot_ = false;
  uint8_t cia_cra_ = 0, cia_icr_ = 0, cia_mask_ = 0;

  // Input devices
  std::deque<uint8_t> key_script_;
  std::array<uint8_t, 8> matrix_{};  // per column, bit per row pressed
  uint8_t joystick_[2] = {0, 0};
  uint8_t pot_x_ = 0xFF, pot_y_ = 0xFF;
  uint8_t pot_select_ = 0x40, pot_prev_select_ = 0x40;  // CIA 1 port A bits 7-6
  uint64_t pot_select_cycle_ = 0;

  // VIC-II and SID writes; sprite collision latches
  std::vector<IoWrite> io_writes_;
  bool io_writes_dropped_ = false;
  uint8_t collisions_[2] = {0, 0};

  // Screen editor
  std::array<bool, 25> linked_{};  // row continues the logical line of the row above
  std::vector<uint8_t> output_;
  std::vector<uint8_t> output_lowercase_;  // per output byte: lower-case set active
  std::deque<uint8_t> input_line_;         // CHRIN from the keyboard: the typed line

  // Files
  std::map<std::string, std::vector<uint8_t>> disk_;
  std::vector<Channel> channels_;
  uint8_t input_lfn_ = 0, output_lfn_ = 0;  // 0: keyboard / screen
  std::string drive_status_ = "00, OK,00,00";
};

}  // namespace c64sim

// The mouse reading routine: a Commodore 1351 in proportional mode on control port 1, read
// through the SID's potentiometer registers. Bit 0 of a POT value is noise and bits 1-6 count
// movement modulo 64, so a 7-bit difference below $40 is a positive move and one of $40 or more
// a negative move. The work area M (8 bytes) holds x (M+0 low, M+6 high), y (M+1), the POT
// values of the last accepted moves (M+2, M+3), the initialised flag (M+4) and the current POTX
// (M+5). The first call takes the pots as reference and reports x = 152, y = 100.
#include "compiler/codegen/expressions.h"
#include "compiler/codegen/runtime_routines.h"

namespace quendel {

namespace {

constexpr uint8_t kPassLength = 0x6B;
constexpr uint16_t kFirstPass = 0x22;
constexpr uint16_t kSelect = 0xFB;

uint8_t at(uint8_t m, unsigned k) { return static_cast<uint8_t>(m + k); }

void emit_abs(CodeGen& g, uint8_t opcode, uint16_t address) {
    g.emit_byte(opcode);
    g.emit_u16(address);
}

// One update pass from the routine's offset `start` (E = the routine's address): both pots are
// read, x follows POTX and y follows POTY the other way round (the mouse counts up as positive).
void emit_update_pass(CodeGen& g, uint8_t m, uint16_t routine, uint16_t start) {
    const auto pass = static_cast<uint16_t>(routine + start);
    emit_abs(g, 0x20, static_cast<uint16_t>(routine + kSelect));
    g.emit_bytes({0xAD, 0x19, 0xD4, 0x85, at(m, 5), 0xAD, 0x1A, 0xD4, 0xAA});
    // X: d = (POTX - last) AND $7F.
    g.emit_bytes({0xA5, at(m, 5), 0x38, 0xE5, at(m, 2), 0x29, 0x7F, 0xC9, 0x40, 0xB0, 0x13});
    g.emit_bytes({0x4A, 0xF0, 0x25});
    g.emit_bytes({0x18, 0x65, m, 0x85, m, 0x90, 0x02, 0xE6, at(m, 6), 0xA5, at(m, 5), 0x85, at(m, 2)});
    emit_abs(g, 0x4C, static_cast<uint16_t>(pass + 0x3F));
    g.emit_bytes({0x09, 0xC0, 0xC9, 0xFF, 0xF0, 0x0F});
    g.emit_bytes({0x38, 0x6A, 0x18, 0x65, m, 0x85, m, 0xB0, 0x02, 0xC6, at(m, 6), 0xA5, at(m, 5), 0x85, at(m, 2)});
    // Y: the same test on POTY (in X).
    g.emit_bytes({0x8A, 0x38, 0xE5, at(m, 3), 0x29, 0x7F, 0xC9, 0x40, 0xB0, 0x10});
    g.emit_bytes({0x4A, 0xF0, 0x1F, 0x49, 0xFF, 0x38, 0x65, at(m, 1), 0x85, at(m, 1), 0x8A, 0x85, at(m, 3)});
    emit_abs(g, 0x4C, static_cast<uint16_t>(pass + kPassLength));
    g.emit_bytes({0x09, 0xC0, 0xC9, 0xFF, 0xF0, 0x0C, 0x38, 0x6A, 0x49, 0xFF, 0x38, 0x65, at(m, 1), 0x85, at(m, 1),
                  0x8A, 0x85, at(m, 3)});
}

}  // namespace

void emit_mouse_read(CodeGen& g, std::optional<uint16_t>) {
    if (!g.mouse_zp) {
        g.diagnostics.push_back("mouse_read_helper: no ZP allocated");
        return;
    }
    const uint8_t m = *g.mouse_zp;
    const uint16_t routine = g.current_addr();
    // First call: reference values and the initial position.
    g.emit_bytes({0xA5, at(m, 4), 0xD0, 0x1E});
    emit_abs(g, 0x20, static_cast<uint16_t>(routine + kSelect));
    g.emit_bytes({0xA9, 0x98, 0x85, m, 0xA9, 0x00, 0x85, at(m, 6), 0xA9, 0x64, 0x85, at(m, 1), 0xAD, 0x19, 0xD4, 0x85,
                  at(m, 2), 0xAD, 0x1A, 0xD4, 0x85, at(m, 3), 0xE6, at(m, 4), 0xA5, m, 0x60});
    emit_update_pass(g, m, routine, kFirstPass);
    emit_update_pass(g, m, routine, kFirstPass + kPassLength);
    g.emit_bytes({0xA5, m, 0x60});
    // Select: port 1 drives the POT inputs, then wait past one 512-cycle sampling period.
    g.emit_bytes({0xAD, 0x00, 0xDC, 0x29, 0x3F, 0x09, 0x40, 0x8D, 0x00, 0xDC, 0xA2, 0x67, 0xCA, 0xD0, 0xFD, 0x60});
}

}  // namespace quendel

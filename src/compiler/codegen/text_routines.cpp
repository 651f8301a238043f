// Text and number routines: a byte printed as two hexadecimal digits or eight binary digits
// through CHROUT, and a byte turned into a three-digit decimal text in a buffer that the routine
// carries behind its RTS.
#include "compiler/codegen/expressions.h"
#include "compiler/codegen/runtime_routines.h"

namespace quendel {

namespace {

constexpr uint8_t kChroutLo = 0xD2, kChroutHi = 0xFF;

}  // namespace

void emit_print_hex_helper(CodeGen& g, std::optional<uint16_t>) {
    const uint16_t e = g.current_addr();
    const uint16_t digit = static_cast<uint16_t>(e + 0x0B);
    g.emit_bytes({0x48, 0x4A, 0x4A, 0x4A, 0x4A, 0x20, lo8(digit), hi8(digit),  // high nibble
                  0x68, 0x29, 0x0F,                                              // low nibble
                  // One digit: 10-15 take the carry from CMP, so ADC #$06 adds 7.
                  0xC9, 0x0A, 0x90, 0x02, 0x69, 0x06, 0x69, 0x30, 0x4C, kChroutLo, kChroutHi});
}

void emit_print_bin_helper(CodeGen& g, std::optional<uint16_t>) {
    g.emit_bytes({0xA2, 0x08,                                                                  //
                  0x0A, 0x48, 0xA9, 0x00, 0x2A, 0x09, 0x30, 0x20, kChroutLo, kChroutHi, 0x68,  // bit 7 first
                  0xCA, 0xD0, 0xF2, 0x60});
}

void emit_str_string_helper(CodeGen& g, std::optional<uint16_t>) {
    if (!g.strn_tmp_zp) {
        g.diagnostics.push_back("internal error: strn_tmp_zp not allocated");
        return;
    }
    if (!g.strn_zp) {
        g.diagnostics.push_back("internal error: strn_zp not allocated");
        return;
    }
    const uint8_t t = *g.strn_tmp_zp;
    const uint8_t s = *g.strn_zp;
    const uint16_t e = g.current_addr();
    const uint16_t b = static_cast<uint16_t>(e + 0x43);
    auto at = [b](unsigned k) { return static_cast<uint16_t>(b + k); };
    // Hundreds, then tens, by repeated subtraction into the digit bytes of the buffer.
    auto count = [&](uint8_t divisor, uint16_t digit) {
        const uint16_t loop = g.current_addr();
        g.emit_bytes({0xA5, t, 0xC9, divisor, 0x90, 0x0B, 0x38, 0xE9, divisor, 0x85, t, 0xEE, lo8(digit), hi8(digit),
                      0x4C, lo8(loop), hi8(loop)});
    };
    g.emit_bytes({0x85, t, 0xA9, 0x30, 0x8D, lo8(at(0)), hi8(at(0))});
    count(100, at(0));
    g.emit_bytes({0xA9, 0x30, 0x8D, lo8(at(1)), hi8(at(1))});
    count(10, at(1));
    g.emit_bytes({0xA5, t, 0x09, 0x30, 0x8D, lo8(at(2)), hi8(at(2)), 0xA9, 0x00, 0x8D, lo8(at(3)), hi8(at(3))});
    g.emit_bytes({0xA9, lo8(b), 0x85, s, 0xA9, hi8(b), 0x85, static_cast<uint8_t>(s + 1), 0x60});
    const uint32_t buffer = g.code_pos();
    g.emit_bytes({0x30, 0x30, 0x30, 0x00});  // the buffer, rewritten by every call
    g.add_segment(buffer, "qd_str_string_buffer");
}

}  // namespace quendel

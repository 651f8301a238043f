// Keyboard, input and timing statements: key waits, line input into a number or string
// variable, raster and frame waits, and the turbo speed and badline settings.
#include <array>

#include "compiler/codegen/expressions.h"
#include "compiler/codegen/statements.h"

namespace quendel {

namespace {

constexpr uint16_t kTurboControl = 0xD031;
// MHz of each turbo speed code.
constexpr std::array<int, 16> kSpeedMhz = {1, 2, 3, 4, 5, 6, 8, 10, 12, 14, 16, 20, 24, 32, 40, 48};

uint8_t after(uint8_t zp) { return static_cast<uint8_t>(zp + 1); }

// The operand of a relative branch at `operand` (code position) that lands on `target`.
uint8_t branch_to(uint32_t operand, uint32_t target) {
    return static_cast<uint8_t>(static_cast<int>(target) - static_cast<int>(operand + 1));
}

void emit_abs(CodeGen& g, uint8_t opcode, uint16_t address) {
    g.emit_byte(opcode);
    g.emit_u16(address);
}

// The largest speed code whose MHz is not above mhz; 0 below 1 MHz.
uint8_t speed_code(int mhz) {
    uint8_t code = 0;
    for (size_t i = 0; i < kSpeedMhz.size(); ++i) {
        if (kSpeedMhz[i] <= mhz) code = static_cast<uint8_t>(i);
    }
    return code;
}

// Reads characters with CHRIN into the buffer through d until RETURN; Y ends as the count.
void emit_read_line(CodeGen& g, uint16_t buffer, uint8_t d, bool digits_only, uint8_t limit) {
    const uint32_t n = digits_only ? 29 : 21;
    g.emit_bytes({0xA9, static_cast<uint8_t>(buffer & 0xFF), 0x85, d, 0xA9, static_cast<uint8_t>(buffer >> 8), 0x85,
                  after(d), 0xA0, 0x00});
    const uint16_t next_char = g.current_addr();
    emit_abs(g, 0x20, 0xFFCF);
    g.emit_bytes({0xC9, 0x0D, 0xF0, branch_to(16, n + 26), 0xC9, 0x14, 0xF0, branch_to(20, n + 18)});
    if (digits_only) {
        g.emit_bytes({0xC9, 0x30, 0x90, branch_to(24, n + 10), 0xC9, 0x3A, 0xB0, branch_to(28, n + 10)});
    }
    g.emit_bytes({0xC0, limit, 0xB0, 0x03, 0x91, d, 0xC8});
    emit_jmp(g, next_char);
    g.emit_bytes({0xA9, 0x14});
    emit_abs(g, 0x20, 0xFFD2);
    emit_jmp(g, next_char);
    g.emit_bytes({0xC0, 0x00, 0xF0, branch_to(n + 21, 10), 0x88});
    emit_jmp(g, next_char);
}

// The digits at (d),Y for Y below the count in Y, as a byte (modulo 256) into v.
void emit_digits_to_byte(CodeGen& g, uint8_t d, uint8_t t, uint8_t v) {
    const uint8_t t1 = after(t);
    const uint8_t t2 = after(t1);
    g.emit_bytes({0x84, t, 0xA9, 0x00, 0xA0, 0x00});
    const uint16_t test = g.current_addr();
    g.emit_bytes({0xC4, t, 0xF0, 0x16, 0x0A, 0x85, t1, 0x0A, 0x0A, 0x18, 0x65, t1, 0x85, t2, 0xB1, d, 0x38, 0xE9,
                  0x30, 0x18, 0x65, t2, 0xC8});
    emit_jmp(g, test);
    g.emit_bytes({0x85, v});
}

// The digits at (d),Y for Y below the count in Y, as a word (modulo 65536) into v, v+1:
// v = v * 10 + digit per character, v * 10 being v * 8 + v * 2.
void emit_digits_to_word(CodeGen& g, uint8_t d, uint8_t t, uint8_t v) {
    const uint8_t t1 = after(t);
    const uint8_t t2 = after(t1);
    const uint8_t hi = after(v);
    g.emit_bytes({0x84, t, 0xA9, 0x00, 0x85, v, 0x85, hi, 0xA0, 0x00});
    const uint16_t test = g.current_addr();
    g.emit_bytes({0xC4, t, 0xF0, 0x00});
    const uint32_t done = g.code_pos() - 1;
    g.emit_bytes({0x06, v, 0x26, hi,                                                      // v * 2
                  0xA5, v, 0x85, t1, 0xA5, hi, 0x85, t2,                                  // kept in t1, t2
                  0x06, v, 0x26, hi, 0x06, v, 0x26, hi,                                  // v * 8
                  0x18, 0xA5, v, 0x65, t1, 0x85, v, 0xA5, hi, 0x65, t2, 0x85, hi,        // + v * 2
                  0xB1, d, 0x38, 0xE9, 0x30, 0x18, 0x65, v, 0x85, v, 0x90, 0x02, 0xE6, hi,  // + digit
                  0xC8});
    emit_jmp(g, test);
    g.code[done] = branch_to(done, g.code_pos());
}

}  // namespace

void StatementEmitter::operator()(const stmt::WaitKey&) {
    g.emit_bytes({0xA9, 0x00, 0x8D, 0x00, 0xDC, 0xAD, 0x01, 0xDC, 0xC9, 0xFF, 0xF0, 0xF9});
}

void StatementEmitter::operator()(const stmt::WaitGetch&) {
    g.emit_bytes({0x20, 0xE4, 0xFF, 0xC9, 0x00, 0xF0, 0xF9});
}

void StatementEmitter::operator()(const stmt::Input& s) {
    if (s.var.empty()) {
        g.error("input: no variable to read into");
        return;
    }
    if (s.prompt && !s.prompt->empty()) emit_print_literal(g, *s.prompt);
    const auto kind = declared_kind(g, s.var);
    const bool text = kind == VarType::Str;
    // A word takes up to five digits (modulo 65536), any other number three (modulo 256).
    const bool word = kind == VarType::Word;
    const uint8_t size = text ? kInputTextLimit + 2 : word ? 6 : 4;
    const uint8_t limit = text ? kInputTextLimit : word ? 5 : 3;
    const uint16_t buffer = emit_inline_buffer(g, size, "qd_input_buffer");
    const uint8_t d = text ? var_zp(g, s.var) : g.take_temp(2);
    emit_read_line(g, buffer, d, !text, limit);
    if (text) {
        g.emit_bytes({0xA9, 0x00, 0x91, d});
        return;
    }
    const uint8_t v = var_zp(g, s.var);
    if (word) {
        emit_digits_to_word(g, d, g.take_temp(3), v);
    } else if (kind == VarType::Float) {
        // A float takes the number as whole units: integer part, zero fraction.
        emit_digits_to_byte(g, d, g.take_temp(3), after(v));
        g.emit_bytes({0xA9, 0x00, 0x85, v});
    } else {
        emit_digits_to_byte(g, d, g.take_temp(3), v);
    }
}

void StatementEmitter::operator()(const stmt::Wait& s) {
    if (s.raster_target) {
        const uint8_t t = g.take_temp(1);
        gen_expr(g, s.value);
        g.emit_bytes({0x85, t, 0xAD, 0x12, 0xD0, 0xC5, t, 0xD0, 0xF9});
        return;
    }
    const uint8_t t = g.take_temp(2);
    gen_expr(g, s.value);
    g.emit_bytes({0xF0, 0x12, 0x85, t, 0xAD, 0x12, 0xD0, 0x85, after(t), 0xAD, 0x12, 0xD0, 0xC5, after(t), 0xF0, 0xF9,
                  0xC6, t, 0xD0, 0xF0});
}

void StatementEmitter::operator()(const stmt::Delay& s) {
    const uint8_t t = g.take_temp(1);
    gen_expr(g, s.frames);
    g.emit_bytes({0xF0, 0x14, 0x85, t, 0xAD, 0x12, 0xD0, 0xC9, 0xC8, 0xD0, 0xF9, 0xAD, 0x12, 0xD0, 0xC9, 0xC8, 0xF0,
                  0xF9, 0xC6, t, 0xD0, 0xEE});
}

void StatementEmitter::operator()(const stmt::Speed& s) {
    const uint8_t t = g.take_temp(1);
    if (auto n = s.value.as<expr::Number>()) {
        const uint8_t code = speed_code(n->value);
        emit_abs(g, 0xAD, kTurboControl);
        g.emit_bytes({0x29, 0xF0});
        if (code != 0) g.emit_bytes({0x09, code});
        emit_abs(g, 0x8D, kTurboControl);
        return;
    }
    gen_expr(g, s.value);
    g.emit_bytes({0x29, 0x0F, 0x85, t});
    emit_abs(g, 0xAD, kTurboControl);
    g.emit_bytes({0x29, 0xF0, 0x05, t});
    emit_abs(g, 0x8D, kTurboControl);
}

void StatementEmitter::operator()(const stmt::Badlines& s) {
    emit_abs(g, 0xAD, kTurboControl);
    g.emit_bytes({static_cast<uint8_t>(s.on ? 0x29 : 0x09), static_cast<uint8_t>(s.on ? 0x7F : 0x80)});
    emit_abs(g, 0x8D, kTurboControl);
}

}  // namespace quendel

// Sound and music statements: one note on a SID voice held for a number of raster passes, the
// volume register, silencing the SID, and playing the tune of `load sid` from a CIA 1 timer A
// interrupt at about 50 Hz (the interrupt routine is appended after the program).
#include "compiler/codegen/expressions.h"
#include "compiler/codegen/statements.h"

namespace quendel {

namespace {

constexpr uint16_t kSid = 0xD400;  // voice v at + 7v: frequency low, high, ..., control +4, AD +5, SR +6
constexpr uint16_t kSidVolume = 0xD418;
constexpr uint16_t kIrqVector = 0x0314;
constexpr uint16_t kKernalIrq = 0xEA31;  // the KERNAL's interrupt service: clock and keyboard scan
constexpr uint16_t kCiaTimerA = 0xDC04;
constexpr uint16_t kCiaInterrupts = 0xDC0D;
constexpr uint16_t kCiaControlA = 0xDC0E;
constexpr uint16_t kMusicTimer = 0x4CC8;  // 19656 cycles: about 50 Hz on PAL

uint8_t after(uint8_t zp) { return static_cast<uint8_t>(zp + 1); }

void emit_abs(CodeGen& g, uint8_t opcode, uint16_t address) {
    g.emit_byte(opcode);
    g.emit_u16(address);
}

// LDA #value; STA address.
void store(CodeGen& g, uint8_t value, uint16_t address) {
    g.emit_bytes({0xA9, value});
    emit_abs(g, 0x8D, address);
}

// LDX #$18; LDA #$00; loop: STA $D400,X; DEX; BPL loop: all 25 SID registers to zero.
void emit_clear_sid(CodeGen& g) {
    g.emit_bytes({0xA2, 0x18, 0xA9, 0x00});
    emit_abs(g, 0x9D, kSid);
    g.emit_bytes({0xCA, 0x10, 0xFA});
}

// $0314/$0315 = the music interrupt routine, patched once the routine is laid out.
void emit_music_vector(CodeGen& g) {
    MusicIrqRef ref;
    g.emit_byte(0xA9);
    ref.lo_pos = g.code_pos();
    g.emit_byte(0x00);
    emit_abs(g, 0x8D, kIrqVector);
    g.emit_byte(0xA9);
    ref.hi_pos = g.code_pos();
    g.emit_byte(0x00);
    emit_abs(g, 0x8D, kIrqVector + 1);
    g.music_irq_refs.push_back(ref);
}

// SEI; $0314/$0315 = the KERNAL's interrupt service; CLI. The timer interrupt stays on, so the
// keyboard scan and the clock go on while the tune is paused or stopped.
void emit_kernal_vector(CodeGen& g) {
    g.emit_byte(0x78);
    store(g, lo8(kKernalIrq), kIrqVector);
    store(g, hi8(kKernalIrq), kIrqVector + 1);
    g.emit_byte(0x58);
}

// A tune must be loaded and have a play routine for the interrupt to call.
bool tune_ready(CodeGen& g, std::string_view statement) {
    if (!g.sid_init_addr) {
        g.error(std::string(statement) + " requires load sid");
        return false;
    }
    if (g.sid_play_addr.value_or(0) == 0) {
        g.error(std::string(statement) +
                ": the SID tune has no play address (it installs its own interrupt) and cannot be played here");
        return false;
    }
    return true;
}

}  // namespace

void StatementEmitter::operator()(const stmt::Sound& s) {
    auto channel = s.channel.as<expr::Number>();
    if (!channel) {
        g.error("sound: channel must be a constant 0, 1, or 2");
        return;
    }
    if (channel->value < 0 || channel->value > 2) {
        g.error("sound: channel must be 0, 1, or 2");
        return;
    }
    const auto voice = static_cast<uint16_t>(kSid + 7 * channel->value);
    store(g, 0x0F, kSidVolume);
    store(g, 0x09, voice + 5);
    store(g, 0xF0, voice + 6);

    std::optional<uint8_t> pair;
    if (auto f = s.freq.as<expr::Number>()) {
        const auto value = static_cast<uint16_t>(f->value);
        store(g, lo8(value), voice);
        store(g, hi8(value), voice + 1);
    } else if (auto w = word_var(g, s.freq)) {
        pair = *w;
    } else if (!s.freq.is<expr::Var>() && is_word_expr(g, s.freq) && !is_fixed_expr(g, s.freq)) {
        pair = g.take_temp(2);
        gen_expr16(g, s.freq, *pair, after(*pair));
    } else {
        gen_expr(g, s.freq);
        emit_abs(g, 0x8D, voice);
        store(g, 0x00, voice + 1);
    }
    if (pair) {
        g.emit_bytes({0xA5, *pair});
        emit_abs(g, 0x8D, voice);
        g.emit_bytes({0xA5, after(*pair)});
        emit_abs(g, 0x8D, voice + 1);
    }
    store(g, 0x11, voice + 4);

    // Hold for `duration` passes of the raster counter's low byte through 0.
    const uint8_t d = g.take_temp(1);
    gen_expr(g, s.duration);
    g.emit_bytes({0xF0, 0x10, 0x85, d, 0xAD, 0x12, 0xD0, 0xF0, 0xFB, 0xAD, 0x12, 0xD0, 0xD0, 0xFB, 0xC6, d, 0xD0, 0xF2});
    store(g, 0x10, voice + 4);
}

void StatementEmitter::operator()(const stmt::SidVolume& s) {
    gen_expr(g, s.volume);
    emit_abs(g, 0x8D, kSidVolume);
}

void StatementEmitter::operator()(const stmt::SidStop&) { emit_clear_sid(g); }

void StatementEmitter::operator()(const stmt::MusicPlay& s) {
    if (!tune_ready(g, "music play")) return;
    gen_expr(g, s.argument);
    emit_abs(g, 0x20, *g.sid_init_addr);
    g.emit_byte(0x78);
    store(g, 0x7F, kCiaInterrupts);
    store(g, lo8(kMusicTimer), kCiaTimerA);
    store(g, hi8(kMusicTimer), kCiaTimerA + 1);
    emit_music_vector(g);
    store(g, 0x81, kCiaInterrupts);
    store(g, 0x01, kCiaControlA);
    g.emit_byte(0x58);
}

void StatementEmitter::operator()(const stmt::MusicStop&) {
    emit_kernal_vector(g);
    emit_clear_sid(g);
}

void StatementEmitter::operator()(const stmt::MusicPause&) { emit_kernal_vector(g); }

void StatementEmitter::operator()(const stmt::MusicResume&) {
    if (!tune_ready(g, "music resume")) return;
    g.emit_byte(0x78);
    emit_music_vector(g);
    g.emit_byte(0x58);
}

}  // namespace quendel

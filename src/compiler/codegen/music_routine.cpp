// The music interrupt routine, entered through the KERNAL's IRQ vector on every CIA 1 timer A
// underflow: it acknowledges the timer interrupt, calls the tune's play routine and goes on to
// the KERNAL's own service, so the clock and the keyboard scan keep running while music plays.
#include "compiler/codegen/runtime_routines.h"

namespace quendel {

namespace {

constexpr uint16_t kCiaInterrupts = 0xDC0D;
constexpr uint16_t kKernalIrq = 0xEA31;

}  // namespace

void emit_music_irq(CodeGen& g) {
    if (g.music_irq_refs.empty()) return;
    const uint16_t address = g.current_addr();
    g.add_helper_label("qd_helper_music_irq");
    g.emit_byte(0xAD);
    g.emit_u16(kCiaInterrupts);
    g.emit_byte(0x20);
    g.emit_u16(g.sid_play_addr.value_or(0));
    g.emit_byte(0x4C);
    g.emit_u16(kKernalIrq);
    for (const MusicIrqRef& ref : g.music_irq_refs) {
        if (ref.lo_pos >= g.code.size() || ref.hi_pos >= g.code.size()) {
            g.diagnostics.push_back("internal error: music interrupt reference beyond the end of the code");
            continue;
        }
        g.code[ref.lo_pos] = static_cast<uint8_t>(address & 0xFF);
        g.code[ref.hi_pos] = static_cast<uint8_t>(address >> 8);
    }
}

}  // namespace quendel

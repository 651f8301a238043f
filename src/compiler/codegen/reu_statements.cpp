// REU transfers: the DMA controller's registers $DF02-$DF08 are loaded, then the command
// register $DF01 is written with execute, autoload and immediate start set, so the transfer
// runs at once while the CPU waits. Operations: stash ($B0), fetch ($B1), swap ($B2).
#include "compiler/codegen/expressions.h"
#include "compiler/codegen/statements.h"

namespace quendel {

namespace {

constexpr uint8_t next(uint8_t zp, unsigned k = 1) { return static_cast<uint8_t>(zp + k); }

// A 16-bit argument into the REU register pair $DF00 + reg, $DF00 + reg + 1.
void emit_reu_word(CodeGen& g, const Expr& e, uint8_t reg) {
    const uint8_t high = next(reg);
    if (auto n = e.as<expr::Number>()) {
        const auto v = static_cast<uint16_t>(n->value);
        g.emit_bytes({0xA9, lo8(v), 0x8D, reg, 0xDF, 0xA9, hi8(v), 0x8D, high, 0xDF});
        return;
    }
    if (auto v = e.as<expr::Var>()) {
        auto w = lookup_var(g, v->name);
        if (!w) return;  // no zero page yet: the registers keep their values
        g.emit_bytes({0xA5, *w, 0x8D, reg, 0xDF});
        if (is_word_var(g, e)) {
            g.emit_bytes({0xA5, next(*w), 0x8D, high, 0xDF});
        } else {
            g.emit_bytes({0xA9, 0x00, 0x8D, high, 0xDF});
        }
        return;
    }
    // Addresses and lengths that are not constants are evaluated in 16 bits.
    const uint8_t t = g.take_temp(2);
    gen_expr16(g, e, t, next(t));
    g.emit_bytes({0xA5, t, 0x8D, reg, 0xDF, 0xA5, next(t), 0x8D, high, 0xDF});
}

}  // namespace

void StatementEmitter::operator()(const stmt::Reu& s) {
    emit_reu_word(g, s.c64_addr, 0x02);
    emit_reu_word(g, s.reu_addr, 0x04);
    gen_expr(g, s.reu_bank);
    g.emit_bytes({0x8D, 0x06, 0xDF});
    emit_reu_word(g, s.length, 0x07);
    g.emit_bytes({0xA9, static_cast<uint8_t>(0xB0 + static_cast<uint8_t>(s.op)), 0x8D, 0x01, 0xDF});
}

}  // namespace quendel

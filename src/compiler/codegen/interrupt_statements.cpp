// Interrupt handlers: a raster interrupt (irq), a CIA 1 timer A interrupt (cia_timer) and an NMI
// handler (nmi), installed through the KERNAL's RAM vectors $0314/$0315 and $0318/$0319, and the
// two exits through the KERNAL's end-of-interrupt code. The handler's own code is its sub's, with
// the entry and way out that keep the interrupted code's bytes (handler_frames.cpp).
#include "compiler/codegen/expressions.h"
#include "compiler/codegen/statements.h"

namespace quendel {

namespace {

constexpr uint8_t next(uint8_t zp, unsigned k = 1) { return static_cast<uint8_t>(zp + k); }

constexpr uint16_t kIrqVector = 0x0314, kNmiVector = 0x0318;

void sta(CodeGen& g, uint16_t address) { g.emit_bytes({0x8D, lo8(address), hi8(address)}); }

// LDA #value; STA address.
void store_immediate(CodeGen& g, uint8_t value, uint16_t address) {
    g.emit_bytes({0xA9, value});
    sta(g, address);
}

// The handler's address into the vector pair at `vector`: a constant, a Word variable's value,
// a sub's address (patched after generation when the sub comes later), or any other expression
// evaluated in 16 bits.
void emit_handler_vector(CodeGen& g, const Expr& handler, uint16_t vector, std::vector<HandlerRef>& refs) {
    const auto high = static_cast<uint16_t>(vector + 1);
    if (auto n = handler.as<expr::Number>()) {
        const auto v = static_cast<uint16_t>(n->value);
        store_immediate(g, lo8(v), vector);
        store_immediate(g, hi8(v), high);
        return;
    }
    if (auto name = handler.as<expr::Var>()) {
        if (is_word_var(g, handler)) {
            if (auto w = lookup_var(g, name->name)) {
                g.emit_bytes({0xA5, *w});
                sta(g, vector);
                g.emit_bytes({0xA5, next(*w)});
                sta(g, high);
            }
            return;
        }
        if (auto sub = g.subs.find(name->name); sub != g.subs.end()) {
            store_immediate(g, lo8(sub->second), vector);
            store_immediate(g, hi8(sub->second), high);
            return;
        }
        HandlerRef ref{g.code_pos() + 1, 0, name->name, g.current_line};
        store_immediate(g, 0x00, vector);
        ref.hi_pos = g.code_pos() + 1;
        store_immediate(g, 0x00, high);
        refs.push_back(ref);
        return;
    }
    const uint8_t t = g.take_temp(2);
    gen_expr16(g, handler, t, next(t));
    g.emit_bytes({0xA5, t});
    sta(g, vector);
    g.emit_bytes({0xA5, next(t)});
    sta(g, high);
}

// SEI; every CIA 1 interrupt source off (the KERNAL's timer interrupt included).
void emit_cia_sources_off(CodeGen& g) {
    g.emit_byte(0x78);
    store_immediate(g, 0x7F, 0xDC0D);
}

}  // namespace

void StatementEmitter::operator()(const stmt::Irq& s) {
    emit_cia_sources_off(g);
    g.emit_bytes({0xAD, 0x19, 0xD0, 0x8D, 0x19, 0xD0,                // acknowledge a pending VIC-II interrupt
                  0xAD, 0x11, 0xD0, 0x29, 0x7F, 0x8D, 0x11, 0xD0});  // raster compare bit 8 off
    if (s.line) {
        gen_expr(g, *s.line);
    } else {
        g.emit_bytes({0xA9, 0x00});
    }
    sta(g, 0xD012);
    store_immediate(g, 0x01, 0xD01A);
    emit_handler_vector(g, s.handler, kIrqVector, g.irq_handler_refs);
    g.emit_byte(0x58);
}

void StatementEmitter::operator()(const stmt::CiaTimer& s) {
    emit_cia_sources_off(g);
    const uint8_t t = g.take_temp(2);
    if (!gen_word_expr(g, t, s.period)) {
        gen_expr(g, s.period);
        g.emit_bytes({0x85, t, 0xA9, 0x00, 0x85, next(t)});
    }
    g.emit_bytes({0xA5, t, 0x8D, 0x04, 0xDC, 0xA5, next(t), 0x8D, 0x05, 0xDC});  // timer A latch
    emit_handler_vector(g, s.handler, kIrqVector, g.irq_handler_refs);
    store_immediate(g, 0x81, 0xDC0D);  // timer A interrupt on
    store_immediate(g, 0x01, 0xDC0E);  // start timer A, continuous
    g.emit_byte(0x58);
}

void StatementEmitter::operator()(const stmt::Nmi& s) {
    g.emit_byte(0x78);
    emit_handler_vector(g, s.handler, kNmiVector, g.nmi_handler_refs);
    g.emit_byte(0x58);
}

// A handler gives back the bytes it kept (handler_frames.cpp) before the KERNAL's exit.
void StatementEmitter::operator()(const stmt::IrqExit&) {
    emit_handler_leave(g);
    g.emit_bytes({0x4C, 0x81, 0xEA});
}

void StatementEmitter::operator()(const stmt::NmiExit&) {
    emit_handler_leave(g);
    g.emit_bytes({0x4C, 0x47, 0xFE});
}

}  // namespace quendel

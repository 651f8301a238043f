// Flood fill of the 4-connected area of clear pixels around a start point on the hires bitmap,
// by spans: a seed popped from the stack is re-tested (it may have been filled since it was
// pushed), walked left to the start of its span, and the span is set pixel by pixel to its
// right end; along the way the first clear pixel of every clear run in the row above and the
// row below is pushed as a new seed. The stack of seeds (x low, x high, y) lies in the 512
// bytes at paint_stack_addr: 170 entries, then the two run flags at +510 and +511. A push onto
// a full stack is dropped, so a very branched area may stay partly clear, but the fill always
// ends and writes nothing outside the bitmap and its stack.
#include "compiler/codegen/drawing_routines.h"

namespace quendel {

namespace {

constexpr uint16_t kStackEntries = 170;

}  // namespace

void emit_paint_helper(CodeGen& g, uint16_t point_routine) {
    if (!g.plot_zp || !g.paint_zp || !g.paint_stack_addr) return;
    const uint8_t p = *g.plot_zp, s = *g.paint_zp;
    const uint16_t stack = *g.paint_stack_addr;
    const uint16_t stack_end = static_cast<uint16_t>(stack + kStackEntries * 3);
    const Abs above_run{stack_end}, below_run{static_cast<uint16_t>(stack_end + 1)};
    const Zp x{p}, x_hi{static_cast<uint8_t>(p + 1)}, y{static_cast<uint8_t>(p + 2)};
    const Zp sp{s}, sp_hi{static_cast<uint8_t>(s + 1)};
    RoutineAsm a(g);
    auto test = a.label(), push = a.label(), pop = a.label(), done = a.label();

    auto outside = a.label(), start_clear = a.label();
    emit_bitmap_clip(a, p, outside);
    a.lda(Imm{static_cast<uint8_t>(stack & 0xFF)});
    a.sta(sp);
    a.lda(Imm{static_cast<uint8_t>(stack >> 8)});
    a.sta(sp_hi);
    a.jsr(test);
    a.beq(start_clear);
    a.bind(outside);  // off the bitmap, or the start pixel is set: nothing to fill
    a.jmp(done);
    a.bind(start_clear);
    a.jsr(push);

    auto loop = a.here();
    auto not_empty = a.label();
    a.lda(sp);
    a.cmp(Imm{static_cast<uint8_t>(stack & 0xFF)});
    a.bne(not_empty);
    a.lda(sp_hi);
    a.cmp(Imm{static_cast<uint8_t>(stack >> 8)});
    a.bne(not_empty);
    a.jmp(done);
    a.bind(not_empty);
    a.jsr(pop);
    a.jsr(test);
    auto seed_clear = a.label();
    a.beq(seed_clear);
    a.jmp(loop);  // filled since it was pushed
    a.bind(seed_clear);

    // Walk left to the first pixel of the span.
    auto walk_left = a.here();
    auto span_start = a.label();
    a.lda(x);
    a.ora(x_hi);
    a.beq(span_start);
    auto no_borrow = a.label();
    a.lda(x);
    a.bne(no_borrow);
    a.dec(x_hi);
    a.bind(no_borrow);
    a.dec(x);
    a.jsr(test);
    a.beq(walk_left);
    a.inc(x);  // one step back right onto the clear pixel
    auto no_carry = a.label();
    a.bne(no_carry);
    a.inc(x_hi);
    a.bind(no_carry);
    a.bind(span_start);
    a.lda(Imm{0x00});
    a.sta(above_run);
    a.sta(below_run);

    // Set the span, seeding the rows above and below.
    auto span = a.here();
    a.jsr(point_routine);
    auto neighbour_row = [&](bool above, Abs run) {
        auto skip = a.label(), is_set = a.label(), restore = a.label();
        a.lda(y);
        if (above) {
            a.beq(skip);
            a.dec(y);
        } else {
            a.cmp(Imm{0xC7});
            a.bcs(skip);
            a.inc(y);
        }
        a.jsr(test);
        a.bne(is_set);
        a.lda(run);
        a.bne(restore);  // this run already has its seed
        a.jsr(push);
        a.lda(Imm{0x01});
        a.sta(run);
        a.bne(restore);
        a.bind(is_set);
        a.lda(Imm{0x00});
        a.sta(run);
        a.bind(restore);
        if (above) {
            a.inc(y);
        } else {
            a.dec(y);
        }
        a.bind(skip);
    };
    neighbour_row(true, above_run);
    neighbour_row(false, below_run);
    auto x_no_carry = a.label();
    a.inc(x);
    a.bne(x_no_carry);
    a.inc(x_hi);
    a.bind(x_no_carry);
    auto span_end = a.label();
    a.lda(x);  // x < 320 and still clear: next pixel of the span
    a.cmp(Imm{0x40});
    a.lda(x_hi);
    a.sbc(Imm{0x01});
    a.bcs(span_end);
    a.jsr(test);
    a.bne(span_end);
    a.jmp(span);
    a.bind(span_end);
    a.jmp(loop);
    a.bind(done);
    a.rts();

    // test: Z set when the pixel (x, y) is clear.
    a.bind(test);
    emit_plot_address_step(a, p);
    a.sta(Zp{static_cast<uint8_t>(p + 3)});
    a.ldy(Imm{0x00});
    a.lda(IndY{static_cast<uint8_t>(p + 4)});
    a.and_(Zp{static_cast<uint8_t>(p + 3)});
    a.rts();

    // push: stores x low, x high, y and advances the stack pointer; a full stack drops it.
    a.bind(push);
    auto room = a.label(), full = a.label();
    a.lda(sp);
    a.cmp(Imm{static_cast<uint8_t>(stack_end & 0xFF)});
    a.bne(room);
    a.lda(sp_hi);
    a.cmp(Imm{static_cast<uint8_t>(stack_end >> 8)});
    a.beq(full);
    a.bind(room);
    a.ldy(Imm{0x00});
    a.lda(x);
    a.sta(IndY{s});
    a.iny();
    a.lda(x_hi);
    a.sta(IndY{s});
    a.iny();
    a.lda(y);
    a.sta(IndY{s});
    a.clc();
    a.lda(sp);
    a.adc(Imm{0x03});
    a.sta(sp);
    a.bcc(full);
    a.inc(sp_hi);
    a.bind(full);
    a.rts();

    // pop: moves the stack pointer back and loads x low, x high, y.
    a.bind(pop);
    auto no_borrow2 = a.label();
    a.sec();
    a.lda(sp);
    a.sbc(Imm{0x03});
    a.sta(sp);
    a.bcs(no_borrow2);
    a.dec(sp_hi);
    a.bind(no_borrow2);
    a.ldy(Imm{0x00});
    a.lda(IndY{s});
    a.sta(x);
    a.iny();
    a.lda(IndY{s});
    a.sta(x_hi);
    a.iny();
    a.lda(IndY{s});
    a.sta(y);
    a.rts();
}

}  // namespace quendel

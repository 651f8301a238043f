// Line and rectangle routines on the hires bitmap. Both draw through a point routine of their
// variant (set, erase, xor), which skips points off the bitmap.
//
// Line: Bresenham with err = dx - dy; plot (x, y); stop at (x2, y2); e2 = 2 err; if e2 + dy > 0
// then err -= dy, x += step; if e2 - dx < 0 then err += dx, y += step. x is 16-bit, y 8-bit.
// Rectangle: corners put in order first, then the top, bottom, left and right edges, each from
// the lower to the higher coordinate, both ends included.
#include <utility>

#include "compiler/codegen/drawing_routines.h"

namespace quendel {

namespace {

Zp at(uint8_t base, int offset) { return Zp{static_cast<uint8_t>(base + offset)}; }

}  // namespace

void emit_line_helper(CodeGen& g, uint16_t point_routine) {
    if (!g.line_zp || !g.plot_zp) return;
    const uint8_t l = *g.line_zp, p = *g.plot_zp;
    const Zp x = at(l, 0), x_hi = at(l, 1), y = at(l, 2), x2 = at(l, 3), x2_hi = at(l, 4), y2 = at(l, 5);
    const Zp dx = at(l, 6), dx_hi = at(l, 7), dy = at(l, 8), xstep = at(l, 9), ystep = at(l, 10);
    const Zp err = at(l, 11), err_hi = at(l, 12), e2 = at(l, 13), e2_hi = at(l, 14);
    RoutineAsm a(g);
    auto x_down = a.label(), x_up = a.label(), y_part = a.label(), y_up = a.label(), start = a.label();
    a.lda(x2_hi);
    a.cmp(x_hi);
    a.bcc(x_down);
    a.bne(x_up);
    a.lda(x2);
    a.cmp(x);
    a.bcs(x_up);
    a.bind(x_down);  // dx = x1 - x2, step -1
    a.sec();
    a.lda(x);
    a.sbc(x2);
    a.sta(dx);
    a.lda(x_hi);
    a.sbc(x2_hi);
    a.sta(dx_hi);
    a.lda(Imm{0xFF});
    a.sta(xstep);
    a.jmp(y_part);
    a.bind(x_up);  // dx = x2 - x1, step +1
    a.sec();
    a.lda(x2);
    a.sbc(x);
    a.sta(dx);
    a.lda(x2_hi);
    a.sbc(x_hi);
    a.sta(dx_hi);
    a.lda(Imm{0x01});
    a.sta(xstep);
    a.bind(y_part);
    a.lda(y2);
    a.cmp(y);
    a.bcs(y_up);
    a.sec();  // dy = y1 - y2, step -1
    a.lda(y);
    a.sbc(y2);
    a.sta(dy);
    a.lda(Imm{0xFF});
    a.sta(ystep);
    a.jmp(start);
    a.bind(y_up);  // dy = y2 - y1, step +1
    a.sec();
    a.lda(y2);
    a.sbc(y);
    a.sta(dy);
    a.lda(Imm{0x01});
    a.sta(ystep);
    a.bind(start);  // err = dx - dy
    a.sec();
    a.lda(dx);
    a.sbc(dy);
    a.sta(err);
    a.lda(dx_hi);
    a.sbc(Imm{0x00});
    a.sta(err_hi);

    auto loop = a.here();
    a.lda(x);
    a.sta(at(p, 0));
    a.lda(x_hi);
    a.sta(at(p, 1));
    a.lda(y);
    a.sta(at(p, 2));
    a.jsr(point_routine);
    auto not_end = a.label(), done = a.label();
    a.lda(x);
    a.cmp(x2);
    a.bne(not_end);
    a.lda(x_hi);
    a.cmp(x2_hi);
    a.bne(not_end);
    a.lda(y);
    a.cmp(y2);
    a.bne(not_end);
    a.jmp(done);
    a.bind(not_end);
    a.lda(err);  // e2 = err * 2
    a.asl_a();
    a.sta(e2);
    a.lda(err_hi);
    a.rol_a();
    a.sta(e2_hi);
    auto x_test_positive = a.label(), y_test = a.label(), x_step = a.label();
    a.clc();  // e2 + dy > 0?
    a.lda(e2);
    a.adc(dy);
    a.tax();
    a.lda(e2_hi);
    a.adc(Imm{0x00});
    a.bpl(x_test_positive);
    a.jmp(y_test);
    a.bind(x_test_positive);
    a.bne(x_step);
    a.cpx(Imm{0x00});
    a.beq(y_test);
    a.bind(x_step);  // err -= dy
    a.sec();
    a.lda(err);
    a.sbc(dy);
    a.sta(err);
    a.lda(err_hi);
    a.sbc(Imm{0x00});
    a.sta(err_hi);
    auto x_inc = a.label(), x_no_borrow = a.label(), x_no_carry = a.label();
    a.lda(xstep);
    a.bpl(x_inc);
    a.lda(x);
    a.bne(x_no_borrow);
    a.dec(x_hi);
    a.bind(x_no_borrow);
    a.dec(x);
    a.jmp(y_test);
    a.bind(x_inc);
    a.inc(x);
    a.bne(x_no_carry);
    a.inc(x_hi);
    a.bind(x_no_carry);
    a.bind(y_test);  // e2 - dx < 0?
    auto no_y_step = a.label(), y_inc = a.label();
    a.sec();
    a.lda(e2);
    a.sbc(dx);
    a.lda(e2_hi);
    a.sbc(dx_hi);
    a.bpl(no_y_step);
    a.clc();  // err += dx
    a.lda(err);
    a.adc(dx);
    a.sta(err);
    a.lda(err_hi);
    a.adc(dx_hi);
    a.sta(err_hi);
    a.lda(ystep);
    a.bpl(y_inc);
    a.dec(y);
    a.jmp(loop);
    a.bind(y_inc);
    a.inc(y);
    a.jmp(loop);
    a.bind(no_y_step);
    a.jmp(loop);
    a.bind(done);
    a.rts();
}

void emit_rect_helper(CodeGen& g, uint16_t point_routine) {
    if (!g.rect_zp || !g.plot_zp) return;
    const uint8_t r = *g.rect_zp, p = *g.plot_zp;
    const Zp x1 = at(r, 0), x1_hi = at(r, 1), y1 = at(r, 2), x2 = at(r, 3), x2_hi = at(r, 4), y2 = at(r, 5);
    const Zp cx = at(r, 6), cx_hi = at(r, 7), cy = at(r, 8);
    RoutineAsm a(g);
    // Corners in order: x1 <= x2, y1 <= y2.
    auto x_ordered = a.label(), y_ordered = a.label();
    a.lda(x2);
    a.cmp(x1);
    a.lda(x2_hi);
    a.sbc(x1_hi);
    a.bcs(x_ordered);
    for (auto [low, high] : {std::pair{x1, x2}, std::pair{x1_hi, x2_hi}}) {
        a.ldx(low);
        a.lda(high);
        a.sta(low);
        a.stx(high);
    }
    a.bind(x_ordered);
    a.lda(y2);
    a.cmp(y1);
    a.bcs(y_ordered);
    a.ldx(y1);
    a.lda(y2);
    a.sta(y1);
    a.stx(y2);
    a.bind(y_ordered);

    auto horizontal = [&](Zp row) {
        a.lda(row);
        a.sta(at(p, 2));
        a.lda(x1);
        a.sta(cx);
        a.lda(x1_hi);
        a.sta(cx_hi);
        auto loop = a.here();
        a.lda(cx);
        a.sta(at(p, 0));
        a.lda(cx_hi);
        a.sta(at(p, 1));
        a.jsr(point_routine);
        auto next = a.label(), edge_done = a.label();
        a.lda(cx);
        a.cmp(x2);
        a.bne(next);
        a.lda(cx_hi);
        a.cmp(x2_hi);
        a.bne(next);
        a.jmp(edge_done);
        a.bind(next);
        a.inc(cx);
        a.bne(loop);
        a.inc(cx_hi);
        a.jmp(loop);
        a.bind(edge_done);
    };
    auto vertical = [&](Zp column, Zp column_hi) {
        a.lda(column);
        a.sta(at(p, 0));
        a.lda(column_hi);
        a.sta(at(p, 1));
        a.lda(y1);
        a.sta(cy);
        auto loop = a.here();
        auto next = a.label(), edge_done = a.label();
        a.lda(cy);
        a.sta(at(p, 2));
        a.jsr(point_routine);
        a.lda(cy);
        a.cmp(y2);
        a.bne(next);
        a.jmp(edge_done);
        a.bind(next);
        a.inc(cy);
        a.jmp(loop);
        a.bind(edge_done);
    };
    horizontal(y1);
    horizontal(y2);
    vertical(x1, x1_hi);
    vertical(x2, x2_hi);
    a.rts();
}

}  // namespace quendel

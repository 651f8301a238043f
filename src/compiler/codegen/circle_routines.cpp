// Circle outlines. The bitmap circle steps through one octant (x from the radius, y from 0,
// error from the radius: y += 1, error -= y, when negative x -= 1, error += x; stop once
// y >= x) and plots the eight mirrored points through a subroutine that skips points off the
// 320x200 bitmap. The quarter-block circle runs the 8-bit midpoint algorithm (error = 1 - r;
// y += 1; error += 2y + 1, or when the error was not negative x -= 1 and error += 2(y - x) + 1)
// on the 80x50 block screen and skips points off it.
#include "compiler/codegen/drawing_routines.h"

namespace quendel {

namespace {

Zp at(uint8_t base, int offset) { return Zp{static_cast<uint8_t>(base + offset)}; }

}  // namespace

void emit_circle_helper(CodeGen& g, uint16_t point_routine) {
    if (!g.circle_zp || !g.plot_zp) return;
    const uint8_t c = *g.circle_zp, p = *g.plot_zp;
    const Zp cx = at(c, 0), cx_hi = at(c, 1), cy = at(c, 2), radius = at(c, 3), radius_hi = at(c, 4);
    const Zp x = at(c, 5), x_hi = at(c, 6), y = at(c, 7), y_hi = at(c, 8), err = at(c, 9), err_hi = at(c, 10);
    RoutineAsm a(g);
    auto clipped_plot = a.label(), done = a.label();
    a.lda(Imm{0x00});
    a.sta(y);
    a.sta(y_hi);
    a.lda(radius);
    a.sta(x);
    a.sta(err);
    a.lda(radius_hi);
    a.sta(x_hi);
    a.sta(err_hi);

    auto loop = a.here();
    // The four 16-bit x candidates: cx + x, cx - x, cx + y, cx - y at +11, +13, +15, +17.
    auto x_candidate = [&](bool add, Zp d, Zp d_hi, int out) {
        if (add) {
            a.clc();
        } else {
            a.sec();
        }
        a.lda(cx);
        if (add) a.adc(d); else a.sbc(d);
        a.sta(at(c, out));
        a.lda(cx_hi);
        if (add) a.adc(d_hi); else a.sbc(d_hi);
        a.sta(at(c, out + 1));
    };
    x_candidate(true, x, x_hi, 11);
    x_candidate(false, x, x_hi, 13);
    x_candidate(true, y, y_hi, 15);
    x_candidate(false, y, y_hi, 17);
    // The four y candidates at +19 to +22: $C9 (off screen) when the distance is 256 or more
    // or the sum leaves 0-255.
    auto y_candidate = [&](bool add, Zp d, Zp d_hi, int out) {
        auto off = a.label(), in_range = a.label(), next = a.label();
        a.lda(d_hi);
        a.bne(off);
        if (add) {
            a.clc();
            a.lda(cy);
            a.adc(d);
            a.bcc(in_range);
        } else {
            a.sec();
            a.lda(cy);
            a.sbc(d);
            a.bcs(in_range);
        }
        a.bind(off);
        a.lda(Imm{0xC9});
        a.sta(at(c, out));
        a.jmp(next);
        a.bind(in_range);
        a.sta(at(c, out));
        a.bind(next);
    };
    y_candidate(true, x, x_hi, 19);
    y_candidate(false, x, x_hi, 20);
    y_candidate(true, y, y_hi, 21);
    y_candidate(false, y, y_hi, 22);
    // The eight points (x candidate, y candidate).
    const int points[8][2] = {{11, 21}, {11, 22}, {13, 22}, {13, 21}, {15, 19}, {15, 20}, {17, 20}, {17, 19}};
    for (const auto& [xc, yc] : points) {
        a.lda(at(c, xc));
        a.sta(at(p, 0));
        a.lda(at(c, xc + 1));
        a.sta(at(p, 1));
        a.lda(at(c, yc));
        a.sta(at(p, 2));
        a.jsr(clipped_plot);
    }
    // y >= x: done
    a.lda(y);
    a.cmp(x);
    a.lda(y_hi);
    a.sbc(x_hi);
    a.bcs(done);
    auto y_no_carry = a.label(), next = a.label();
    a.inc(y);
    a.bne(y_no_carry);
    a.inc(y_hi);
    a.bind(y_no_carry);
    a.sec();  // error -= y
    a.lda(err);
    a.sbc(y);
    a.sta(err);
    a.lda(err_hi);
    a.sbc(y_hi);
    a.sta(err_hi);
    a.bpl(next);
    auto x_no_borrow = a.label();
    a.lda(x);  // x -= 1
    a.bne(x_no_borrow);
    a.dec(x_hi);
    a.bind(x_no_borrow);
    a.dec(x);
    a.clc();  // error += x
    a.lda(err);
    a.adc(x);
    a.sta(err);
    a.lda(err_hi);
    a.adc(x_hi);
    a.sta(err_hi);
    a.bind(next);
    a.jmp(loop);
    a.bind(done);
    a.rts();

    a.bind(clipped_plot);
    auto off_screen = a.label();
    emit_bitmap_clip(a, p, off_screen);
    a.jsr(point_routine);
    a.bind(off_screen);
    a.rts();
}

void emit_circle4_helper(CodeGen& g, uint16_t plot4_routine) {
    if (!g.circle4_zp) return;
    const uint8_t w = *g.circle4_zp;
    const Zp cx = at(w, 0), cy = at(w, 1), x = at(w, 2), y = at(w, 3), err = at(w, 4), px = at(w, 5), py = at(w, 6);
    RoutineAsm a(g);
    a.lda(Imm{0x00});
    a.sta(y);
    a.lda(Imm{0x01});
    a.sec();
    a.sbc(x);
    a.sta(err);
    auto loop = a.here();
    auto point = [&](bool x_plus, bool y_plus, Zp dx, Zp dy) {
        auto past = a.label();
        if (x_plus) {
            a.clc();
            a.lda(cx);
            a.adc(dx);
        } else {
            a.sec();
            a.lda(cx);
            a.sbc(dx);
        }
        a.sta(px);
        if (y_plus) {
            a.clc();
            a.lda(cy);
            a.adc(dy);
        } else {
            a.sec();
            a.lda(cy);
            a.sbc(dy);
        }
        a.sta(py);
        a.lda(px);
        a.cmp(Imm{0x50});
        a.bcs(past);
        a.lda(py);
        a.cmp(Imm{0x32});
        a.bcs(past);
        a.ldx(py);
        a.ldy(px);
        a.jsr(plot4_routine);
        a.bind(past);
    };
    point(true, true, x, y);
    point(true, false, x, y);
    point(false, false, x, y);
    point(false, true, x, y);
    point(true, true, y, x);
    point(true, false, y, x);
    point(false, false, y, x);
    point(false, true, y, x);
    auto done = a.label(), err_negative = a.label();
    a.lda(y);
    a.cmp(x);
    a.bcs(done);
    a.inc(y);
    a.lda(err);
    a.bmi(err_negative);
    a.dec(x);  // error += 2 (y - x) + 1
    a.sec();
    a.lda(y);
    a.sbc(x);
    a.asl_a();
    a.clc();
    a.adc(Imm{0x01});
    a.clc();
    a.adc(err);
    a.sta(err);
    a.jmp(loop);
    a.bind(err_negative);  // error += 2y + 1
    a.lda(y);
    a.asl_a();
    a.clc();
    a.adc(Imm{0x01});
    a.clc();
    a.adc(err);
    a.sta(err);
    a.jmp(loop);
    a.bind(done);
    a.rts();
}

}  // namespace quendel

// Point routines. The bitmap point (set, erase, xor) addresses the hires bitmap of 320x200 at
// the page in bitmap_page_zp: byte = base + (y >> 3) * 320 + (x AND $1F8) + (y AND 7), bit
// $80 >> (x AND 7). The quarter-block point ORs (or clears) one bit of the 4-bit screen code of
// a text cell at $0400: 8 top left, 4 top right, 2 bottom left, 1 bottom right. The multicolour
// point writes a two-bit pair of the bitmap at $2000 (160x200). Points off their screen are
// skipped, so nothing outside the bitmap or the screen is ever written.
#include "compiler/codegen/drawing_routines.h"

namespace quendel {

void emit_bitmap_clip(RoutineAsm& a, uint8_t p, RoutineAsm::Label outside) {
    a.lda(Zp{static_cast<uint8_t>(p + 2)});
    a.cmp(Imm{0xC8});
    a.bcs(outside);
    a.lda(Zp{p});  // 16-bit compare of x with 320
    a.cmp(Imm{0x40});
    a.lda(Zp{static_cast<uint8_t>(p + 1)});
    a.sbc(Imm{0x01});
    a.bcs(outside);
}

void emit_plot_address_step(RoutineAsm& a, uint8_t p) {
    const Zp x{p}, x_hi{static_cast<uint8_t>(p + 1)}, y{static_cast<uint8_t>(p + 2)};
    const Zp row{static_cast<uint8_t>(p + 3)}, lo{static_cast<uint8_t>(p + 4)}, hi{static_cast<uint8_t>(p + 5)};
    // row = y >> 3; low byte of row * 64
    a.lda(y);
    a.lsr_a();
    a.lsr_a();
    a.lsr_a();
    a.sta(row);
    for (int i = 0; i < 6; ++i) a.asl_a();
    a.sta(lo);
    // high byte of base + row * 320 = row + (row >> 2) + page
    a.lda(row);
    a.lsr_a();
    a.lsr_a();
    a.clc();
    a.adc(row);
    a.add_bitmap_page();
    a.sta(hi);
    // + (x AND $F8)
    auto no_carry1 = a.label();
    a.lda(x);
    a.and_(Imm{0xF8});
    a.clc();
    a.adc(lo);
    a.sta(lo);
    a.bcc(no_carry1);
    a.inc(hi);
    a.bind(no_carry1);
    // + 256 when x >= 256
    auto low_x = a.label();
    a.lda(x_hi);
    a.beq(low_x);
    a.inc(hi);
    a.bind(low_x);
    // + (y AND 7)
    auto no_carry2 = a.label();
    a.lda(y);
    a.and_(Imm{0x07});
    a.clc();
    a.adc(lo);
    a.sta(lo);
    a.bcc(no_carry2);
    a.inc(hi);
    a.bind(no_carry2);
    // mask = $80 >> (x AND 7)
    auto masked = a.label();
    a.lda(x);
    a.and_(Imm{0x07});
    a.tax();
    a.lda(Imm{0x80});
    a.cpx(Imm{0x00});
    a.beq(masked);
    auto shift = a.here();
    a.lsr_a();
    a.dex();
    a.bne(shift);
    a.bind(masked);
}

void emit_plot_helper(CodeGen& g, PlotVariant variant) {
    if (!g.plot_zp) return;
    const uint8_t p = *g.plot_zp;
    const Zp mask{static_cast<uint8_t>(p + 3)};
    const IndY byte{static_cast<uint8_t>(p + 4)};
    RoutineAsm a(g);
    auto done = a.label();
    emit_bitmap_clip(a, p, done);
    emit_plot_address_step(a, p);
    a.sta(mask);
    if (variant == PlotVariant::Erase) {
        a.lda(mask);
        a.eor(Imm{0xFF});
        a.sta(mask);
    }
    a.ldy(Imm{0x00});
    a.lda(byte);
    switch (variant) {
        case PlotVariant::Set: a.ora(mask); break;
        case PlotVariant::Erase: a.and_(mask); break;
        case PlotVariant::Xor: a.eor(mask); break;
    }
    a.sta(byte);
    a.bind(done);
    a.rts();
}

void emit_plot4_helper(CodeGen& g, bool erase) {
    if (!g.plot4_zp) return;
    const Zp mask{0xFB}, ptr{0xFC}, ptr_hi{0xFD};
    RoutineAsm a(g);
    auto done = a.label();
    // Y = x (0-79), X = y (0-49)
    a.cpy(Imm{0x50});
    a.bcs(done);
    a.cpx(Imm{0x32});
    a.bcs(done);
    a.lda(Imm{0x08});
    a.sta(mask);
    auto even_x = a.label();
    a.tya();
    a.lsr_a();
    a.bcc(even_x);
    a.lsr(mask);
    a.bind(even_x);
    a.tay();
    auto even_y = a.label();
    a.txa();
    a.lsr_a();
    a.bcc(even_y);
    a.lsr(mask);
    a.lsr(mask);
    a.bind(even_y);
    a.tax();
    a.lda(Imm{0x00});
    a.sta(ptr);
    a.lda(Imm{0x04});
    a.sta(ptr_hi);
    auto rows = a.here();
    auto at_row = a.label();
    a.txa();
    a.cmp(Imm{0x00});
    a.beq(at_row);
    auto no_carry = a.label();
    a.lda(Imm{0x28});
    a.clc();
    a.adc(ptr);
    a.sta(ptr);
    a.bcc(no_carry);
    a.inc(ptr_hi);
    a.bind(no_carry);
    a.dex();
    a.jmp(rows);
    a.bind(at_row);
    a.lda(IndY{0xFC});
    if (erase) {
        a.eor(Imm{0xFF});
        a.ora(mask);
        a.eor(Imm{0xFF});
    } else {
        a.ora(mask);
    }
    a.sta(IndY{0xFC});
    a.bind(done);
    a.rts();
}

void emit_mplot_helper(CodeGen& g) {
    if (!g.mplot_zp) return;
    const uint8_t m = *g.mplot_zp;
    const Zp x{m}, y{static_cast<uint8_t>(m + 1)}, colour{static_cast<uint8_t>(m + 2)};
    const Zp s3{static_cast<uint8_t>(m + 3)}, lo{static_cast<uint8_t>(m + 4)}, hi{static_cast<uint8_t>(m + 5)};
    const Zp s6{static_cast<uint8_t>(m + 6)};
    RoutineAsm a(g);
    auto done = a.label();
    a.lda(x);
    a.cmp(Imm{0xA0});
    a.bcs(done);
    a.lda(y);
    a.cmp(Imm{0xC8});
    a.bcs(done);
    // row and the low byte of row * 64
    a.lda(y);
    a.lsr_a();
    a.lsr_a();
    a.lsr_a();
    a.sta(s3);
    for (int i = 0; i < 6; ++i) a.asl_a();
    a.sta(lo);
    // high byte of $2000 + row * 320
    a.lda(s3);
    a.lsr_a();
    a.lsr_a();
    a.clc();
    a.adc(s3);
    a.adc(Imm{0x20});
    a.sta(hi);
    // (x >> 2) * 8 in s3 (low) and s6 (high)
    a.lda(x);
    a.lsr_a();
    a.lsr_a();
    a.asl_a();
    a.asl_a();
    a.asl_a();
    a.sta(s3);
    a.lda(Imm{0x00});
    a.adc(Imm{0x00});
    a.sta(s6);
    a.lda(lo);
    a.clc();
    a.adc(s3);
    a.sta(lo);
    a.lda(hi);
    a.adc(s6);
    a.sta(hi);
    auto no_carry = a.label();
    a.lda(y);
    a.and_(Imm{0x07});
    a.clc();
    a.adc(lo);
    a.sta(lo);
    a.bcc(no_carry);
    a.inc(hi);
    a.bind(no_carry);
    // shift = 2 * (3 - (x AND 3))
    a.lda(x);
    a.and_(Imm{0x03});
    a.sta(s3);
    a.lda(Imm{0x03});
    a.sec();
    a.sbc(s3);
    a.asl_a();
    a.sta(s6);
    // s3 = NOT(%11 << shift)
    auto mask_done = a.label();
    a.lda(Imm{0x03});
    a.ldx(s6);
    a.beq(mask_done);
    auto mask_shift = a.here();
    a.asl_a();
    a.dex();
    a.bne(mask_shift);
    a.bind(mask_done);
    a.eor(Imm{0xFF});
    a.sta(s3);
    // s6 = (colour AND 3) << shift
    auto pair_done = a.label();
    a.lda(colour);
    a.and_(Imm{0x03});
    a.ldx(s6);
    a.beq(pair_done);
    auto pair_shift = a.here();
    a.asl_a();
    a.dex();
    a.bne(pair_shift);
    a.bind(pair_done);
    a.sta(s6);
    a.ldy(Imm{0x00});
    a.lda(IndY{static_cast<uint8_t>(m + 4)});
    a.and_(s3);
    a.ora(s6);
    a.sta(IndY{static_cast<uint8_t>(m + 4)});
    a.bind(done);
    a.rts();
}

}  // namespace quendel

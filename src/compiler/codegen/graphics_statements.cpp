// Display modes. Memory plan (VIC bank from the low bits of $DD00: %11 bank 0, %10 bank 1):
//   hires / multicolour   bitmap $2000, video matrix $0400, $D018 = $18, bank left as it is
//   block (80x50)         text at $0400 with the 16 quarter-block characters at $2800, $D018 = $1A
//   double buffer A       bitmap $2000, matrix $0400, bank 0
//   double buffer B       bitmap $6000, matrix $4400, bank 1 ($D018 = $18 as well)
//   text                  matrix $0400, character ROM, bank 0, $D018 = $14
// Every bitmap and block mode leaves the display blanked (DEN, bit 4 of $D011, clear) until a
// display on. The drawing routines and gcls draw into the bitmap at the page in bitmap_page_zp
// with its matrix at the page in screen_page_zp: the hidden buffer while double buffering.
#include "compiler/codegen/statements.h"

namespace quendel {

namespace {

void display_off(CodeGen& g) { g.emit_bytes({0xAD, 0x11, 0xD0, 0x29, 0xEF, 0x8D, 0x11, 0xD0}); }

void text_columns_40(CodeGen& g) {  // multicolour off, 40 columns
    g.emit_bytes({0xAD, 0x16, 0xD0, 0x29, 0xEF, 0x09, 0x08, 0x8D, 0x16, 0xD0});
}

void vic_bank(CodeGen& g, uint8_t bits) {  // %11 bank 0, %10 bank 1
    g.emit_bytes({0xAD, 0x00, 0xDD, 0x29, 0xFC, 0x09, bits, 0x8D, 0x00, 0xDD});
}

void set_draw_base(CodeGen& g, uint8_t bitmap_page, uint8_t screen_page) {
    if (g.bitmap_page_zp) g.emit_bytes({0xA9, bitmap_page, 0x85, *g.bitmap_page_zp});
    if (g.screen_page_zp) g.emit_bytes({0xA9, screen_page, 0x85, *g.screen_page_zp});
}

void branch_here(CodeGen& g, uint32_t offset_pos) {
    g.code[offset_pos] = static_cast<uint8_t>(g.code_pos() - (offset_pos + 1));
}

// `pages` pages filled with value through the pointer t, t+1 and the counter t+2; the start page
// is loaded by `load_op` (LDA # or LDA zero page) with its operand.
void fill_pages_from(CodeGen& g, uint8_t t, uint8_t pages, uint8_t value, uint8_t load_op, uint8_t operand) {
    const uint8_t t1 = static_cast<uint8_t>(t + 1), t2 = static_cast<uint8_t>(t + 2);
    g.emit_bytes({0xA9, 0x00, 0x85, t, load_op, operand});
    g.emit_bytes({0x85, t1, 0xA9, pages, 0x85, t2, 0xA9, value,  //
                  0xA0, 0x00, 0x91, t, 0xC8, 0xD0, 0xFB, 0xE6, t1, 0xC6, t2, 0xD0, 0xF3});
}

// The 16 quarter-block characters: bit 3 top left, 2 top right, 1 bottom left, 0 bottom right.
std::vector<uint8_t> block_glyphs() {
    std::vector<uint8_t> glyphs;
    for (int c = 0; c < 16; ++c) {
        for (int row = 0; row < 8; ++row) {
            const bool top = row < 4;
            uint8_t b = 0;
            if (c & (top ? 8 : 2)) b |= 0xF0;
            if (c & (top ? 4 : 1)) b |= 0x0F;
            glyphs.push_back(b);
        }
    }
    return glyphs;
}

void emit_graphics_on(CodeGen& g, bool multi) {
    set_draw_base(g, 0x20, 0x04);
    display_off(g);
    g.emit_bytes({0xA9, 0x18, 0x8D, 0x18, 0xD0});
    if (multi) {
        g.emit_bytes({0xAD, 0x16, 0xD0, 0x09, 0x10, 0x8D, 0x16, 0xD0});
    } else {
        g.emit_bytes({0xAD, 0x16, 0xD0, 0x29, 0xEF, 0x8D, 0x16, 0xD0});
    }
    g.emit_bytes({0xAD, 0x11, 0xD0, 0x09, 0x20, 0x8D, 0x11, 0xD0});
}

void emit_graphics_off(CodeGen& g) {
    g.block_mode = false;
    display_off(g);
    text_columns_40(g);
    g.emit_bytes({0xA9, 0x14, 0x8D, 0x18, 0xD0});
    vic_bank(g, 0x03);
    g.emit_bytes({0xAD, 0x11, 0xD0, 0x29, 0xDF, 0x09, 0x1B, 0x8D, 0x11, 0xD0});
}

void emit_block_mode(CodeGen& g) {
    display_off(g);
    g.emit_bytes({0xA9, 0x00, 0x8D, 0x15, 0xD0, 0x8D, 0x1C, 0xD0, 0x8D, 0x17, 0xD0, 0x8D, 0x1D, 0xD0, 0x8D, 0x1B, 0xD0});
    text_columns_40(g);
    vic_bank(g, 0x03);
    g.emit_byte(0x4C);
    const uint32_t jump = g.code_pos();
    g.emit_u16(0);
    const uint32_t glyphs_pos = g.code_pos();
    const uint16_t glyphs = g.current_addr();
    for (uint8_t b : block_glyphs()) g.emit_byte(b);
    g.add_segment(glyphs_pos, "qd_block_charset");
    g.patch_u16(jump, g.current_addr());
    // Clear the 2 KB character area $2800-$2FFF.
    g.emit_bytes({0xA9, 0x00, 0xA2, 0x00});
    for (uint8_t page = 0x28; page <= 0x2F; ++page) g.emit_bytes({0x9D, 0x00, page});
    g.emit_bytes({0xE8, 0xD0, 0xE5});
    // Copy the glyphs to characters 0-15.
    g.emit_bytes({0xA2, 0x7F, 0xBD, static_cast<uint8_t>(glyphs & 0xFF), static_cast<uint8_t>(glyphs >> 8), 0x9D, 0x00,
                  0x28, 0xCA, 0x10, 0xF7});
    g.emit_bytes({0xA9, 0x1A, 0x8D, 0x18, 0xD0, 0xA9, 0x0B, 0x8D, 0x11, 0xD0});
    g.block_mode = true;
}

void emit_double_buffer(CodeGen& g) {
    display_off(g);
    g.emit_bytes({0xA9, 0x18, 0x8D, 0x18, 0xD0});
    g.emit_bytes({0xAD, 0x16, 0xD0, 0x29, 0xEF, 0x8D, 0x16, 0xD0});
    g.emit_bytes({0xAD, 0x11, 0xD0, 0x09, 0x20, 0x8D, 0x11, 0xD0});
    vic_bank(g, 0x03);
    emit_fill_pages(g, 0x20, 32, 0x00);
    emit_fill_pages(g, 0x04, 4, 0x10);
    emit_fill_pages(g, 0x60, 32, 0x00);
    emit_fill_pages(g, 0x44, 4, 0x10);
    set_draw_base(g, 0x60, 0x44);
}

void emit_flip(CodeGen& g) {
    if (!g.bitmap_page_zp || !g.screen_page_zp) return;
    const uint8_t bp = *g.bitmap_page_zp;
    g.emit_bytes({0xAD, 0x12, 0xD0, 0xC9, 0xFB, 0x90, 0xF9});  // wait for raster line 251
    g.emit_bytes({0xA5, bp, 0xC9, 0x60, 0xF0});
    const uint32_t to_show_b = g.code_pos();
    g.emit_byte(0);
    vic_bank(g, 0x03);  // drawing went to A: show A, draw into B
    set_draw_base(g, 0x60, 0x44);
    g.emit_byte(0x4C);
    const uint32_t jump = g.code_pos();
    g.emit_u16(0);
    branch_here(g, to_show_b);
    vic_bank(g, 0x02);  // show B, draw into A
    set_draw_base(g, 0x20, 0x04);
    g.patch_u16(jump, g.current_addr());
}

void emit_gcls(CodeGen& g) {
    if (g.block_mode) {
        g.emit_bytes({0xA9, 0x00, 0xA2, 0x00, 0x9D, 0x00, 0x04, 0x9D, 0x00, 0x05, 0x9D, 0x00, 0x06, 0x9D, 0x00, 0x07,
                      0xE8, 0xD0, 0xF1});
        g.emit_bytes({0xA9, 0x01, 0xA2, 0x00, 0x9D, 0x00, 0xD8, 0x9D, 0x00, 0xD9, 0x9D, 0x00, 0xDA, 0x9D, 0x00, 0xDB,
                      0xE8, 0xD0, 0xF1});
        return;
    }
    const uint8_t t = g.take_temp(3);
    auto from = [&](uint8_t pages, uint8_t value, std::optional<uint8_t> page_zp, uint8_t page) {
        if (page_zp) {
            fill_pages_from(g, t, pages, value, 0xA5, *page_zp);
        } else {
            fill_pages_from(g, t, pages, value, 0xA9, page);
        }
    };
    from(0x20, 0x00, g.bitmap_page_zp, 0x20);  // 8 KB of bitmap cleared
    from(0x04, 0x10, g.screen_page_zp, 0x04);  // 1 KB of video matrix: white on black
}

}  // namespace

void StatementEmitter::operator()(const stmt::Graphics& s) {
    if (!s.on) {
        emit_graphics_off(g);
    } else if (s.block) {
        emit_block_mode(g);
    } else if (s.dbuf) {
        emit_double_buffer(g);
    } else {
        emit_graphics_on(g, s.multi);
    }
}

void StatementEmitter::operator()(const stmt::Display& s) {
    if (s.on) {
        g.emit_bytes({0xAD, 0x11, 0xD0, 0x09, 0x10, 0x8D, 0x11, 0xD0});
    } else {
        display_off(g);
    }
}

void StatementEmitter::operator()(const stmt::Flip&) { emit_flip(g); }
void StatementEmitter::operator()(const stmt::Gcls&) { emit_gcls(g); }

}  // namespace quendel

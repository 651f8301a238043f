// Koala pictures: load keeps the picture for placement after the code, show calls the display
// routine, hide returns to the text screen. The display routine copies the picture that the
// program carries at $6000 (bitmap), $7F40 (screen colours) and $8328 (colour RAM) to $2000,
// $0400 and $D800 and switches on multicolour bitmap mode.
#include "compiler/codegen/drawing_routines.h"
#include "compiler/codegen/statements.h"

namespace quendel {

void StatementEmitter::operator()(const stmt::KoalaLoad& s) {
    g.koala = KoalaPicture{s.bitmap, s.screen, s.colors, s.background, g.current_line};
}

void StatementEmitter::operator()(const stmt::KoalaShow&) { g.add_call_site(g.koala_show_calls); }

void StatementEmitter::operator()(const stmt::KoalaHide&) {
    g.emit_bytes({0xAD, 0x11, 0xD0, 0x29, 0xDF, 0x8D, 0x11, 0xD0,   // bitmap mode off
                  0xAD, 0x16, 0xD0, 0x29, 0xEF, 0x8D, 0x16, 0xD0,   // multicolour off
                  0xA9, 0x14, 0x8D, 0x18, 0xD0});                   // screen $0400, character ROM
}

void emit_koala_show_helper(CodeGen& g) {
    if (!g.koala) return;
    emit_copy_loop(g, 0x6000, 0x2000, 8000);
    emit_copy_loop(g, 0x7F40, 0x0400, 1000);
    emit_copy_loop(g, 0x8328, 0xD800, 1000);
    g.emit_bytes({0xAD, 0x11, 0xD0, 0x09, 0x20, 0x8D, 0x11, 0xD0,   // bitmap mode on
                  0xAD, 0x16, 0xD0, 0x09, 0x10, 0x8D, 0x16, 0xD0,   // multicolour on
                  0xA9, 0x18, 0x8D, 0x18, 0xD0,                     // screen $0400, bitmap $2000
                  0xA9, static_cast<uint8_t>(g.koala->background & 0x0F), 0x8D, 0x21, 0xD0,  // background
                  0x60});
}

}  // namespace quendel

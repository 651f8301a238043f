// Koala pictures: load keeps the picture for placement after the code, show calls the display
// routine, hide returns to the text screen.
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

}  // namespace quendel

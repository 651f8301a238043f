// Emitters of the drawing runtime routines: the point routines (bitmap, quarter-block and
// multicolour), lines, circles, rectangles, flood fill and the Koala display routine. Each
// appends its bytes at the end of the code when the work areas it needs are reserved, and
// nothing otherwise. Every routine keeps its writes inside the bitmap or screen it draws on.
#pragma once

#include <cstdint>

#include "compiler/codegen/codegen.h"
#include "compiler/codegen/routine_asm.h"

namespace quendel {

enum class PlotVariant { Set, Erase, Xor };

// The address and mask step of the bitmap point routine: pointer to the byte of (x, y) in
// p+4/p+5 (bitmap page from bitmap_page_zp), the pixel's bit mask in A.
void emit_plot_address_step(RoutineAsm& a, uint8_t p);
// Branches to `outside` unless p+0/p+1 (x) is below 320 and p+2 (y) below 200.
void emit_bitmap_clip(RoutineAsm& a, uint8_t p, RoutineAsm::Label outside);

void emit_plot_helper(CodeGen& g, PlotVariant variant);
void emit_plot4_helper(CodeGen& g, bool erase);
void emit_mplot_helper(CodeGen& g);
void emit_line_helper(CodeGen& g, uint16_t point_routine);
void emit_rect_helper(CodeGen& g, uint16_t point_routine);
void emit_circle_helper(CodeGen& g, uint16_t point_routine);
void emit_circle4_helper(CodeGen& g, uint16_t plot4_routine);
void emit_paint_helper(CodeGen& g, uint16_t point_routine);
void emit_koala_show_helper(CodeGen& g);

}  // namespace quendel

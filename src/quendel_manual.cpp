#include "quendel_manual.hpp"

// The build names the printed PDF in BL_QUENDEL_MANUAL_PDF; the assembler places its bytes in
// read-only data between two local symbols.
asm(".section .rodata\n"
    ".balign 16\n"
    ".globl bl_quendel_manual_begin\n"
    ".hidden bl_quendel_manual_begin\n"
    "bl_quendel_manual_begin:\n"
    ".incbin \"" BL_QUENDEL_MANUAL_PDF "\"\n"
    ".globl bl_quendel_manual_end\n"
    ".hidden bl_quendel_manual_end\n"
    "bl_quendel_manual_end:\n"
    ".previous\n");

extern "C" const char bl_quendel_manual_begin[];
extern "C" const char bl_quendel_manual_end[];

namespace bl {

std::string_view quendel_manual_pdf() {
  return {bl_quendel_manual_begin, static_cast<std::size_t>(bl_quendel_manual_end - bl_quendel_manual_begin)};
}

}  // namespace bl

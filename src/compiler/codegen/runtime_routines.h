// The runtime routines that generated programs call, in emission order: the call-site lists
// that make each one needed, the list patched with its address, the routine it calls and the
// emitter of its bytes. The DATA and sine tables follow the rectangle routines; the music
// interrupt and the Koala display routine close the stage.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "compiler/codegen/codegen.h"

namespace quendel {

// Appends a routine's bytes at the end of the code. `callee` is the address of the routine it
// calls (the point routine of its variant), when it calls one.
using RoutineEmitter = void (*)(CodeGen& g, std::optional<uint16_t> callee);

using CallList = std::vector<uint32_t> CodeGen::*;

struct RuntimeRoutine {
    std::string_view label;
    std::vector<CallList> wanted_by;  // emitted when any of these lists has a call site
    std::string_view requires_routine;  // ... and, when named, that routine was emitted
    CallList calls;                   // patched with the routine's address
    std::string_view callee;          // the routine it calls, or empty
    RoutineEmitter emit;              // null while the routine has no emitter
};

// Routines 1-14 (drawing), emitted before the DATA and sine tables.
const std::vector<RuntimeRoutine>& drawing_routines();
// Print, multicolour plot, number text and mouse routines, emitted after the tables.
const std::vector<RuntimeRoutine>& service_routines();

// Text and number routines (text_routines.cpp).
void emit_print_hex_helper(CodeGen& g, std::optional<uint16_t> callee);
void emit_print_bin_helper(CodeGen& g, std::optional<uint16_t> callee);
void emit_str_string_helper(CodeGen& g, std::optional<uint16_t> callee);

// The mouse reading routine (mouse_routine.cpp).
void emit_mouse_read(CodeGen& g, std::optional<uint16_t> callee);
// The music interrupt routine, when a statement installs it; every reference pair receives its
// address (music_routine.cpp).
void emit_music_irq(CodeGen& g);

}  // namespace quendel

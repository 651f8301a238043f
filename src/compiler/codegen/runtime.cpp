// The routine and table stage: after the program and its subs, every runtime routine and
// table that has call sites is appended once and its call sites are patched.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "compiler/codegen/drawing_routines.h"
#include "compiler/codegen/runtime_routines.h"

namespace quendel {

namespace {

// The drawing routines' emitters in the table's form.
void plot_set(CodeGen& g, std::optional<uint16_t>) { emit_plot_helper(g, PlotVariant::Set); }
void plot_erase(CodeGen& g, std::optional<uint16_t>) { emit_plot_helper(g, PlotVariant::Erase); }
void plot_xor(CodeGen& g, std::optional<uint16_t>) { emit_plot_helper(g, PlotVariant::Xor); }
void plot4_set(CodeGen& g, std::optional<uint16_t>) { emit_plot4_helper(g, false); }
void plot4_erase(CodeGen& g, std::optional<uint16_t>) { emit_plot4_helper(g, true); }
void mplot(CodeGen& g, std::optional<uint16_t>) { emit_mplot_helper(g); }
template <void (*Emit)(CodeGen&, uint16_t)>
void with_callee(CodeGen& g, std::optional<uint16_t> callee) {
    if (callee) Emit(g, *callee);
}

}  // namespace

const std::vector<RuntimeRoutine>& drawing_routines() {
    using G = CodeGen;
    static const std::vector<RuntimeRoutine> routines = {
        {"qd_helper_plot", {&G::plot_calls, &G::line_calls, &G::circle_calls, &G::paint_calls, &G::rect_calls}, "",
         &G::plot_calls, "", plot_set},
        {"qd_helper_line", {&G::line_calls}, "qd_helper_plot", &G::line_calls, "qd_helper_plot", with_callee<emit_line_helper>},
        {"qd_helper_circle", {&G::circle_calls}, "qd_helper_plot", &G::circle_calls, "qd_helper_plot",
         with_callee<emit_circle_helper>},
        {"qd_helper_plot_erase", {&G::plot_erase_calls, &G::rect_erase_calls, &G::line_erase_calls}, "",
         &G::plot_erase_calls, "", plot_erase},
        {"qd_helper_plot_xor", {&G::plot_xor_calls, &G::rect_xor_calls, &G::line_xor_calls}, "", &G::plot_xor_calls,
         "", plot_xor},
        {"qd_helper_line_erase", {&G::line_erase_calls}, "", &G::line_erase_calls, "qd_helper_plot_erase",
         with_callee<emit_line_helper>},
        {"qd_helper_line_xor", {&G::line_xor_calls}, "", &G::line_xor_calls, "qd_helper_plot_xor",
         with_callee<emit_line_helper>},
        {"qd_helper_plot4", {&G::plot4_calls, &G::circle4_calls}, "", &G::plot4_calls, "", plot4_set},
        {"qd_helper_circle4", {&G::circle4_calls}, "qd_helper_plot4", &G::circle4_calls, "qd_helper_plot4",
         with_callee<emit_circle4_helper>},
        {"qd_helper_plot4_erase", {&G::plot4_erase_calls}, "", &G::plot4_erase_calls, "", plot4_erase},
        {"qd_helper_paint", {&G::paint_calls}, "", &G::paint_calls, "qd_helper_plot", with_callee<emit_paint_helper>},
        {"qd_helper_rect", {&G::rect_calls}, "", &G::rect_calls, "qd_helper_plot", with_callee<emit_rect_helper>},
        {"qd_helper_rect_erase", {&G::rect_erase_calls}, "", &G::rect_erase_calls, "qd_helper_plot_erase",
         with_callee<emit_rect_helper>},
        {"qd_helper_rect_xor", {&G::rect_xor_calls}, "", &G::rect_xor_calls, "qd_helper_plot_xor",
         with_callee<emit_rect_helper>},
    };
    return routines;
}

const std::vector<RuntimeRoutine>& service_routines() {
    using G = CodeGen;
    static const std::vector<RuntimeRoutine> routines = {
        {"qd_helper_print_hex", {&G::print_hex_calls}, "", &G::print_hex_calls, "", emit_print_hex_helper},
        {"qd_helper_print_bin", {&G::print_bin_calls}, "", &G::print_bin_calls, "", emit_print_bin_helper},
        {"qd_helper_mplot", {&G::mplot_calls}, "", &G::mplot_calls, "", mplot},
        {"qd_helper_str_string", {&G::strn_calls}, "", &G::strn_calls, "", emit_str_string_helper},
        {"qd_helper_mouse_read", {&G::mouse_read_calls}, "", &G::mouse_read_calls, "", emit_mouse_read},
    };
    return routines;
}

uint8_t sine_table_entry(uint8_t i) {
    const double value = 128.0 + std::round(127.0 * std::sin(2.0 * M_PI * i / 256.0));
    return static_cast<uint8_t>(std::clamp(value, 0.0, 255.0));
}

void CodeGen::patch_call_sites(const std::vector<uint32_t>& list, uint16_t address) {
    for (uint32_t pos : list) patch_u16(pos, address);
}

void CodeGen::emit_runtime_routines() {
    runtime_start = code_pos();
    std::map<std::string_view, uint16_t> emitted;
    auto run = [&](const std::vector<RuntimeRoutine>& routines) {
        for (const RuntimeRoutine& r : routines) {
            bool wanted = false;
            for (CallList list : r.wanted_by) wanted |= !(this->*list).empty();
            if (!wanted || (!r.requires_routine.empty() && !emitted.count(r.requires_routine))) continue;
            if (!r.emit) {
                diagnostics.push_back("internal error: the runtime routine " + std::string(r.label) +
                                      " is not available in this compiler");
                continue;
            }
            std::optional<uint16_t> callee;
            if (!r.callee.empty() && emitted.count(r.callee)) callee = emitted[r.callee];
            const uint16_t address = current_addr();
            add_helper_label(std::string(r.label));
            r.emit(*this, callee);
            emitted[r.label] = address;
            patch_call_sites(this->*r.calls, address);
        }
    };
    run(drawing_routines());
    emit_data_table();
    emit_sine_table();
    run(service_routines());
    emit_music_irq(*this);
    if (!koala_show_calls.empty()) {
        if (!koala) {
            fatal_error = "koala show requires koala load";
        } else {
            const uint16_t address = current_addr();
            add_helper_label("qd_helper_koala_show");
            emit_koala_show_helper(*this);
            patch_call_sites(koala_show_calls, address);
        }
    }
}

void CodeGen::emit_data_table() {
    if (data_bytes.empty()) return;
    const uint16_t address = current_addr();
    if (data_ptr_lo_pos) code[*data_ptr_lo_pos] = static_cast<uint8_t>(address & 0xFF);
    if (data_ptr_hi_pos) code[*data_ptr_hi_pos] = static_cast<uint8_t>(address >> 8);
    const uint32_t start = code_pos();
    code.insert(code.end(), data_bytes.begin(), data_bytes.end());
    add_segment(start, "qd_data");
}

void CodeGen::emit_sine_table() {
    if (sin_table_refs.empty()) return;
    sin_table_addr = current_addr();
    const uint32_t start = code_pos();
    for (int i = 0; i < 256; ++i) emit_byte(sine_table_entry(static_cast<uint8_t>(i)));
    add_segment(start, "qd_sin_table");
    patch_call_sites(sin_table_refs, *sin_table_addr);
}

}  // namespace quendel

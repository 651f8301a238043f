// Whole-program generation: memory plan, prologue, main program, subs and fns, runtime
// routines and tables, reference fix-ups, then the assets with fixed load addresses.
#include <algorithm>

#include "compiler/codegen/codegen.h"
#include "compiler/codegen/hex_text.h"

namespace quendel {

namespace {

constexpr uint32_t kKoalaCodeLimit = 0x2000;
constexpr uint32_t kKoalaAddress = 0x6000;

bool is_routine_definition(const Stmt& s) { return s.is<stmt::SubDef>() || s.is<stmt::FnDef>(); }

}  // namespace

std::vector<uint8_t> CodeGen::generate(const StmtList& stmts) {
    assign_statement_lines(stmts);
    pre_scan(stmts);
    find_handlers(stmts);
    measure_strings(stmts);
    declare(stmts);
    find_call_cycles();
    emit_prologue();
    for (const Stmt& s : stmts) {
        if (is_routine_definition(s)) continue;
        temp_zp = kTempZpStart;
        gen_stmt_annotated(s);
    }
    emit_byte(0x60);
    for (const Stmt& s : stmts) {
        if (!is_routine_definition(s)) continue;
        temp_zp = kTempZpStart;
        gen_stmt_annotated(s);
    }
    emit_runtime_routines();
    check_call_stack();
    resolve_refs();
    emit_handler_frames();
    place_koala();
    place_fixed_assets();
    check_image_size();
    return code;
}

void CodeGen::emit_prologue() {
    emit_byte(0xD8);
    if (bitmap_page_zp) emit_bytes({0xA9, 0x20, 0x85, *bitmap_page_zp});
    if (screen_page_zp) emit_bytes({0xA9, 0x04, 0x85, *screen_page_zp});
    if (data_ptr_zp) {
        emit_byte(0xA9);
        data_ptr_lo_pos = code_pos();
        emit_bytes({0x00, 0x85, *data_ptr_zp, 0xA9});
        data_ptr_hi_pos = code_pos();
        emit_bytes({0x00, 0x85, static_cast<uint8_t>(*data_ptr_zp + 1)});
    }
}

void CodeGen::place_koala() {
    if (!koala) return;
    KoalaPicture picture = std::move(*koala);
    koala.reset();
    if (sid) {
        fatal_error = at_line(picture.line, "koala load cannot be combined with load sid in one program");
        sid.reset();
    }
    const uint32_t end = origin + code_pos();
    if (end > kKoalaCodeLimit) {
        fatal_error = at_line(picture.line, "koala load requires generated code and helpers to end below $2000 (ended at $" +
                                                hex_upper(end, 4) + ")");
        return;
    }
    const uint32_t padding_start = code_pos();
    code.resize(kKoalaAddress - origin, 0);
    add_segment(padding_start, "qd_padding_to_koala");
    const uint32_t start = code_pos();
    for (const Bytes* part : {&picture.bitmap, &picture.screen, &picture.colors}) {
        code.insert(code.end(), part->begin(), part->end());
    }
    emit_byte(picture.background);
    add_segment(start, "qd_koala_data");
}

// INCBIN files with a target and the SID tune go behind the code in ascending address order
// (a file and the tune at the same address: the file first), so a tune below a file's target
// is placed as well.
void CodeGen::place_fixed_assets() {
    std::vector<const PlacedIncbin*> files;
    for (const PlacedIncbin& inc : incbins) files.push_back(&inc);
    std::stable_sort(files.begin(), files.end(),
                     [](const PlacedIncbin* a, const PlacedIncbin* b) { return a->target < b->target; });
    bool sid_done = !sid;
    for (const PlacedIncbin* inc : files) {
        if (!sid_done && sid->load_addr < inc->target) {
            place_sid();
            sid_done = true;
        }
        place_incbin(*inc);
    }
    if (!sid_done) place_sid();
}

void CodeGen::place_incbin(const PlacedIncbin& inc) {
    const uint32_t end = origin + code_pos();
    if (inc.target < end) {
        diagnostics.push_back(at_line(inc.line, "incbin '" + inc.name + "': target $" + hex_upper(inc.target, 4) +
                                                    " overlaps generated data ending at $" + hex_upper(end, 4)));
        return;
    }
    const uint32_t padding_start = code_pos();
    code.resize(inc.target - origin, 0);
    add_segment(padding_start, "qd_incbin_padding");
    const uint32_t start = code_pos();
    code.insert(code.end(), inc.data.begin(), inc.data.end());
    add_segment(start, "incbin_" + inc.name);
}

// A tune that would overlap the code is refused with an error rather than dropped quietly:
// the program would otherwise start without its music.
void CodeGen::place_sid() {
    const auto end = static_cast<uint16_t>(origin + code_pos());
    if (sid->load_addr < end) {
        diagnostics.push_back(at_line(sid->line, "load sid: SID load address $" + hex_upper(sid->load_addr, 4) +
                                                     " overlaps generated code ending at $" + hex_upper(end, 4) +
                                                     "; SID data NOT embedded"));
        return;
    }
    const uint32_t padding_start = code_pos();
    code.resize(code.size() + static_cast<uint16_t>(sid->load_addr - end), 0);
    add_segment(padding_start, "qd_padding_to_sid");
    const uint32_t start = code_pos();
    code.insert(code.end(), sid->data.begin(), sid->data.end());
    add_segment(start, "qd_sid_data");
}

// The image must fit the 64 KiB address space: a PRG that runs past $FFFF would wrap onto
// zero page and corrupt itself while loading.
void CodeGen::check_image_size() {
    const uint32_t end = origin + code_pos();
    if (end > 0x10000) {
        diagnostics.push_back("program too large: it ends at $" + hex_upper(end - 1, 4) + ", beyond $FFFF");
    }
}

}  // namespace quendel

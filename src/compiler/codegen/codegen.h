// The generator record of one compilation: the code image, reference and call-site lists,
// symbol tables and the zero-page plan, with the emit operations every emitter shares.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "compiler/codegen/metadata.h"
#include "compiler/stmt.h"

namespace quendel {

// A 16-bit operand at `pos` that receives the address of `name` (a sub or label).
struct CodeRef {
    std::string name;
    uint32_t pos = 0;
    LineNo line = 0;
};

// Two one-byte immediates that receive the low and high byte of a sub's address.
struct HandlerRef {
    uint32_t lo_pos = 0;
    uint32_t hi_pos = 0;
    std::string name;
    LineNo line = 0;
};

struct OnErrRef {
    std::string name;
    uint32_t lo_pos = 0;
    uint32_t hi_pos = 0;
    LineNo line = 0;
};

struct PlacedIncbin {
    std::string name;
    uint16_t target = 0;
    Bytes data;
    LineNo line = 0;
};

struct SidTune {
    Bytes data;
    uint16_t load_addr = 0;
    LineNo line = 0;
};

struct KoalaPicture {
    Bytes bitmap;
    Bytes screen;
    Bytes colors;
    uint8_t background = 0;
    LineNo line = 0;
};

struct MusicIrqRef {
    uint32_t lo_pos = 0;
    uint32_t hi_pos = 0;
};

// A sub that an irq, cia_timer or nmi statement installs: it keeps the zero page of the code it
// interrupts by calling a save routine on entry and a restore routine on every way out; both are
// emitted after the program, once the code the handler reaches is known (handler_frames.cpp).
struct HandlerFrame {
    bool saves_registers = false;  // an NMI handler: the KERNAL saves no register before it
    std::vector<uint32_t> save_calls, restore_calls;
};

struct SubParam {
    uint8_t zp = 0;
    std::optional<VarType> type;
    std::string name;
};

// Tile-map state of the map statements; filled by them.
struct MapState {
    uint16_t chars_addr = 0;
    std::optional<uint16_t> colors_addr;
    uint8_t width = 0;
    uint8_t height = 0;
    bool multicolor = false;       // bit 1 of the map's flags
    std::array<uint8_t, 3> bg{};  // colours for $D021-$D023
};

inline constexpr uint8_t kTempZpStart = 0x50;
// The scratch area ends below $90: the KERNAL keeps its own variables from $90 upward.
inline constexpr unsigned kTempZpEnd = 0x90;
inline constexpr uint16_t kHighMemoryStart = 0xC000;
inline constexpr uint32_t kHighMemoryEnd = 0xD000;  // arrays and buffers end below the I/O area

struct CodeGen {
    explicit CodeGen(uint16_t origin);

    // Code image.
    std::vector<uint8_t> code;
    uint16_t origin;
    std::optional<uint32_t> data_ptr_lo_pos;
    std::optional<uint32_t> data_ptr_hi_pos;

    // References resolved after all code exists.
    std::vector<CodeRef> call_refs;
    std::vector<CodeRef> goto_refs;
    std::vector<CodeRef> gosub_refs;
    std::vector<HandlerRef> irq_handler_refs;
    std::vector<HandlerRef> nmi_handler_refs;
    std::vector<OnErrRef> onerr_refs;

    // Loop and function context.
    std::vector<std::vector<uint32_t>> break_stack;
    std::vector<std::vector<uint32_t>> continue_stack;
    std::optional<VarType> current_fn_type;
    // The sub or fn whose body is being generated, the names each body calls, and the hidden
    // bytes (loop counters, limits, steps, select subjects) of the loops around the statement.
    std::optional<std::string> current_body;
    std::map<std::string, std::set<std::string>> callees;
    // For each body, the first of the bodies that can call each other round to it (find_call_cycles).
    std::map<std::string, std::string> call_cycle;
    std::vector<uint8_t> loop_bytes;
    // Bytes that the calls around the expression being generated keep on the 6502 stack, and for
    // every call the bytes its caller's calls keep when it jumps (checked by check_call_stack).
    struct CallDepth {
        std::optional<std::string> body;  // the sub or fn making the call; absent in the main program
        std::string callee;
        unsigned kept = 0;
        LineNo line = 0;
    };
    unsigned stack_kept = 0;
    std::vector<CallDepth> call_depths;

    // Runtime-routine call sites: positions of 16-bit operands that receive a routine's address.
    std::vector<uint32_t> plot_calls, plot_erase_calls, plot_xor_calls;
    std::vector<uint32_t> circle_calls, circle4_calls;
    std::vector<uint32_t> line_calls, line_erase_calls, line_xor_calls;
    std::vector<uint32_t> rect_calls, rect_erase_calls, rect_xor_calls;
    std::vector<uint32_t> plot4_calls, plot4_erase_calls, paint_calls, mplot_calls;
    std::vector<uint32_t> print_hex_calls, print_bin_calls, strn_calls, mouse_read_calls;
    std::vector<MusicIrqRef> music_irq_refs;
    std::vector<uint32_t> koala_show_calls;
    std::vector<uint32_t> sin_table_refs;
    Bytes data_bytes;

    // Layout and listing records.
    std::vector<Annotation> annotations;
    std::vector<LineNo> stmt_lines;  // one source line per statement, in source pre-order
    size_t stmt_line_index = 0;
    std::vector<HelperLabel> helper_labels;
    std::vector<DataSegment> data_segments;
    uint32_t runtime_start = 0;  // where the runtime routines and tables begin in `code`
    std::vector<PlacedIncbin> incbins;
    std::vector<std::string> diagnostics;
    std::optional<std::string> fatal_error;
    std::optional<SidTune> sid;
    std::optional<uint16_t> sid_init_addr;
    std::optional<uint16_t> sid_play_addr;
    std::optional<KoalaPicture> koala;

    // Symbol tables.
    std::map<std::string, uint8_t> vars;
    std::map<std::string, VarType> var_types;
    std::map<std::string, uint16_t> subs;
    std::map<std::string, std::vector<SubParam>> sub_params;
    std::map<std::string, VarType> fn_return_types;
    std::map<std::string, uint16_t> labels;
    std::map<std::string, uint16_t> array_addrs;
    std::map<std::string, uint16_t> array_sizes;
    std::set<std::string> word_arrays;
    // The most characters each string variable can be given (absent: up to 255).
    std::map<std::string, uint8_t> string_capacity;
    // The characters that every text a string variable can point at has room for (absent: the
    // variable is never given a text); a constant index past them is refused.
    std::map<std::string, uint8_t> string_room;

    // Memory plan.
    uint8_t zp_next = 0x02;
    uint8_t temp_zp = kTempZpStart;
    uint16_t high_ptr = kHighMemoryStart;
    uint16_t charset_base = 0x3800;
    std::optional<uint8_t> plot_zp, bitmap_page_zp, screen_page_zp, circle_zp, line_zp, rect_zp;
    std::optional<uint8_t> mplot_zp, strn_zp, strn_tmp_zp, mouse_zp, data_ptr_zp, plot4_zp;
    std::optional<uint8_t> circle4_zp, paint_zp, fn_return_zp;
    std::optional<uint16_t> paint_stack_addr;
    std::optional<uint16_t> sin_table_addr;
    bool rnd_seeded = false;
    bool block_mode = false;
    bool lowercase = false;
    std::optional<MapState> map_state;

    // The source line of the statement being generated (0 outside statements).
    LineNo current_line = 0;

    // Emit operations.
    void emit_byte(uint8_t b) { code.push_back(b); }
    void emit_bytes(std::initializer_list<uint8_t> bytes) { code.insert(code.end(), bytes); }
    void emit_u16(uint16_t v) {
        emit_byte(static_cast<uint8_t>(v & 0xFF));
        emit_byte(static_cast<uint8_t>(v >> 8));
    }
    uint16_t current_addr() const { return static_cast<uint16_t>(origin + code.size()); }
    uint32_t code_pos() const { return static_cast<uint32_t>(code.size()); }
    void patch_u16(uint32_t pos, uint16_t v);
    void add_call_site(std::vector<uint32_t>& list);
    void add_segment(uint32_t start, const std::string& name);
    void add_helper_label(const std::string& name);
    // Permanent zero page from $02 upward; running into the scratch area is a compile error.
    uint8_t alloc_zp(uint8_t n);
    // Scratch zero page for the current statement, $50-$8F; needing more is a compile error.
    uint8_t take_temp(uint8_t n);
    void emit_add_page();
    void emit_newline();

    // A generation error; carries "line N: " when a statement is being generated.
    void error(const std::string& message);
    // "line N: " + message for a statement whose line is known (N > 0), else the message.
    static std::string at_line(LineNo line, const std::string& message);
    // The source line of a statement of the list given to generate (1 when unknown).
    LineNo line_of(const Stmt& stmt) const;

    // Passes over the statement list (no code).
    void pre_scan(const StmtList& stmts);
    void find_handlers(const StmtList& stmts);
    void measure_strings(const StmtList& stmts);
    void declare(const StmtList& stmts);

    // Statement entry points.
    void gen_stmt_annotated(const Stmt& stmt);
    void gen_stmt(const Stmt& stmt);

    // Whole-program generation: the finished image.
    std::vector<uint8_t> generate(const StmtList& stmts);

    // A generation error for a statement of the main program whose nested calls keep more on
    // the 6502 stack than a program started from BASIC can spare (calls.cpp).
    void check_call_stack();
    // Groups the bodies of `callees` that can call each other again (calls.cpp).
    void find_call_cycles();

    // Reference fix-ups and the generator's error texts in their fixed order.
    void resolve_refs();
    std::vector<std::string> collect_errors() const;

    CodegenMetadata build_metadata() const;

    // The routine and table stage (after the subs), and its two tables.
    void emit_runtime_routines();
    void emit_data_table();
    void emit_sine_table();
    // The save and restore routines of every interrupt handler (after the fix-ups).
    void emit_handler_frames();

private:
    // Source line of every statement, found by a pre-order walk over `stmt_lines`.
    std::unordered_map<const Stmt*, LineNo> stmt_line_of_;
    bool zp_exhausted_ = false;
    bool temp_exhausted_ = false;

    void assign_statement_lines(const StmtList& stmts);
    void emit_prologue();
    void place_koala();
    void place_fixed_assets();
    void place_incbin(const PlacedIncbin& inc);
    void place_sid();
    void patch_call_sites(const std::vector<uint32_t>& list, uint16_t address);
    void check_image_size();

public:
    // The subs that interrupt statements install, by name (handler_frames.cpp).
    std::map<std::string, HandlerFrame> handler_frames;
};

// The most characters `input` takes into a string variable.
constexpr unsigned kInputTextLimit = 30;

// Entry i of the 256-byte sine table: 128 + round(127 * sin(2 * pi * i / 256)).
uint8_t sine_table_entry(uint8_t i);

// A statement kind's name as lower-case words: "ForLoop" -> "for loop", "Poke16" -> "poke16".
std::string statement_kind_words(std::string_view kind);

// Annotation text of a statement ("print 42, x", "for loop", ...).
std::string annotation_text(const Stmt& stmt);

}  // namespace quendel

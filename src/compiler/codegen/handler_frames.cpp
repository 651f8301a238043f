// Interrupt handlers keep the zero page of the code they interrupt. A handler sub's statements
// take scratch bytes from $50 like every statement, call runtime routines with their work areas
// and subs with their parameters; the interrupted statement may be using any of them. So a sub
// that an irq, cia_timer or nmi statement installs calls a save routine on entry and a restore
// routine on every way out (its RTS, return, irq_exit, nmi_exit). Both routines are emitted after
// the program, once every call in the code is resolved: they copy exactly the zero-page bytes that
// the code reachable from the handler writes, except the program's variables, which a handler
// changes on purpose, and the bytes inside the runtime routines that they write with absolute
// stores (the decimal conversion's text buffer), which the interrupted code may be reading. An NMI
// handler also keeps A, X and Y on the stack, as the KERNAL does not save them before jumping
// through $0318. Every handler starts with CLD: the interrupted code may have set decimal mode
// (inline asm), and the generated arithmetic is binary.
#include <algorithm>
#include <set>

#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/statements.h"
#include "compiler/codegen/tree_walk.h"

namespace quendel {

namespace {

// Bytes a handler may have to keep: the work areas, parameters and scratch bytes below the
// KERNAL's variables, and the four free bytes $FB-$FE.
bool kept_by_handlers(unsigned zp) { return (zp >= 0x02 && zp < kTempZpEnd) || (zp >= 0xFB && zp <= 0xFE); }

bool is_absolute(AddrMode mode) {
    return mode == AddrMode::Absolute || mode == AddrMode::AbsoluteX || mode == AddrMode::AbsoluteY;
}

// The bytes a handler's code writes that the interrupted code may rely on.
struct Writes {
    std::set<uint8_t> zero_page;
    std::set<uint16_t> routine_bytes;  // inside the runtime routines, by address
};

bool writes_memory(std::string_view mnemonic) {
    static constexpr std::string_view kWriters[] = {"STA", "STX", "STY", "INC", "DEC", "ASL", "LSR", "ROL", "ROR"};
    return std::find(std::begin(kWriters), std::end(kWriters), mnemonic) != std::end(kWriters);
}

// Reads the generated image as code: the subs, fns and runtime routines reachable from one entry,
// each swept whole (data ranges skipped), following JSR and JMP into other pieces of the image.
class ZeroPageWrites {
public:
    explicit ZeroPageWrites(const CodeGen& g) : g_(g), end_(static_cast<uint32_t>(g.code.size())) {
        starts_.insert(0);
        for (const auto& [name, address] : g.subs) starts_.insert(static_cast<uint16_t>(address - g.origin));
        for (const HelperLabel& h : g.helper_labels) starts_.insert(h.offset);
    }

    Writes from(uint32_t entry) {
        Writes written;
        std::set<uint32_t> swept;
        std::vector<uint32_t> pending{entry};
        while (!pending.empty()) {
            const uint32_t at = pending.back();
            pending.pop_back();
            auto start = starts_.upper_bound(at);
            const uint32_t end = start == starts_.end() ? end_ : *start;
            const uint32_t begin = *std::prev(start);
            if (!swept.insert(begin).second) continue;
            sweep(begin, end, written, pending);
        }
        return written;
    }

private:
    const CodeGen& g_;
    const uint32_t end_;  // the image as it was before the handlers' own routines
    std::set<uint32_t> starts_;

    // The end of the data range holding pos, or pos when it is code.
    uint32_t skip_data(uint32_t pos) const {
        for (const DataSegment& d : g_.data_segments) {
            if (pos >= d.start && pos < d.end) return d.end;
        }
        return pos;
    }

    void sweep(uint32_t pos, uint32_t end, Writes& written, std::vector<uint32_t>& pending) const {
        const auto& code = g_.code;
        while (pos < end) {
            if (const uint32_t after = skip_data(pos); after != pos) {
                pos = after;
                continue;
            }
            const auto op = decode_opcode(code[pos]);
            if (!op) {
                ++pos;
                continue;
            }
            const AddrMode mode = op->mode.mode;
            if (pos + 1 < code.size()) {
                const uint8_t operand = code[pos + 1];
                const bool zero_page = mode == AddrMode::ZeroPage || mode == AddrMode::ZeroPageX || mode == AddrMode::ZeroPageY;
                if (zero_page && writes_memory(op->mnemonic)) written.zero_page.insert(operand);
            }
            if (is_absolute(mode) && writes_memory(op->mnemonic) && pos + 2 < code.size()) {
                const uint16_t target = static_cast<uint16_t>(code[pos + 1] | code[pos + 2] << 8);
                const uint32_t offset = static_cast<uint16_t>(target - g_.origin);
                if (target >= g_.origin && offset >= g_.runtime_start && offset < end_) {
                    written.routine_bytes.insert(target);
                }
            }
            if ((op->mnemonic == "JSR" || op->mnemonic == "JMP") && mode == AddrMode::Absolute && pos + 2 < code.size()) {
                const uint16_t target = static_cast<uint16_t>(code[pos + 1] | code[pos + 2] << 8);
                const uint32_t offset = static_cast<uint16_t>(target - g_.origin);
                if (target >= g_.origin && offset < end_) pending.push_back(offset);
            }
            pos += op->mode.size;
        }
    }
};

// The zero-page bytes of the program's variables (not parameters, which the calls a handler
// makes fill in).
std::set<uint8_t> variable_bytes(const CodeGen& g) {
    std::set<uint8_t> params;
    for (const auto& [name, list] : g.sub_params) {
        for (const SubParam& p : list) params.insert({p.zp, static_cast<uint8_t>(p.zp + 1)});
    }
    std::set<uint8_t> bytes;
    for (const auto& [name, zp] : g.vars) {
        for (uint8_t b : {zp, static_cast<uint8_t>(zp + 1)}) {
            if (!params.count(b)) bytes.insert(b);
        }
    }
    return bytes;
}

}  // namespace

void CodeGen::find_handlers(const StmtList& stmts) {
    std::set<std::string> sub_names;
    for (const Stmt& s : stmts) {
        if (auto sub = s.as<stmt::SubDef>()) sub_names.insert(sub->name);
    }
    auto note = [&](const Expr& handler, bool nmi) {
        auto name = handler.as<expr::Var>();
        if (!name || !sub_names.count(name->name)) return;
        handler_frames[name->name].saves_registers |= nmi;
    };
    walk_tree(
        stmts,
        [&](const Stmt& s) {
            if (auto irq = s.as<stmt::Irq>()) note(irq->handler, false);
            if (auto timer = s.as<stmt::CiaTimer>()) note(timer->handler, false);
            if (auto nmi = s.as<stmt::Nmi>()) note(nmi->handler, true);
        },
        [](const Expr&) {});
}

void emit_handler_entry(CodeGen& g, const std::string& sub) {
    auto frame = g.handler_frames.find(sub);
    if (frame == g.handler_frames.end()) return;
    if (frame->second.saves_registers) g.emit_bytes({0x48, 0x8A, 0x48, 0x98, 0x48});  // PHA TXA PHA TYA PHA
    g.emit_bytes({0xD8, 0x20});  // CLD; JSR save
    frame->second.save_calls.push_back(g.code_pos());
    g.emit_u16(0);
}

void emit_handler_leave(CodeGen& g) {
    if (!g.current_body) return;
    auto frame = g.handler_frames.find(*g.current_body);
    if (frame == g.handler_frames.end()) return;
    g.emit_byte(0x20);
    frame->second.restore_calls.push_back(g.code_pos());
    g.emit_u16(0);
    if (frame->second.saves_registers) g.emit_bytes({0x68, 0xA8, 0x68, 0xAA, 0x68});  // PLA TAY PLA TAX PLA
}

void CodeGen::emit_handler_frames() {
    if (handler_frames.empty()) return;
    ZeroPageWrites writes(*this);
    const std::set<uint8_t> variables = variable_bytes(*this);
    for (auto& [name, frame] : handler_frames) {
        auto entry = subs.find(name);
        if (entry == subs.end()) continue;
        // Each kept byte by its load and store opcodes: zero page (A5/85) or absolute (AD/8D).
        std::vector<uint16_t> kept;
        const Writes written = writes.from(static_cast<uint16_t>(entry->second - origin));
        for (uint8_t zp : written.zero_page) {
            if (kept_by_handlers(zp) && !variables.count(zp)) kept.push_back(zp);
        }
        kept.insert(kept.end(), written.routine_bytes.begin(), written.routine_bytes.end());
        auto load_store = [&](uint16_t from, uint16_t to) {
            for (uint16_t address : {from, to}) {
                const bool zero_page = address < 0x100;
                emit_byte(static_cast<uint8_t>((address == from ? 0xA5 : 0x85) + (zero_page ? 0 : 8)));
                if (zero_page) {
                    emit_byte(static_cast<uint8_t>(address));
                } else {
                    emit_u16(address);
                }
            }
        };
        size_t routine_size = 1;
        for (uint16_t address : kept) routine_size += address < 0x100 ? 5 : 6;
        // The save area follows the two routines: a copy into area+i for each byte and RTS, then a
        // copy back and RTS.
        const auto area = static_cast<uint16_t>(current_addr() + 2 * routine_size);
        const uint16_t save = current_addr();
        add_helper_label("qd_handler_save_" + name);
        for (size_t i = 0; i < kept.size(); ++i) load_store(kept[i], static_cast<uint16_t>(area + i));
        emit_byte(0x60);
        const uint16_t restore = current_addr();
        add_helper_label("qd_handler_restore_" + name);
        for (size_t i = 0; i < kept.size(); ++i) load_store(static_cast<uint16_t>(area + i), kept[i]);
        emit_byte(0x60);
        if (!kept.empty()) {
            const uint32_t start = code_pos();
            code.resize(code.size() + kept.size(), 0);
            add_segment(start, "qd_handler_area_" + name);
        }
        patch_call_sites(frame.save_calls, save);
        patch_call_sites(frame.restore_calls, restore);
    }
}

}  // namespace quendel

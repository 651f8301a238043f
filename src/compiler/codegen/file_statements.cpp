// Files through the KERNAL: open, close and print# on logical files, and load and save of a
// memory range on disk device 8. Every call goes SETNAM, SETLFS, then OPEN, LOAD or SAVE; the
// file name lies in the program behind a JMP that skips it. Nothing tests what the KERNAL
// returns. Addresses and lengths that are not constants are evaluated in 16 bits.
#include "compiler/codegen/expressions.h"
#include "compiler/codegen/statements.h"
#include "compiler/lexer.h"

namespace quendel {

namespace {

constexpr uint8_t next(uint8_t zp, unsigned k = 1) { return static_cast<uint8_t>(zp + k); }

void jsr(CodeGen& g, uint16_t entry) { g.emit_bytes({0x20, lo8(entry), hi8(entry)}); }

constexpr uint16_t kSetnam = 0xFFBD, kSetlfs = 0xFFBA, kOpen = 0xFFC0, kClose = 0xFFC3, kChkout = 0xFFC9;
constexpr uint16_t kClrchn = 0xFFCC, kChrout = 0xFFD2, kLoad = 0xFFD5, kSave = 0xFFD8;

struct FileName {
    uint16_t address;
    uint8_t length;
};

// JMP over the name, then its bytes; the name's address and length for SETNAM.
FileName emit_file_name(CodeGen& g, const Bytes& bytes, const char* segment) {
    stored_text_fits(g, bytes.size());  // SETNAM takes the length in A
    const uint32_t skip = emit_jmp_placeholder(g);
    const uint32_t start = g.code_pos();
    const uint16_t address = g.current_addr();
    g.code.insert(g.code.end(), bytes.begin(), bytes.end());
    if (segment && !bytes.empty()) g.add_segment(start, segment);
    land_here(g, skip);
    return {address, static_cast<uint8_t>(bytes.size())};
}

Bytes petscii_name(std::string_view text) {
    Bytes out;
    for (char32_t ch : decode_utf8(text)) out.push_back(ascii_to_petscii(ch, false));
    return out;
}

void emit_setnam(CodeGen& g, FileName name) {
    g.emit_bytes({0xA9, name.length, 0xA2, lo8(name.address), 0xA0, hi8(name.address)});
    jsr(g, kSetnam);
}

// SETLFS with logical file 1 on device 8.
void emit_setlfs_disk(CodeGen& g, uint8_t secondary) {
    g.emit_bytes({0xA9, 0x01, 0xA2, 0x08, 0xA0, secondary});
    jsr(g, kSetlfs);
}

}  // namespace

void StatementEmitter::operator()(const stmt::Open& s) {
    if (s.filename) {
        emit_setnam(g, emit_file_name(g, petscii_name(*s.filename), nullptr));
    } else {
        g.emit_bytes({0xA9, 0x00, 0xA2, 0x00, 0xA0, 0x00});
        jsr(g, kSetnam);
    }
    const uint8_t t = g.take_temp(2);
    gen_expr(g, s.device);
    g.emit_bytes({0x85, t});
    gen_expr(g, s.secondary);
    g.emit_bytes({0x85, next(t)});
    gen_expr(g, s.channel);
    g.emit_bytes({0xA6, t, 0xA4, next(t)});
    jsr(g, kSetlfs);
    jsr(g, kOpen);
}

void StatementEmitter::operator()(const stmt::Close& s) {
    gen_expr(g, s.channel);
    jsr(g, kClose);
}

void StatementEmitter::operator()(const stmt::PrintHash& s) {
    gen_expr(g, s.channel);
    g.emit_byte(0xAA);
    jsr(g, kChkout);
    for (const Expr& item : s.args) gen_print_item(g, item);
    g.emit_bytes({0xA9, 0x0D});
    jsr(g, kChrout);
    jsr(g, kClrchn);
}

void StatementEmitter::operator()(const stmt::Load& s) {
    emit_setnam(g, emit_file_name(g, petscii_name(s.filename), "qd_load_filename"));
    emit_setlfs_disk(g, s.addr ? 0x00 : 0x01);
    if (!s.addr) {
        g.emit_bytes({0xA2, 0x00, 0xA0, 0x00});
    } else if (auto n = s.addr->as<expr::Number>()) {
        const auto v = static_cast<uint16_t>(n->value);
        g.emit_bytes({0xA2, lo8(v), 0xA0, hi8(v)});
    } else if (is_word_var(g, *s.addr)) {
        if (auto w = word_var(g, *s.addr)) {
            g.emit_bytes({0xA6, *w, 0xA4, next(*w)});
        } else {
            g.emit_bytes({0xA2, 0x00, 0xA0, 0x00});
        }
    } else {
        const uint8_t t = g.take_temp(2);
        gen_expr16(g, *s.addr, t, next(t));
        g.emit_bytes({0xA6, t, 0xA4, next(t)});
    }
    g.emit_bytes({0xA9, 0x00});
    jsr(g, kLoad);
}

void StatementEmitter::operator()(const stmt::Save& s) {
    if (!s.addr || !s.len) {
        g.error("save: a start address and a length are needed, as in save \"name\", $c000, 256");
        return;
    }
    emit_setnam(g, emit_file_name(g, Bytes(s.filename.begin(), s.filename.end()), nullptr));
    emit_setlfs_disk(g, 0x00);
    const uint8_t t = g.take_temp(4);  // t/t+1 start, t+2/t+3 end (not saved)
    if (auto n = s.addr->as<expr::Number>()) {
        const auto v = static_cast<uint16_t>(n->value);
        g.emit_bytes({0xA9, lo8(v), 0x85, t, 0xA9, hi8(v), 0x85, next(t)});
    } else if (is_word_var(g, *s.addr)) {
        if (auto w = word_var(g, *s.addr)) g.emit_bytes({0xA5, *w, 0x85, t, 0xA5, next(*w), 0x85, next(t)});
    } else {
        gen_expr16(g, *s.addr, t, next(t));
    }
    if (auto n = s.len->as<expr::Number>()) {
        const auto v = static_cast<uint16_t>(n->value);
        g.emit_bytes({0x18, 0xA5, t, 0x69, lo8(v), 0x85, next(t, 2), 0xA5, next(t), 0x69, hi8(v), 0x85, next(t, 3)});
    } else {
        const uint8_t u = g.take_temp(2);
        gen_expr16(g, *s.len, u, next(u));
        g.emit_bytes({0x18, 0xA5, t, 0x65, u, 0x85, next(t, 2), 0xA5, next(t), 0x65, next(u), 0x85, next(t, 3)});
    }
    g.emit_bytes({0xA6, next(t, 2), 0xA4, next(t, 3), 0xA9, t});
    jsr(g, kSave);
}

}  // namespace quendel

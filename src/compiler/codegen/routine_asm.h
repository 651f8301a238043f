// A small writer of 6502 code for the runtime routines: instructions by mnemonic and operand
// kind, appended to the generator's code image, with routine-local labels for branches, jumps
// and calls. Branch offsets and absolute targets are filled in as soon as both ends are known.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "compiler/codegen/codegen.h"
#include "compiler/codegen/opcodes.h"

namespace quendel {

struct Imm { uint8_t v; };
struct Zp { uint8_t a; };
struct Abs { uint16_t a; };
struct AbsX { uint16_t a; };
struct AbsY { uint16_t a; };
struct IndY { uint8_t zp; };

class RoutineAsm {
public:
    using Label = size_t;

    explicit RoutineAsm(CodeGen& g) : g_(g) {}
    RoutineAsm(const RoutineAsm&) = delete;
    RoutineAsm& operator=(const RoutineAsm&) = delete;
    // Every label that was used must have been bound; an unbound one is an internal error.
    ~RoutineAsm();

    CodeGen& gen() { return g_; }
    Label label();
    void bind(Label l);
    // A new label bound at the current position.
    Label here();
    // The address of a bound label.
    uint16_t address_of(Label l) const;

    void raw(std::initializer_list<uint8_t> bytes) { g_.emit_bytes(bytes); }

#define QD_ROUTINE_INSN(name, MN)                                                        \
    void name(Imm o) { ins(MN, AddrMode::Immediate, o.v); }                              \
    void name(Zp o) { ins(MN, AddrMode::ZeroPage, o.a); }                                \
    void name(Abs o) { ins(MN, AddrMode::Absolute, o.a); }                               \
    void name(AbsX o) { ins(MN, AddrMode::AbsoluteX, o.a); }                             \
    void name(AbsY o) { ins(MN, AddrMode::AbsoluteY, o.a); }                             \
    void name(IndY o) { ins(MN, AddrMode::IndirectIndexed, o.zp); }
    QD_ROUTINE_INSN(lda, "LDA")
    QD_ROUTINE_INSN(ldx, "LDX")
    QD_ROUTINE_INSN(ldy, "LDY")
    QD_ROUTINE_INSN(sta, "STA")
    QD_ROUTINE_INSN(stx, "STX")
    QD_ROUTINE_INSN(sty, "STY")
    QD_ROUTINE_INSN(adc, "ADC")
    QD_ROUTINE_INSN(sbc, "SBC")
    QD_ROUTINE_INSN(cmp, "CMP")
    QD_ROUTINE_INSN(cpx, "CPX")
    QD_ROUTINE_INSN(cpy, "CPY")
    QD_ROUTINE_INSN(and_, "AND")
    QD_ROUTINE_INSN(ora, "ORA")
    QD_ROUTINE_INSN(eor, "EOR")
    QD_ROUTINE_INSN(inc, "INC")
    QD_ROUTINE_INSN(dec, "DEC")
    QD_ROUTINE_INSN(lsr, "LSR")
    QD_ROUTINE_INSN(asl, "ASL")
    QD_ROUTINE_INSN(rol, "ROL")
#undef QD_ROUTINE_INSN

    // Accumulator forms.
    void lsr_a() { g_.emit_byte(0x4A); }
    void asl_a() { g_.emit_byte(0x0A); }
    void rol_a() { g_.emit_byte(0x2A); }
    // Implied forms.
    void clc() { g_.emit_byte(0x18); }
    void sec() { g_.emit_byte(0x38); }
    void tax() { g_.emit_byte(0xAA); }
    void tay() { g_.emit_byte(0xA8); }
    void txa() { g_.emit_byte(0x8A); }
    void tya() { g_.emit_byte(0x98); }
    void inx() { g_.emit_byte(0xE8); }
    void iny() { g_.emit_byte(0xC8); }
    void dex() { g_.emit_byte(0xCA); }
    void dey() { g_.emit_byte(0x88); }
    void pha() { g_.emit_byte(0x48); }
    void pla() { g_.emit_byte(0x68); }
    void php() { g_.emit_byte(0x08); }
    void plp() { g_.emit_byte(0x28); }
    void rts() { g_.emit_byte(0x60); }

    void bcc(Label l) { branch(0x90, l); }
    void bcs(Label l) { branch(0xB0, l); }
    void beq(Label l) { branch(0xF0, l); }
    void bne(Label l) { branch(0xD0, l); }
    void bmi(Label l) { branch(0x30, l); }
    void bpl(Label l) { branch(0x10, l); }
    void jmp(Label l) { absolute(0x4C, l); }
    void jsr(Label l) { absolute(0x20, l); }
    void jmp(uint16_t address) { g_.emit_byte(0x4C); g_.emit_u16(address); }
    void jsr(uint16_t address) { g_.emit_byte(0x20); g_.emit_u16(address); }
    // ADC of the bitmap page: ADC bitmap_page_zp when reserved, else ADC #$20.
    void add_bitmap_page() { g_.emit_add_page(); }

private:
    struct Use {
        Label label;
        uint32_t pos;
        bool relative;
    };

    void ins(std::string_view mnemonic, AddrMode mode, uint16_t operand);
    void branch(uint8_t opcode, Label l);
    void absolute(uint8_t opcode, Label l);
    void resolve(const Use& use);

    CodeGen& g_;
    std::vector<std::optional<uint32_t>> labels_;
    std::vector<Use> pending_;
};

}  // namespace quendel

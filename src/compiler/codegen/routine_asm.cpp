#include "compiler/codegen/routine_asm.h"

#include <string>

#include "compiler/codegen/opcodes.h"

namespace quendel {

RoutineAsm::~RoutineAsm() {
    if (!pending_.empty()) g_.diagnostics.push_back("internal error: a runtime routine jumps to an unplaced label");
}

RoutineAsm::Label RoutineAsm::label() {
    labels_.emplace_back();
    return labels_.size() - 1;
}

void RoutineAsm::bind(Label l) {
    labels_[l] = g_.code_pos();
    std::vector<Use> still;
    for (const Use& use : pending_) {
        if (use.label == l) {
            resolve(use);
        } else {
            still.push_back(use);
        }
    }
    pending_ = std::move(still);
}

RoutineAsm::Label RoutineAsm::here() {
    Label l = label();
    bind(l);
    return l;
}

uint16_t RoutineAsm::address_of(Label l) const {
    return static_cast<uint16_t>(g_.origin + labels_[l].value_or(0));
}

void RoutineAsm::ins(std::string_view mnemonic, AddrMode mode, uint16_t operand) {
    auto opcode = opcode_for(mnemonic, mode);
    if (!opcode) {
        g_.diagnostics.push_back("internal error: a runtime routine uses " + std::string(mnemonic) +
                                 " in an addressing mode it does not have");
        return;
    }
    g_.emit_byte(*opcode);
    if (addr_mode_size(mode) == 3) {
        g_.emit_u16(operand);
    } else {
        g_.emit_byte(static_cast<uint8_t>(operand));
    }
}

void RoutineAsm::branch(uint8_t opcode, Label l) {
    g_.emit_byte(opcode);
    Use use{l, g_.code_pos(), true};
    g_.emit_byte(0);
    if (labels_[l]) {
        resolve(use);
    } else {
        pending_.push_back(use);
    }
}

void RoutineAsm::absolute(uint8_t opcode, Label l) {
    g_.emit_byte(opcode);
    Use use{l, g_.code_pos(), false};
    g_.emit_u16(0);
    if (labels_[l]) {
        resolve(use);
    } else {
        pending_.push_back(use);
    }
}

void RoutineAsm::resolve(const Use& use) {
    const uint32_t target = *labels_[use.label];
    if (!use.relative) {
        g_.patch_u16(use.pos, static_cast<uint16_t>(g_.origin + target));
        return;
    }
    const long offset = static_cast<long>(target) - static_cast<long>(use.pos + 1);
    if (offset < -128 || offset > 127) {
        g_.diagnostics.push_back("internal error: a branch of a runtime routine is out of range");
    }
    g_.code[use.pos] = static_cast<uint8_t>(offset & 0xFF);
}

}  // namespace quendel

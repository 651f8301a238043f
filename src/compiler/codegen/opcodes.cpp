#include "compiler/codegen/opcodes.h"

#include <algorithm>

namespace quendel {
namespace {

constexpr int16_t no = -1;

// One row per mnemonic, in MNEMONICS order; columns in AddrMode value order:
// imp, acc, imm, zp, zpx, zpy, abs, abx, aby, ind, izx, izy, rel.
constexpr std::array<std::array<int16_t, 13>, 56> OPCODES{{
    /* ADC */ {no, no, 0x69, 0x65, 0x75, no, 0x6D, 0x7D, 0x79, no, 0x61, 0x71, no},
    /* AND */ {no, no, 0x29, 0x25, 0x35, no, 0x2D, 0x3D, 0x39, no, 0x21, 0x31, no},
    /* ASL */ {0x0A, 0x0A, no, 0x06, 0x16, no, 0x0E, 0x1E, no, no, no, no, no},
    /* BCC */ {no, no, no, no, no, no, no, no, no, no, no, no, 0x90},
    /* BCS */ {no, no, no, no, no, no, no, no, no, no, no, no, 0xB0},
    /* BEQ */ {no, no, no, no, no, no, no, no, no, no, no, no, 0xF0},
    /* BIT */ {no, no, no, 0x24, no, no, 0x2C, no, no, no, no, no, no},
    /* BMI */ {no, no, no, no, no, no, no, no, no, no, no, no, 0x30},
    /* BNE */ {no, no, no, no, no, no, no, no, no, no, no, no, 0xD0},
    /* BPL */ {no, no, no, no, no, no, no, no, no, no, no, no, 0x10},
    /* BRK */ {0x00, no, no, no, no, no, no, no, no, no, no, no, no},
    /* BVC */ {no, no, no, no, no, no, no, no, no, no, no, no, 0x50},
    /* BVS */ {no, no, no, no, no, no, no, no, no, no, no, no, 0x70},
    /* CLC */ {0x18, no, no, no, no, no, no, no, no, no, no, no, no},
    /* CLD */ {0xD8, no, no, no, no, no, no, no, no, no, no, no, no},
    /* CLI */ {0x58, no, no, no, no, no, no, no, no, no, no, no, no},
    /* CLV */ {0xB8, no, no, no, no, no, no, no, no, no, no, no, no},
    /* CMP */ {no, no, 0xC9, 0xC5, 0xD5, no, 0xCD, 0xDD, 0xD9, no, 0xC1, 0xD1, no},
    /* CPX */ {no, no, 0xE0, 0xE4, no, no, 0xEC, no, no, no, no, no, no},
    /* CPY */ {no, no, 0xC0, 0xC4, no, no, 0xCC, no, no, no, no, no, no},
    /* DEC */ {no, no, no, 0xC6, 0xD6, no, 0xCE, 0xDE, no, no, no, no, no},
    /* DEX */ {0xCA, no, no, no, no, no, no, no, no, no, no, no, no},
    /* DEY */ {0x88, no, no, no, no, no, no, no, no, no, no, no, no},
    /* EOR */ {no, no, 0x49, 0x45, 0x55, no, 0x4D, 0x5D, 0x59, no, 0x41, 0x51, no},
    /* INC */ {no, no, no, 0xE6, 0xF6, no, 0xEE, 0xFE, no, no, no, no, no},
    /* INX */ {0xE8, no, no, no, no, no, no, no, no, no, no, no, no},
    /* INY */ {0xC8, no, no, no, no, no, no, no, no, no, no, no, no},
    /* JMP */ {no, no, no, no, no, no, 0x4C, no, no, 0x6C, no, no, no},
    /* JSR */ {no, no, no, no, no, no, 0x20, no, no, no, no, no, no},
    /* LDA */ {no, no, 0xA9, 0xA5, 0xB5, no, 0xAD, 0xBD, 0xB9, no, 0xA1, 0xB1, no},
    /* LDX */ {no, no, 0xA2, 0xA6, no, 0xB6, 0xAE, no, 0xBE, no, no, no, no},
    /* LDY */ {no, no, 0xA0, 0xA4, 0xB4, no, 0xAC, 0xBC, no, no, no, no, no},
    /* LSR */ {0x4A, 0x4A, no, 0x46, 0x56, no, 0x4E, 0x5E, no, no, no, no, no},
    /* NOP */ {0xEA, no, no, no, no, no, no, no, no, no, no, no, no},
    /* ORA */ {no, no, 0x09, 0x05, 0x15, no, 0x0D, 0x1D, 0x19, no, 0x01, 0x11, no},
    /* PHA */ {0x48, no, no, no, no, no, no, no, no, no, no, no, no},
    /* PHP */ {0x08, no, no, no, no, no, no, no, no, no, no, no, no},
    /* PLA */ {0x68, no, no, no, no, no, no, no, no, no, no, no, no},
    /* PLP */ {0x28, no, no, no, no, no, no, no, no, no, no, no, no},
    /* ROL */ {0x2A, 0x2A, no, 0x26, 0x36, no, 0x2E, 0x3E, no, no, no, no, no},
    /* ROR */ {0x6A, 0x6A, no, 0x66, 0x76, no, 0x6E, 0x7E, no, no, no, no, no},
    /* RTI */ {0x40, no, no, no, no, no, no, no, no, no, no, no, no},
    /* RTS */ {0x60, no, no, no, no, no, no, no, no, no, no, no, no},
    /* SBC */ {no, no, 0xE9, 0xE5, 0xF5, no, 0xED, 0xFD, 0xF9, no, 0xE1, 0xF1, no},
    /* SEC */ {0x38, no, no, no, no, no, no, no, no, no, no, no, no},
    /* SED */ {0xF8, no, no, no, no, no, no, no, no, no, no, no, no},
    /* SEI */ {0x78, no, no, no, no, no, no, no, no, no, no, no, no},
    /* STA */ {no, no, no, 0x85, 0x95, no, 0x8D, 0x9D, 0x99, no, 0x81, 0x91, no},
    /* STX */ {no, no, no, 0x86, no, 0x96, 0x8E, no, no, no, no, no, no},
    /* STY */ {no, no, no, 0x84, 0x94, no, 0x8C, no, no, no, no, no, no},
    /* TAX */ {0xAA, no, no, no, no, no, no, no, no, no, no, no, no},
    /* TAY */ {0xA8, no, no, no, no, no, no, no, no, no, no, no, no},
    /* TSX */ {0xBA, no, no, no, no, no, no, no, no, no, no, no, no},
    /* TXA */ {0x8A, no, no, no, no, no, no, no, no, no, no, no, no},
    /* TXS */ {0x9A, no, no, no, no, no, no, no, no, no, no, no, no},
    /* TYA */ {0x98, no, no, no, no, no, no, no, no, no, no, no, no},
}};

std::optional<size_t> mnemonic_index(std::string_view mnemonic) {
    if (mnemonic.size() != 3) return std::nullopt;
    auto it = std::lower_bound(MNEMONICS.begin(), MNEMONICS.end(), mnemonic);
    if (it == MNEMONICS.end() || *it != mnemonic) return std::nullopt;
    return static_cast<size_t>(it - MNEMONICS.begin());
}

// Decoding table built once from the rows above, honouring the documented search order.
struct DecodeTable {
    std::array<std::optional<DecodedOpcode>, 256> entries{};
    DecodeTable() {
        for (size_t m = 0; m < MNEMONICS.size(); ++m) {
            for (const AddrModeInfo& info : ADDR_MODES) {
                int16_t op = OPCODES[m][static_cast<size_t>(info.mode)];
                if (op >= 0 && !entries[static_cast<size_t>(op)]) {
                    entries[static_cast<size_t>(op)] = DecodedOpcode{MNEMONICS[m], info};
                }
            }
        }
    }
};

}  // namespace

uint8_t addr_mode_size(AddrMode mode) {
    for (const AddrModeInfo& info : ADDR_MODES) {
        if (info.mode == mode) return info.size;
    }
    return 1;
}

std::optional<uint8_t> opcode_for(std::string_view mnemonic, AddrMode mode) {
    auto index = mnemonic_index(mnemonic);
    auto column = static_cast<size_t>(mode);
    if (!index || column >= 13) return std::nullopt;
    int16_t op = OPCODES[*index][column];
    if (op < 0) return std::nullopt;
    return static_cast<uint8_t>(op);
}

bool is_branch_mnemonic(std::string_view mnemonic) {
    return opcode_for(mnemonic, AddrMode::Relative).has_value();
}

std::optional<DecodedOpcode> decode_opcode(uint8_t opcode) {
    static const DecodeTable table;
    return table.entries[opcode];
}

}  // namespace quendel

// The 6502 instruction set as the compiler knows it: addressing modes, the 56 documented
// mnemonics and the opcode of every documented (mnemonic, mode) pair.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quendel {

// The numeric values index the size masks of the inline assembler; keep them.
enum class AddrMode : uint8_t {
    Implied = 0,
    Accumulator = 1,
    Immediate = 2,
    ZeroPage = 3,
    ZeroPageX = 4,
    ZeroPageY = 5,
    Absolute = 6,
    AbsoluteX = 7,
    AbsoluteY = 8,
    Indirect = 9,
    IndexedIndirect = 10,
    IndirectIndexed = 11,
    Relative = 12,
};

struct AddrModeInfo {
    std::string_view name;
    AddrMode mode;
    uint8_t size;
};

// In decoding search order: acc comes before imp, so $0A decodes as "ASL A".
inline constexpr std::array<AddrModeInfo, 13> ADDR_MODES{{
    {"acc", AddrMode::Accumulator, 1},
    {"imp", AddrMode::Implied, 1},
    {"imm", AddrMode::Immediate, 2},
    {"zp", AddrMode::ZeroPage, 2},
    {"zpx", AddrMode::ZeroPageX, 2},
    {"zpy", AddrMode::ZeroPageY, 2},
    {"izx", AddrMode::IndexedIndirect, 2},
    {"izy", AddrMode::IndirectIndexed, 2},
    {"rel", AddrMode::Relative, 2},
    {"abs", AddrMode::Absolute, 3},
    {"abx", AddrMode::AbsoluteX, 3},
    {"aby", AddrMode::AbsoluteY, 3},
    {"ind", AddrMode::Indirect, 3},
}};

inline constexpr std::array<std::string_view, 56> MNEMONICS{
    "ADC", "AND", "ASL", "BCC", "BCS", "BEQ", "BIT", "BMI", "BNE", "BPL", "BRK", "BVC", "BVS", "CLC",
    "CLD", "CLI", "CLV", "CMP", "CPX", "CPY", "DEC", "DEX", "DEY", "EOR", "INC", "INX", "INY", "JMP",
    "JSR", "LDA", "LDX", "LDY", "LSR", "NOP", "ORA", "PHA", "PHP", "PLA", "PLP", "ROL", "ROR", "RTI",
    "RTS", "SBC", "SEC", "SED", "SEI", "STA", "STX", "STY", "TAX", "TAY", "TSX", "TXA", "TXS", "TYA",
};

// The size in bytes of an instruction in the given mode.
uint8_t addr_mode_size(AddrMode mode);

// Exact, upper-case, three-letter mnemonics only; anything else gives none.
std::optional<uint8_t> opcode_for(std::string_view mnemonic, AddrMode mode);

// True for the eight conditional branches (upper case).
bool is_branch_mnemonic(std::string_view mnemonic);

struct DecodedOpcode {
    std::string_view mnemonic;
    AddrModeInfo mode;
};

// The first (mnemonic, mode) pair, in MNEMONICS and ADDR_MODES order, whose opcode is the byte.
std::optional<DecodedOpcode> decode_opcode(uint8_t opcode);

}  // namespace quendel

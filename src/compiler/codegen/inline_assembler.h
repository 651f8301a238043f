// The assembler of asm { } blocks: a small two-pass assembler with block-local labels. What it
// cannot read it skips, encodes as NOP or resolves to 0, and reports as a problem with its line in
// the block, so that a compile can refuse the block instead of running those bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quendel {

enum class NumberClass : uint8_t { Byte, Word };

struct AsmNumber {
    uint32_t value = 0;
    NumberClass cls = NumberClass::Byte;
};

// "$hex", "%binary" (each with an optional "+" after the sign) or decimal with an optional "+".
std::optional<AsmNumber> parse_asm_number(std::string_view text);

struct AsmProblem {
    unsigned line = 0;  // 1 for the first line of the block text
    std::string message;
};

// Machine code of the block text, meant to be placed at `base`.
std::vector<uint8_t> assemble_inline(std::string_view text, uint16_t base);
std::vector<uint8_t> assemble_inline(std::string_view text, uint16_t base, std::vector<AsmProblem>& problems);

}  // namespace quendel

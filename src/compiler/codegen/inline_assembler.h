// The assembler of asm { } blocks: a small two-pass assembler with block-local labels that
// never reports an error (what it cannot read it skips, encodes as NOP or resolves to 0).
#pragma once

#include <cstdint>
#include <optional>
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

// Machine code of the block text, meant to be placed at `base`.
std::vector<uint8_t> assemble_inline(std::string_view text, uint16_t base);

}  // namespace quendel

// Upper-case hexadecimal and one-line text helpers for generated texts (messages, listings).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace quendel {

// Upper-case hexadecimal with at least `digits` digits.
inline std::string hex_upper(uint32_t value, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", digits, static_cast<unsigned>(value));
    return buf;
}

inline std::string hex2(uint32_t value) { return hex_upper(value & 0xFF, 2); }
inline std::string hex4(uint32_t value) { return hex_upper(value & 0xFFFF, 4); }

// The text with every control character replaced, so it stays on one line of generated source.
inline std::string one_line(std::string_view text) {
    std::string out(text);
    for (char& ch : out) {
        auto u = static_cast<unsigned char>(ch);
        if (u < 0x20 || u == 0x7F) ch = '?';
    }
    return out;
}

}  // namespace quendel

// UTF-8 checks and lossy conversion for texts that come from files, paths and dialogs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bl {

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// `bytes` with every ill-formed sequence replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes);

}  // namespace bl

namespace bl {

// A text from outside (a path, a device's answer) as an error text shows it: ill-formed UTF-8
// replaced, every control character written as an escape ("\0", "\n", "\x1B", "\u0085"), and cut
// after `cap` bytes (at a character's start) with "…" when there is more, or when `more` says
// that the text itself was already cut.
std::string shown_text(std::string_view bytes, std::size_t cap, bool more = false);

// The most of a path that an error text shows, in bytes of UTF-8.
inline constexpr std::size_t kShownPathLimit = 1024;

// The most of an outside program's output that an error text shows, in bytes of UTF-8.
inline constexpr std::size_t kShownOutputLimit = 1024;

}  // namespace bl

// UTF-8 checks and lossy conversion for texts that come from files, paths and dialogs.
#pragma once

#include <string>
#include <string_view>

namespace bl {

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// `bytes` with every ill-formed sequence replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes);

}  // namespace bl

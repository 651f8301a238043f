// Where VICE is looked for when the settings name no VICE executable.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace bl {

// The standard install paths of VICE's x64sc, in the order they are tried.
inline constexpr std::array<const char*, 4> kViceInstallPaths = {
    "/usr/bin/x64sc",
    "/usr/local/bin/x64sc",
    "/opt/vice/bin/x64sc",
    "/usr/games/x64sc",
};

// The first standard install path that exists, or nothing.
std::optional<std::string> default_vice_path();

}  // namespace bl

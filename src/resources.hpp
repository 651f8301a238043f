// Finding files: entries of the resource folder, and the first of several candidates that exists.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "app.hpp"

namespace bl {

// `relative` ("samples/NAME", "docs/NAME") inside the application's resource folder; whether
// the entry exists is not checked.
std::filesystem::path resource_path(const App& app, std::string_view relative);

// The first candidate whose metadata can be read (a file or a folder), or nothing.
std::optional<std::filesystem::path> first_existing_path(std::vector<std::filesystem::path> candidates);

}  // namespace bl

// Opening a URL or a file with the desktop's default handler (browser, PDF viewer, mail program).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace bl::platform {

// Hands `uri` to the default handler of its scheme; the platform's error text on failure.
std::optional<std::string> open_uri(const std::string& uri);

// Opens the file at `path` with the default handler of its type; a file that cannot be found
// gives the system's text for that.
std::optional<std::string> open_file_with_default_handler(const std::filesystem::path& path);

}  // namespace bl::platform

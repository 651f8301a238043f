// Include files: reading, cycle and depth checks, shared by the parsers of one compile.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace quendel {

struct SourceRead {
    std::optional<std::string> text;
    std::string error;  // e.g. "No such file or directory (os error 2)"
};

struct IncludeContext {
    std::vector<std::string> active;  // identities of the files being parsed, outermost first
    std::size_t depth = 0;            // include levels below the main file
    std::size_t files_parsed = 0;     // included files parsed in this compile
    std::size_t prescan_visits = 0;   // included files pre-scanned in this compile
    std::unordered_map<std::string, SourceRead> cache;

    // The identity by which a cycle is recognised (the canonical path where it exists).
    static std::string identity(const std::filesystem::path& path);
    bool is_active(const std::string& id) const;
    // The file's text (read once per compile): a regular UTF-8 file of at most 1 MiB.
    const SourceRead& read(const std::filesystem::path& path);
};

// A path as written in a Quendel program: a backslash is read as a separator.
std::filesystem::path include_path_from_source(const std::string& written);

// Reads a source file: a regular file of at most 1 MiB holding valid UTF-8.
SourceRead read_source_file(const std::filesystem::path& path);

}  // namespace quendel

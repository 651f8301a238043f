// Files that a document or a program names (INCLUDE sources, binary assets): reading the named
// file is the job, so any location is allowed, but only regular files are read, and only up to
// a size cap. Folders, FIFOs and devices are refused before anything is read from them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace bl {

inline constexpr std::uintmax_t kMaxSourceTextBytes = 1u << 20;  // source texts and documents
inline constexpr std::uintmax_t kMaxBinaryAssetBytes = 64u << 10;  // INCBIN, SID and other binaries
// A document's snapshot history: ten whole documents, indented.
inline constexpr std::uintmax_t kMaxHistoryTextBytes = 16u << 20;

struct NamedFileRead {
  std::optional<std::string> bytes;  // the whole file when it could be read
  std::string error;                 // a clear text naming the file otherwise
};

// Reads the regular file at `path` when it holds at most `cap` bytes. Errors: the system's
// text for a file that cannot be opened or read; "<path> is not a regular file";
// "<path> is larger than <cap> bytes".
NamedFileRead read_named_file(const std::filesystem::path& path, std::uintmax_t cap);

}  // namespace bl

// Files that a document or a program names (INCLUDE sources, binary assets): reading the named
// file is the job, so any location is allowed, but only regular files are read, and only up to
// a size cap. Folders, FIFOs and devices are refused before anything is read from them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace bl {

inline constexpr std::uintmax_t kMaxSourceTextBytes = 1u << 20;  // source texts
// A program document: the largest program the assembler lays out fills the 64 KiB address space
// with one-byte instructions, 65,536 blocks of up to about 350 bytes each as saved.
inline constexpr std::uintmax_t kMaxDocumentBytes = 24u << 20;
inline constexpr std::uintmax_t kMaxBinaryAssetBytes = 64u << 10;  // INCBIN, SID and other binaries
// A document's snapshot history: ten whole documents of the sizes programs reach in practice,
// indented (the page writes no longer history: it leaves out the oldest entries).
inline constexpr std::uintmax_t kMaxHistoryTextBytes = 32u << 20;

struct NamedFileRead {
  std::optional<std::string> bytes;  // the whole file when it could be read
  std::string error;                 // a clear text naming the file otherwise
};

// Reads the regular file at `path` when it holds at most `cap` bytes. Errors: the system's
// text for a file that cannot be opened or read; "<path> is not a regular file";
// "<path> is larger than <cap> bytes".
NamedFileRead read_named_file(const std::filesystem::path& path, std::uintmax_t cap);

}  // namespace bl

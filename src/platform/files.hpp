// File access shared by every command: whole-file reads with the system's error text, and
// replace-by-rename writes that never leave a half-written file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace bl::platform {

// The operating system's text for `err` followed by " (os error N)".
std::string os_error_text(int err);

// Why `path` cannot name a file: it holds a NUL character, and the system would take only the
// part before it (another file). Nothing when it can. Every function here that takes a path, and
// every start of a program, refuses such a path with this text.
std::optional<std::string> path_problem(const std::filesystem::path& path);

struct ReadResult {
  std::optional<std::string> bytes;  // the whole file when the read worked
  std::string error;                 // os_error_text of the failure otherwise
};

// Reads the whole file (following links, any kind of file the system lets one read).
ReadResult read_file(const std::filesystem::path& path);

// Writes `bytes` to a new temporary file in the target's folder (".NAME.tmp-XXXXXX") and renames
// it over the target, which keeps its mode. On failure the previous file is left as it was and
// the error text is returned. A link stays a link: the file it leads to is replaced. An existing
// target that is not a regular file (a device, a FIFO, a folder, or a link to one) is refused. Temporary files of the same target that a killed save left behind (untouched
// for half a minute and held by no writer) are removed.
std::optional<std::string> write_file_atomic(const std::filesystem::path& path, std::string_view bytes);

// Renames `from` to `to` when nothing stands at `to` (never replacing it, also when another
// program makes `to` meanwhile). Answers nothing when renamed, else the error text; a `to` that
// exists answers os_error_text(EEXIST).
std::optional<std::string> rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace bl::platform

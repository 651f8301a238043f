// Reading the files a Quendel program names (incbin, load sid, koala load, map load, include).
// Only regular files are read, and each kind of file has a size cap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quendel {

using Bytes = std::vector<std::uint8_t>;

// Size caps: binary assets (tunes, pictures, maps, incbin files) and source texts.
inline constexpr std::size_t kMaxBinaryAssetBytes = 64 * 1024;
inline constexpr std::size_t kMaxSourceTextBytes = 1024 * 1024;

// The outcome of reading one file: the bytes, or an error text such as
// "No such file or directory (os error 2)" or "not a regular file".
struct FileRead {
    std::optional<Bytes> bytes;
    std::string error;
};

// Reads the whole file at `path` when it is a regular file of at most `max_bytes` bytes.
// FIFOs, devices and folders are refused without being read (and without blocking).
FileRead read_capped_file(const std::filesystem::path& path, std::size_t max_bytes);

// The system's text for an errno value, followed by " (os error N)".
std::string os_error_text(int error_number);

// The outcome of decoding an asset: the decoded record, or the complete error text.
template <class T>
struct AssetResult {
    std::optional<T> value;
    std::string error;
};

}  // namespace quendel

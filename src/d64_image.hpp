// D64 disk images built by VICE's c1541. The host never writes or reads the disk format itself:
// it writes each file of the disk as a program file into the temporary folder and runs c1541 once
// with an argument vector of this form (names cleaned by sanitize_c1541_name, at most 16 chars):
//
//   c1541 -format NAME,01 d64 IMAGE  -write TEMP-0.prg NAME0  -write TEMP-1.prg NAME1 ...
//
// On the disk each file is a PRG whose first two bytes are its load address (low byte first).
// The program files are deleted once c1541 has run or failed to start.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "export/payloads.hpp"

namespace bl {

inline constexpr const char* kD64DiskId = "01";
inline constexpr const char* kD64NoFiles = "Nincs fajl a D64-re irashoz.";
inline constexpr const char* kC1541NotFoundShort = "c1541 nem talalhato. Allitsd be a VICE eleresi utjat.";
inline constexpr const char* kC1541Failed = "c1541 hiba: ";

// The bytes of one entry on the disk: the load address (low byte first) when given, then `bytes`.
std::string d64_entry_data(const D64FileEntry& entry);

struct D64Request {
  std::filesystem::path c1541;
  std::filesystem::path image;        // where c1541 creates the image
  std::string disk_name;              // as given; cleaned here
  std::filesystem::path temp_prefix;  // program file i is "<temp_prefix>-<i>.prg"
};

struct D64Outcome {
  enum class Failure { None, Write, Start, Tool };
  Failure failure = Failure::None;
  std::string error;              // Write, Start: the system's text; Tool: "c1541 hiba: " + stderr + stdout
  std::size_t failed_entry = 0;   // Write: the entry whose file could not be written
  std::string disk_name;          // cleaned
  std::vector<std::string> file_names;  // cleaned, in disk order
};

// Why an entry's name cannot be a file name on the disk: one plain name is required (no "/",
// "\\", "..", NUL or control character; an empty name becomes "disk"). Nothing when all are fine.
std::optional<std::string> d64_entry_name_problem(const std::vector<D64FileEntry>& files);

// c1541's arguments for one image.
std::vector<std::string> c1541_arguments(const std::string& disk_name, const std::filesystem::path& image,
                                         const std::vector<std::pair<std::filesystem::path, std::string>>& files);

// Writes the program files, runs c1541 and deletes the program files again. The image is left
// as c1541 left it; callers decide what happens to it.
D64Outcome build_d64_image(const D64Request& request, const std::vector<D64FileEntry>& files);

// build_d64_image in the host's temporary folder: the image is "<prefix>-<ms>.d64" (its path is
// put in `image`), the program files "<prefix>-<ms>-<i>.prg". When c1541 did not make the image
// it is removed again. A temporary folder that cannot be had fails as a write of the first file.
D64Outcome build_temp_d64_image(const std::filesystem::path& c1541, const std::string& prefix,
                                const std::string& disk_name, const std::vector<D64FileEntry>& files,
                                std::filesystem::path& image);

}  // namespace bl

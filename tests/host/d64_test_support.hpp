// D64 helpers of the host tests: a stand-in c1541 that hands the disk work to Debian's cc1541,
// and a reader of the directory and files of a D64 image.
//
// D64 layout read here: 35 tracks of 21 (tracks 1-17), 19 (18-24), 18 (25-30) and 17 (31-35)
// sectors of 256 bytes, 174848 bytes in all. Track 18 sector 0 holds the BAM with the disk name
// at $90 (16 bytes, padded with $A0) and the disk id at $A2. The directory is a sector chain
// from 18/1: each sector starts with the next track and sector (track 0 ends the chain) and holds
// eight 32-byte entries: type at +2 ($82 = closed PRG), first track and sector at +3/+4, name at
// +5 (16 bytes, $A0 padded). A file's sectors carry the next track and sector in bytes 0 and 1;
// in the last sector byte 1 is the index of the last used byte. Data start at byte 2.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host_test_support.hpp"

namespace bl::test {

struct D64File {
  std::string name;  // PETSCII letters read back as lower-case ASCII
  std::string data;  // load address first
};

struct D64Disk {
  std::string name;
  std::string id;
  std::vector<D64File> files;
};

inline std::size_t d64_offset(int track, int sector) {
  std::size_t offset = 0;
  for (int t = 1; t < track; ++t) offset += t <= 17 ? 21 : t <= 24 ? 19 : t <= 30 ? 18 : 17;
  return (offset + static_cast<std::size_t>(sector)) * 256;
}

inline std::string d64_text(const std::string& image, std::size_t at, std::size_t len) {
  std::string out;
  for (std::size_t i = at; i < at + len && static_cast<unsigned char>(image[i]) != 0xA0; ++i) {
    const char c = image[i];
    out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

// The disk's name, id and files; ADD_FAILUREs on an image that is no D64.
inline D64Disk read_d64(const std::string& image) {
  D64Disk disk;
  if (image.size() != 174848) {
    ADD_FAILURE() << "not a D64 image: " << image.size() << " bytes";
    return disk;
  }
  const std::size_t bam = d64_offset(18, 0);
  disk.name = d64_text(image, bam + 0x90, 16);
  disk.id = image.substr(bam + 0xA2, 2);
  int track = 18, sector = 1;
  for (int guard = 0; track != 0 && guard < 20; ++guard) {
    const std::size_t at = d64_offset(track, sector);
    for (int e = 0; e < 8; ++e) {
      const std::size_t entry = at + static_cast<std::size_t>(e) * 32;
      if (static_cast<unsigned char>(image[entry + 2]) != 0x82) continue;
      D64File file{d64_text(image, entry + 5, 16), {}};
      int ft = static_cast<unsigned char>(image[entry + 3]), fs = static_cast<unsigned char>(image[entry + 4]);
      for (int g = 0; ft != 0 && g < 683; ++g) {
        const std::size_t s = d64_offset(ft, fs);
        const int next_t = static_cast<unsigned char>(image[s]), next_s = static_cast<unsigned char>(image[s + 1]);
        file.data += image.substr(s + 2, next_t == 0 ? static_cast<std::size_t>(next_s) - 1 : 254);
        ft = next_t;
        fs = next_s;
      }
      disk.files.push_back(file);
    }
    track = static_cast<unsigned char>(image[at]);
    sector = static_cast<unsigned char>(image[at + 1]);
  }
  return disk;
}

// A VICE folder holding an x64sc that writes its arguments to "x64sc.args" and a c1541 stand-in: it writes its arguments, one a
// line, to "c1541.args" beside it, fails (exit 1, "disk full" on standard error and "DRIVE" on
// standard output) while a file "c1541.fail" is there, and otherwise builds the image with cc1541.
inline std::filesystem::path make_vice_folder(const std::filesystem::path& folder) {
  const std::string f = folder.string();
  write_bytes(folder / "x64sc", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + f + "/x64sc.args'\n");
  write_bytes(folder / "c1541",
              "#!/bin/bash\n"
              "printf '%s\\n' \"$@\" > '" + f + "/c1541.args'\n"
              "if [ -e '" + f + "/c1541.fail' ]; then echo 'disk full' >&2; echo DRIVE; exit 1; fi\n"
              "[ \"$1\" = -format ] && [ \"$3\" = d64 ] || { echo \"bad arguments\" >&2; exit 2; }\n"
              "name=\"${2%,*}\"; id=\"${2##*,}\"; image=\"$4\"; shift 4\n"
              "args=(-q -n \"$name\" -i \"$id\")\n"
              "while [ $# -gt 0 ]; do\n"
              "  [ \"$1\" = -write ] || { echo \"bad argument $1\" >&2; exit 2; }\n"
              "  args+=(-f \"$3\" -w \"$2\"); shift 3\n"
              "done\n"
              "exec cc1541 \"${args[@]}\" \"$image\"\n");
  ::chmod((folder / "x64sc").c_str(), 0755);
  ::chmod((folder / "c1541").c_str(), 0755);
  return folder / "x64sc";
}

// The lines of a stand-in's last argument record ("c1541.args", "x64sc.args").
inline std::vector<std::string> recorded_args(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::string text = read_bytes(file);
  for (std::size_t at = 0; at < text.size();) {
    const auto end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// Points the system temporary folder at a folder of the test for its lifetime.
class ScopedTmpdir {
 public:
  explicit ScopedTmpdir(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    ::setenv("TMPDIR", folder.c_str(), 1);
  }
  ~ScopedTmpdir() {
    if (old_) ::setenv("TMPDIR", old_->c_str(), 1);
    else ::unsetenv("TMPDIR");
  }

 private:
  std::optional<std::string> old_;
};

// The names of the files in `folder` (none when it is missing).
inline std::vector<std::string> file_names_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace bl::test

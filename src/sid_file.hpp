// PSID/RSID tune files as the SID commands read them. Header fields (16-bit values big-endian):
//
//   0  "PSID" or "RSID"      6  data offset     8  load address (0: the data's first two bytes,
//   10 init address          12 play address    14 songs    16 start song         low byte first)
//   22 name, 54 author, 86 released: 32 bytes each, Latin-1, ended by the first zero byte
//
// `parse_sid` (SID blocks) reads nothing else of the header and reads an RSID file like a PSID
// file. `parse_sid_tune` (the SID player) reads the same fields and also checks the rest of the
// format's rules before an emulation sees the file:
//
//   4  version: PSID 1 to 4, RSID 2 to 4; the header is 118 bytes for version 1, 124 for the others
//   6  data offset: the header's size      the data: a load address when the header's is 0, then
//      at least one byte, all inside 64 KiB; the init address inside it (an RSID tune may start at
//      0, through BASIC); 1 to 256 songs, the start song one of them (0 counts as 1); an RSID file
//      has load and play address 0
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace bl {

struct SidInfo {
  std::string title;
  std::string author;
  std::string copyright;
  std::vector<std::uint8_t> bytes;  // the data the C64 loads, without header and load address
  std::uint16_t loadAddress = 0;
  std::uint16_t initAddress = 0;
  std::uint16_t playAddress = 0;
  std::uint16_t numSongs = 0;
  std::uint16_t startSong = 0;
};

// The tune's record, or the error text for a file that is no tune.
std::variant<SidInfo, std::string> parse_sid(std::string_view file);

// The tune's record, or the error text (naming the field) for a file the SID player must refuse.
std::variant<SidInfo, std::string> parse_sid_tune(std::string_view file);

nlohmann::json sid_info_to_json(SidInfo info);

}  // namespace bl

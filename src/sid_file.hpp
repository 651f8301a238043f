// PSID/RSID tune files as the SID commands read them. Header fields (16-bit values big-endian):
//
//   0  "PSID" or "RSID"      6  data offset     8  load address (0: the data's first two bytes,
//   10 init address          12 play address    14 songs    16 start song         low byte first)
//   22 name, 54 author, 86 released: 32 bytes each, Latin-1, ended by the first zero byte
//
// Nothing else of the header is read; an RSID file is read like a PSID file.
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

nlohmann::json sid_info_to_json(SidInfo info);

}  // namespace bl

#include "sid_file.hpp"

namespace bl {
namespace {

constexpr std::size_t kHeaderSize = 128;

std::uint16_t big_endian(std::string_view file, std::size_t at) {
  return static_cast<std::uint16_t>((static_cast<unsigned char>(file[at]) << 8) | static_cast<unsigned char>(file[at + 1]));
}

// A 32-byte Latin-1 text field up to its first zero byte, as UTF-8.
std::string latin1_field(std::string_view file, std::size_t at) {
  std::string out;
  for (std::size_t i = at; i < at + 32 && file[i] != '\0'; ++i) {
    const unsigned char c = static_cast<unsigned char>(file[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace

std::variant<SidInfo, std::string> parse_sid(std::string_view file) {
  if (file.size() < kHeaderSize) return std::string("File too short to be a SID file.");
  const std::string_view magic = file.substr(0, 4);
  if (magic != "PSID" && magic != "RSID") return std::string("Not a valid SID file (missing PSID/RSID header).");
  const std::size_t data_offset = big_endian(file, 6);
  if (data_offset > file.size()) {
    return "Not a valid SID file (its data offset " + std::to_string(data_offset) + " lies beyond the end of the " +
           std::to_string(file.size()) + "-byte file).";
  }
  SidInfo info;
  info.loadAddress = big_endian(file, 8);
  info.initAddress = big_endian(file, 10);
  info.playAddress = big_endian(file, 12);
  info.numSongs = big_endian(file, 14);
  info.startSong = big_endian(file, 16);
  info.title = latin1_field(file, 22);
  info.author = latin1_field(file, 54);
  info.copyright = latin1_field(file, 86);
  std::string_view payload = file.substr(data_offset);
  if (info.loadAddress == 0 && payload.size() >= 2) {
    info.loadAddress = static_cast<std::uint16_t>(static_cast<unsigned char>(payload[0]) |
                                                  (static_cast<unsigned char>(payload[1]) << 8));
    payload.remove_prefix(2);
  }
  info.bytes.assign(payload.begin(), payload.end());
  return info;
}

nlohmann::json sid_info_to_json(SidInfo info) {
  return {{"title", std::move(info.title)},         {"author", std::move(info.author)},
          {"copyright", std::move(info.copyright)}, {"bytes", std::move(info.bytes)},
          {"loadAddress", info.loadAddress},        {"initAddress", info.initAddress},
          {"playAddress", info.playAddress},        {"numSongs", info.numSongs},
          {"startSong", info.startSong}};
}

}  // namespace bl

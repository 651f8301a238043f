#include "sid_file.hpp"

namespace bl {
namespace {

constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kVersion1HeaderSize = 0x76, kHeaderSizeFromVersion2 = 0x7C;
constexpr std::size_t kMemorySize = 0x10000;
constexpr const char* kTooShort = "File too short to be a SID file.";
constexpr const char* kNoMagic = "Not a valid SID file (missing PSID/RSID header).";

std::uint16_t big_endian(std::string_view file, std::size_t at) {
  return static_cast<std::uint16_t>((static_cast<unsigned char>(file[at]) << 8) | static_cast<unsigned char>(file[at + 1]));
}

std::string hex4(unsigned v) {
  static const char digits[] = "0123456789ABCDEF";
  return {'$', digits[(v >> 12) & 15], digits[(v >> 8) & 15], digits[(v >> 4) & 15], digits[v & 15]};
}

bool has_magic(std::string_view file) {
  const std::string_view magic = file.substr(0, 4);
  return magic == "PSID" || magic == "RSID";
}

std::string invalid(const std::string& why) { return "Not a valid SID file (" + why + ")."; }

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

// The record of `file`, whose header fields and data offset are known to lie inside it.
SidInfo read_record(std::string_view file) {
  SidInfo info;
  info.loadAddress = big_endian(file, 8);
  info.initAddress = big_endian(file, 10);
  info.playAddress = big_endian(file, 12);
  info.numSongs = big_endian(file, 14);
  info.startSong = big_endian(file, 16);
  info.title = latin1_field(file, 22);
  info.author = latin1_field(file, 54);
  info.copyright = latin1_field(file, 86);
  std::string_view payload = file.substr(big_endian(file, 6));
  if (info.loadAddress == 0 && payload.size() >= 2) {
    info.loadAddress = static_cast<std::uint16_t>(static_cast<unsigned char>(payload[0]) |
                                                  (static_cast<unsigned char>(payload[1]) << 8));
    payload.remove_prefix(2);
  }
  info.bytes.assign(payload.begin(), payload.end());
  return info;
}

}  // namespace

std::variant<SidInfo, std::string> parse_sid(std::string_view file) {
  if (file.size() < kHeaderSize) return std::string(kTooShort);
  if (!has_magic(file)) return std::string(kNoMagic);
  const std::size_t data_offset = big_endian(file, 6);
  if (data_offset > file.size()) {
    return "Not a valid SID file (its data offset " + std::to_string(data_offset) + " lies beyond the end of the " +
           std::to_string(file.size()) + "-byte file).";
  }
  return read_record(file);
}

std::variant<SidInfo, std::string> parse_sid_tune(std::string_view file) {
  if (file.size() < kVersion1HeaderSize) return std::string(kTooShort);
  if (!has_magic(file)) return std::string(kNoMagic);
  const bool rsid = file[0] == 'R';
  const unsigned version = big_endian(file, 4);
  if (version < (rsid ? 2u : 1u) || version > 4)
    return invalid("its version is " + std::to_string(version) + "; PSID files have versions 1 to 4, RSID files 2 to 4");
  const std::size_t header_size = version == 1 ? kVersion1HeaderSize : kHeaderSizeFromVersion2;
  if (file.size() < header_size) return std::string(kTooShort);
  const std::size_t data_offset = big_endian(file, 6);
  if (data_offset != header_size)
    return invalid("its data offset is " + std::to_string(data_offset) + ", but a version " + std::to_string(version) +
                   " header is " + std::to_string(header_size) + " bytes long");
  const unsigned header_load = big_endian(file, 8);
  SidInfo info = read_record(file);
  if (rsid && (header_load != 0 || info.playAddress != 0))
    return invalid("an RSID file has load address 0 and play address 0 in its header, not " + hex4(header_load) +
                   " and " + hex4(info.playAddress));
  if (header_load == 0 && file.size() < data_offset + 2)
    return invalid("its load address is 0, so its data must begin with one, but holds " +
                   std::to_string(file.size() - data_offset) + " bytes");
  if (info.bytes.empty()) return invalid("it holds no C64 data");
  const std::size_t end = info.loadAddress + info.bytes.size();
  if (end > kMemorySize)
    return invalid("its " + std::to_string(info.bytes.size()) + " bytes loaded at " + hex4(info.loadAddress) +
                   " run past the end of C64 memory");
  const bool starts_through_basic = rsid && info.initAddress == 0;
  if (!rsid && info.initAddress == 0) info.initAddress = info.loadAddress;
  if (!starts_through_basic && (info.initAddress < info.loadAddress || info.initAddress >= end))
    return invalid("its init address " + hex4(info.initAddress) + " lies outside its data at " +
                   hex4(info.loadAddress) + "-" + hex4(static_cast<unsigned>(end - 1)));
  if (info.numSongs < 1 || info.numSongs > 256)
    return invalid("it holds " + std::to_string(info.numSongs) + " songs; 1 to 256 are possible");
  if (info.startSong > info.numSongs)
    return invalid("its start song " + std::to_string(info.startSong) + " is not one of its " +
                   std::to_string(info.numSongs) + " songs");
  if (info.startSong == 0) info.startSong = 1;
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

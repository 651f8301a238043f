// Koala Painter multicolour pictures for `koala load`.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/assets/asset_file.h"

namespace quendel {

inline constexpr std::size_t kKoalaRawBytes = 10001;
inline constexpr std::uint16_t kKoalaLoadAddress = 0x6000;

struct KoalaPicture {
    Bytes bitmap;   // 8000 bytes
    Bytes screen;   // 1000 bytes, as stored
    Bytes colors;   // 1000 bytes, low nibbles only
    std::uint8_t background = 0;  // low nibble only
};

// Decodes a 10001-byte picture or a 10003-byte file whose leading address is $6000.
AssetResult<KoalaPicture> decode_koala(const Bytes& file, const std::string& name);

// Reads and decodes the picture at `resolved` (the path after resolving `name`).
AssetResult<KoalaPicture> read_koala_file(const std::filesystem::path& resolved, const std::string& name);

}  // namespace quendel

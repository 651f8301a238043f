// Tile maps for `map load`: the QDMP format and the map editor's 40 x 25 map files.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "compiler/assets/asset_file.h"

namespace quendel {

struct TileMap {
    std::uint8_t width = 0;
    std::uint8_t height = 0;
    std::uint8_t flags = 0;              // bit 0 colour plane present, bit 1 multicolour
    std::array<std::uint8_t, 3> bg{};    // background, multicolour 1, multicolour 2 (low nibbles)
    Bytes chars;                         // width x height cell bytes, row by row
    std::optional<Bytes> colors;         // one colour byte per cell, when present
};

// Decodes a QDMP file or a map editor file. `name` is the file name as written in the source.
AssetResult<TileMap> decode_map(const Bytes& file, const std::string& name);

// Reads and decodes the map at `resolved` (the path after resolving `name`).
AssetResult<TileMap> read_map_file(const std::filesystem::path& resolved, const std::string& name);

// The first run of ASCII digits after the first occurrence of `key` in `text`, as an unsigned
// 8-bit number; 0 when the key is missing, no digits follow or the value is above 255.
std::uint8_t json_number_after(std::string_view text, std::string_view key);

}  // namespace quendel

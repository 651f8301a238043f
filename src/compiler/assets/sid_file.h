// PSID/RSID tunes for `load sid`: header check and the split into data and addresses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "compiler/assets/asset_file.h"

namespace quendel {

struct SidTune {
    Bytes data;  // the tune without header and without an embedded load address
    std::uint16_t load_addr = 0;
    std::uint16_t init_addr = 0;
    std::uint16_t play_addr = 0;
};

// Decodes the bytes of a tune file. `name` is the file name as written in the source (the error
// texts quote it); `load_override` is the load address given in the statement, if any. Init and
// play addresses are never moved by an override.
AssetResult<SidTune> decode_sid(const Bytes& file, const std::string& name,
                                std::optional<std::uint16_t> load_override);

// Reads and decodes the tune at `resolved` (the path after resolving `name`).
AssetResult<SidTune> read_sid_file(const std::filesystem::path& resolved, const std::string& name,
                                   std::optional<std::uint16_t> load_override);

}  // namespace quendel

#include "compiler/assets/sid_file.h"

namespace quendel {

namespace {

std::uint16_t big_endian_word(const Bytes& b, std::size_t offset) {
    return static_cast<std::uint16_t>((b[offset] << 8) | b[offset + 1]);
}

AssetResult<SidTune> fail(std::string text) { return {std::nullopt, "load sid: " + std::move(text)}; }

}  // namespace

AssetResult<SidTune> decode_sid(const Bytes& file, const std::string& name,
                                std::optional<std::uint16_t> load_override) {
    const std::string quoted = "'" + name + "'";
    const bool psid = file.size() > 13 && file[0] == 'P' && file[1] == 'S' && file[2] == 'I' && file[3] == 'D';
    const bool rsid = file.size() > 13 && file[0] == 'R' && file[1] == 'S' && file[2] == 'I' && file[3] == 'D';
    if (!psid && !rsid) return fail(quoted + " is not a valid PSID/RSID file");

    const std::size_t data_offset = big_endian_word(file, 6);
    if (data_offset >= file.size()) return fail(quoted + " data offset beyond file end");

    SidTune tune;
    tune.load_addr = big_endian_word(file, 8);
    tune.init_addr = big_endian_word(file, 10);
    tune.play_addr = big_endian_word(file, 12);
    tune.data.assign(file.begin() + static_cast<std::ptrdiff_t>(data_offset), file.end());
    if (tune.load_addr == 0) {
        if (tune.data.size() < 2) return fail(quoted + " truncated data section");
        tune.load_addr = static_cast<std::uint16_t>(tune.data[0] | (tune.data[1] << 8));
        tune.data.erase(tune.data.begin(), tune.data.begin() + 2);
    }
    if (load_override) tune.load_addr = *load_override;
    return {std::move(tune), {}};
}

AssetResult<SidTune> read_sid_file(const std::filesystem::path& resolved, const std::string& name,
                                   std::optional<std::uint16_t> load_override) {
    FileRead read = read_capped_file(resolved, kMaxBinaryAssetBytes);
    if (!read.bytes) return fail("cannot read '" + resolved.string() + "': " + read.error);
    return decode_sid(*read.bytes, name, load_override);
}

}  // namespace quendel

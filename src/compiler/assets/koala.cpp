#include "compiler/assets/koala.h"

#include <cstdio>

namespace quendel {

namespace {

AssetResult<KoalaPicture> fail(std::string text) { return {std::nullopt, "koala load: " + std::move(text)}; }

}  // namespace

AssetResult<KoalaPicture> decode_koala(const Bytes& file, const std::string& name) {
    const std::string quoted = "'" + name + "'";
    std::size_t start = 0;
    if (file.size() == kKoalaRawBytes + 2) {
        const unsigned address = file[0] | (file[1] << 8);
        if (address != kKoalaLoadAddress) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%04X", address);
            return fail(quoted + " has load address $" + hex + ", expected $6000");
        }
        start = 2;
    } else if (file.size() != kKoalaRawBytes) {
        return fail(quoted + " has " + std::to_string(file.size()) +
                    " bytes, expected 10001 (raw) or 10003 (with load address)");
    }

    const auto at = [&](std::size_t offset) { return file.begin() + static_cast<std::ptrdiff_t>(start + offset); };
    KoalaPicture picture;
    picture.bitmap.assign(at(0), at(8000));
    picture.screen.assign(at(8000), at(9000));
    picture.colors.assign(at(9000), at(10000));
    for (auto& c : picture.colors) c &= 0x0F;
    picture.background = *at(10000) & 0x0F;
    return {std::move(picture), {}};
}

AssetResult<KoalaPicture> read_koala_file(const std::filesystem::path& resolved, const std::string& name) {
    FileRead read = read_capped_file(resolved, kMaxBinaryAssetBytes);
    if (!read.bytes) return fail("cannot read '" + resolved.string() + "': " + read.error);
    return decode_koala(*read.bytes, name);
}

}  // namespace quendel

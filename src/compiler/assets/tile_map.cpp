#include "compiler/assets/tile_map.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace quendel {

namespace {

constexpr std::size_t kQdmpHeaderBytes = 13;
constexpr std::size_t kEditorCells = 40 * 25;
constexpr std::string_view kEditorKind = "\"kind\":\"me-map\"";
constexpr std::string_view kContainerMagic = "BL-BIN1!";

AssetResult<TileMap> fail(std::string text) { return {std::nullopt, "map load: " + std::move(text)}; }

AssetResult<TileMap> decode_qdmp(const Bytes& file, const std::string& quoted) {
    if (file[4] != 1) return fail(quoted + " uses unsupported QDMP version " + std::to_string(file[4]));
    const std::uint8_t flags = file[5];
    if (flags > 3) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", flags);
        return fail(quoted + " contains unsupported flags $" + hex);
    }
    const unsigned width = file[6] | (file[7] << 8);
    const unsigned height = file[8] | (file[9] << 8);
    const std::string dims = std::to_string(width) + "x" + std::to_string(height);
    if (width < 1 || width > 255 || height < 1 || height > 255)
        return fail(quoted + " dimensions must be 1-255 (got " + dims + ")");

    const bool with_colors = flags & 1;
    const std::size_t cells = std::size_t{width} * height;
    const std::size_t expected = kQdmpHeaderBytes + cells * (with_colors ? 2 : 1);
    if (file.size() != expected)
        return fail(quoted + " has " + std::to_string(file.size()) + " bytes, expected " + std::to_string(expected) +
                    " for " + dims + (with_colors ? " with colors" : ""));

    TileMap map;
    map.width = static_cast<std::uint8_t>(width);
    map.height = static_cast<std::uint8_t>(height);
    map.flags = flags;
    for (int i = 0; i < 3; ++i) map.bg[i] = file[10 + i] & 0x0F;
    const auto cells_at = file.begin() + kQdmpHeaderBytes;
    map.chars.assign(cells_at, cells_at + static_cast<std::ptrdiff_t>(cells));
    if (with_colors) map.colors = Bytes(cells_at + static_cast<std::ptrdiff_t>(cells), file.end());
    return {std::move(map), {}};
}

// Where the cell colours of a map editor file start. A map drawn with a custom character set
// stores the set and its character colours between the screen codes and the cell colours; the
// container's manifest lists each extra with its offset behind the payload. Every other file keeps
// the colours right after the 1000 screen codes.
std::size_t editor_color_offset(const Bytes& file) {
    const std::size_t footer = 4 + kContainerMagic.size();
    if (file.size() < footer ||
        std::string_view(reinterpret_cast<const char*>(file.data()) + file.size() - kContainerMagic.size(),
                         kContainerMagic.size()) != kContainerMagic)
        return kEditorCells;
    const std::size_t m = file.size() - footer;
    const std::size_t manifest_len = file[m] | (file[m + 1] << 8) | (file[m + 2] << 16) | (std::size_t{file[m + 3]} << 24);
    if (manifest_len > m) return kEditorCells;
    const std::size_t manifest_at = m - manifest_len;
    const auto manifest = nlohmann::json::parse(file.begin() + static_cast<std::ptrdiff_t>(manifest_at),
                                                file.begin() + static_cast<std::ptrdiff_t>(m), nullptr, false);
    if (!manifest.is_object()) return kEditorCells;
    const auto base = manifest.find("baseLength");
    const auto extras = manifest.find("extras");
    if (base == manifest.end() || !base->is_number_unsigned() || extras == manifest.end() || !extras->is_array())
        return kEditorCells;
    for (const auto& extra : *extras) {
        if (!extra.is_object() || extra.value("id", std::string()) != "color") continue;
        const auto offset = extra.find("offset");
        if (offset == extra.end() || !offset->is_number_unsigned()) break;
        const std::size_t at = base->get<std::size_t>() + offset->get<std::size_t>();
        if (at >= kEditorCells && at <= manifest_at && manifest_at - at >= kEditorCells) return at;
        break;
    }
    return kEditorCells;
}

AssetResult<TileMap> decode_editor_map(const Bytes& file) {
    // The manifest is only searched for ASCII keys and digits, so the raw bytes serve as its text:
    // replacing invalid UTF-8 sequences would change no ASCII byte.
    const std::string_view all(reinterpret_cast<const char*>(file.data()), file.size());
    const std::size_t start = all.find("{\"version\"", 2000);
    const std::string_view manifest = start == std::string_view::npos ? std::string_view() : all.substr(start);

    TileMap map;
    map.width = 40;
    map.height = 25;
    map.flags = manifest.find("\"multicolor\":true") != std::string_view::npos ? 3 : 1;
    map.bg = {static_cast<std::uint8_t>(json_number_after(manifest, "\"bgColor\"") & 0x0F),
              static_cast<std::uint8_t>(json_number_after(manifest, "\"mc1Color\"") & 0x0F),
              static_cast<std::uint8_t>(json_number_after(manifest, "\"mc2Color\"") & 0x0F)};
    map.chars.assign(file.begin(), file.begin() + kEditorCells);
    const auto colors_at = file.begin() + static_cast<std::ptrdiff_t>(editor_color_offset(file));
    Bytes colors(colors_at, colors_at + kEditorCells);
    for (auto& c : colors) c &= 0x0F;
    map.colors = std::move(colors);
    return {std::move(map), {}};
}

}  // namespace

std::uint8_t json_number_after(std::string_view text, std::string_view key) {
    const std::size_t at = text.find(key);
    if (at == std::string_view::npos) return 0;
    std::size_t i = at + key.size();
    while (i < text.size() && !(text[i] >= '0' && text[i] <= '9')) ++i;
    unsigned value = 0;
    bool any = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        any = true;
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
        if (value > 255) return 0;
    }
    return any ? static_cast<std::uint8_t>(value) : 0;
}

AssetResult<TileMap> decode_map(const Bytes& file, const std::string& name) {
    const std::string quoted = "'" + name + "'";
    const std::string_view all(reinterpret_cast<const char*>(file.data()), file.size());
    if (file.size() >= kQdmpHeaderBytes && all.substr(0, 4) == "QDMP") return decode_qdmp(file, quoted);
    if (file.size() < 2 * kEditorCells || all.find(kEditorKind) == std::string_view::npos)
        return fail(quoted + " is neither QDMP nor a Brightloom map binary");
    return decode_editor_map(file);
}

AssetResult<TileMap> read_map_file(const std::filesystem::path& resolved, const std::string& name) {
    FileRead read = read_capped_file(resolved, kMaxBinaryAssetBytes);
    if (!read.bytes) return fail("cannot read '" + resolved.string() + "': " + read.error);
    return decode_map(*read.bytes, name);
}

}  // namespace quendel

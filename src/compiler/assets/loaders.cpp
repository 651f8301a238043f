#include "compiler/assets/loaders.h"

#include "compiler/assets/koala.h"
#include "compiler/assets/sid_file.h"
#include "compiler/assets/tile_map.h"

namespace quendel {

namespace {

// The decoded record, or nothing after appending the loader's message on the statement's line.
template <class T>
std::optional<T> take(Parser& p, LineNo at_line, AssetResult<T> result) {
    if (!result.value) p.error_at(at_line, result.error);
    return std::move(result.value);
}

}  // namespace

std::optional<Stmt> load_sid(Parser& p, LineNo at_line, const std::string& name, std::optional<std::uint16_t> load_addr) {
    auto tune = take(p, at_line, read_sid_file(p.resolve_asset_path(name), name, load_addr));
    if (!tune) return std::nullopt;
    p.constants["sid_init"] = static_cast<std::int16_t>(tune->init_addr);
    p.constants["sid_play"] = static_cast<std::int16_t>(tune->play_addr);
    return stmt::LoadSid{tune->load_addr, tune->init_addr, tune->play_addr, std::move(tune->data)};
}

std::optional<Stmt> load_koala(Parser& p, LineNo at_line, const std::string& name) {
    auto picture = take(p, at_line, read_koala_file(p.resolve_asset_path(name), name));
    if (!picture) return std::nullopt;
    return stmt::KoalaLoad{std::move(picture->bitmap), std::move(picture->screen), std::move(picture->colors),
                           picture->background};
}

std::optional<Stmt> load_map(Parser& p, LineNo at_line, const std::string& name) {
    auto map = take(p, at_line, read_map_file(p.resolve_asset_path(name), name));
    if (!map) return std::nullopt;
    return stmt::MapLoad{map->width, map->height, map->flags, map->bg, std::move(map->chars), std::move(map->colors)};
}

}  // namespace quendel

#include "shell/page_assets.hpp"

#include <zlib.h>

namespace bl::shell {

const PageAsset* find_page_asset(std::string_view path) {
  if (const auto q = path.find_first_of("?#"); q != std::string_view::npos) path = path.substr(0, q);
  while (path.starts_with('/')) path.remove_prefix(1);
  if (path.empty()) path = "index.html";
  for (std::size_t i = 0; i < kPageAssetCount; ++i)
    if (path == kPageAssets[i].path) return &kPageAssets[i];
  return nullptr;
}

std::optional<std::string> inflate_asset(const PageAsset& asset) {
  std::string out(asset.size, '\0');
  uLongf size = static_cast<uLongf>(asset.size);
  if (::uncompress(reinterpret_cast<Bytef*>(out.data()), &size, asset.data,
                   static_cast<uLong>(asset.compressed_size)) != Z_OK ||
      size != asset.size)
    return std::nullopt;
  return out;
}

}  // namespace bl::shell

// The page's files, compressed into the program at build time (see embed_page.cpp).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace bl::shell {

struct PageAsset {
  const char* path;  // relative to page/, "/" separated: "index.html", "i18n/translations.js"
  const char* mime;
  const unsigned char* data;  // zlib stream
  std::size_t compressed_size;
  std::size_t size;
};

extern const PageAsset kPageAssets[];
extern const std::size_t kPageAssetCount;
// The page's content security policy, with the hashes of its inline scripts.
extern const char kPageCsp[];

// The asset at `path` (a leading "/" and a "?query" are ignored), or nullptr.
const PageAsset* find_page_asset(std::string_view path);

// The asset's bytes; nothing when the stored stream is damaged.
std::optional<std::string> inflate_asset(const PageAsset& asset);

}  // namespace bl::shell

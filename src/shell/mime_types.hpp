// Content types of the page's files by their extension, shared by the asset packer and the
// test server.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace bl::shell {

struct MimeType {
  const char* extension;  // with the dot, lower case
  const char* type;
};

inline constexpr MimeType kMimeTypes[] = {
    {".html", "text/html"},        {".js", "text/javascript"},   {".mjs", "text/javascript"},
    {".css", "text/css"},          {".json", "application/json"}, {".wasm", "application/wasm"},
    {".png", "image/png"},         {".jpg", "image/jpeg"},        {".jpeg", "image/jpeg"},
    {".gif", "image/gif"},         {".svg", "image/svg+xml"},     {".ico", "image/x-icon"},
    {".webp", "image/webp"},       {".woff", "font/woff"},        {".woff2", "font/woff2"},
    {".ttf", "font/ttf"},          {".otf", "font/otf"},          {".txt", "text/plain"},
    {".md", "text/markdown"},      {".pdf", "application/pdf"},   {".mp3", "audio/mpeg"},
    {".wav", "audio/wav"},         {".ogg", "audio/ogg"},
};

// The type for a file name's extension; "application/octet-stream" for any other.
inline const char* mime_type_for(std::string_view file_name) {
  const auto dot = file_name.rfind('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  std::string ext(file_name.substr(dot));
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const auto& m : kMimeTypes)
    if (ext == m.extension) return m.type;
  return "application/octet-stream";
}

}  // namespace bl::shell

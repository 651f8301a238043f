#include "export/outside_tools.hpp"

#include <chrono>
#include <clocale>
#include <climits>
#include <cwchar>
#include <cwctype>
#include <locale.h>
#include <sys/stat.h>
#include <system_error>

#include "platform/files.hpp"
#include "platform/folders.hpp"
#include "platform/process.hpp"
#include "settings.hpp"
#include "utf8.hpp"
#include "vice_paths.hpp"

namespace bl {
namespace fs = std::filesystem;

namespace {

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool path_exists(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// The Unicode character classes of the C library's UTF-8 locale, loaded once.
locale_t unicode_locale() {
  static const locale_t loc = [] {
    locale_t l = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return l ? l : ::newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
  }();
  return loc;
}

}  // namespace

std::string millisecond_clock() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count());
}

std::optional<std::string> plain_file_name_problem(std::string_view name) {
  bool plain = !name.empty() && name != "." && name != ".." && name.find("..") == std::string_view::npos;
  for (const unsigned char c : name) plain = plain && c != '/' && c != '\\' && !is_control(c);
  if (plain) return std::nullopt;
  std::string shown;
  for (const unsigned char c : name) shown += is_control(c) ? '?' : static_cast<char>(c);
  return "invalid file name \"" + shown + "\": only a plain file name without folders is allowed";
}

TempPath tool_temp_folder() {
  try {
    return {platform::temp_folder(), {}};
  } catch (const std::system_error& e) {  // filesystem_error included
    std::error_code ignored;
    const fs::path wanted = fs::temp_directory_path(ignored) / "c64-brightloom";
    return {std::nullopt, "mkdir " + wanted.string() + ": " + platform::os_error_text(e.code().value())};
  }
}

TempPath temp_file_path(const std::optional<std::string>& name, std::string_view prefix, std::string_view extension) {
  std::string file = name ? *name : std::string(prefix) + "-" + millisecond_clock() + "." + std::string(extension);
  if (auto problem = plain_file_name_problem(file)) return {std::nullopt, *problem};
  TempPath folder = tool_temp_folder();
  if (folder.path) folder.path = *folder.path / file;
  return folder;
}

std::string configured_vice_path(const nlohmann::json& config) {
  std::string path = config_text_member(config, "vicePath");
  if (path.empty()) path = default_vice_path().value_or("");
  return path;
}

std::string quoted_arg_list(const std::vector<std::string>& items) {
  std::string text = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) text += ", ";
    text += '"';
    for (const char c : items[i]) {
      if (c == '\\' || c == '"') text += '\\';
      text += c;
    }
    text += '"';
  }
  return text + "]";
}

std::string trim_space(std::string_view s) {
  const char* space = " \t\n\r\f\v";
  const auto first = s.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, s.find_last_not_of(space) - first + 1));
}

std::optional<fs::path> find_c1541(const std::string& vice_path) {
  if (vice_path.empty()) return std::nullopt;
  const fs::path vice(vice_path);
  if (!vice.has_filename()) return std::nullopt;  // a folder or the root alone
  // Beside a bare name means in the current folder.
  const fs::path c1541 = vice.parent_path() / kC1541Name;
  if (path_exists(c1541)) return c1541;
  return std::nullopt;
}

std::string sanitize_c1541_name(std::string_view text, std::size_t limit) {
  std::string kept;
  for (const unsigned char c : text) {
    if (kept.size() >= limit) break;
    if (c >= 0x80 || is_control(c)) continue;
    if (c == '"' || c == ',' || c == '/' || c == ':' || c == '\\') continue;
    if (c == '-' && kept.empty()) continue;  // never read as an option by c1541
    kept += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return kept.empty() ? "disk" : kept;
}

std::string clean_symbol_name(std::string_view name) {
  // The C library's UTF-8 conversions and classes, for this thread only.
  const locale_t previous = ::uselocale(unicode_locale());
  std::string out;
  std::mbstate_t in_state{};
  for (std::size_t i = 0; i < name.size();) {
    wchar_t wc = 0;
    std::size_t n = std::mbrtowc(&wc, name.data() + i, name.size() - i, &in_state);
    if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) {
      wc = L'\uFFFD';
      n = 1;
      in_state = {};
    } else if (n == 0) {
      n = 1;  // an embedded NUL
    }
    i += n;
    // Full lower-casing turns the dotted capital I into "i" and a combining dot.
    const std::wstring lower = wc == 0x130 ? std::wstring(L"i\u0307") : std::wstring(1, static_cast<wchar_t>(std::towlower(wc)));
    for (wchar_t c : lower) {
      if (c != L'_' && !std::iswalnum(c)) c = L'_';
      char buf[MB_LEN_MAX];
      std::mbstate_t out_state{};
      const std::size_t m = std::wcrtomb(buf, c, &out_state);
      if (m != static_cast<std::size_t>(-1)) out.append(buf, m);
    }
  }
  ::uselocale(previous);
  return out;
}

std::optional<std::string> launch_vice_process(const std::string& vice_path, const fs::path& file) {
  if (vice_path.empty() || !path_exists(vice_path)) return kViceNotFoundPrefix + shown_text(vice_path, kShownPathLimit);
  return platform::start_detached(vice_path, {file.string()});
}

}  // namespace bl

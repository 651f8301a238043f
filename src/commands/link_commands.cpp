// Opening the two manuals and outside links with the desktop's default handlers. Only web and
// mail addresses are handed on: a page link can never start a program or open a local file.
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "command_table.hpp"
#include "platform/files.hpp"
#include "platform/opener.hpp"
#include "quendel_manual.hpp"
#include "resources.hpp"

namespace bl {
namespace {

constexpr const char* kOpenedSchemes[] = {"http", "https", "mailto"};

// The URL's scheme in lower case, or "" when it has none.
std::string scheme_of(const std::string& url) {
  const auto colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return {};
  std::string scheme;
  for (std::size_t i = 0; i < colon; ++i) {
    const unsigned char c = static_cast<unsigned char>(url[i]);
    const bool ok = std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
    if (!ok) return {};
    scheme += static_cast<char>(std::tolower(c));
  }
  return scheme;
}

std::optional<std::string> link_problem(const std::string& url) {
  const std::string scheme = scheme_of(url);
  bool allowed = false;
  for (const char* s : kOpenedSchemes) allowed = allowed || scheme == s;
  for (const unsigned char c : url) allowed = allowed && c > 0x20 && c != 0x7F;
  if (allowed) return std::nullopt;
  std::string shown;
  for (const unsigned char c : url.substr(0, 200)) shown += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
  return "refused to open \"" + shown + "\": only http, https and mailto addresses are opened";
}

// The copy of the built-in Quendel manual in the local data folder. A file of the manual's size
// is taken as up to date; anything else (no file, another size) is replaced by the manual.
std::filesystem::path quendel_manual_copy(const App& app) {
  const std::string_view pdf = quendel_manual_pdf();
  const std::filesystem::path target = app.folders.data / "Quendel-MANUAL.pdf";
  std::error_code ec;
  std::filesystem::create_directories(app.folders.data, ec);
  if (ec) throw CommandRejected(platform::os_error_text(ec.value()));
  struct stat st {};
  const bool up_to_date = ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                          static_cast<std::size_t>(st.st_size) == pdf.size();
  if (!up_to_date) {
    if (auto error = platform::write_file_atomic(target, pdf)) throw CommandRejected(*error);
  }
  return target;
}

// The commands answer null and fail the call itself on an error.
nlohmann::json opened(const std::optional<std::string>& error) {
  if (error) throw CommandRejected(*error);
  return nullptr;
}

const CommandFamily rows{{
    {"open_external", Mode::Async, {{"url", ArgType::Text}},
     [](App&, const Args& args) {
       const std::string& url = args.text("url");
       if (auto problem = link_problem(url)) throw CommandRejected(*problem);
       return opened(platform::open_uri(url));
     }},
    {"open_manual", Mode::Async, {},
     [](App& app, const Args&) {
       return opened(platform::open_file_with_default_handler(resource_path(app, "docs/Brightloom Manual.pdf")));
     }},
    {"open_quendel_manual", Mode::Async, {},
     [](App& app, const Args&) {
       return opened(platform::open_file_with_default_handler(quendel_manual_copy(app)));
     }},
}};

}  // namespace
}  // namespace bl

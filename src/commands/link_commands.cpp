// Opening the assembler manual and outside links with the desktop's default handlers. Only web
// and mail addresses are handed on: a page link can never start a program or open a local file.
#include <cctype>
#include <nlohmann/json.hpp>

#include "command_table.hpp"
#include "platform/opener.hpp"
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
}};

}  // namespace
}  // namespace bl

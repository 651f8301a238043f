// Versions, window title, quitting and the two plain file reads.
#include <cerrno>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "command_table.hpp"
#include "named_files.hpp"
#include "platform/files.hpp"
#include "utf8.hpp"

namespace bl {
namespace {
using nlohmann::json;

json failure(const std::string& error) { return {{"ok", false}, {"error", error}}; }

// The page reads files that documents name (D64 extras, snapshot histories): regular files only,
// never waiting on a FIFO or reading a device without end. A folder answers the system's text.
NamedFileRead read_page_named_file(const std::string& path, std::uintmax_t cap) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return {std::nullopt, platform::os_error_text(EISDIR)};
  return read_named_file(path, cap);
}

const CommandFamily rows{{
    {"get_app_version", Mode::Sync, {}, [](App&, const Args&) -> json { return kAppVersion; }},
    {"get_quendel_version", Mode::Sync, {}, [](App&, const Args&) -> json { return kQuendelVersion; }},
    {"set_title", Mode::Sync, {{"title", ArgType::Text}},
     [](App& app, const Args& args) -> json {
       app.window.set_title(args.text("title"));
       return nullptr;
     }},
    {"quit_app", Mode::Sync, {},
     [](App& app, const Args&) -> json {
       app.window.request_exit(0);
       return nullptr;
     }},
    {"read_text_file", Mode::Sync, {{"path", ArgType::Path}},
     [](App&, const Args& args) -> json {
       auto read = read_page_named_file(args.text("path"), kMaxHistoryTextBytes);
       if (!read.bytes) return failure(read.error);
       if (!is_valid_utf8(*read.bytes)) return failure("stream did not contain valid UTF-8");
       return {{"ok", true}, {"content", std::move(*read.bytes)}};
     }},
    {"read_bin_file", Mode::Sync, {{"path", ArgType::Path}},
     [](App&, const Args& args) -> json {
       auto read = read_page_named_file(args.text("path"), kMaxBinaryAssetBytes);
       if (!read.bytes) return failure(read.error);
       json bytes = json::array();
       for (const char c : *read.bytes) bytes.push_back(static_cast<unsigned char>(c));
       return {{"ok", true}, {"bytes", std::move(bytes)}};
     }},
}};

}  // namespace
}  // namespace bl

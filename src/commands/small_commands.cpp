// Versions, window title, quitting and the two plain file reads.
#include <nlohmann/json.hpp>

#include "command_table.hpp"
#include "platform/files.hpp"
#include "utf8.hpp"

namespace bl {
namespace {
using nlohmann::json;

json failure(const std::string& error) { return {{"ok", false}, {"error", error}}; }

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
    {"read_text_file", Mode::Sync, {{"path", ArgType::Text}},
     [](App&, const Args& args) -> json {
       auto read = platform::read_file(args.text("path"));
       if (!read.bytes) return failure(read.error);
       if (!is_valid_utf8(*read.bytes)) return failure("stream did not contain valid UTF-8");
       return {{"ok", true}, {"content", std::move(*read.bytes)}};
     }},
    {"read_bin_file", Mode::Sync, {{"path", ArgType::Text}},
     [](App&, const Args& args) -> json {
       auto read = platform::read_file(args.text("path"));
       if (!read.bytes) return failure(read.error);
       json bytes = json::array();
       for (const char c : *read.bytes) bytes.push_back(static_cast<unsigned char>(c));
       return {{"ok", true}, {"bytes", std::move(bytes)}};
     }},
}};

}  // namespace
}  // namespace bl

// Fuzzes sid_render_open: the input is a whole tune file as the page sends it. The host's reader
// refuses what is not a well-formed PSID/RSID file; what passes is rendered by the SID render
// process, where any fault of the emulation stays. Every answer is ok with samples, or a load or
// playback error with its text; the host itself never crashes or hangs. The seeds hold files that
// once made the emulation read out of bounds inside the program.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <vector>

#include "app.hpp"
#include "command_table.hpp"
#include "dispatcher.hpp"
#include "platform/scripted_dialogs.hpp"

namespace {
using nlohmann::json;

struct NoWindow : bl::platform::WindowControl {
  void set_title(const std::string&) override {}
  void request_exit(int) override {}
};

json call(const char* name, const json& args) {
  static bl::platform::ScriptedDialogs dialogs;
  static NoWindow window;
  static bl::App app{{"/nonexistent/config", "/nonexistent/data", "/nonexistent/resources"}, dialogs, window};
  const bl::Command* command = bl::find_command(name);
  if (!command) std::abort();
  return command->body(app, bl::decode_args(*command, args));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const json opened = call("sid_render_open", {{"bytes", std::vector<std::uint8_t>(data, data + size)}});
  if (opened.value("ok", false)) {
    if (!opened.contains("pcm") || !opened["session"].is_string()) std::abort();
    (void)call("sid_render_read", {{"session", opened["session"]}});
    (void)call("sid_render_close", {{"session", opened["session"]}});
    return 0;
  }
  const std::string stage = opened.value("stage", "");
  if ((stage != "load" && stage != "play") || opened.value("error", "").empty()) std::abort();
  return 0;
}

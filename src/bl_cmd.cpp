// bl-cmd: runs one host command through the dispatcher, without a window.
//
//   bl-cmd COMMAND ['JSON-ARGS']
//
// Prints the answer as JSON on standard output and exits 0; a rejected call prints the rejection
// text on standard error and exits 2. Native dialogs are answered from BL_DIALOG_SCRIPT (see
// platform/scripted_dialogs.hpp); the settings file is the program's, under $XDG_CONFIG_HOME.
#include <cstdio>
#include <exception>
#include <future>
#include <iostream>

#include "dispatcher.hpp"
#include "json_text.hpp"
#include "platform/scripted_dialogs.hpp"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: bl-cmd COMMAND ['JSON-ARGS']\n";
    return 2;
  }
  const std::string text = argc == 3 ? argv[2] : "{}";
  auto parsed = bl::parse_json_text(text);
  if (!parsed.value) {
    if (bl::json_nests_deeper_than(text)) std::cerr << "bl-cmd: the arguments are refused: " << parsed.error << "\n";
    else std::cerr << "bl-cmd: the arguments are not JSON: " << text << "\n";
    return 2;
  }
  const nlohmann::json args = std::move(*parsed.value);
  try {
    auto dialogs = bl::platform::ScriptedDialogs::from_environment();
    bl::platform::NoWindow window;
    bl::App app{bl::platform::Folders::from_environment(), *dialogs, window};

    std::promise<bl::Reply> answered;
    auto reply = answered.get_future();
    bl::dispatch(app, {argv[1], args, [&answered](bl::Reply r) { answered.set_value(std::move(r)); }});
    const bl::Reply r = reply.get();
    if (!r.ok) {
      std::cerr << r.text << "\n";
      return 2;
    }
    std::cout << r.text << "\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "bl-cmd: " << e.what() << "\n";
    return 2;
  }
}

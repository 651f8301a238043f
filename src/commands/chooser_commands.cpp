// The five choosers of the outside-tool paths and the working folders. They share one procedure
// and differ in the dialog and the settings keys (the table below).
#include <nlohmann/json.hpp>

#include "command_table.hpp"
#include "commands/start_folder.hpp"
#include "settings.hpp"
#include "utf8.hpp"

namespace bl {
namespace {
using nlohmann::json;

enum class Dialog { Executable, Folder };

struct Chooser {
  const char* command;
  const char* start_key;   // settings key of the dialog's start folder
  Dialog dialog;
  const char* title;       // folder dialogs only
  const char* stored_key;  // settings key the choice is stored under
  const char* answer_key;
};

constexpr Chooser kChoosers[] = {
    {"choose_vice_executable", "workingFolder", Dialog::Executable, "", "vicePath", "vicePath"},
    {"choose_exomizer_executable", "workingFolder", Dialog::Executable, "", "exomizerPath", "exomizerPath"},
    {"choose_debugger_executable", "workingFolder", Dialog::Executable, "", "debuggerPath", "debuggerPath"},
    {"choose_working_folder", "workingFolder", Dialog::Folder, "Choose BL working folder", "workingFolder",
     "workingFolder"},
    {"choose_qd_working_folder", "qdWorkingFolder", Dialog::Folder, "Choose Quendel working folder",
     "qdWorkingFolder", "workingFolder"},
};

json choose(App& app, const Chooser& c) {
  const auto start = working_folder_start(app, c.start_key);
  std::optional<std::string> chosen;
  if (c.dialog == Dialog::Executable) {
    // Executables here have no extension of their own, so the filter admits every file.
    auto paths = app.dialogs.open_file({"", {{"Executable", {"*"}}}, start, false});
    if (paths && !paths->empty()) chosen = paths->front();
  } else {
    chosen = app.dialogs.pick_folder({c.title, start});
  }
  if (!chosen) return {{"canceled", true}};
  const std::string text = lossy_utf8(*chosen);
  set_config_member(app, c.stored_key, text);
  return {{"canceled", false}, {c.answer_key, text}};
}

std::vector<Command> chooser_rows() {
  std::vector<Command> rows;
  for (const Chooser& c : kChoosers)
    rows.push_back({c.command, Mode::Async, {}, [&c](App& app, const Args&) { return choose(app, c); }});
  return rows;
}

const CommandFamily rows{chooser_rows()};

}  // namespace
}  // namespace bl

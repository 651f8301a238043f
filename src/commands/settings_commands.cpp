// Settings readers and the UI-settings writer.
#include <nlohmann/json.hpp>

#include "command_table.hpp"
#include "vice_paths.hpp"
#include "settings.hpp"

namespace bl {
namespace {
using nlohmann::json;

json answer_text_member(App& app, const char* key) { return {{key, config_text_member(read_config(app), key)}}; }

const CommandFamily rows{{
    {"get_ui_settings", Mode::Sync, {},
     [](App& app, const Args&) -> json {
       return config_member(read_config(app), "uiSettings");
     }},
    {"save_ui_settings", Mode::Sync, {{"settings", ArgType::Json}},
     [](App& app, const Args& args) -> json {
       set_config_member(app, "uiSettings", args.value("settings"));
       return nullptr;
     }},
    {"get_vice_config", Mode::Sync, {},
     [](App& app, const Args&) -> json {
       std::string path = config_text_member(read_config(app), "vicePath");
       if (path.empty()) path = default_vice_path().value_or("");
       return {{"vicePath", path}};
     }},
    {"get_exomizer_config", Mode::Sync, {},
     [](App& app, const Args&) -> json { return answer_text_member(app, "exomizerPath"); }},
    {"get_debugger_config", Mode::Sync, {},
     [](App& app, const Args&) -> json { return answer_text_member(app, "debuggerPath"); }},
    {"get_working_folder", Mode::Sync, {},
     [](App& app, const Args&) -> json {
       const json config = read_config(app);
       return {{"workingFolder", config_text_member(config, "workingFolder")},
               {"qdWorkingFolder", config_text_member(config, "qdWorkingFolder")}};
     }},
}};

}  // namespace
}  // namespace bl

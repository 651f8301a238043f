// Where the file dialogs of the command families start: the settings' working folder.
#pragma once

#include <optional>
#include <string>

#include "app.hpp"
#include "export/outside_tools.hpp"
#include "settings.hpp"

namespace bl {

// A folder the settings file names under `key` ("workingFolder" unless told), without surrounding
// white space, or nothing when that leaves it empty.
inline std::optional<std::string> working_folder_start(const App& app, const char* key = "workingFolder") {
  std::string folder = trim_space(config_text_member(read_config(app), key));
  if (folder.empty()) return std::nullopt;
  return folder;
}

}  // namespace bl

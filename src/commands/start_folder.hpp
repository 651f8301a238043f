// Where the file dialogs of the command families start: the settings' working folder.
#pragma once

#include <optional>
#include <string>

#include "app.hpp"
#include "export/outside_tools.hpp"
#include "settings.hpp"

namespace bl {

// The settings file's "workingFolder" without surrounding white space, or nothing when empty.
inline std::optional<std::string> working_folder_start(const App& app) {
  std::string folder = trim_space(config_text_member(read_config(app), "workingFolder"));
  if (folder.empty()) return std::nullopt;
  return folder;
}

}  // namespace bl

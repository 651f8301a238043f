// The application's folders on this system, looked up from the environment when asked.
#pragma once

#include <filesystem>

namespace bl::platform {

inline constexpr const char* kAppIdentifier = "hu.mellowhart.c64brightloom";

struct Folders {
  std::filesystem::path config;     // roaming data: settings, window state
  std::filesystem::path data;       // local data: page storage, manual copy
  std::filesystem::path resources;  // "docs" and "samples" installed beside the program

  // $XDG_CONFIG_HOME and $XDG_DATA_HOME (or their defaults under $HOME) plus the application
  // identifier; the resource folder beside the running executable.
  static Folders from_environment();
};

// The host's temporary folder: "c64-brightloom" under the system temporary folder, created
// with mode 0700 and used only when it is a real folder owned by this user; otherwise
// "c64-brightloom-<uid>" under the same rules. Throws std::system_error when neither can be had.
std::filesystem::path temp_folder();

// The folder holding the running executable.
std::filesystem::path executable_folder();

}  // namespace bl::platform

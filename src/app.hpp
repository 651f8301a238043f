// The application handle that command bodies receive: the folders, dialogs and window of the
// running program. It holds no state of the commands themselves.
#pragma once

#include "platform/dialogs.hpp"
#include "platform/folders.hpp"
#include "platform/window_control.hpp"

namespace bl {

inline constexpr const char* kProductName = "C64 Brightloom";
inline constexpr const char* kAppVersion = BL_APP_VERSION;
inline constexpr const char* kQuendelVersion = "1.5.5";

struct App {
  platform::Folders folders;
  platform::Dialogs& dialogs;
  platform::WindowControl& window;
};

}  // namespace bl

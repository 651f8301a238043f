// What the commands may do to the program's window and event loop.
#pragma once

#include <string>

namespace bl::platform {

class WindowControl {
 public:
  virtual ~WindowControl() = default;
  // Sets the title of the window "main" exactly as given; does nothing without a window.
  virtual void set_title(const std::string& title) = 0;
  // Asks the event loop to end and the process to exit with `code` (the window state is saved
  // on the way out). A window first lets its page ask the user about unsaved work.
  virtual void request_exit(int code) = 0;
};

// No window at all (bl-cmd, tests): both requests do nothing.
class NoWindow : public WindowControl {
 public:
  void set_title(const std::string&) override {}
  void request_exit(int) override {}
};

}  // namespace bl::platform

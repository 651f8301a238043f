// The program's one window "main": a GTK window holding the web view that shows the embedded
// page, the command bridge between the page and the dispatcher, and the window's state.
#pragma once

#include <gtk/gtk.h>
#include <memory>
#include <webkit2/webkit2.h>

#include "app.hpp"
#include "platform/window_control.hpp"
#include "shell/window_state.hpp"

namespace bl::shell {

class MainWindow : public platform::WindowControl {
 public:
  // Creates the window and the web view (not shown yet); `app` must outlive the window.
  explicit MainWindow(const platform::Folders& folders);
  ~MainWindow() override;

  // Wires `app` as the target of the page's calls, shows the window and loads the page.
  void show(App& app);

  // The exit code asked for by a close request or quit_app (0 until then).
  int exit_code() const { return exit_code_; }

  void set_title(const std::string& title) override;
  void request_exit(int code) override;

 private:
  void end(int code);  // main thread: save the state and end the event loop (once)
  void on_call(JSCValue* message, WebKitScriptMessageReply* reply);

  platform::Folders folders_;
  App* app_ = nullptr;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  std::unique_ptr<WindowStateTracker> state_;
  bool ending_ = false;
  int exit_code_ = 0;
};

}  // namespace bl::shell

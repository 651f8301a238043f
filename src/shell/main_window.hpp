// The program's one window "main": a GTK window holding the web view that shows the embedded
// page, the command bridge between the page and the dispatcher, and the window's state.
#pragma once

#include <gtk/gtk.h>
#include <memory>
#include <string>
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
  // quit_app: like a close request, the page is asked first (see ask_page_to_close).
  void request_exit(int code) override;

 private:
  void end(int code);  // main thread: save the state and end the event loop (once)
  void on_call(JSCValue* message, WebKitScriptMessageReply* reply);

  // A close request (the window's close button, quit_app): the page is asked whether it may
  // close. It answers "close" (nothing unsaved, or the user has chosen) and the program ends,
  // or "asking" (it shows its save / discard / cancel question and calls quit_app again once
  // the user has chosen leaving) and the window stays. A page that cannot answer (its web
  // process is gone, it fails, or it does not answer within kCloseAnswerMs) does not hold the exit.
  void ask_page_to_close(int code);
  void close_answered(unsigned serial, const std::string& answer);

  // The page's web process ended unexpectedly: show the notice and load the page again, at most
  // once per kReloadIntervalUs (a later reload waits for the rest of that time).
  void web_process_ended(WebKitWebProcessTerminationReason reason);
  void reload_page();

  platform::Folders folders_;
  App* app_ = nullptr;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  GtkWidget* notice_ = nullptr;        // the info bar above the page
  GtkWidget* notice_label_ = nullptr;  // its text
  std::unique_ptr<WindowStateTracker> state_;
  bool ending_ = false;
  int exit_code_ = 0;
  unsigned close_serial_ = 0;  // the close question in flight (0: none)
  unsigned next_serial_ = 0;
  gint64 last_reload_us_ = 0;  // monotonic time of the last reload after a crash (0: none)
  guint reload_timer_ = 0;     // a reload waiting for its minute
};

}  // namespace bl::shell

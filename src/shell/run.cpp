#include "shell/run.hpp"

#include <gtk/gtk.h>
#include <pthread.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "app.hpp"
#include "platform/gtk_dialogs.hpp"
#include "shell/main_window.hpp"
#include "shell/page_assets.hpp"

namespace bl::shell {
namespace {

constexpr int kStartupFailure = 101;
constexpr size_t kContextStack = 8 * 1024 * 1024;

// What the program is built from: its folders and the embedded page, checked before any window.
struct AppContext {
  platform::Folders folders;
};

struct ContextJob {
  std::optional<AppContext> context;
  std::string error;
};

void* create_context(void* p) {
  auto* job = static_cast<ContextJob*>(p);
  try {
    const PageAsset* index = find_page_asset("index.html");
    if (!index) throw std::runtime_error("the page has no index.html");
    if (!inflate_asset(*index)) throw std::runtime_error("index.html cannot be unpacked");
    job->context = AppContext{platform::Folders::from_environment()};
  } catch (const std::exception& e) {
    job->error = e.what();
  }
  return nullptr;
}

int fail(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  return kStartupFailure;
}

}  // namespace

int run(int argc, char** argv) {
  // The start-up, in order: the window state (restored by MainWindow from ".window-state.json"),
  // the URL opener (the commands open URLs through the system's default handler), the native
  // dialogs, the command handler (every page call goes to the dispatcher) and the close listener
  // (a close request ends the event loop with exit code 0) are set up with the window below.
  platform::GtkDialogs dialogs;

  // The application context is built on a start-up thread with an 8 MiB stack.
  ContextJob job;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextStack);
  pthread_t thread;
  const int created = pthread_create(&thread, &attr, create_context, &job);
  pthread_attr_destroy(&attr);
  if (created != 0) return fail("unable to create thread with 8MiB stack");
  pthread_setname_np(thread, "gen-app-context");
  pthread_join(thread, nullptr);
  if (!job.context) return fail("the generated application context failed during creation: " + job.error);

  GError* error = nullptr;
  if (!gtk_init_with_args(&argc, &argv, nullptr, nullptr, nullptr, &error)) {
    const std::string text = error ? error->message : "cannot open the display";
    if (error) g_error_free(error);
    return fail("error while running the application: " + text);
  }

  MainWindow window(job.context->folders);
  App app{job.context->folders, dialogs, window};
  window.show(app);
  gtk_main();
  return window.exit_code();
}

}  // namespace bl::shell

#include "platform/gtk_dialogs.hpp"

#include <gtk/gtk.h>

#include <cctype>
#include <future>
#include <stdexcept>

#include "platform/main_thread.hpp"

namespace bl::platform {
namespace {

using Paths = std::optional<std::vector<std::string>>;

// Builds a dialog on the main thread with `make` and waits for the answer `finish` gives.
template <typename Answer, typename Make>
Answer run_on_main(Make make) {
  if (on_main_thread()) throw std::logic_error("a native dialog was asked for on the main thread");
  auto answer = std::make_shared<std::promise<Answer>>();
  auto future = answer->get_future();
  post_to_main([answer, make]() mutable { make(answer); });
  return future.get();
}

void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  for (const auto& f : filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.name.c_str());
    for (const auto& ext : f.extensions) {
      if (ext == "*") {
        gtk_file_filter_add_pattern(filter, "*");
        continue;
      }
      std::string upper = ext;
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      gtk_file_filter_add_pattern(filter, ("*." + ext).c_str());
      if (upper != ext) gtk_file_filter_add_pattern(filter, ("*." + upper).c_str());
    }
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

struct ChooserRun {
  std::shared_ptr<std::promise<Paths>> answer;
  GtkFileChooserNative* dialog;
};

// Shows a native file chooser and answers the chosen paths (nothing when dismissed).
void show_chooser(std::shared_ptr<std::promise<Paths>> answer, GtkFileChooserAction action, const std::string& title,
                  const std::vector<FileFilter>& filters, const std::optional<std::string>& start, bool multiple,
                  const std::string& suggested_name) {
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(title.empty() ? nullptr : title.c_str(), nullptr, action, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  add_filters(chooser, filters);
  if (start) gtk_file_chooser_set_current_folder(chooser, start->c_str());
  gtk_file_chooser_set_select_multiple(chooser, multiple);
  if (action == GTK_FILE_CHOOSER_ACTION_SAVE) {
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    if (!suggested_name.empty()) gtk_file_chooser_set_current_name(chooser, suggested_name.c_str());
  }
  auto* run = new ChooserRun{std::move(answer), dialog};
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkNativeDialog* d, gint response, gpointer p) {
                     auto* run = static_cast<ChooserRun*>(p);
                     Paths paths;
                     if (response == GTK_RESPONSE_ACCEPT) {
                       paths.emplace();
                       GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(d));
                       for (GSList* n = names; n; n = n->next) {
                         paths->push_back(static_cast<char*>(n->data));
                         g_free(n->data);
                       }
                       g_slist_free(names);
                       if (paths->empty()) paths.reset();
                     }
                     run->answer->set_value(std::move(paths));
                     g_signal_handlers_disconnect_by_data(d, run);  // one answer: `run` ends here
                     // The answer may come from inside the chooser's own key handling (a typed
                     // path and Return): GTK goes on with that event once this handler returns, so
                     // the chooser is released only when the main loop is idle again.
                     g_idle_add(
                         +[](gpointer chooser) -> gboolean {
                           g_object_unref(chooser);
                           return G_SOURCE_REMOVE;
                         },
                         run->dialog);
                     delete run;
                   }),
                   run);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

std::optional<std::string> first(Paths paths) {
  if (!paths || paths->empty()) return std::nullopt;
  return paths->front();
}

}  // namespace

Paths GtkDialogs::open_file(const OpenFileRequest& r) {
  return run_on_main<Paths>([r](auto answer) {
    show_chooser(answer, GTK_FILE_CHOOSER_ACTION_OPEN, r.title, r.filters, r.start_folder, r.multiple, "");
  });
}

std::optional<std::string> GtkDialogs::save_file(const SaveFileRequest& r) {
  return first(run_on_main<Paths>([r](auto answer) {
    show_chooser(answer, GTK_FILE_CHOOSER_ACTION_SAVE, r.title, r.filters, r.start_folder, false, r.suggested_name);
  }));
}

std::optional<std::string> GtkDialogs::pick_folder(const PickFolderRequest& r) {
  return first(run_on_main<Paths>([r](auto answer) {
    show_chooser(answer, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, r.title, {}, r.start_folder, false, "");
  }));
}

bool GtkDialogs::ask_yes_no(const QuestionRequest& r) {
  return run_on_main<bool>([r](std::shared_ptr<std::promise<bool>> answer) {
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_YES_NO,
                                               "%s", r.message.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), r.title.c_str());
    auto* held = new std::shared_ptr<std::promise<bool>>(std::move(answer));
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer p) {
                       auto* held = static_cast<std::shared_ptr<std::promise<bool>>*>(p);
                       (*held)->set_value(response == GTK_RESPONSE_YES);
                       delete held;
                       gtk_widget_destroy(GTK_WIDGET(d));
                     }),
                     held);
    gtk_widget_show(dialog);
  });
}

}  // namespace bl::platform

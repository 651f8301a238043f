// Native dialogs of GTK. Each dialog is built and shown on the main thread while the calling
// task waits for its answer; several dialogs may be open at once. They have no owner window.
#pragma once

#include "platform/dialogs.hpp"

namespace bl::platform {

class GtkDialogs : public Dialogs {
 public:
  // Calling these from the main thread would wait for the main thread itself: they throw
  // std::logic_error there.
  std::optional<std::vector<std::string>> open_file(const OpenFileRequest& request) override;
  std::optional<std::string> save_file(const SaveFileRequest& request) override;
  std::optional<std::string> pick_folder(const PickFolderRequest& request) override;
  bool ask_yes_no(const QuestionRequest& request) override;
};

}  // namespace bl::platform

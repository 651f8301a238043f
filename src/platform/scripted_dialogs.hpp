// Dialogs answered from a script instead of a person: used by bl-cmd and the tests.
//
// The script is a JSON array consumed in order, one entry per dialog: a text is the chosen
// path, an array of texts several paths, null a dismissed dialog, true or false the answer to
// a yes/no question. An exhausted script dismisses every further dialog (and answers "no").
// When a log path is given, every request is appended to it as one JSON line
// ({"dialog":"open_file","title":...,"startFolder":...,...}) so that tests can see what was asked.
#pragma once

#include <deque>
#include <memory>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/dialogs.hpp"

namespace bl::platform {

class ScriptedDialogs : public Dialogs {
 public:
  explicit ScriptedDialogs(nlohmann::json script = nlohmann::json::array(),
                           std::filesystem::path log_path = {});

  // From the environment variables BL_DIALOG_SCRIPT and BL_DIALOG_LOG. Throws
  // std::invalid_argument naming the variable when the script is not a JSON array.
  static std::unique_ptr<ScriptedDialogs> from_environment();

  // Adds the entries of the JSON array `entries` to the end of the script.
  void append(const nlohmann::json& entries);
  // Every request so far, in the form written to the log.
  std::vector<nlohmann::json> requests();

  std::optional<std::vector<std::string>> open_file(const OpenFileRequest& request) override;
  std::optional<std::string> save_file(const SaveFileRequest& request) override;
  std::optional<std::string> pick_folder(const PickFolderRequest& request) override;
  bool ask_yes_no(const QuestionRequest& request) override;

 private:
  // Logs the request and takes the next entry (null when the script is exhausted) with its index.
  std::pair<int, nlohmann::json> next(const nlohmann::json& request);
  std::optional<std::string> one_path(const nlohmann::json& request);

  std::mutex mutex_;
  std::deque<nlohmann::json> script_;
  std::vector<nlohmann::json> requests_;
  std::filesystem::path log_path_;
  int taken_ = 0;
};

}  // namespace bl::platform

// Native dialogs as the commands see them. Every call blocks the calling task until the user
// answers; implementations must allow several dialogs from different tasks at once.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace bl::platform {

struct FileFilter {
  std::string name;                     // "Executable"
  std::vector<std::string> extensions;  // without the dot: "prg", "json"; "*" admits every file
};

struct OpenFileRequest {
  std::string title;  // empty: the system's default title
  std::vector<FileFilter> filters;
  std::optional<std::string> start_folder;
  bool multiple = false;
};

struct SaveFileRequest {
  std::string title;
  std::vector<FileFilter> filters;
  std::optional<std::string> start_folder;
  std::string suggested_name;
};

struct PickFolderRequest {
  std::string title;
  std::optional<std::string> start_folder;
};

struct QuestionRequest {
  std::string title;
  std::string message;
};

// Paths are the system's bytes as the dialog gave them (not necessarily valid UTF-8).
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // The chosen paths (one unless `multiple`), or nothing when the dialog was dismissed.
  virtual std::optional<std::vector<std::string>> open_file(const OpenFileRequest& request) = 0;
  virtual std::optional<std::string> save_file(const SaveFileRequest& request) = 0;
  virtual std::optional<std::string> pick_folder(const PickFolderRequest& request) = 0;
  // True for yes.
  virtual bool ask_yes_no(const QuestionRequest& request) = 0;
};

}  // namespace bl::platform

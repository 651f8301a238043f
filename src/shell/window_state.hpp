// The main window's size, position and flags, kept in ".window-state.json" in the
// configuration folder between runs.
#pragma once

#include <filesystem>
#include <gtk/gtk.h>
#include <nlohmann/json.hpp>
#include <optional>

namespace bl::shell {

inline constexpr int kDefaultWidth = 1600, kDefaultHeight = 980;
inline constexpr int kMinWidth = 1200, kMinHeight = 760;

struct WindowState {
  int width = kDefaultWidth, height = kDefaultHeight;  // the size when not maximised
  std::optional<int> x, y;
  bool maximized = false, fullscreen = false, visible = true, decorated = true;

  nlohmann::json to_json() const;
  // Nothing for a value that is not a window state; sizes are raised to the minimum.
  static std::optional<WindowState> from_json(const nlohmann::json& value);
};

std::filesystem::path window_state_path(const std::filesystem::path& config_folder);

// The saved state of the window "main"; the defaults when there is none or it is unreadable.
WindowState load_window_state(const std::filesystem::path& file);
// Replaces the entry "main" of the file (other entries are kept); failures are ignored.
void save_window_state(const std::filesystem::path& file, const WindowState& state);

// Follows a window's size, position and flags as they change, so that the state can be saved
// when the window closes.
class WindowStateTracker {
 public:
  WindowStateTracker(GtkWindow* window, WindowState initial);
  // Applies the initial state to the (not yet shown) window and starts following it.
  void apply();
  // The state now (call while the window still exists).
  WindowState capture() const;

 private:
  GtkWindow* window_;
  WindowState state_;
};

}  // namespace bl::shell

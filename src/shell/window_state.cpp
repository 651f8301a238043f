#include "shell/window_state.hpp"

#include <algorithm>

#include "named_files.hpp"
#include "platform/files.hpp"
#include "settings.hpp"

namespace bl::shell {
using nlohmann::json;

json WindowState::to_json() const {
  json j = {{"width", width}, {"height", height},       {"maximized", maximized},
            {"fullscreen", fullscreen}, {"visible", visible}, {"decorated", decorated}};
  if (x && y) {
    j["x"] = *x;
    j["y"] = *y;
  }
  return j;
}

std::optional<WindowState> WindowState::from_json(const json& v) {
  if (!v.is_object()) return std::nullopt;
  WindowState s;
  auto number = [&](const char* key, int& out) {
    if (const auto it = v.find(key); it != v.end() && it->is_number_integer()) out = it->get<int>();
  };
  auto flag = [&](const char* key, bool& out) {
    if (const auto it = v.find(key); it != v.end() && it->is_boolean()) out = it->get<bool>();
  };
  number("width", s.width);
  number("height", s.height);
  s.width = std::clamp(s.width, kMinWidth, 16384);
  s.height = std::clamp(s.height, kMinHeight, 16384);
  int x = 0, y = 0;
  if (v.contains("x") && v.contains("y") && v["x"].is_number_integer() && v["y"].is_number_integer()) {
    number("x", x);
    number("y", y);
    s.x = x;
    s.y = y;
  }
  flag("maximized", s.maximized);
  flag("fullscreen", s.fullscreen);
  flag("visible", s.visible);
  flag("decorated", s.decorated);
  return s;
}

std::filesystem::path window_state_path(const std::filesystem::path& config_folder) {
  return config_folder / ".window-state.json";
}

namespace {
json read_state_file(const std::filesystem::path& file) {
  const auto read = read_named_file(file, kMaxSettingsBytes);
  if (!read.bytes) return json::object();
  const auto parsed = parse_config(*read.bytes);
  return parsed && parsed->is_object() ? *parsed : json::object();
}
}  // namespace

WindowState load_window_state(const std::filesystem::path& file) {
  const json all = read_state_file(file);
  if (const auto it = all.find("main"); it != all.end())
    if (auto s = WindowState::from_json(*it)) return *s;
  return {};
}

void save_window_state(const std::filesystem::path& file, const WindowState& state) {
  json all = read_state_file(file);
  all["main"] = state.to_json();
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  platform::write_file_atomic(file, config_text(all));
}

WindowStateTracker::WindowStateTracker(GtkWindow* window, WindowState initial)
    : window_(window), state_(initial) {}

void WindowStateTracker::apply() {
  gtk_window_set_default_size(window_, state_.width, state_.height);
  if (state_.x && state_.y) gtk_window_move(window_, *state_.x, *state_.y);
  gtk_window_set_decorated(window_, state_.decorated);
  if (state_.maximized) gtk_window_maximize(window_);
  if (state_.fullscreen) gtk_window_fullscreen(window_);

  g_signal_connect(window_, "window-state-event", G_CALLBACK(+[](GtkWidget*, GdkEventWindowState* e, gpointer p) {
                     auto* s = static_cast<WindowState*>(p);
                     s->maximized = e->new_window_state & GDK_WINDOW_STATE_MAXIMIZED;
                     s->fullscreen = e->new_window_state & GDK_WINDOW_STATE_FULLSCREEN;
                     return FALSE;
                   }),
                   &state_);
  g_signal_connect(window_, "configure-event", G_CALLBACK(+[](GtkWidget* w, GdkEventConfigure*, gpointer p) {
                     auto* s = static_cast<WindowState*>(p);
                     if (!s->maximized && !s->fullscreen) {
                       gtk_window_get_size(GTK_WINDOW(w), &s->width, &s->height);
                       int x = 0;
                       int y = 0;
                       gtk_window_get_position(GTK_WINDOW(w), &x, &y);
                       s->x = x;
                       s->y = y;
                     }
                     return FALSE;
                   }),
                   &state_);
}

WindowState WindowStateTracker::capture() const {
  WindowState s = state_;
  if (!s.maximized && !s.fullscreen) {
    gtk_window_get_size(window_, &s.width, &s.height);
    int x = 0;
    int y = 0;
    gtk_window_get_position(window_, &x, &y);
    s.x = x;
    s.y = y;
  }
  s.visible = gtk_widget_get_visible(GTK_WIDGET(window_));
  s.decorated = gtk_window_get_decorated(window_);
  return s;
}

}  // namespace bl::shell

#include "shell/test_hooks.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bl::shell {
using nlohmann::json;

bool test_hooks_enabled() {
  static const bool on = [] {
    const char* v = std::getenv("BL_TEST_HOOKS");
    return v && std::strcmp(v, "1") == 0;
  }();
  return on;
}

void test_event(const json& event) {
  if (!test_hooks_enabled()) return;
  const std::string line = "bl-test: " + event.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

namespace {

struct Eval {
  int id;
};

void evaluated(GObject* source, GAsyncResult* result, gpointer data) {
  auto* eval = static_cast<Eval*>(data);
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
  json event = {{"event", "eval"}, {"id", eval->id}};
  if (!value) {
    event["ok"] = false;
    event["error"] = error ? error->message : "no result";
    if (error) g_error_free(error);
  } else {
    gchar* text = jsc_value_is_undefined(value) ? nullptr : jsc_value_to_json(value, 0);
    event["ok"] = true;
    event["value"] = text ? json::parse(text, nullptr, false) : json(nullptr);
    g_free(text);
    g_object_unref(value);
  }
  test_event(event);
  delete eval;
}

gboolean script_line(GIOChannel* channel, GIOCondition, gpointer data) {
  static int next_id = 0;
  gchar* line = nullptr;
  gsize length = 0;
  const GIOStatus status = g_io_channel_read_line(channel, &line, &length, nullptr, nullptr);
  if (status != G_IO_STATUS_NORMAL) {
    g_free(line);
    return status == G_IO_STATUS_AGAIN;  // end of input: stop watching
  }
  webkit_web_view_call_async_javascript_function(WEBKIT_WEB_VIEW(data), line, -1, nullptr, nullptr, nullptr, nullptr,
                                                 evaluated, new Eval{next_id++});
  g_free(line);
  return TRUE;
}

}  // namespace

void start_test_script_input(WebKitWebView* view) {
  if (!test_hooks_enabled()) return;
  GIOChannel* channel = g_io_channel_unix_new(0);
  g_io_add_watch(channel, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), script_line, view);
  g_io_channel_unref(channel);
}

}  // namespace bl::shell

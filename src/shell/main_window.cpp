#include "shell/main_window.hpp"

#include <nlohmann/json.hpp>

#include "dispatcher.hpp"
#include "json_text.hpp"
#include "platform/graphics.hpp"
#include "platform/main_thread.hpp"
#include "shell/asset_scheme.hpp"
#include "shell/test_hooks.hpp"

namespace bl::shell {
using nlohmann::json;

namespace {

// The message channel lives in a script world of its own, reached only by a script injected
// into the top frame; subframes and page scripts never see it. The page-side API
// (window.__brightloomShell) talks to that script through events on the top document. Its
// invoke resolves with the host's reply envelope (see page/bridge.js).
constexpr const char* kBridgeWorld = "brightloom-bridge";

constexpr const char* kChannelScript = R"JS((function () {
  var channel = window.webkit.messageHandlers.brightloom;
  document.addEventListener('brightloom:call', function (event) {
    var call = JSON.parse(event.detail);
    var answer = function (reply) {
      document.dispatchEvent(new CustomEvent('brightloom:reply', { detail: JSON.stringify({ id: call.id, reply: reply }) }));
    };
    channel.postMessage({ cmd: call.cmd, args: call.args }).then(answer, function (e) {
      answer(JSON.stringify({ ok: false, error: String(e && e.message !== undefined ? e.message : e) }));
    });
  });
})();)JS";

constexpr const char* kShellScript = R"JS((function () {
  var pending = {};
  var nextId = 0;
  document.addEventListener('brightloom:reply', function (event) {
    var reply = JSON.parse(event.detail);
    var resolve = pending[reply.id];
    delete pending[reply.id];
    if (resolve) resolve(reply.reply);
  });
  Object.defineProperty(window, '__brightloomShell', {
    value: Object.freeze({
      invoke: function (cmd, args) {
        return new Promise(function (resolve) {
          var id = nextId++;
          pending[id] = resolve;
          var detail = JSON.stringify({ id: id, cmd: String(cmd), args: args === undefined ? {} : args });
          document.dispatchEvent(new CustomEvent('brightloom:call', { detail: detail }));
        });
      }
    }),
    writable: false,
    configurable: false
  });
})();)JS";

// Refuses every navigation that leaves the page's origin, and every new window.
gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (is_page_uri(uri) || uri == "about:blank" || uri == "about:srcdoc") return FALSE;
  test_event({{"event", "navigation-refused"}, {"uri", uri}});
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// The question a close request puts to the page; it answers "close" or "asking" (see
// MainWindow::ask_page_to_close). Anything else means the page cannot answer.
constexpr const char* kCloseQuestion =
    "(function () { try { return typeof handleWindowCloseRequest === 'function' ? "
    "String(handleWindowCloseRequest()) : 'missing'; } catch (e) { return 'failed'; } })()";
constexpr guint kCloseAnswerMs = 4000;
constexpr gint64 kReloadIntervalUs = 60 * G_USEC_PER_SEC;

constexpr const char* kPageEndedNotice =
    "The editor page stopped unexpectedly and has been loaded again. Changes made since the last save may be lost.";
constexpr const char* kPageEndedWaitNotice =
    "The editor page stopped unexpectedly again. It will be loaded again within a minute.";

// The window whose callbacks may still arrive; cleared when it goes, so a late callback does
// nothing.
MainWindow* live_window = nullptr;

struct CloseQuestion {
  MainWindow* window;
  unsigned serial;
};

}  // namespace

MainWindow::MainWindow(const platform::Folders& folders) : folders_(folders) {
  // Without a GPU, OpenGL draws on the CPU: the web process then paints its layers with its own
  // CPU renderer rather than through that OpenGL, whose textures and caches would take over a
  // third of the process's memory. The layers stay composited, so an edit repaints only what
  // changed. A value the user set is kept.
  if (!platform::has_gpu_render_node()) g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", FALSE);
  const std::string data = (folders.data / "webkit").string(), cache = (folders.data / "webkit-cache").string();
  WebKitWebsiteDataManager* data_manager = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data_manager);
  g_object_unref(data_manager);
  // The document browser's cache: the document viewer's memory cache keeps no resource that
  // nothing uses yet, so each module the page preloads would be dropped once fetched, before its
  // import asks for it, and fetched a second time (with a warning about the unused preload). This
  // one keeps them until the imports take them; the memory at rest stays the same.
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
  register_page_scheme(context);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  for (auto [source, world] : {std::pair{kChannelScript, kBridgeWorld}, std::pair{kShellScript, ""}}) {
    WebKitUserScript* script =
        *world ? webkit_user_script_new_for_world(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                  WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, nullptr, nullptr)
               : webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
  }
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "brightloom", kBridgeWorld);
  g_signal_connect(content, "script-message-with-reply-received::brightloom",
                   G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                  gpointer self) {
                     static_cast<MainWindow*>(self)->on_call(message, reply);
                     return TRUE;
                   }),
                   this);

  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content,
                                       nullptr));
  g_object_unref(content);
  g_object_unref(context);
  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  // The page's canvases are small pixel pictures (glyphs, sprites, maps, curves): drawn on the CPU
  // they cost only their pixels, which a closed tool gives back. Drawn through the GPU, every
  // canvas takes textures and compiled shaders into the GPU's caches, which keep them (without a
  // GPU, in the web process's own memory) after the tool has closed.
  webkit_settings_set_enable_2d_canvas_acceleration(settings, FALSE);
  // The page's scheme is a local one; without this every document of a local scheme is kept
  // apart even from its own URLs, so the page could not read its own blobs (a file picked in an
  // <input type=file>, a picture to import, a blob: URL it made). It gives no other access: the
  // page never leaves its own origin, and a local origin reaches only URLs of its own origin.
  webkit_settings_set_allow_file_access_from_file_urls(settings, TRUE);
  if (test_hooks_enabled()) webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(decide_policy), nullptr);
  g_signal_connect(view_, "load-changed", G_CALLBACK(+[](WebKitWebView* v, WebKitLoadEvent e, gpointer) {
                     if (e != WEBKIT_LOAD_FINISHED) return;
                     test_event({{"event", "load-finished"}, {"uri", webkit_web_view_get_uri(v)}});
                   }),
                   nullptr);
  g_signal_connect(view_, "web-process-terminated",
                   G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self) {
                     static_cast<MainWindow*>(self)->web_process_ended(reason);
                   }),
                   this);

  // The notice above the page (hidden until the page's process ends unexpectedly).
  notice_ = gtk_info_bar_new();
  gtk_info_bar_set_message_type(GTK_INFO_BAR(notice_), GTK_MESSAGE_WARNING);
  gtk_info_bar_set_show_close_button(GTK_INFO_BAR(notice_), TRUE);
  notice_label_ = gtk_label_new("");
  gtk_label_set_line_wrap(GTK_LABEL(notice_label_), TRUE);
  gtk_label_set_xalign(GTK_LABEL(notice_label_), 0);
  gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(GTK_INFO_BAR(notice_))), notice_label_);
  g_signal_connect(notice_, "response", G_CALLBACK(+[](GtkInfoBar* bar, gint, gpointer) {
                     gtk_widget_hide(GTK_WIDGET(bar));
                   }),
                   nullptr);
  gtk_widget_set_no_show_all(notice_, TRUE);
  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_pack_start(GTK_BOX(column), notice_, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(column), GTK_WIDGET(view_), TRUE, TRUE, 0);

  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window_), kProductName);
  gtk_widget_set_name(window_, "main");
  GdkGeometry hints{};
  hints.min_width = kMinWidth;
  hints.min_height = kMinHeight;
  gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_container_add(GTK_CONTAINER(window_), column);
  state_ = std::make_unique<WindowStateTracker>(GTK_WINDOW(window_),
                                                load_window_state(window_state_path(folders_.config)));
  state_->apply();

  g_signal_connect(window_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                     static_cast<MainWindow*>(self)->window_ = nullptr;
                   }),
                   this);
  // A close request asks the page first; the window closes when the program ends.
  g_signal_connect(window_, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) {
                     static_cast<MainWindow*>(self)->ask_page_to_close(0);
                     return TRUE;
                   }),
                   this);
  live_window = this;
}

MainWindow::~MainWindow() {
  live_window = nullptr;
  if (reload_timer_) g_source_remove(reload_timer_);
  if (window_) gtk_widget_destroy(window_);
}

void MainWindow::show(App& app) {
  app_ = &app;
  gtk_widget_show_all(window_);
  int w = 0, h = 0;
  gtk_window_get_size(GTK_WINDOW(window_), &w, &h);
  test_event({{"event", "window-shown"}, {"width", w}, {"height", h}});
  start_test_script_input(view_);
  webkit_web_view_load_uri(view_, kPageStartUri);
}

void MainWindow::set_title(const std::string& title) {
  platform::post_to_main([this, title] {
    if (window_) gtk_window_set_title(GTK_WINDOW(window_), title.c_str());
  });
}

void MainWindow::request_exit(int code) {
  platform::post_to_main([this, code] { ask_page_to_close(code); });
}

void MainWindow::ask_page_to_close(int code) {
  if (ending_ || close_serial_) return;  // already ending, or the page's answer is on its way
  const unsigned serial = close_serial_ = ++next_serial_;
  exit_code_ = code;
  test_event({{"event", "close-asked"}});
  webkit_web_view_evaluate_javascript(
      view_, kCloseQuestion, -1, nullptr, nullptr, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<CloseQuestion> question(static_cast<CloseQuestion*>(data));
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
        std::string answer = "failed";
        if (value) {
          if (jsc_value_is_string(value)) {
            gchar* text = jsc_value_to_string(value);
            answer = text;
            g_free(text);
          }
          g_object_unref(value);
        }
        if (error) g_error_free(error);
        if (live_window == question->window) question->window->close_answered(question->serial, answer);
      },
      new CloseQuestion{this, serial});
  g_timeout_add(kCloseAnswerMs, +[](gpointer data) -> gboolean {
    std::unique_ptr<CloseQuestion> question(static_cast<CloseQuestion*>(data));
    if (live_window == question->window) question->window->close_answered(question->serial, "no answer");
    return G_SOURCE_REMOVE;
  }, new CloseQuestion{this, serial});
}

void MainWindow::close_answered(unsigned serial, const std::string& answer) {
  if (serial != close_serial_) return;  // the question was already answered (or timed out)
  close_serial_ = 0;
  test_event({{"event", "close-answer"}, {"answer", answer}});
  if (answer == "asking") return;  // the page asks the user and calls quit_app when leaving
  // A page that did not answer is stuck in its script: its web process is ended first, so the
  // window's teardown never waits on it.
  if (answer == "no answer") webkit_web_view_terminate_web_process(view_);
  end(exit_code_);
}

void MainWindow::web_process_ended(WebKitWebProcessTerminationReason reason) {
  if (ending_ || reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  if (close_serial_) {  // the page was asked whether it may close and can no longer answer
    close_answered(close_serial_, "page ended");
    return;
  }
  const gint64 now = g_get_monotonic_time();
  const bool wait = last_reload_us_ != 0 && now - last_reload_us_ < kReloadIntervalUs;
  const char* text = wait ? kPageEndedWaitNotice : kPageEndedNotice;
  gtk_label_set_text(GTK_LABEL(notice_label_), text);
  gtk_widget_show(notice_label_);
  gtk_widget_show(notice_);
  test_event({{"event", "page-ended"},
              {"reason", reason == WEBKIT_WEB_PROCESS_CRASHED ? "crashed" : "memory"},
              {"notice", text}});
  if (!wait) {
    reload_page();
  } else if (!reload_timer_) {
    const guint delay_ms = static_cast<guint>((last_reload_us_ + kReloadIntervalUs - now) / 1000) + 1;
    reload_timer_ = g_timeout_add(delay_ms, +[](gpointer self) -> gboolean {
      auto* window = static_cast<MainWindow*>(self);
      window->reload_timer_ = 0;
      gtk_label_set_text(GTK_LABEL(window->notice_label_), kPageEndedNotice);
      window->reload_page();
      return G_SOURCE_REMOVE;
    }, this);
  }
}

void MainWindow::reload_page() {
  last_reload_us_ = g_get_monotonic_time();
  test_event({{"event", "page-reload"}});
  // The title named the file of the page that ended; the page names it again once its tabs are back.
  gtk_window_set_title(GTK_WINDOW(window_), kProductName);
  webkit_web_view_load_uri(view_, kPageRecoverUri);
}

void MainWindow::end(int code) {
  if (ending_) return;
  ending_ = true;
  exit_code_ = code;
  save_window_state(window_state_path(folders_.config), state_->capture());
  test_event({{"event", "exit"}, {"code", code}});
  gtk_main_quit();
}

void MainWindow::on_call(JSCValue* message, WebKitScriptMessageReply* reply) {
  webkit_script_message_reply_ref(reply);
  JSCContext* js = jsc_value_get_context(message);
  g_object_ref(js);
  auto answer = [reply, js](const Reply& r) {
    JSCValue* value = jsc_value_new_string(js, reply_envelope(r).c_str());
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
    webkit_script_message_reply_unref(reply);
    g_object_unref(js);
  };

  // Only the application's own top-level page may call.
  const char* uri = webkit_web_view_get_uri(view_);
  if (!app_ || !uri || !is_page_uri(uri)) {
    answer({false, "call refused: not from the application's page"});
    return;
  }
  // Arguments nested too deep are refused here, before any command sees them.
  gchar* text = jsc_value_to_json(message, 0);
  JsonTextRead parsed = text ? parse_json_text(text) : JsonTextRead{std::nullopt, "the call is not JSON"};
  g_free(text);
  if (!parsed.value) {
    answer({false, "call refused: " + parsed.error});
    return;
  }
  json call = std::move(*parsed.value);
  if (!call.is_object() || !call.contains("cmd") || !call["cmd"].is_string()) {
    answer({false, "call refused: not from the application's page"});
    return;
  }
  const std::string cmd = call["cmd"].get<std::string>();
  json args = call.contains("args") ? call["args"] : json::object();
  dispatch(*app_, {cmd, std::move(args), [answer, cmd](Reply r) {
                     // Answers reach the page from the main thread.
                     platform::post_to_main([answer, cmd, r] {
                       test_event({{"event", "call"}, {"cmd", cmd}, {"ok", r.ok}, {"reply", r.text}});
                       answer(r);
                     });
                   }});
}

}  // namespace bl::shell

// Test server for whole-page tests in a browser (test code, not part of the program).
//
//   bl-test-server PAGE_DIR CSP_FILE
//
// Serves the page folder on 127.0.0.1 at a free port with the page's content security policy,
// and carries bridge calls to the same dispatcher the program uses:
//
//   POST /bridge      {"cmd":..., "args":{...}}  ->  the reply envelope the window sends
//   GET  /__window    {"titles":[...], "exits":[...]}  what set_title and quit_app asked for
//   GET  /__dialogs   every dialog request so far (see platform/scripted_dialogs.hpp)
//   POST /__dialogs   a JSON array of answers appended to the dialog script
//
// Every request to those four needs the header "X-Bridge-Token" with the value of the
// environment variable BL_TEST_TOKEN; others get 403 and nothing runs. The settings come from
// $XDG_CONFIG_HOME as in the program; BL_DIALOG_SCRIPT starts the dialog script. Prints
// "listening PORT" on standard output once ready.
#include <httplib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <iostream>
#include <mutex>

#include "dispatcher.hpp"
#include "platform/files.hpp"
#include "platform/scripted_dialogs.hpp"
#include "shell/mime_types.hpp"

namespace {
using nlohmann::json;
namespace fs = std::filesystem;

class RecordedWindow : public bl::platform::WindowControl {
 public:
  void set_title(const std::string& title) override {
    std::lock_guard lock(m_);
    titles_.push_back(title);
  }
  void request_exit(int code) override {
    std::lock_guard lock(m_);
    exits_.push_back(code);
  }
  json state() {
    std::lock_guard lock(m_);
    return {{"titles", titles_}, {"exits", exits_}};
  }

 private:
  std::mutex m_;
  std::vector<std::string> titles_;
  std::vector<int> exits_;
};

// Every answer goes out as it is, never compressed: Chromium asks for Brotli and gzip, and
// cpp-httplib compresses a body set with set_content on request (10 s for a 4.4 MB text), which
// every test and bench that opens a big document would time. A body given by a content provider
// of known length is sent uncompressed.
void answer(httplib::Response& res, std::string body, const char* type) {
  if (body.empty()) {  // nothing to compress; a provider of no length would be sent chunked
    res.set_content(body, type);
    return;
  }
  auto shared = std::make_shared<std::string>(std::move(body));
  res.set_content_provider(shared->size(), type,
                           [shared](size_t offset, size_t length, httplib::DataSink& sink) {
                             return sink.write(shared->data() + offset, length);
                           });
}

}  // namespace

int main(int argc, char** argv) {
  const char* token = std::getenv("BL_TEST_TOKEN");
  if (argc != 3 || !token || std::string(token).size() < 16) {
    std::cerr << "usage: BL_TEST_TOKEN=<at least 16 characters> bl-test-server PAGE_DIR CSP_FILE\n";
    return 2;
  }
  const fs::path page = fs::canonical(argv[1]);
  const auto csp = bl::platform::read_file(argv[2]);
  if (!csp.bytes) {
    std::cerr << "bl-test-server: " << argv[2] << ": " << csp.error << "\n";
    return 2;
  }
  auto dialogs = bl::platform::ScriptedDialogs::from_environment();
  RecordedWindow window;
  bl::App app{bl::platform::Folders::from_environment(), *dialogs, window};
  const std::string secret = token;

  httplib::Server server;
  auto authorised = [&](const httplib::Request& req, httplib::Response& res) {
    if (req.get_header_value("X-Bridge-Token") == secret) return true;
    res.status = 403;
    res.set_content("forbidden", "text/plain");
    return false;
  };
  server.Post("/bridge", [&](const httplib::Request& req, httplib::Response& res) {
    if (!authorised(req, res)) return;
    const json call = json::parse(req.body, nullptr, false);
    if (!call.is_object() || !call.contains("cmd") || !call["cmd"].is_string()) {
      res.status = 400;
      return;
    }
    auto done = std::make_shared<std::promise<bl::Reply>>();
    auto reply = done->get_future();
    bl::dispatch(app, {call["cmd"].get<std::string>(), call.value("args", json::object()),
                       [done](bl::Reply r) { done->set_value(std::move(r)); }});
    answer(res, reply_envelope(reply.get()), "application/json");
  });
  server.Get("/__window", [&](const httplib::Request& req, httplib::Response& res) {
    if (authorised(req, res)) answer(res, window.state().dump(), "application/json");
  });
  server.Get("/__dialogs", [&](const httplib::Request& req, httplib::Response& res) {
    if (authorised(req, res)) answer(res, json(dialogs->requests()).dump(), "application/json");
  });
  server.Post("/__dialogs", [&](const httplib::Request& req, httplib::Response& res) {
    if (!authorised(req, res)) return;
    const json entries = json::parse(req.body, nullptr, false);
    if (!entries.is_array()) {
      res.status = 400;
      return;
    }
    dialogs->append(entries);
  });
  server.Get(R"(/(.*))", [&](const httplib::Request& req, httplib::Response& res) {
    std::string rel = req.matches[1];
    if (rel.empty()) rel = "index.html";
    std::error_code ec;
    const fs::path file = fs::weakly_canonical(page / rel, ec);
    const auto inside = std::mismatch(page.begin(), page.end(), file.begin(), file.end()).first == page.end();
    const auto read = inside && !ec ? bl::platform::read_file(file) : bl::platform::ReadResult{};
    if (!read.bytes) {
      res.status = 404;
      return;
    }
    const char* type = bl::shell::mime_type_for(file.filename().string());
    if (std::string(type) == "text/html") res.set_header("Content-Security-Policy", *csp.bytes);
    res.set_header("Cache-Control", "no-cache");
    answer(res, std::move(*read.bytes), type);
  });

  const int port = server.bind_to_any_port("127.0.0.1");
  if (port < 0) {
    std::cerr << "bl-test-server: cannot listen on 127.0.0.1\n";
    return 1;
  }
  std::cout << "listening " << port << std::endl;
  server.listen_after_bind();
  return 0;
}

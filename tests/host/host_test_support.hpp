// Shared set-up of the host tests: a private folder tree, an App over it, and a way to make one
// call through the dispatcher and wait for its reply.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <future>
#include <nlohmann/json.hpp>
#include <string>

#include "dispatcher.hpp"
#include "platform/files.hpp"
#include "platform/scripted_dialogs.hpp"

namespace bl::test {

// A fresh folder removed at the end of the test.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "bl-host-test-XXXXXX").string();
    path_ = ::mkdtemp(tmpl.data());
  }
  // Never throws: a process the test started detached (a VICE stand-in, the keyring daemon of a
  // D-Bus session) may still be writing or removing files in the folder while it is removed, so the
  // removal is tried again while the folder changes under it.
  ~TempDir() {
    std::error_code ec;
    for (int tries = 0; tries < 100; ++tries) {
      std::filesystem::remove_all(path_, ec);
      if (!ec || !std::filesystem::exists(path_)) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class RecordingWindow : public platform::WindowControl {
 public:
  void set_title(const std::string& title) override { titles.push_back(title); }
  void request_exit(int code) override { exits.push_back(code); }
  std::vector<std::string> titles;
  std::vector<int> exits;
};

inline std::string read_bytes(const std::filesystem::path& path) {
  auto r = platform::read_file(path);
  return r.bytes.value_or("<missing: " + r.error + ">");
}

inline void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  ASSERT_FALSE(platform::write_file_atomic(path, bytes).has_value());
}

// A test with its own configuration folder and scripted dialogs.
class HostTest : public ::testing::Test {
 protected:
  HostTest() : app{{dir.path() / "config", dir.path() / "data", dir.path() / "resources"}, dialogs, window} {}

  std::filesystem::path config_file() const { return app.folders.config / "config.json"; }

  // Runs one call and waits for its reply (at most 30 s, so a hang fails instead of blocking).
  Reply call(const std::string& name, const nlohmann::json& args = nlohmann::json::object()) {
    auto done = std::make_shared<std::promise<Reply>>();
    auto reply = done->get_future();
    dispatch(app, {name, args, [done](Reply r) { done->set_value(std::move(r)); }});
    if (reply.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      ADD_FAILURE() << name << " did not answer";
      return {false, "no answer"};
    }
    return reply.get();
  }

  // The answer of a call that must succeed, as JSON.
  nlohmann::json answer(const std::string& name, const nlohmann::json& args = nlohmann::json::object()) {
    const Reply r = call(name, args);
    EXPECT_TRUE(r.ok) << name << " rejected: " << r.text;
    return r.ok ? nlohmann::json::parse(r.text) : nlohmann::json("<rejected>");
  }

  TempDir dir;
  platform::ScriptedDialogs dialogs;
  RecordingWindow window;
  App app;
};

}  // namespace bl::test

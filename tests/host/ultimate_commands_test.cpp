// The C64 Ultimate commands against a fake device served by httplib on 127.0.0.1.
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "d64_test_support.hpp"
#include "platform/credentials.hpp"
#include "platform/process.hpp"
#include "settings.hpp"
#include "ultimate_client.hpp"

namespace bl::test {
namespace {
using nlohmann::json;

struct SeenRequest {
  std::string method;
  std::string path;
  std::string body;
  std::string content_type;
  std::optional<std::string> password;
};

struct DeviceAnswer {
  DeviceAnswer(int s = 200, std::string b = "", std::string l = "") : status(s), body(std::move(b)), location(std::move(l)) {}
  int status;
  std::string body;
  std::string location;  // a redirect target when not empty
  // When set, the body never ends: `body` is sent again and again, with this pause between.
  std::optional<std::chrono::milliseconds> endless;
};

DeviceAnswer endless_answer(int status, std::string chunk, std::chrono::milliseconds pause) {
  DeviceAnswer a(status, std::move(chunk));
  a.endless = pause;
  return a;
}

// A device that records every request and answers each path as told (200 with no body else).
class FakeDevice {
 public:
  FakeDevice() {
    const auto handle = [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      SeenRequest seen{req.method, req.path, req.body, req.get_header_value("Content-Type"), std::nullopt};
      if (req.has_header("X-Password")) seen.password = req.get_header_value("X-Password");
      requests_.push_back(seen);
      const auto it = answers_.find(req.path);
      const DeviceAnswer answer = it == answers_.end() ? DeviceAnswer{} : it->second;
      res.status = answer.status;
      if (!answer.location.empty()) res.set_header("Location", answer.location);
      if (!answer.endless) {
        res.set_content(answer.body, "text/plain");
        return;
      }
      res.set_chunked_content_provider("text/plain", [answer](std::size_t, httplib::DataSink& sink) {
        if (!sink.write(answer.body.data(), answer.body.size())) return false;
        std::this_thread::sleep_for(*answer.endless);  // the device is this slow
        return true;
      });
    };
    server_.Get(".*", handle);
    server_.Post(".*", handle);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~FakeDevice() {
    server_.stop();
    thread_.join();
  }
  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
  void answer(const std::string& path, DeviceAnswer a) {
    std::lock_guard lock(mutex_);
    answers_[path] = std::move(a);
  }
  std::vector<SeenRequest> requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::map<std::string, DeviceAnswer> answers_;
  std::vector<SeenRequest> requests_;
};

class UltimateTest : public HostTest {
 protected:
  UltimateTest() { platform::use_credential_store(store); }
  ~UltimateTest() override { platform::use_credential_store(nullptr); }
  std::shared_ptr<platform::MemoryCredentialStore> store = std::make_shared<platform::MemoryCredentialStore>();
  FakeDevice device;
};

json failed(const std::string& error) { return {{"ok", false}, {"error", error}}; }

TEST(UltimateHost, NormalisedAndCheckedAsHostAndPort) {
  EXPECT_EQ(normalise_ultimate_host(" \t192.168.1.64///\n"), "192.168.1.64");
  EXPECT_EQ(normalise_ultimate_host("\xE3\x80\x80" "c64u.local:8080/\xC2\xA0"), "c64u.local:8080");
  EXPECT_EQ(normalise_ultimate_host(" / "), "");
  for (const char* good : {"192.168.1.64", "c64u.local:8080", "my_c64", "[::1]:80", "[fe80::1]"}) {
    EXPECT_EQ(ultimate_host_problem(good), std::nullopt) << good;
  }
  for (const char* bad : {"", "http://192.168.1.64", "user@host", "host/v1", "host:0", "host:65536", "host:",
                          "ho st", "host\r\nX-Evil: 1", "host?x", "-host", "[::1", "[zz]"}) {
    const auto problem = ultimate_host_problem(bad);
    ASSERT_TRUE(problem.has_value()) << bad;
    EXPECT_EQ(problem->find('\n'), std::string::npos) << bad;
  }
}

TEST_F(UltimateTest, RunSendsThePrgWithThePasswordOnlyWhenGiven) {
  const json prg = {0x01, 0x08, 0xA9, 0x00, 0x60};
  const json passwords[] = {"s3cret", "", nullptr};
  for (const json& password : passwords) {
    EXPECT_EQ(answer("run_on_ultimate", {{"host", "  " + device.host() + "// "}, {"password", password}, {"prgBytes", prg}}),
              json({{"ok", true}}));
  }
  EXPECT_EQ(answer("run_on_ultimate", {{"host", device.host()}, {"prgBytes", prg}}), json({{"ok", true}}));
  const auto seen = device.requests();
  ASSERT_EQ(seen.size(), 4u);
  for (const auto& r : seen) {
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/v1/runners:run_prg");
    EXPECT_EQ(r.content_type, "application/octet-stream");
    EXPECT_EQ(r.body, std::string("\x01\x08\xA9\x00\x60", 5));
  }
  EXPECT_EQ(seen[0].password, "s3cret");
  EXPECT_EQ(seen[1].password, std::nullopt);
  EXPECT_EQ(seen[2].password, std::nullopt);
  EXPECT_EQ(seen[3].password, std::nullopt);
}

TEST_F(UltimateTest, RunFailuresNameTheStatusAndTrimmedBody) {
  device.answer("/v1/runners:run_prg", {500, " boom\r\n"});
  EXPECT_EQ(answer("run_on_ultimate", {{"host", device.host()}, {"password", "s3cret"}, {"prgBytes", {1, 8}}}),
            failed("HTTP 500: boom"));
  device.answer("/v1/runners:run_prg", {500, std::string("no\0 \x1B[2Jdisk\nhere", 17)});
  EXPECT_EQ(answer("run_on_ultimate", {{"host", device.host()}, {"prgBytes", {1, 8}}}),
            failed("HTTP 500: no\\0 \\x1B[2Jdisk\\nhere"));
  // A redirect is an answer of its own, never followed.
  device.answer("/v1/runners:run_prg", {302, "", "/elsewhere"});
  EXPECT_EQ(answer("run_on_ultimate", {{"host", device.host()}, {"prgBytes", {1, 8}}}), failed("HTTP 302: "));
  for (const auto& r : device.requests()) EXPECT_NE(r.path, "/elsewhere");
}

TEST_F(UltimateTest, AnswerBodiesAreCutAndTheTimeLimitHoldsWhileABodyKeepsComing) {
  using namespace std::chrono_literals;
  const auto limit = std::chrono::seconds(2);
  struct Case {
    const char* what;
    DeviceAnswer device_answer;
    std::optional<int> status;  // none: the exchange ran out of time
  };
  const Case cases[] = {
      {"an endless 200", endless_answer(200, std::string(8192, 'x'), 0ms), 200},
      {"a 500 with a body of 1 MiB", {500, std::string(1 << 20, 'e')}, 500},
      {"a slow endless 200", endless_answer(200, "x", 20ms), std::nullopt},
  };
  for (const Case& c : cases) {
    device.answer(kUltimateInfoPath, c.device_answer);
    const auto opened = UltimateDevice::open(device.host(), std::nullopt, limit);
    ASSERT_TRUE(opened.device) << opened.error;
    const auto started = std::chrono::steady_clock::now();
    const UltimateResponse r = opened.device->get(kUltimateInfoPath);
    // Well within the limit and a generous margin for a loaded machine, not the 28 s seen once.
    EXPECT_LT(std::chrono::steady_clock::now() - started, limit + 8s) << c.what;
    EXPECT_EQ(r.status, c.status) << c.what;
    if (c.status) {
      EXPECT_TRUE(r.body_cut) << c.what;
      EXPECT_EQ(r.body.size(), kUltimateBodyLimit) << c.what;
    } else {
      EXPECT_EQ(r.error, "no answer within 2 s") << c.what;
      EXPECT_LE(r.body.size(), kUltimateBodyLimit) << c.what;
    }
  }

  // The commands show a cut error text, and an information body past the limit as an empty one.
  device.answer(kUltimateRunPath, {500, "  " + std::string(1 << 20, 'e')});
  EXPECT_EQ(answer("run_on_ultimate", {{"host", device.host()}, {"prgBytes", {1, 8}}}),
            failed("HTTP 500: " + std::string(300, 'e') + "\u2026"));
  device.answer(kUltimateRunPath, {500, std::string(299, 'e') + "\u00e9!"});  // cut before the two-byte letter
  EXPECT_EQ(answer("run_on_ultimate", {{"host", device.host()}, {"prgBytes", {1, 8}}}),
            failed("HTTP 500: " + std::string(299, 'e') + "\u2026"));
  device.answer(kUltimateInfoPath, endless_answer(200, "{\"product\": \"", 0ms));
  EXPECT_EQ(answer("test_ultimate_connection", {{"host", device.host()}}), json({{"ok", true}, {"info", {{"product", ""}}}}));
}

// A device that answers one request with the bytes `answer` gives, from a socket of its own:
// header blocks as no HTTP server library writes them. `answer` writes until it returns false
// (or the client goes away).
class RawDevice {
 public:
  explicit RawDevice(std::function<bool(int fd)> answer) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
    ::listen(listener_, 1);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this, answer] {
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) return;
      char request[4096];
      ::recv(fd, request, sizeof request, 0);  // one small request
      while (answer(fd)) {}
      ::close(fd);
    });
  }
  ~RawDevice() {
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
  }
  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
};

bool send_text(int fd, const std::string& text) { return ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size()); }

TEST(UltimateAnswers, AHeaderBlockIsReadUpToItsLimitOnly) {
  using namespace std::chrono_literals;
  const std::string line = "X-Pad: " + std::string(90, 'h') + "\r\n";  // 99 bytes
  // Header lines without end: the request fails at the limit, long before its time is up.
  RawDevice endless([&, first = true](int fd) mutable {
    if (std::exchange(first, false) && !send_text(fd, "HTTP/1.1 200 OK\r\n")) return false;
    return send_text(fd, line);
  });
  const auto opened = UltimateDevice::open(endless.host(), std::nullopt, 30s);
  ASSERT_TRUE(opened.device) << opened.error;
  const auto started = std::chrono::steady_clock::now();
  const UltimateResponse r = opened.device->get(kUltimateInfoPath);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 25s);
  EXPECT_EQ(r.status, std::nullopt);
  EXPECT_EQ(r.error, "the answer's header is longer than 65536 bytes (http://" + endless.host() + "/v1/info)");

  // A long header block within the limit, then a chunked body: read as any other answer.
  std::string head = "HTTP/1.1 203 Fine\r\nTransfer-Encoding: chunked\r\n";
  while (head.size() + line.size() + 2 <= kUltimateHeaderLimit) head += line;
  RawDevice within([&](int fd) {
    send_text(fd, head + "\r\n5\r\nhello\r\n1;x=y\r\n!\r\n0\r\n\r\n");
    return false;
  });
  const UltimateResponse fine = UltimateDevice::open(within.host(), std::nullopt, 30s).device->get(kUltimateInfoPath);
  EXPECT_EQ(fine.error, "");
  EXPECT_EQ(fine.status, 203);
  EXPECT_EQ(fine.body, "hello!");
  EXPECT_FALSE(fine.body_cut);
}

TEST_F(UltimateTest, RefusedHostsAndUnreachableDevicesNeverShowThePassword) {
  const std::string password = "pa55-w0rd";
  const json calls[] = {
      {{"host", ""}, {"password", password}},
      {{"host", "user:" + password + "@10.0.0.1"}, {"password", password}},
      {{"host", "10.0.0.1/v1"}, {"password", password}},
      {{"host", "127.0.0.1:1"}, {"password", password}},  // nothing listens there
      {{"host", device.host()}, {"password", password + "\r\nX-Evil: 1"}},
  };
  for (json args : calls) {
    const json tested = answer("test_ultimate_connection", args);
    args["prgBytes"] = {1, 8};
    const json ran = answer("run_on_ultimate", args);
    for (const json& a : {tested, ran}) {
      EXPECT_EQ(a["ok"], false) << args;
      ASSERT_TRUE(a["error"].is_string()) << args;
      EXPECT_FALSE(a["error"].get<std::string>().empty());
      EXPECT_EQ(a["error"].get<std::string>().find(password), std::string::npos) << a;
    }
  }
  EXPECT_TRUE(device.requests().empty());
}

TEST_F(UltimateTest, ConnectionTestJudgesTheInformationAnswer) {
  struct Case {
    DeviceAnswer device_answer;
    json expected;
  };
  const Case cases[] = {
      {{200, " {\"product\": \"C64 Ultimate\", \"firmware\": \"1.0\"}\n"},
       {{"ok", true}, {"info", {{"product", "C64 Ultimate"}, {"firmware", "1.0"}}}}},
      {{200, "[1, 2]"}, {{"ok", true}, {"info", {1, 2}}}},
      {{200, "  Ultimate 64 Elite \n"}, {{"ok", true}, {"info", {{"product", "Ultimate 64 Elite"}}}}},
      {{200, ""}, {{"ok", true}, {"info", {{"product", ""}}}}},
      // a product name is shown as error texts are: control characters escaped, cut after 300 bytes
      {{200, std::string("U64\x1B[1m\0!\r\n", 11)}, {{"ok", true}, {"info", {{"product", "U64\\x1B[1m\\0!"}}}}},
      {{200, std::string(kUltimateBodyLimit - 1, 'p')}, {{"ok", true}, {"info", {{"product", std::string(300, 'p') + "\u2026"}}}}},
      // so are the names of a JSON answer
      {{200, "{\"product\": \"U64\\u001b[1m\\u0000\\r\\n\", \"firmware\": \"" + std::string(60000, 'f') + "\", \"fpga\": 7}"},
       {{"ok", true}, {"info", {{"product", "U64\\x1B[1m\\0\\r\\n"}, {"firmware", std::string(300, 'f') + "\u2026"}, {"fpga", 7}}}}},
      {{403, "forbidden"}, failed("Authentication failed (wrong password?)")},
      {{401, "who?"}, failed("HTTP 401")},
  };
  for (const auto& c : cases) {
    device.answer("/v1/info", c.device_answer);
    EXPECT_EQ(answer("test_ultimate_connection", {{"host", device.host() + "/"}, {"password", "pw"}}), c.expected)
        << c.device_answer.body;
  }
  for (const auto& r : device.requests()) {
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.path, "/v1/info");
    EXPECT_EQ(r.password, "pw");
  }
}

TEST_F(UltimateTest, PasswordLivesInTheCredentialStoreOnly) {
  EXPECT_EQ(answer("get_ultimate_password"), json({{"ok", true}, {"password", ""}}));
  EXPECT_EQ(answer("set_ultimate_password", {{"password", "s3cret"}}), json({{"ok", true}}));
  EXPECT_EQ(answer("get_ultimate_password"), json({{"ok", true}, {"password", "s3cret"}}));
  EXPECT_FALSE(std::filesystem::exists(config_file()));
  EXPECT_EQ(answer("set_ultimate_password", {{"password", ""}}), json({{"ok", true}}));
  EXPECT_EQ(answer("set_ultimate_password", {{"password", ""}}), json({{"ok", true}}));  // nothing to delete
  EXPECT_EQ(answer("get_ultimate_password"), json({{"ok", true}, {"password", ""}}));
  store->fail_with("The name org.freedesktop.secrets was not provided by any .service files");
  EXPECT_EQ(answer("get_ultimate_password"),
            failed("The name org.freedesktop.secrets was not provided by any .service files"));
  EXPECT_EQ(answer("set_ultimate_password", {{"password", "x"}})["ok"], false);
  EXPECT_FALSE(call("set_ultimate_password", {{"password", 5}}).ok);
}

class UltimateDiskTest : public UltimateTest {
 protected:
  UltimateDiskTest() { write_config(app, {{"vicePath", make_vice_folder(vice).string()}}); }
  std::filesystem::path temp() const { return tmp / "c64-brightloom"; }
  json run(const json& payload) { return answer("run_d64_on_ultimate", {{"payload", payload}}); }

  std::filesystem::path tmp = dir.path() / "tmp";
  ScopedTmpdir scoped_tmp{tmp};
  std::filesystem::path vice = dir.path() / "vice";
};

const json kDiskFiles = json::array({{{"name", "Prog"}, {"bytes", {0x01, 0x08, 0x60}}, {"loadAddress", nullptr}},
                                     {{"name", "data"}, {"bytes", {1, 2}}, {"loadAddress", 0x2000}}});

TEST_F(UltimateDiskTest, MountsARealImageThenRunsTheFirstFile) {
  EXPECT_EQ(run({{"host", " " + device.host() + "/"}, {"password", "pw"}, {"files", kDiskFiles}, {"diskName", "Demo"}}),
            json({{"ok", true}}));
  const auto seen = device.requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].path, "/v1/drives/a:mount");
  EXPECT_EQ(seen[0].content_type, "application/octet-stream");
  EXPECT_EQ(seen[0].password, "pw");
  const D64Disk disk = read_d64(seen[0].body);
  EXPECT_EQ(disk.name, "demo");
  EXPECT_EQ(disk.id, "01");
  ASSERT_EQ(disk.files.size(), 2u);
  EXPECT_EQ(disk.files[0].name, "prog");
  EXPECT_EQ(disk.files[1].data, std::string("\x00\x20\x01\x02", 4));
  EXPECT_EQ(seen[1].path, "/v1/runners:run_prg");
  EXPECT_EQ(seen[1].body, std::string("\x01\x08\x60", 3));
  EXPECT_EQ(seen[1].password, "pw");
  EXPECT_EQ(recorded_args(vice / "c1541.args")[1], "demo,01");
  EXPECT_EQ(file_names_in(temp()), std::vector<std::string>{});
}

TEST_F(UltimateDiskTest, FailuresInTheirOrderAndNoFileLeftBehind) {
  EXPECT_EQ(run({{"host", ""}, {"files", json::array()}}), failed("Nincs fajl a D64-re irashoz."));
  EXPECT_EQ(run({{"host", " // "}, {"files", kDiskFiles}}), failed("C64 Ultimate host nincs megadva."));
  EXPECT_FALSE(std::filesystem::exists(vice / "c1541.args"));

  device.answer("/v1/drives/a:mount", {500, " no drive \n"});
  EXPECT_EQ(run({{"host", device.host()}, {"files", kDiskFiles}}), failed("D64 mount HTTP 500: no drive"));
  EXPECT_EQ(recorded_args(vice / "c1541.args")[1], "disk,01");
  EXPECT_EQ(file_names_in(temp()), std::vector<std::string>{});

  device.answer("/v1/drives/a:mount", {200});
  device.answer("/v1/runners:run_prg", {404, "gone"});
  EXPECT_EQ(run({{"host", device.host()}, {"files", kDiskFiles}}), failed("HTTP 404: gone"));

  write_bytes(vice / "c1541.fail", "");
  EXPECT_EQ(run({{"host", device.host()}, {"files", kDiskFiles}}), failed("c1541 hiba: disk full\nDRIVE\n"));
  EXPECT_EQ(file_names_in(temp()), std::vector<std::string>{});
  EXPECT_EQ(device.requests().size(), 3u);  // mount, mount, run

  std::filesystem::remove(vice / "c1541");
  EXPECT_EQ(run({{"host", device.host()}, {"files", kDiskFiles}}),
            failed("c1541 nem talalhato. Allitsd be a VICE eleresi utjat."));
  const std::string refused = run({{"host", "127.0.0.1:1"}, {"files", kDiskFiles}})["error"];
  EXPECT_EQ(refused.rfind("c1541 nem", 0), 0u);
}

// The real Secret Service of a private D-Bus session, through bl-cmd.
TEST(UltimatePasswordStore, SecretServiceKeepsThePasswordOutsideTheSettings) {
  for (const char* tool : {"/usr/bin/dbus-run-session", "/usr/bin/gnome-keyring-daemon"}) {
    if (!std::filesystem::exists(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  TempDir home;
  const std::string exe = std::getenv("BL_CMD") ? std::getenv("BL_CMD") : "src/bl-cmd";
  const std::string script =
      "export HOME=\"$2\" XDG_CONFIG_HOME=\"$2/config\" XDG_DATA_HOME=\"$2/data\"; "
      "printf x | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1; "
      "{ \"$1\" set_ultimate_password '{\"password\":\"Zq9-secret\"}' && \"$1\" get_ultimate_password && "
      "\"$1\" set_ultimate_password '{\"password\":\"\"}' && \"$1\" get_ultimate_password; } > \"$2/answers\"";
  const auto run = platform::run_to_completion("/usr/bin/dbus-run-session",
                                               {"--", "/bin/sh", "-c", script, "sh", exe, home.path().string()});
  ASSERT_TRUE(run.finished) << run.error;
  // The keyring daemon that D-Bus starts writes to the session's output, so the answers go to a file.
  EXPECT_EQ(read_bytes(home.path() / "answers"),
            "{\"ok\":true}\n{\"ok\":true,\"password\":\"Zq9-secret\"}\n{\"ok\":true}\n{\"ok\":true,\"password\":\"\"}\n")
      << run.finished->err;
  for (const auto& e : std::filesystem::recursive_directory_iterator(home.path())) {
    if (e.is_regular_file() && e.path().string().find("keyrings") == std::string::npos &&
        e.path().filename() != "answers") {
      EXPECT_EQ(read_bytes(e.path()).find("Zq9-secret"), std::string::npos) << e.path();
    }
  }
}

}  // namespace
}  // namespace bl::test

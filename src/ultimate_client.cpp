#include "ultimate_client.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <httplib.h>
#include <mutex>
#include <thread>

namespace bl {
namespace {

// Unicode's White_Space characters.
bool is_unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The code point that starts at `i` and its length; a broken sequence counts as one byte that is
// no space.
std::pair<char32_t, std::size_t> code_point_at(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = b(i);
  if (lead < 0x80) return {lead, 1};
  const std::size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (len == 0 || i + len > s.size()) return {0xFFFD, 1};
  char32_t cp = lead & (0x7F >> len);
  for (std::size_t k = 1; k < len; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return {0xFFFD, 1};
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  return {cp, len};
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_digit(c) || c == '-' || c == '.' || c == '_';
}

struct HostPort {
  std::string connect_host;
  int port = 80;
};

// Splits a checked host[:port]; nothing when the text is not of that form.
std::optional<HostPort> split_host(std::string_view host) {
  HostPort out;
  std::string_view rest;
  if (!host.empty() && host.front() == '[') {  // [IPv6]
    const auto close = host.find(']');
    if (close == std::string_view::npos || close == 1) return std::nullopt;
    const std::string_view inner = host.substr(1, close - 1);
    for (const char c : inner) {
      const bool hex = is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
      if (!hex && c != ':' && c != '.') return std::nullopt;
    }
    out.connect_host = std::string(inner);
    rest = host.substr(close + 1);
  } else {
    const auto colon = host.find(':');
    const std::string_view name = host.substr(0, colon);
    if (name.empty() || name.front() == '-' || name.front() == '.') return std::nullopt;
    for (const char c : name) if (!is_name_char(c)) return std::nullopt;
    out.connect_host = std::string(name);
    rest = colon == std::string_view::npos ? std::string_view() : host.substr(colon);
  }
  if (rest.empty()) return out;
  if (rest.front() != ':' || rest.size() < 2 || rest.size() > 6) return std::nullopt;
  int port = 0;
  for (const char c : rest.substr(1)) {
    if (!is_digit(c)) return std::nullopt;
    port = port * 10 + (c - '0');
  }
  if (port < 1 || port > 65535) return std::nullopt;
  out.port = port;
  return out;
}

}  // namespace

std::string trim_unicode_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const auto [cp, len] = code_point_at(text, begin);
    if (!is_unicode_space(cp)) break;
    begin += len;
  }
  // From the end: find the start of the last code point by skipping continuation bytes.
  std::size_t end = text.size();
  while (end > begin) {
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 && end - start < 4) --start;
    const auto [cp, len] = code_point_at(text, start);
    if (start + len != end || !is_unicode_space(cp)) break;
    end = start;
  }
  return std::string(text.substr(begin, end - begin));
}

std::string normalise_ultimate_host(std::string_view text) {
  std::string host = trim_unicode_space(text);
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host;
}

std::optional<std::string> ultimate_host_problem(std::string_view host) {
  if (split_host(host)) return std::nullopt;
  // The text itself is not repeated: it may carry a user name and password.
  return std::string(host.empty() ? "C64 Ultimate host is empty" : "invalid C64 Ultimate host") +
         ": expected a host name or IP address with an optional port (no scheme, user, path or control "
         "characters), such as 192.168.1.64 or c64u.local:8080";
}

UltimateDevice::UltimateDevice(std::string host, std::string connect_host, int port,
                               std::optional<std::string> password, std::chrono::seconds timeout)
    : host_(std::move(host)),
      connect_host_(std::move(connect_host)),
      port_(port),
      password_(std::move(password)),
      timeout_(timeout) {}

UltimateDevice::Opened UltimateDevice::open(std::string_view host_text, const std::optional<std::string>& password,
                                            std::chrono::seconds timeout) {
  std::string host = normalise_ultimate_host(host_text);
  const auto parts = split_host(host);
  if (!parts) return {nullptr, *ultimate_host_problem(host)};
  std::optional<std::string> key;
  if (password && !password->empty()) key = password;
  for (const unsigned char c : key.value_or("")) {
    if ((c < 0x20 && c != '\t') || c == 0x7F) return {nullptr, "invalid password: it holds a control character"};
  }
  return {std::unique_ptr<UltimateDevice>(new UltimateDevice(host, parts->connect_host, parts->port, key, timeout)),
          {}};
}

UltimateResponse UltimateDevice::post(const std::string& path, std::string_view body) const {
  return send("POST", path, body);
}

UltimateResponse UltimateDevice::get(const std::string& path) const { return send("GET", path, {}); }

UltimateResponse UltimateDevice::send(const std::string& method, const std::string& path,
                                      std::string_view body) const {
  httplib::ClientImpl client(connect_host_, port_);
  client.set_follow_location(false);
  client.set_keep_alive(false);
  client.set_connection_timeout(timeout_);
  client.set_read_timeout(timeout_);
  client.set_write_timeout(timeout_);

  httplib::Request request;
  request.method = method;
  request.path = path;
  if (password_) request.headers.emplace("X-Password", *password_);
  if (method == "POST") {
    request.headers.emplace("Content-Type", "application/octet-stream");
    request.body.assign(body);
  }

  // The socket time-outs bound each wait; this watch bounds the whole exchange, and the body
  // reader below stops at the limit or at the deadline even while bytes keep coming.
  const auto deadline = std::chrono::steady_clock::now() + timeout_;
  std::mutex mutex;
  std::condition_variable cv;
  bool finished = false;
  bool expired = false;
  std::thread watch([&] {
    std::unique_lock lock(mutex);
    if (!cv.wait_until(lock, deadline, [&] { return finished; })) {
      expired = true;
      client.stop();
    }
  });
  std::optional<int> status;
  std::string received;
  bool cut = false;
  bool late = false;
  request.response_handler = [&](const httplib::Response& response) {
    status = response.status;
    return true;
  };
  request.content_receiver = [&](const char* data, std::size_t length, std::uint64_t, std::uint64_t) {
    if (std::chrono::steady_clock::now() >= deadline) {
      late = true;
      return false;
    }
    const std::size_t room = kUltimateBodyLimit - received.size();
    received.append(data, std::min(length, room));
    cut = length > room;
    return !cut;
  };
  const httplib::Result result = client.send(request);
  {
    std::lock_guard lock(mutex);
    finished = true;
  }
  cv.notify_one();
  watch.join();

  const auto timed_out = [&] { return "no answer within " + std::to_string(timeout_.count()) + " s"; };
  if (cut && status) return {status, std::move(received), true, {}};
  if (!result) {
    const httplib::Error error = result.error();
    if (expired || late || error == httplib::Error::ConnectionTimeout) return {std::nullopt, {}, false, timed_out()};
    return {std::nullopt, {}, false, httplib::to_string(error) + " (http://" + host_ + path + ")"};
  }
  return {result->status, std::move(received), false, {}};
}

}  // namespace bl

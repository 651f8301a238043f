#include "ultimate_client.hpp"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>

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

using Clock = std::chrono::steady_clock;

// One exchange's socket; every wait ends at the exchange's deadline.
class Exchange {
 public:
  explicit Exchange(Clock::time_point deadline) : deadline_(deadline) {}
  ~Exchange() {
    if (fd_ >= 0) ::close(fd_);
  }
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;

  bool expired() const { return expired_; }

  bool connect(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
    for (addrinfo* a = found; a && fd_ < 0 && !expired_; a = a->ai_next) {
      fd_ = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
      if (fd_ < 0) continue;
      bool connected = ::connect(fd_, a->ai_addr, a->ai_addrlen) == 0;
      if (!connected && errno == EINPROGRESS && wait(POLLOUT)) {
        int error = 0;
        socklen_t length = sizeof error;
        connected = ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
      }
      if (!connected) {
        ::close(fd_);
        fd_ = -1;
      }
    }
    ::freeaddrinfo(found);
    return fd_ >= 0;
  }

  bool send_all(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(n));
      } else if (!(n < 0 && (errno == EINTR || ((errno == EAGAIN || errno == EWOULDBLOCK) && wait(POLLOUT))))) {
        return false;
      }
    }
    return true;
  }

  // Appends at most `max` (at least 1) bytes that arrive to `to`: their count, 0 at the end of
  // the answer, -1 on a failure or when the deadline has passed.
  long receive(std::string& to, std::size_t max) {
    char buffer[16384];
    for (;;) {
      if (Clock::now() >= deadline_) {
        expired_ = true;
        return -1;
      }
      const ssize_t n = ::recv(fd_, buffer, std::min(sizeof buffer, max), 0);
      if (n >= 0) {
        to.append(buffer, static_cast<std::size_t>(n));
        return n;
      }
      if (errno != EINTR && !((errno == EAGAIN || errno == EWOULDBLOCK) && wait(POLLIN))) return -1;
    }
  }

 private:
  bool wait(short events) {
    for (;;) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
      if (left <= 0) {
        expired_ = true;
        return false;
      }
      pollfd p{fd_, events, 0};
      const int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 1 << 30)));
      if (r > 0) return true;
      if (r < 0 && errno != EINTR) return false;
    }
  }

  int fd_ = -1;
  Clock::time_point deadline_;
  bool expired_ = false;
};

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

struct Head {
  int status = 0;
  bool chunked = false;
  std::optional<std::uint64_t> length;
};

// The status line and the fields that say where the body ends; nothing when it is no HTTP answer.
std::optional<Head> parse_head(std::string_view text) {
  Head head;
  std::size_t line_end = text.find("\r\n");
  const std::string_view status_line = text.substr(0, line_end);
  if (status_line.size() < 12 || status_line.substr(0, 7) != "HTTP/1." || status_line[8] != ' ') return std::nullopt;
  for (std::size_t i = 9; i < 12; ++i) {
    if (!is_digit(status_line[i])) return std::nullopt;
    head.status = head.status * 10 + (status_line[i] - '0');
  }
  while (line_end != std::string_view::npos) {
    const std::size_t start = line_end + 2;
    line_end = text.find("\r\n", start);
    const std::string_view line = text.substr(start, line_end == std::string_view::npos ? std::string_view::npos : line_end - start);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string value = trim_unicode_space(line.substr(colon + 1));
    if (same_name(line.substr(0, colon), "Transfer-Encoding")) {
      head.chunked = value.size() >= 7 && same_name(std::string_view(value).substr(value.size() - 7), "chunked");
    } else if (same_name(line.substr(0, colon), "Content-Length")) {
      std::uint64_t length = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
      if (error == std::errc() && end == value.data() + value.size()) head.length = length;
    }
  }
  return head;
}

// Reads an answer's body up to kUltimateBodyLimit bytes; `cut` once there was more.
struct BodyReader {
  Exchange& exchange;
  std::string pending;  // received, not yet taken
  std::string body;
  bool cut = false;

  // Takes up to `count` pending bytes into the body; false once the body is full.
  bool take(std::size_t count) {
    const std::size_t room = kUltimateBodyLimit - body.size();
    body.append(pending, 0, std::min(count, room));
    pending.erase(0, count);
    cut = count > room;
    return !cut;
  }
  bool more() { return exchange.receive(pending, 16384) > 0; }

  bool sized(std::uint64_t length) {
    while (length > 0) {
      if (pending.empty() && !more()) return false;
      const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(length, pending.size()));
      length -= count;
      if (!take(count)) return true;
    }
    return true;
  }

  bool to_end() {
    for (;;) {
      if (!take(pending.size())) return true;
      const long n = exchange.receive(pending, 16384);
      if (n == 0) return true;
      if (n < 0) return false;
    }
  }

  bool chunked() {
    for (;;) {
      std::size_t line_end;
      while ((line_end = pending.find("\r\n")) == std::string::npos) {
        if (pending.size() > 1024 || !more()) return false;
      }
      std::uint64_t size = 0;
      const auto [end, error] = std::from_chars(pending.data(), pending.data() + line_end, size, 16);
      if (error != std::errc() || end == pending.data()) return false;
      pending.erase(0, line_end + 2);
      if (size == 0) return true;
      if (!sized(size) || cut) return cut;
      while (pending.size() < 2) {
        if (!more()) return false;
      }
      pending.erase(0, 2);
    }
  }
};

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
  // One deadline bounds the whole exchange: connecting, sending, and reading the answer while
  // bytes keep coming. The header block and the body are read up to their limits only.
  Exchange exchange(std::chrono::steady_clock::now() + timeout_);
  const std::string where = " (http://" + host_ + path + ")";
  const auto failed = [&](const char* what) -> UltimateResponse {
    if (exchange.expired()) return {std::nullopt, {}, false, "no answer within " + std::to_string(timeout_.count()) + " s"};
    return {std::nullopt, {}, false, what + where};
  };
  if (!exchange.connect(connect_host_, port_)) return failed("Could not establish connection");

  std::string request = method + " " + path + " HTTP/1.1\r\nHost: " + host_ + "\r\nConnection: close\r\n";
  if (password_) request += "X-Password: " + *password_ + "\r\n";
  if (method == "POST") {
    request += "Content-Type: application/octet-stream\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  }
  request += "\r\n";
  if (!exchange.send_all(request) || !exchange.send_all(body)) return failed("Failed to write connection");

  // The header block, up to the blank line that ends it.
  std::string data;
  std::size_t head_end;
  while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
    if (data.size() > kUltimateHeaderLimit) break;
    const long n = exchange.receive(data, kUltimateHeaderLimit + 4 - data.size());
    if (n <= 0) return failed("Failed to read connection");
  }
  if (head_end == std::string::npos || head_end > kUltimateHeaderLimit) {
    return {std::nullopt, {}, false,
            "the answer's header is longer than " + std::to_string(kUltimateHeaderLimit) + " bytes" + where};
  }
  const auto head = parse_head(std::string_view(data).substr(0, head_end));
  if (!head) return failed("Failed to read connection");
  data.erase(0, head_end + 4);

  BodyReader reader{exchange, std::move(data)};
  const bool complete = head->status < 200 || head->status == 204 || head->status == 304 ? true
                        : head->chunked                                                 ? reader.chunked()
                        : head->length                                                  ? reader.sized(*head->length)
                                                                                        : reader.to_end();
  if (reader.cut) return {head->status, std::move(reader.body), true, {}};
  if (!complete) return failed("Failed to read connection");
  return {head->status, std::move(reader.body), false, {}};
}

}  // namespace bl

// The client side of the C64 Ultimate device's REST interface (plain HTTP on the local network).
//
//   auto device = bl::UltimateDevice::open(host_text, password, bl::kUltimateRunTimeout);
//   if (!device.device) return failure(device.error);      // a host that is no host[:port]
//   auto r = device.device->post("/v1/runners:run_prg", prg_bytes);
//   if (!r.status) return failure(r.error);                 // not sent, or no answer in time
//   if (!bl::is_success(*r.status)) ...
//
// The password travels in the "X-Password" header only; no text made here ever holds it.
// Redirects are never followed.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace bl {

inline constexpr std::chrono::seconds kUltimateRunTimeout{15};
inline constexpr std::chrono::seconds kUltimateInfoTimeout{5};
inline constexpr std::chrono::seconds kUltimateDiskTimeout{30};

// The most of an answer's body that is kept; the rest is not read.
inline constexpr std::size_t kUltimateBodyLimit = 64 * 1024;
// The longest header block an answer may have; a longer one is not read and fails the request.
inline constexpr std::size_t kUltimateHeaderLimit = 64 * 1024;

inline constexpr const char* kUltimateRunPath = "/v1/runners:run_prg";
inline constexpr const char* kUltimateMountPath = "/v1/drives/a:mount";
inline constexpr const char* kUltimateInfoPath = "/v1/info";

// `text` without Unicode white space at both ends.
std::string trim_unicode_space(std::string_view text);

// The device address as typed, trimmed, with every trailing "/" removed.
std::string normalise_ultimate_host(std::string_view text);

// Why a normalised address is no host name or address with an optional port, or nothing.
std::optional<std::string> ultimate_host_problem(std::string_view host);

struct UltimateResponse {
  std::optional<int> status;  // the answer's status when one was received
  std::string body;           // the answer's body ("" when none), at most kUltimateBodyLimit bytes
  bool body_cut = false;      // the body was longer than kUltimateBodyLimit and is cut there
  std::string error;          // why no answer was received
};

inline bool is_success(int status) { return status >= 200 && status <= 299; }

class UltimateDevice {
 public:
  struct Opened {
    std::unique_ptr<UltimateDevice> device;
    std::string error;  // when there is no device
  };

  // A client for the device at `host_text` (normalised here). `timeout` bounds each request
  // from connecting until its answer has been received, its body included (a body that keeps
  // coming is cut at kUltimateBodyLimit or stopped at the time-out, whichever comes first; a
  // header block longer than kUltimateHeaderLimit fails the request). An empty or absent password
  // sends no "X-Password" header.
  static Opened open(std::string_view host_text, const std::optional<std::string>& password,
                     std::chrono::seconds timeout);

  // POST with an "application/octet-stream" body.
  UltimateResponse post(const std::string& path, std::string_view body) const;
  UltimateResponse get(const std::string& path) const;

  const std::string& host() const { return host_; }

 private:
  UltimateDevice(std::string host, std::string connect_host, int port, std::optional<std::string> password,
                 std::chrono::seconds timeout);
  UltimateResponse send(const std::string& method, const std::string& path, std::string_view body) const;

  std::string host_;          // as normalised
  std::string connect_host_;  // without brackets around an IPv6 address
  int port_;
  std::optional<std::string> password_;
  std::chrono::seconds timeout_;
};

}  // namespace bl

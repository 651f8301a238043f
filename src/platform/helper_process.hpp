// Helper programs of the host's own (the SID render process): started beside the host and spoken
// to over one socket that is the helper's standard input and output; its standard error is the
// host's. A helper that crashes or hangs ends alone: the host reads end of file, or gives up
// waiting, and kills it.
//
//   auto started = bl::platform::HelperProcess::start(path, {});
//   if (auto* error = std::get_if<std::string>(&started)) ...
//   auto helper = std::move(std::get<std::unique_ptr<HelperProcess>>(started));
//   helper->send(bytes);
//   helper->receive(buffer, size, deadline);  // Got, Closed or TimedOut
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace bl::platform {

class HelperProcess {
 public:
  // Starts `program` (a path) with `args`; the started helper, or the reason it did not start.
  static std::variant<std::unique_ptr<HelperProcess>, std::string> start(const std::string& program,
                                                                          const std::vector<std::string>& args);
  // Kills the helper when it still runs and collects its exit status.
  ~HelperProcess();
  HelperProcess(const HelperProcess&) = delete;
  HelperProcess& operator=(const HelperProcess&) = delete;

  int pid() const { return pid_; }

  // Whether the helper still runs (one that ended is collected).
  bool running();

  // Sends all of `bytes`; false when the helper is gone.
  bool send(std::string_view bytes);

  // Whether something (or the end) arrived from the helper within `wait`.
  bool readable(std::chrono::milliseconds wait);

  enum class Received { Got, Closed, TimedOut };
  // Fills `out` with exactly `size` bytes, waiting until `deadline` at most; Closed when the helper
  // closed its end (it ended) first.
  Received receive(void* out, std::size_t size, std::chrono::steady_clock::time_point deadline);

  // Ends the helper at once (SIGKILL); a receive waiting in another thread answers Closed.
  void kill();

  // How the helper ended, waiting for it: "it ended with exit code 1", "it was killed by signal 11
  // (Segmentation fault)". Call once `receive` answered Closed, or after `kill`.
  std::string end_reason();

 private:
  HelperProcess(int pid, int socket) : pid_(pid), socket_(socket) {}
  void reap();

  int pid_;
  int socket_;
  std::mutex exit_mutex_;
  bool reaped_ = false;
  int status_ = 0;
};

// The folder of the running program, where its helper programs are installed.
std::string helper_program_path(std::string_view name);

}  // namespace bl::platform

#include "platform/helper_process.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files.hpp"
#include "platform/folders.hpp"

extern char** environ;

namespace bl::platform {

std::variant<std::unique_ptr<HelperProcess>, std::string> HelperProcess::start(const std::string& program,
                                                                               const std::vector<std::string>& args) {
  const std::string prefix = "cannot start " + program + ": ";
  int pair[2];
  // Close-on-exec: no other program the host starts holds either end, so the helper sees end of
  // file as soon as the host closes its end (or ends).
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return prefix + os_error_text(errno);
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawnattr_init(&attr);
  ::posix_spawn_file_actions_adddup2(&actions, pair[1], 0);
  ::posix_spawn_file_actions_adddup2(&actions, pair[1], 1);
  // Every signal at its default action and none blocked, whatever the host's threads set up.
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  ::posix_spawnattr_setsigdefault(&attr, &all);
  ::posix_spawnattr_setsigmask(&attr, &none);
  ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int err = ::posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::posix_spawnattr_destroy(&attr);
  ::close(pair[1]);
  if (err != 0) {
    ::close(pair[0]);
    return prefix + os_error_text(err);
  }
  return std::unique_ptr<HelperProcess>(new HelperProcess(pid, pair[0]));
}

HelperProcess::~HelperProcess() {
  kill();
  reap();
  ::close(socket_);
}

bool HelperProcess::send(std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL: a helper that is gone is an answer, not a SIGPIPE that ends the host.
    const ssize_t n = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool HelperProcess::readable(std::chrono::milliseconds wait) {
  pollfd fd{socket_, POLLIN, 0};
  const int ready = ::poll(&fd, 1, static_cast<int>(wait.count()));
  return ready != 0;  // an error is an answer too: the next receive reports it
}

HelperProcess::Received HelperProcess::receive(void* out, std::size_t size,
                                               std::chrono::steady_clock::time_point deadline) {
  auto* at = static_cast<char*>(out);
  while (size > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return Received::TimedOut;
    pollfd fd{socket_, POLLIN, 0};
    const int ready = ::poll(&fd, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
    if (ready < 0 && errno != EINTR) return Received::Closed;
    if (ready <= 0) continue;
    const ssize_t n = ::recv(socket_, at, size, 0);
    if (n == 0) return Received::Closed;
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return Received::Closed;
    }
    at += n;
    size -= static_cast<std::size_t>(n);
  }
  return Received::Got;
}

void HelperProcess::kill() {
  std::lock_guard lock(exit_mutex_);
  if (!reaped_) ::kill(pid_, SIGKILL);  // not yet collected, so the pid is still the helper's
}

bool HelperProcess::running() {
  std::lock_guard lock(exit_mutex_);
  if (reaped_) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) != pid_) return true;
  status_ = status;
  reaped_ = true;
  return false;
}

void HelperProcess::reap() {
  std::lock_guard lock(exit_mutex_);
  if (reaped_) return;
  while (::waitpid(pid_, &status_, 0) < 0) {
    if (errno != EINTR) {
      status_ = 0;
      break;
    }
  }
  reaped_ = true;
}

std::string HelperProcess::end_reason() {
  reap();
  if (WIFSIGNALED(status_)) {
    const int sig = WTERMSIG(status_);
    return "it was killed by signal " + std::to_string(sig) + " (" + ::strsignal(sig) + ")";
  }
  return "it ended with exit code " + std::to_string(WEXITSTATUS(status_));
}

std::string helper_program_path(std::string_view name) {
  const std::filesystem::path beside = executable_folder() / name;
#ifdef BL_HELPER_BUILD_FOLDER
  // Test and fuzz programs live elsewhere in the build tree than the program and its helpers.
  struct stat st {};
  if (::stat(beside.c_str(), &st) != 0) return (std::filesystem::path(BL_HELPER_BUILD_FOLDER) / name).string();
#endif
  return beside.string();
}

}  // namespace bl::platform

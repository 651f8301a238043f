#include "platform/process.hpp"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/files.hpp"
#include "utf8.hpp"

extern char** environ;

namespace bl::platform {

namespace {

// Closes its descriptors when it goes out of scope.
struct Fd {
  int fd = -1;
  ~Fd() { reset(); }
  void reset() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

// Spawn attributes and file actions released together.
class SpawnSetup {
 public:
  SpawnSetup() {
    ::posix_spawnattr_init(&attr_);
    ::posix_spawn_file_actions_init(&actions_);
    // The child starts with every signal at its default action and none blocked, whatever
    // the host's threads have set up.
    sigset_t all;
    sigfillset(&all);
    ::posix_spawnattr_setsigdefault(&attr_, &all);
    sigset_t none;
    sigemptyset(&none);
    ::posix_spawnattr_setsigmask(&attr_, &none);
    flags_ = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  }
  ~SpawnSetup() {
    ::posix_spawnattr_destroy(&attr_);
    ::posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  void new_session() { flags_ |= POSIX_SPAWN_SETSID; }
  void null_input() { ::posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0); }
  void null_output(int fd) { ::posix_spawn_file_actions_addopen(&actions_, fd, "/dev/null", O_WRONLY, 0); }
  void output_to(int from, int fd) { ::posix_spawn_file_actions_adddup2(&actions_, from, fd); }

  // The child's pid, or the errno of the failed start.
  int spawn(const std::string& program, const std::vector<std::string>& argv, pid_t& pid) {
    ::posix_spawnattr_setflags(&attr_, static_cast<short>(flags_));
    std::vector<char*> raw;
    raw.reserve(argv.size() + 1);
    for (const std::string& a : argv) raw.push_back(const_cast<char*>(a.c_str()));
    raw.push_back(nullptr);
    return ::posix_spawn(&pid, program.c_str(), &actions_, &attr_, raw.data(), environ);
  }

 private:
  posix_spawnattr_t attr_{};
  posix_spawn_file_actions_t actions_{};
  int flags_ = 0;
};

// Waits for `pid`, retrying on interruption; the raw status, or -1.
int wait_for(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

// Reads both pipes until both are at end of file.
void drain(int out_fd, int err_fd, std::string& out, std::string& err) {
  std::array<pollfd, 2> fds{{{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}}};
  std::array<std::string*, 2> sinks{&out, &err};
  int open_count = 2;
  char buf[65536];
  while (open_count > 0) {
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        fds[i].fd = -1;  // poll ignores negative descriptors
        --open_count;
      }
    }
  }
}

// Why a command line cannot be handed to the system: a program path or an argument with a NUL
// character would reach it cut short (another program, another file).
std::optional<std::string> command_line_problem(const std::string& program, const std::vector<std::string>& args) {
  if (auto problem = path_problem(program)) return "cannot start: " + *problem;
  for (const std::string& arg : args) {
    if (auto problem = path_problem(arg)) return "cannot start " + shown_text(program, kShownPathLimit) + ": an argument holds a NUL character";
  }
  return std::nullopt;
}

}  // namespace

RunResult run_to_completion(const std::string& program, const std::vector<std::string>& args) {
  if (auto problem = command_line_problem(program, args)) return {std::nullopt, *problem};
  Fd out_read, out_write, err_read, err_write;
  int p[2];
  if (::pipe2(p, O_CLOEXEC) != 0) return {std::nullopt, os_error_text(errno)};
  out_read.fd = p[0];
  out_write.fd = p[1];
  if (::pipe2(p, O_CLOEXEC) != 0) return {std::nullopt, os_error_text(errno)};
  err_read.fd = p[0];
  err_write.fd = p[1];

  SpawnSetup setup;
  setup.null_input();
  setup.output_to(out_write.fd, 1);
  setup.output_to(err_write.fd, 2);
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  pid_t pid = 0;
  if (const int err = setup.spawn(program, argv, pid); err != 0) return {std::nullopt, os_error_text(err)};
  out_write.reset();
  err_write.reset();

  ProcessExit exit;
  drain(out_read.fd, err_read.fd, exit.out, exit.err);
  const int status = wait_for(pid);
  if (status >= 0 && WIFEXITED(status)) exit.exit_code = WEXITSTATUS(status);
  return {std::move(exit), {}};
}

std::optional<std::string> executable_problem(const std::string& program) {
  if (auto problem = path_problem(program)) return "cannot start: " + *problem;
  struct stat st {};
  const std::string prefix = "cannot start " + shown_text(program, kShownPathLimit) + ": ";
  if (::stat(program.c_str(), &st) != 0) return prefix + os_error_text(errno);
  if (!S_ISREG(st.st_mode)) return prefix + "not a regular file";
  if (::access(program.c_str(), X_OK) != 0) return prefix + os_error_text(errno);
  return std::nullopt;
}

std::optional<std::string> start_detached(const std::string& program, const std::vector<std::string>& args) {
  if (auto problem = command_line_problem(program, args)) return problem;
  if (auto problem = executable_problem(program)) return problem;
  SpawnSetup setup;
  setup.new_session();
  setup.null_input();
  setup.null_output(1);
  setup.null_output(2);
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  // posix_spawn answers only once the exec has happened, with its error when it failed (also for
  // a script whose interpreter does not exist), so a start that did not happen is never "ok".
  pid_t pid = 0;
  if (const int err = setup.spawn(program, argv, pid); err != 0) return "cannot start " + shown_text(program, kShownPathLimit) + ": " + os_error_text(err);
  // The program runs in its own session and is never waited for by the command; a thread of its
  // own collects its exit status so that no finished process stays behind.
  std::thread([pid] { wait_for(pid); }).detach();
  return std::nullopt;
}

void give_back_free_memory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

}  // namespace bl::platform

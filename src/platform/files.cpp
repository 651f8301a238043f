#include "platform/files.hpp"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bl::platform {

std::string os_error_text(int err) {
  char buf[256];
  // The GNU strerror_r returns the text (which may or may not be `buf`).
  const char* text = strerror_r(err, buf, sizeof buf);
  return std::string(text) + " (os error " + std::to_string(err) + ")";
}

std::optional<std::string> path_problem(const std::filesystem::path& path) {
  const std::string& text = path.native();
  if (text.find('\0') == std::string::npos) return std::nullopt;
  std::string shown;
  for (char c : text) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
  return "the path holds a NUL character: " + shown;
}

ReadResult read_file(const std::filesystem::path& path) {
  if (auto problem = path_problem(path)) return {std::nullopt, *problem};
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {std::nullopt, os_error_text(errno)};
  std::string data;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return {std::nullopt, os_error_text(err)};
    }
    if (n == 0) break;
    data.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return {std::move(data), {}};
}

namespace {

// A temporary file of a save older than this, that no writer holds, is left over from a save
// that was killed; the next save of the same target removes it.
constexpr std::chrono::seconds kStaleTempAge{30};

constexpr std::string_view kTempInfix = ".tmp-";
constexpr std::size_t kTempSuffixLength = 6;  // the XXXXXX of mkostemp

// ".NAME.tmp-": the start of every temporary file name of a save of NAME.
std::string temp_prefix(const std::filesystem::path& target) {
  return "." + target.filename().string() + std::string(kTempInfix);
}

// Removes `folder`'s temporary files of saves of `target` that a killed save left behind: regular
// files of this user with the save's name pattern, untouched for kStaleTempAge, and not locked by a
// writer (every save holds a lock on its temporary file while it writes it).
void remove_stale_temps(const std::filesystem::path& folder, const std::filesystem::path& target) {
  const std::string prefix = temp_prefix(target);
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() != prefix.size() + kTempSuffixLength || name.compare(0, prefix.size(), prefix) != 0) continue;
    const int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    const bool stale = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                       now - st.st_mtime >= kStaleTempAge.count() && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (stale) ::unlink(it->path().c_str());
    ::close(fd);
  }
}

// The file a save of `path` replaces: `path` itself, or the end of the chain of links it starts
// (a link stays a link; the file it leads to, which may not exist yet, gets the bytes).
std::filesystem::path save_target(const std::filesystem::path& path) {
  std::filesystem::path target = path;
  constexpr int kMaxLinks = 40;  // as the system follows them
  for (int i = 0; i < kMaxLinks; ++i) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(target, ec))) break;
    const std::filesystem::path next = std::filesystem::read_symlink(target, ec);
    if (ec) break;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return target;
}

}  // namespace

std::optional<std::string> write_file_atomic(const std::filesystem::path& path, std::string_view bytes) {
  if (auto problem = path_problem(path)) return problem;
  // Only a regular file is replaced: renaming over a device, a FIFO or a folder (or a link to
  // one) would put a regular file in its place.
  struct stat existing {};
  const bool exists = ::stat(path.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) {
    return S_ISDIR(existing.st_mode) ? os_error_text(EISDIR) : path.string() + " is not a regular file";
  }
  const std::filesystem::path target = save_target(path);
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  remove_stale_temps(folder, target);
  std::string tmpl = (folder / (temp_prefix(target) + std::string(kTempSuffixLength, 'X'))).string();
  const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);  // created new, never through a link
  if (fd < 0) return os_error_text(errno);
  // Held while the file is written: a concurrent save never takes it for a stale one.
  ::flock(fd, LOCK_EX | LOCK_NB);
  auto fail = [&](int err) -> std::optional<std::string> {
    ::unlink(tmpl.c_str());
    ::close(fd);
    return os_error_text(err);
  };
  // mkostemp creates the file 0600: the replacement keeps the existing file's mode, a new file
  // gets the mode a plain create would give it.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (::fchmod(fd, exists ? existing.st_mode & 07777 : 0666 & ~mask) != 0) return fail(errno);
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) return fail(errno);
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(tmpl.c_str());
    return os_error_text(err);
  }
  if (::rename(tmpl.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmpl.c_str());
    return os_error_text(err);
  }
  return std::nullopt;
}

std::optional<std::string> rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (auto problem = path_problem(from)) return problem;
  if (auto problem = path_problem(to)) return problem;
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return std::nullopt;
  if (errno != EINVAL && errno != ENOSYS) return os_error_text(errno);
  // a file system without the flag: a second name made new, then the first one taken away
  if (::link(from.c_str(), to.c_str()) != 0) return os_error_text(errno);
  ::unlink(from.c_str());
  return std::nullopt;
}

}  // namespace bl::platform

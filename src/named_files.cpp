#include "named_files.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.hpp"
#include "utf8.hpp"

namespace bl {

NamedFileRead read_named_file(const std::filesystem::path& path, std::uintmax_t cap) {
  const std::string shown = lossy_utf8(path.string());
  if (auto problem = platform::path_problem(path)) return {std::nullopt, *problem};
  // O_NONBLOCK: opening a FIFO must not wait for a writer; the type is checked on the open file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return {std::nullopt, platform::os_error_text(errno)};
  NamedFileRead out;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    out.error = platform::os_error_text(errno);
  } else if (!S_ISREG(st.st_mode)) {
    out.error = shown + " is not a regular file";
  } else if (static_cast<std::uintmax_t>(st.st_size) > cap) {
    out.error = shown + " is larger than " + std::to_string(cap) + " bytes";
  } else {
    std::string data;
    char buf[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        out.error = platform::os_error_text(errno);
        break;
      }
      if (n == 0) {
        out.bytes = std::move(data);
        break;
      }
      data.append(buf, static_cast<size_t>(n));
      if (data.size() > cap) {  // the file grew while it was read
        out.error = shown + " is larger than " + std::to_string(cap) + " bytes";
        break;
      }
    }
  }
  ::close(fd);
  return out;
}

}  // namespace bl

#include "compiler/assets/asset_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quendel {

std::string os_error_text(int error_number) {
    return std::string(std::strerror(error_number)) + " (os error " + std::to_string(error_number) + ")";
}

namespace {

// Closes the descriptor when the read ends, whichever way it ends.
struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
};

}  // namespace

FileRead read_capped_file(const std::filesystem::path& path, std::size_t max_bytes) {
    // O_NONBLOCK keeps a FIFO without a writer from blocking the open; it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return {std::nullopt, os_error_text(errno)};
    FdCloser closer{fd};

    struct stat st {};
    if (::fstat(fd, &st) != 0) return {std::nullopt, os_error_text(errno)};
    if (!S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) return {std::nullopt, os_error_text(EISDIR)};
        return {std::nullopt, "not a regular file"};
    }
    const auto too_large = [max_bytes] {
        return FileRead{std::nullopt, "file is larger than " + std::to_string(max_bytes) + " bytes"};
    };
    if (static_cast<unsigned long long>(st.st_size) > max_bytes) return too_large();

    Bytes bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    std::uint8_t buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return {std::nullopt, os_error_text(errno)};
        }
        if (got == 0) break;
        // The file may grow while it is read: the cap holds for what is actually read.
        if (bytes.size() + static_cast<std::size_t>(got) > max_bytes) return too_large();
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    return {std::move(bytes), {}};
}

}  // namespace quendel

// Inside a helper program of the host (see helper_process.hpp): its standard input and output are
// one socket to the host.
#pragma once

#include <cstddef>
#include <string_view>

namespace bl::platform::helper_channel {

// Fills `out` with exactly `size` bytes from the host; false when the host closed its end first.
bool read_exact(void* out, std::size_t size);

// Sends all of `bytes` to the host; false when the host is gone.
bool write_all(std::string_view bytes);

}  // namespace bl::platform::helper_channel

#include "platform/graphics.hpp"

#include <filesystem>
#include <system_error>

namespace bl::platform {

bool has_gpu_render_node() {
  std::error_code error;
  for (std::filesystem::directory_iterator it("/dev/dri", error), end; !error && it != end; it.increment(error)) {
    if (it->path().filename().string().rfind("renderD", 0) == 0) return true;
  }
  return false;
}

}  // namespace bl::platform

#include "vice_paths.hpp"

#include <vector>

#include "resources.hpp"

namespace bl {

std::optional<std::string> default_vice_path() {
  std::vector<std::filesystem::path> candidates(kViceInstallPaths.begin(), kViceInstallPaths.end());
  if (auto found = first_existing_path(std::move(candidates))) return found->string();
  return std::nullopt;
}

}  // namespace bl

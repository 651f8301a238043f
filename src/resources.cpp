#include "resources.hpp"

#include <sys/stat.h>

namespace bl {

std::filesystem::path resource_path(const App& app, std::string_view relative) {
  return app.folders.resources / relative;
}

std::optional<std::filesystem::path> first_existing_path(std::vector<std::filesystem::path> candidates) {
  for (auto& candidate : candidates) {
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0) return std::move(candidate);
  }
  return std::nullopt;
}

}  // namespace bl

#include "platform/opener.hpp"

#include <gio/gio.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/files.hpp"

namespace bl::platform {

std::optional<std::string> open_uri(const std::string& uri) {
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) return std::nullopt;
  std::string text = error && error->message ? error->message : "no handler could open the address";
  if (error) g_error_free(error);
  return text;
}

std::optional<std::string> open_file_with_default_handler(const std::filesystem::path& path) {
  if (auto problem = path_problem(path)) return problem;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return os_error_text(errno);
  GError* error = nullptr;
  gchar* uri = g_filename_to_uri(std::filesystem::absolute(path).c_str(), nullptr, &error);
  if (!uri) {
    std::string text = error && error->message ? error->message : "the path cannot be written as a URI";
    if (error) g_error_free(error);
    return text;
  }
  auto result = open_uri(uri);
  g_free(uri);
  return result;
}

}  // namespace bl::platform

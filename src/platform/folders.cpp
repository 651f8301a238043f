#include "platform/folders.hpp"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace bl::platform {
namespace fs = std::filesystem;

namespace {

fs::path home_folder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

// An XDG base folder: the variable when it holds an absolute path, the default otherwise.
fs::path xdg_folder(const char* variable, const char* default_under_home) {
  if (const char* v = std::getenv(variable); v && *v == '/') return v;
  return home_folder() / default_under_home;
}

// True when `path` is (now) a real folder of this user with no access for others.
bool private_folder_ready(const fs::path& path) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
  if ((st.st_mode & 0077) != 0 && ::chmod(path.c_str(), 0700) != 0) return false;
  return true;
}

}  // namespace

Folders Folders::from_environment() {
  return Folders{
      xdg_folder("XDG_CONFIG_HOME", ".config") / kAppIdentifier,
      xdg_folder("XDG_DATA_HOME", ".local/share") / kAppIdentifier,
      executable_folder() / "resources",
  };
}

fs::path executable_folder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path() : exe.parent_path();
}

fs::path temp_folder() {
  const fs::path base = fs::temp_directory_path();
  for (const fs::path& candidate :
       {base / "c64-brightloom", base / ("c64-brightloom-" + std::to_string(::getuid()))}) {
    if (private_folder_ready(candidate)) return candidate;
  }
  throw std::system_error(EACCES, std::generic_category(),
                          "no usable temporary folder under " + base.string());
}

}  // namespace bl::platform

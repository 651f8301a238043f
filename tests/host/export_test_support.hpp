// Set-up of the export and run tests: a private system temporary folder ($TMPDIR) and stand-in
// outside programs (shell scripts) that record their command line and write what the real tool
// would write.
#pragma once

#include <sys/stat.h>

#include <thread>

#include "host_test_support.hpp"

namespace bl::test {

// Writes an executable shell script; it appears at `path` whole and executable at once, so a
// program still starting an earlier version never finds it half made.
inline std::filesystem::path write_script(const std::filesystem::path& path, const std::string& body) {
  const std::filesystem::path fresh = path.string() + ".new";
  write_bytes(fresh, "#!/bin/sh\n" + body);
  ::chmod(fresh.c_str(), 0755);
  std::filesystem::rename(fresh, path);
  return path;
}

// Waits (bounded) until another process has written `path` and returns its content.
inline std::string wait_for_file(const std::filesystem::path& path) {
  for (int i = 0; i < 1000 && !std::filesystem::exists(path); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return read_bytes(path);
}

// A stand-in that writes its arguments, one per line, to `record` (by rename, so a reader never
// sees half of it) and then runs `then`.
inline std::filesystem::path recording_tool(const std::filesystem::path& path, const std::filesystem::path& record,
                                            const std::string& then = "") {
  return write_script(path, "printf '%s\\n' \"$@\" > '" + record.string() + ".tmp'; mv '" + record.string() +
                                ".tmp' '" + record.string() + "'\n" + then);
}

// Lines of a text, without their line feeds.
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

class ExportTest : public HostTest {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("TMPDIR")) old_tmpdir_ = old;
    std::filesystem::create_directories(dir.path() / "tmp");
    ::setenv("TMPDIR", (dir.path() / "tmp").c_str(), 1);
  }
  void TearDown() override {
    if (old_tmpdir_) ::setenv("TMPDIR", old_tmpdir_->c_str(), 1);
    else ::unsetenv("TMPDIR");
  }

  std::filesystem::path temp() const { return dir.path() / "tmp" / "c64-brightloom"; }
  std::filesystem::path tools() const { return dir.path() / "tools"; }

  void settings(const nlohmann::json& value) { write_bytes(config_file(), value.dump()); }

  // The file names in the host's temporary folder, sorted.
  std::vector<std::string> temp_files() const {
    std::vector<std::string> names;
    if (std::filesystem::exists(temp()))
      for (const auto& e : std::filesystem::directory_iterator(temp())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::optional<std::string> old_tmpdir_;
};

}  // namespace bl::test

#include "d64_image.hpp"

#include <map>
#include <system_error>

#include "export/outside_tools.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "utf8.hpp"

namespace bl {
namespace fs = std::filesystem;

std::string d64_entry_data(const D64FileEntry& entry) {
  std::string data;
  data.reserve(entry.bytes.size() + 2);
  if (entry.loadAddress) {
    data += static_cast<char>(*entry.loadAddress & 0xFF);
    data += static_cast<char>(*entry.loadAddress >> 8);
  }
  data.append(entry.bytes.begin(), entry.bytes.end());
  return data;
}

std::optional<std::string> d64_entry_name_problem(const std::vector<D64FileEntry>& files) {
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (files[i].name.empty()) continue;
    if (auto problem = plain_file_name_problem(files[i].name)) return "D64 file " + std::to_string(i + 1) + ": " + *problem;
  }
  // The disk keeps one case only (c1541 stores every letter as the same PETSCII letter) and drops
  // what a name may not hold: two names that end up the same would leave two files of one name.
  std::map<std::string, std::size_t> stored;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string name = sanitize_c1541_name(files[i].name, kC1541NameLimit);
    const auto [first, fresh] = stored.emplace(name, i);
    if (fresh) continue;
    const auto shown = [&](std::size_t k) {
      return std::to_string(k + 1) + " (\"" + lossy_utf8(files[k].name) + "\")";
    };
    return "D64 files " + shown(first->second) + " and " + shown(i) + " get the same name on the disk: \"" + name + "\"";
  }
  return std::nullopt;
}

std::vector<std::string> c1541_arguments(const std::string& disk_name, const fs::path& image,
                                         const std::vector<std::pair<fs::path, std::string>>& files) {
  std::vector<std::string> args{"-format", disk_name + "," + kD64DiskId, "d64", image.string()};
  for (const auto& [path, name] : files) {
    args.push_back("-write");
    args.push_back(path.string());
    args.push_back(name);
  }
  return args;
}

D64Outcome build_d64_image(const D64Request& request, const std::vector<D64FileEntry>& files) {
  D64Outcome out;
  out.disk_name = sanitize_c1541_name(request.disk_name, kC1541NameLimit);
  std::vector<std::pair<fs::path, std::string>> written;
  const auto remove_written = [&] {
    std::error_code ignored;
    for (const auto& file : written) fs::remove(file.first, ignored);
  };
  for (std::size_t i = 0; i < files.size(); ++i) {
    const fs::path path = request.temp_prefix.string() + "-" + std::to_string(i) + ".prg";
    if (auto error = platform::write_file_atomic(path, d64_entry_data(files[i]))) {
      remove_written();
      out.failure = D64Outcome::Failure::Write;
      out.error = *error;
      out.failed_entry = i;
      return out;
    }
    written.emplace_back(path, sanitize_c1541_name(files[i].name, kC1541NameLimit));
    out.file_names.push_back(written.back().second);
  }
  const auto run = platform::run_to_completion(request.c1541.string(),
                                               c1541_arguments(out.disk_name, request.image, written));
  remove_written();
  if (!run.finished) {
    out.failure = D64Outcome::Failure::Start;
    out.error = run.error;
  } else if (run.finished->exit_code != 0) {
    out.failure = D64Outcome::Failure::Tool;
    out.error = kC1541Failed + lossy_utf8(run.finished->err) + lossy_utf8(run.finished->out);
  }
  return out;
}

D64Outcome build_temp_d64_image(const fs::path& c1541, const std::string& prefix, const std::string& disk_name,
                                const std::vector<D64FileEntry>& files, fs::path& image) {
  const TempPath folder = tool_temp_folder();
  if (!folder.path) {
    D64Outcome out;
    out.failure = D64Outcome::Failure::Write;
    out.error = folder.error;
    return out;
  }
  const std::string stem = prefix + "-" + millisecond_clock();
  image = *folder.path / (stem + ".d64");
  D64Outcome out = build_d64_image({c1541, image, disk_name, *folder.path / stem}, files);
  std::error_code ignored;
  if (out.failure != D64Outcome::Failure::None) fs::remove(image, ignored);
  return out;
}

}  // namespace bl

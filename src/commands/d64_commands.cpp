// The D64 commands: save_d64 builds a disk image of the program and its files where the user
// chooses, run_d64 builds one in the temporary folder and starts VICE with it. The disk itself is
// c1541's work (d64_image.hpp).
#include <cerrno>
#include <nlohmann/json.hpp>
#include <system_error>

#include "command_table.hpp"
#include "commands/start_folder.hpp"
#include "d64_image.hpp"
#include "export/debugger_files.hpp"
#include "export/outside_tools.hpp"
#include "export/payloads.hpp"
#include "platform/files.hpp"
#include "settings.hpp"
#include "utf8.hpp"

namespace bl {
namespace {
using nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kC1541NotFoundLong =
    "c1541 nem talalhato. Allitsd be a VICE eleresi utjat (a c1541 a VICE bin/ mappajaban van).";

json failure(const std::string& error) { return {{"ok", false}, {"error", error}}; }

// Moves the finished image from the temporary folder to `target`, replacing it whole; a copy
// when the two lie on different file systems.
std::optional<std::string> move_image(const fs::path& image, const fs::path& target) {
  std::error_code ec;
  fs::rename(image, target, ec);
  if (!ec) return std::nullopt;
  if (ec.value() != EXDEV) return platform::os_error_text(ec.value());
  const auto read = platform::read_file(image);
  if (!read.bytes) return read.error;
  if (auto error = platform::write_file_atomic(target, *read.bytes)) return error;
  fs::remove(image, ec);
  return std::nullopt;
}

json save_d64(App& app, const SaveD64Payload& payload) {
  if (payload.files.empty()) return failure(kD64NoFiles);
  if (auto problem = d64_entry_name_problem(payload.files)) return failure(*problem);
  const auto c1541 = find_c1541(configured_vice_path(read_config(app)));
  if (!c1541) return failure(kC1541NotFoundLong);
  const auto chosen = app.dialogs.save_file(
      {"", {{"Commodore 64 disk image", {"d64"}}, {"All files", {"*"}}}, working_folder_start(app), ""});
  if (!chosen) return {{"canceled", true}};
  const fs::path target(*chosen);

  // The image is built in the temporary folder and reaches the chosen path only when c1541 made it.
  fs::path image;
  const D64Outcome built = build_temp_d64_image(*c1541, "d64-export", payload.diskName.value_or(target.stem().string()),
                                                payload.files, image);
  switch (built.failure) {
    case D64Outcome::Failure::Write:
      return failure("Nem sikerult ideiglenes fajl irasa (" + payload.files[built.failed_entry].name +
                     "): " + built.error);
    case D64Outcome::Failure::Start:
      return failure("c1541 inditasa sikertelen (" + lossy_utf8(c1541->string()) + "): " + built.error);
    case D64Outcome::Failure::Tool:
      return failure(built.error);
    case D64Outcome::Failure::None:
      break;
  }
  if (auto error = move_image(image, target)) {
    std::error_code ignored;
    fs::remove(image, ignored);
    return failure(*error);
  }
  if (payload.sidecars)
    if (auto error = write_debug_sidecars(target, *payload.sidecars)) return failure(*error);
  return {{"ok", true},
          {"filePath", lossy_utf8(target.string())},
          {"diskName", built.disk_name},
          {"fileCount", built.file_names.size()},
          {"fileNames", built.file_names}};
}

json run_d64(App& app, const RunD64Payload& payload) {
  if (payload.files.empty()) return failure(kD64NoFiles);
  if (auto problem = d64_entry_name_problem(payload.files)) return failure(*problem);
  const std::string vice = configured_vice_path(read_config(app));
  const auto c1541 = find_c1541(vice);
  if (!c1541) return failure(kC1541NotFoundShort);
  fs::path image;
  const D64Outcome built = build_temp_d64_image(*c1541, "run-d64", payload.diskName.value_or("disk"), payload.files, image);
  if (built.failure != D64Outcome::Failure::None) return failure(built.error);
  if (payload.sidecars) {
    if (auto error = write_debug_sidecars(image, *payload.sidecars)) {
      std::error_code ignored;
      fs::remove(image, ignored);
      return failure(*error);
    }
  }
  if (auto error = launch_vice_process(vice, image)) return failure(*error);
  return {{"ok", true}, {"filePath", lossy_utf8(image.string())}, {"vicePath", lossy_utf8(vice)}};
}

const CommandFamily rows{{
    {"save_d64", Mode::Async, {payload_arg(read_save_d64_payload)},
     [](App& app, const Args& args) { return save_d64(app, args.payload<SaveD64Payload>("payload")); }},
    {"run_d64", Mode::Async, {payload_arg(read_run_d64_payload)},
     [](App& app, const Args& args) { return run_d64(app, args.payload<RunD64Payload>("payload")); }},
}};

}  // namespace
}  // namespace bl

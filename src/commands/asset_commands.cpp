// The INCBIN and SID file commands: pick a binary or a tune with the open dialog, read a data
// file of the samples, or find a file that a block names again. Files are read only when they
// are regular files of at most 64 KiB (the C64's whole address space).
#include <cerrno>
#include <nlohmann/json.hpp>

#include "command_table.hpp"
#include "commands/start_folder.hpp"
#include "export/outside_tools.hpp"
#include "named_files.hpp"
#include "platform/files.hpp"
#include "resources.hpp"
#include "settings.hpp"
#include "sid_file.hpp"
#include "utf8.hpp"

namespace bl {
namespace {
using nlohmann::json;
namespace fs = std::filesystem;

enum class Asset { Incbin, Sid };

json error_answer(const std::string& text) { return {{"error", text}}; }

// The answer for the file read from `path`, shown as `name`; {"error"} when it cannot be read
// or is no tune.
json asset_answer(Asset kind, const fs::path& path, const std::string& name) {
  const NamedFileRead read = read_named_file(path, kMaxBinaryAssetBytes);
  if (!read.bytes) return error_answer(read.error);
  json out;
  if (kind == Asset::Incbin) {
    out = {{"bytes", std::vector<std::uint8_t>(read.bytes->begin(), read.bytes->end())}};
  } else {
    auto parsed = parse_sid(*read.bytes);
    if (auto* error = std::get_if<std::string>(&parsed)) return error_answer(*error);
    out = sid_info_to_json(std::move(std::get<SidInfo>(parsed)));
  }
  out["filePath"] = lossy_utf8(path.string());
  out["fileName"] = name;
  return out;
}

std::string last_component(const fs::path& path) { return lossy_utf8(path.filename().string()); }

json choose_asset(App& app, Asset kind) {
  const platform::FileFilter filter = kind == Asset::Incbin
                                          ? platform::FileFilter{"Binary files", {"bin", "prg", "sid", "raw"}}
                                          : platform::FileFilter{"SID files", {"sid"}};
  const auto paths = app.dialogs.open_file(
      {"", {filter, {"All files", {"*"}}}, working_folder_start(app), false});
  if (!paths || paths->empty()) return {{"canceled", true}};
  json out = asset_answer(kind, paths->front(), last_component(paths->front()));
  out["canceled"] = false;
  return out;
}

json sample_asset(const App& app, Asset kind, const std::string& name) {
  if (auto problem = plain_file_name_problem(name)) return error_answer("sample " + *problem);
  return asset_answer(kind, resource_path(app, "samples/" + name), name);
}

bool has_drive_letter(const std::string& p) {
  return p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':';
}

// Where a file that a block names is looked for, in order. Paths written on Windows: "\" is a
// separator, a leading one makes the path relative, a drive letter leaves the bare file name.
std::vector<fs::path> asset_candidates(const App& app, const std::string& typed, const std::string& base_dir) {
  std::string p = typed;
  if (!p.empty() && p[0] == '/') return {p};
  if (has_drive_letter(p)) p = p.substr(std::min(p.size(), p.find_last_of("/\\") + 1));
  p = p.substr(std::min(p.size(), p.find_first_not_of("/\\")));
  for (char& c : p) if (c == '\\') c = '/';
  std::vector<fs::path> out;
  const std::string base = trim_space(base_dir);
  if (!base.empty()) out.push_back(fs::path(base) / p);
  if (p.find('/') == std::string::npos) out.push_back(resource_path(app, "samples/" + p));
  out.push_back(resource_path(app, p));
  return out;
}

json reload_asset(const App& app, Asset kind, const std::string& given, const std::string& base_dir) {
  const auto found = first_existing_path(asset_candidates(app, trim_space(given), base_dir));
  if (!found) return error_answer(platform::os_error_text(ENOENT) + ": " + given);
  return asset_answer(kind, *found, last_component(*found));
}

std::vector<ArgSpec> reload_args() { return {{"filePath", ArgType::Path}, {"baseDir", ArgType::Path, true}}; }

Body reload_body(Asset kind) {
  return [kind](App& app, const Args& args) {
    return reload_asset(app, kind, args.text("filePath"), args.opt_text("baseDir").value_or(""));
  };
}

Body sample_body(Asset kind) {
  return [kind](App& app, const Args& args) { return sample_asset(app, kind, args.text("fileName")); };
}

const CommandFamily rows{{
    {"choose_incbin_file", Mode::Async, {}, [](App& app, const Args&) { return choose_asset(app, Asset::Incbin); }},
    {"choose_sid_file", Mode::Async, {}, [](App& app, const Args&) { return choose_asset(app, Asset::Sid); }},
    {"load_incbin_sample", Mode::Async, {{"fileName", ArgType::Text}}, sample_body(Asset::Incbin)},
    {"load_sid_sample", Mode::Async, {{"fileName", ArgType::Text}}, sample_body(Asset::Sid)},
    {"reload_incbin_file", Mode::Async, reload_args(), reload_body(Asset::Incbin)},
    {"reload_sid_file", Mode::Async, reload_args(), reload_body(Asset::Sid)},
}};

}  // namespace
}  // namespace bl

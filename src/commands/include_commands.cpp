// The include file commands: choose_include_file picks a file with the open dialog,
// reload_include_file finds a named file again among its candidate places. Both answer the
// file as the blocks of a program document or as assembly text.
#include <cctype>
#include <cerrno>
#include <nlohmann/json.hpp>

#include "command_table.hpp"
#include "commands/start_folder.hpp"
#include "json_text.hpp"
#include "named_files.hpp"
#include "platform/files.hpp"
#include "resources.hpp"
#include "settings.hpp"
#include "utf8.hpp"

namespace bl {
namespace {
using nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kAppIdentity = "c64-brightloom";
constexpr const char* kNotAProgram = "Not a valid C64 Brightloom project.";
constexpr const char* kCandidateExtensions[] = {".json", ".asm", ".inc", ".s"};

std::string working_folder(const App& app) { return working_folder_start(app).value_or(std::string()); }

bool is_program_document_name(const fs::path& path) {
  std::string ext = path.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".json" || ext == ".c64bl";
}

// What a file holds: the blocks and expert text of a program document, or the text itself.
struct IncludeContent {
  std::string error;  // empty when the file was read
  json blocks;        // a program document's "program" (null for other files)
  std::string text;   // the file's text, or a program document's expert text
};

IncludeContent read_include(const fs::path& path) {
  NamedFileRead read = read_named_file(path, kMaxSourceTextBytes);
  if (!read.bytes) return {read.error, nullptr, {}};
  if (!is_valid_utf8(*read.bytes)) return {"stream did not contain valid UTF-8", nullptr, {}};
  if (!is_program_document_name(path)) return {{}, nullptr, std::move(*read.bytes)};
  auto parsed = parse_json_text(*read.bytes);
  if (!parsed.value) return {parsed.error, nullptr, {}};
  json doc = std::move(*parsed.value);
  const bool valid = doc.is_object() && doc.contains("app") && doc["app"] == kAppIdentity && doc.contains("program") &&
                     doc["program"].is_array();
  if (!valid) return {kNotAProgram, nullptr, {}};
  IncludeContent out{{}, doc["program"], {}};
  if (doc.contains("expertText") && doc["expertText"].is_string()) out.text = doc["expertText"].get<std::string>();
  return out;
}

std::string shown_path(const fs::path& path) { return lossy_utf8(path.string()); }
std::string shown_name(const fs::path& path) { return lossy_utf8(path.filename().string()); }

json choose_include(App& app) {
  const std::string folder = working_folder(app);
  std::optional<std::string> start;
  if (!folder.empty()) start = folder;
  const auto paths = app.dialogs.open_file({"",
                                            {{"Include (project or assembly)", {"json", "c64bl", "inc", "asm", "s"}},
                                             {"C64 Brightloom project", {"json", "c64bl"}},
                                             {"Assembly source", {"inc", "asm", "s"}},
                                             {"All files", {"*"}}},
                                            start,
                                            false});
  if (!paths || paths->empty()) return {{"canceled", true}};
  const fs::path path = paths->front();
  IncludeContent content = read_include(path);
  if (!content.error.empty()) return {{"canceled", false}, {"error", content.error}};
  json out = {{"canceled", false}, {"filePath", shown_path(path)}, {"fileName", shown_name(path)}};
  if (content.blocks.is_array()) out["blocks"] = std::move(content.blocks);
  else out["text"] = std::move(content.text);
  return out;
}

bool has_drive_letter(const std::string& p) {
  return p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':';
}

// The last component of a path written with "/" or "\" separators.
std::string last_component(const std::string& p) {
  const auto cut = p.find_last_of("/\\");
  return cut == std::string::npos ? p : p.substr(cut + 1);
}

// The places where a named include file is looked for, in order.
std::vector<fs::path> include_candidates(const App& app, const std::string& typed, const std::string& base_dir) {
  const std::string wf = working_folder(app);
  const fs::path res = app.folders.resources;
  const fs::path samples = res.empty() ? fs::path() : resource_path(app, "samples");
  std::vector<fs::path> out;
  // A Windows path with a drive letter is looked for by its bare name, as a lost absolute path.
  if ((!typed.empty() && typed[0] == '/') || has_drive_letter(typed)) {
    const std::string name = last_component(typed);
    out.push_back(typed);
    if (!name.empty() && !wf.empty()) out.push_back(fs::path(wf) / name);
    if (!name.empty() && !samples.empty()) out.push_back(samples / name);
    return out;
  }
  std::string rel = typed.substr(std::min(typed.size(), typed.find_first_not_of("/\\")));
  for (char& c : rel) if (c == '\\') c = '/';  // written on Windows
  const bool bare = rel.find('/') == std::string::npos;
  const bool no_ext = fs::path(rel).extension().empty();
  const std::string base = trim_space(base_dir);
  if (!base.empty()) out.push_back(fs::path(base) / rel);
  if (!wf.empty()) out.push_back(fs::path(wf) / rel);
  if (bare) {
    if (no_ext) {
      for (const std::string& folder : {base, wf}) {
        if (folder.empty()) continue;
        for (const char* ext : kCandidateExtensions) out.push_back(fs::path(folder) / (rel + ext));
      }
    }
    if (!samples.empty()) {
      out.push_back(samples / rel);
      if (no_ext) for (const char* ext : kCandidateExtensions) out.push_back(samples / (rel + ext));
    }
  }
  if (!res.empty()) {
    out.push_back(res / rel);
    if (no_ext) for (const char* ext : kCandidateExtensions) out.push_back(res / (rel + ext));
  }
  return out;
}

json reload_include(App& app, const std::string& given, const std::string& base_dir) {
  const auto found = first_existing_path(include_candidates(app, trim_space(given), base_dir));
  if (!found) return {{"error", platform::os_error_text(ENOENT) + ": " + given}};
  IncludeContent content = read_include(*found);
  if (!content.error.empty()) return {{"error", content.error}};
  json out = {{"fileName", shown_name(*found)}, {"filePath", shown_path(*found)}};
  if (content.blocks.is_array()) {
    out["blocks"] = std::move(content.blocks);
    if (!content.text.empty()) out["text"] = std::move(content.text);
  } else {
    out["text"] = std::move(content.text);
  }
  return out;
}

const CommandFamily rows{{
    {"choose_include_file", Mode::Async, {}, [](App& app, const Args&) { return choose_include(app); }},
    {"reload_include_file", Mode::Async,
     {{"filePath", ArgType::Path}, {"baseDir", ArgType::Path, true}},
     [](App& app, const Args& args) {
       return reload_include(app, args.text("filePath"), args.opt_text("baseDir").value_or(""));
     }},
}};

}  // namespace
}  // namespace bl

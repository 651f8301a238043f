// load_sample: a sample program document from the resource folder's "samples", with the bytes
// of the files its D64 export settings name.
#include <nlohmann/json.hpp>

#include "command_table.hpp"
#include "commands/json_document.hpp"
#include "export/outside_tools.hpp"
#include "named_files.hpp"
#include "resources.hpp"
#include "utf8.hpp"

namespace bl {
namespace {
using nlohmann::json;
namespace fs = std::filesystem;

json failure(const std::string& error) { return {{"ok", false}, {"error", error}}; }

std::string text_member(const json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The D64 extras of `sample` whose files can be read, relative to the sample's folder.
json loaded_extras(const json& sample, const fs::path& folder) {
  json out = json::array();
  if (!sample.is_object() || !sample.contains("d64") || !sample["d64"].is_object()) return out;
  const json& extras = sample["d64"].value("extras", json());
  if (!extras.is_array()) return out;
  for (const json& extra : extras) {
    if (!extra.is_object()) continue;
    const std::string source = text_member(extra, "sourcePath");
    if (source.empty()) continue;
    const NamedFileRead read = read_named_file(folder / source, kMaxBinaryAssetBytes);
    if (!read.bytes) continue;  // an unreadable extra is left out
    const auto crunch = extra.find("crunch");
    out.push_back({{"name", text_member(extra, "name")},
                   {"sourcePath", source},
                   {"loadAddress", text_member(extra, "loadAddress")},
                   {"decompressAddress", text_member(extra, "decompressAddress")},
                   {"crunch", crunch != extra.end() && crunch->is_boolean() && crunch->get<bool>()},
                   {"bytes", std::vector<std::uint8_t>(read.bytes->begin(), read.bytes->end())}});
  }
  return out;
}

json load_sample(const App& app, const std::string& name) {
  if (auto problem = plain_file_name_problem(name)) return failure("sample " + *problem);
  const fs::path path = resource_path(app, "samples/" + name + ".json");
  JsonDocumentRead sample = read_json_document(path);
  if (!sample.error.empty()) return failure(sample.error);
  json extras = loaded_extras(sample.value, path.parent_path());
  return {{"ok", true}, {"sample", std::move(sample.value)}, {"filePath", lossy_utf8(path.string())},
          {"extrasLoaded", std::move(extras)}};
}

const CommandFamily rows{{
    {"load_sample", Mode::Async, {{"sampleName", ArgType::Text}},
     [](App& app, const Args& args) { return load_sample(app, args.text("sampleName")); }},
}};

}  // namespace
}  // namespace bl

// The unsaved work of the page's tabs, kept in files of the configuration folder so that it
// outlives the page's web process and the program itself:
//
//   keep_open_tabs   {"record": {"tabs": [{"snapshotId", "dirty", ...}, ...], ...}}
//       writes the record of the open tabs and removes the kept content of every tab that it does
//       not list as unsaved;
//   keep_tab_content {"snapshotId", "content": {...}, "pieces": [{"name", "text"?}, ...]}
//       writes the pieces that carry a text, then the tab's content record (the content and, for
//       each piece in order, its name, length and hash), then removes the tab's pieces the record
//       no longer names; a piece without a text is one the previous record names, kept as it is;
//   read_kept_tabs   {"start": true or false}
//       the record and, for each unsaved tab it lists, its content with the texts of its pieces,
//       or the problem that keeps it from being read whole (a record or a piece missing, a piece
//       cut short or holding another text than the one kept). A read at the start of a page
//       ("start" true) is answered only once in a run of the program, for its first page: what
//       an earlier run left is that page's to bring back; a page loaded again after its web
//       process ended reads without "start".
//
// Folder "unsaved-tabs": "open-tabs.json", "tab-ID.json" (a content record) and
// "tab-ID.NAME.piece". Every file is written whole or not at all (a temporary file renamed over
// it), and a record is written only after the pieces it names, so a write cut short leaves the
// last record with all its pieces. Snapshot ids and piece names are letters, digits, "-" and "_".
#include <atomic>
#include <cctype>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <nlohmann/json.hpp>

#include "command_table.hpp"
#include "export/outside_tools.hpp"
#include "json_text.hpp"
#include "platform/files.hpp"
#include "utf8.hpp"

namespace bl {
namespace {
using nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kFolder = "unsaved-tabs";
constexpr const char* kOpenTabs = "open-tabs.json";
constexpr const char* kPieceSuffix = ".piece";

// One keep at a time touches the folder: a record's pieces are never removed by another call
// while it is written.
std::mutex folder_lock;

// Set once the first page of this run has read at its start.
std::atomic<bool> start_read{false};

json failure(const std::string& error) { return {{"ok", false}, {"error", error}}; }

fs::path folder_of(const App& app) { return app.folders.config / kFolder; }

// Why `name` cannot name a kept file: the plain-name rule, then the letters allowed here.
std::optional<std::string> name_problem(const char* what, const std::string& name) {
  if (auto problem = plain_file_name_problem(name)) return std::string(what) + ": " + *problem;
  for (const unsigned char c : name) {
    if (!std::isalnum(c) && c != '-' && c != '_')
      return std::string(what) + " \"" + lossy_utf8(name) + "\": only letters, digits, - and _ are allowed";
  }
  return std::nullopt;
}

std::string record_name(const std::string& id) { return "tab-" + id + ".json"; }
std::string piece_name(const std::string& id, const std::string& piece) { return "tab-" + id + "." + piece + kPieceSuffix; }

// 64-bit FNV-1a of the bytes, as 16 hexadecimal digits.
std::string text_hash(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(hash));
  return out;
}

std::optional<std::string> write(const fs::path& path, std::string_view bytes) {
  std::error_code ignored;
  fs::create_directories(path.parent_path(), ignored);
  return platform::write_file_atomic(path, bytes);
}

// The JSON value of a kept file, or the reason it cannot be had.
JsonTextRead read_json(const fs::path& path) {
  const platform::ReadResult read = platform::read_file(path);
  if (!read.bytes) return {std::nullopt, read.error};
  return parse_json_text(*read.bytes);
}

// Removes the files of tab `id` (every one when `keep` is null, else the pieces not in it).
void remove_tab_files(const fs::path& folder, const std::string& id, const std::set<std::string>* keep) {
  const std::string prefix = "tab-" + id + ".";
  std::error_code ec;
  std::vector<fs::path> gone;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    if (keep && (!name.ends_with(kPieceSuffix) || keep->count(name))) continue;
    gone.push_back(it->path());
  }
  for (const auto& path : gone) fs::remove(path, ec);
}

json keep_open_tabs(const App& app, const json& record) {
  if (!record.is_object() || !record.contains("tabs") || !record["tabs"].is_array())
    return failure("the record of the open tabs is not an object with a \"tabs\" list");
  std::set<std::string> unsaved;
  for (const json& tab : record["tabs"]) {
    if (tab.is_object() && tab.value("dirty", false) == true && tab.contains("snapshotId") && tab["snapshotId"].is_string())
      unsaved.insert(tab["snapshotId"].get<std::string>());
  }
  const std::lock_guard lock(folder_lock);
  const fs::path folder = folder_of(app);
  if (auto error = write(folder / kOpenTabs, record.dump())) return failure(*error);
  // the content of every tab that is gone or saved goes with it
  std::set<std::string> stale;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, 4, "tab-") != 0) continue;
    const std::string id = name.substr(4, name.find('.') == std::string::npos ? std::string::npos : name.find('.') - 4);
    if (!unsaved.count(id)) stale.insert(id);
  }
  for (const auto& id : stale) remove_tab_files(folder, id, nullptr);
  return {{"ok", true}};
}

json keep_tab_content(const App& app, const std::string& id, const json& content, const json& pieces) {
  if (auto problem = name_problem("snapshot id", id)) return failure(*problem);
  if (!content.is_object()) return failure("the content of a tab is not an object");
  if (!pieces.is_array()) return failure("the pieces of a tab are not a list");
  for (const json& piece : pieces) {
    if (!piece.is_object() || !piece.contains("name") || !piece["name"].is_string())
      return failure("a piece of a tab has no name");
    if (auto problem = name_problem("piece name", piece["name"].get<std::string>())) return failure(*problem);
    if (piece.contains("text") && !piece["text"].is_string()) return failure("the text of a piece is not a text");
  }
  const std::lock_guard lock(folder_lock);
  const fs::path folder = folder_of(app);
  // what the last record says of the pieces kept as they are
  std::map<std::string, json> before;
  if (const JsonTextRead last = read_json(folder / record_name(id)); last.value && last.value->is_object()) {
    for (const json& piece : last.value->value("pieces", json::array()))
      if (piece.is_object() && piece.contains("name") && piece["name"].is_string()) before[piece["name"].get<std::string>()] = piece;
  }
  json listed = json::array();
  std::set<std::string> files;
  for (const json& piece : pieces) {
    const std::string name = piece["name"].get<std::string>();
    if (piece.contains("text")) {
      const std::string& text = piece["text"].get_ref<const std::string&>();
      if (auto error = write(folder / piece_name(id, name), text)) return failure(*error);
      listed.push_back({{"name", name}, {"length", text.size()}, {"hash", text_hash(text)}});
    } else {
      const auto kept = before.find(name);
      if (kept == before.end()) return failure("piece " + name + " is not kept");
      listed.push_back(kept->second);
    }
    files.insert(piece_name(id, name));
  }
  if (auto error = write(folder / record_name(id), json({{"content", content}, {"pieces", listed}}).dump()))
    return failure(*error);
  remove_tab_files(folder, id, &files);
  return {{"ok", true}};
}

// The content of tab `id` with the texts of its pieces, or {"problem": why not}.
json read_tab(const fs::path& folder, const std::string& id) {
  if (auto problem = name_problem("snapshot id", id)) return {{"problem", *problem}};
  const JsonTextRead record = read_json(folder / record_name(id));
  if (!record.value) return {{"problem", "its record cannot be read: " + record.error}};
  const json& r = *record.value;
  if (!r.is_object() || !r.contains("content") || !r["content"].is_object() || !r.contains("pieces") ||
      !r["pieces"].is_array())
    return {{"problem", "its record holds no content and list of pieces"}};
  json texts = json::array();
  std::size_t index = 0;
  for (const json& piece : r["pieces"]) {
    ++index;
    const std::string name = piece.is_object() ? piece.value("name", std::string()) : std::string();
    const std::string which = "piece " + std::to_string(index) + " of " + std::to_string(r["pieces"].size());
    if (name_problem("piece name", name)) return {{"problem", which + " has no name"}};
    const platform::ReadResult read = platform::read_file(folder / piece_name(id, name));
    if (!read.bytes) return {{"problem", which + " is missing: " + read.error}};
    const json length = piece.value("length", json());
    if (!length.is_number_unsigned() || length.get<std::uint64_t>() != read.bytes->size())
      return {{"problem", which + " holds " + std::to_string(read.bytes->size()) + " bytes, not the " +
                              length.dump() + " kept"}};
    if (piece.value("hash", std::string()) != text_hash(*read.bytes))
      return {{"problem", which + " does not hold the text that was kept"}};
    if (!is_valid_utf8(*read.bytes)) return {{"problem", which + " is not UTF-8 text"}};
    texts.push_back({{"name", name}, {"text", std::move(*read.bytes)}});
  }
  return {{"content", r["content"]}, {"pieces", texts}};
}

json read_kept_tabs(const App& app, bool start) {
  if (start && start_read.exchange(true)) return {{"ok", true}, {"record", nullptr}, {"tabs", json::object()}};
  const std::lock_guard lock(folder_lock);
  const fs::path folder = folder_of(app);
  const JsonTextRead record = read_json(folder / kOpenTabs);
  if (!record.value) {
    // nothing was kept yet: no problem to tell
    std::error_code ec;
    if (!fs::exists(folder / kOpenTabs, ec)) return {{"ok", true}, {"record", nullptr}, {"tabs", json::object()}};
    return {{"ok", true}, {"record", nullptr}, {"tabs", json::object()},
            {"problem", "the record of the open tabs cannot be read: " + record.error}};
  }
  if (!record.value->is_object() || !record.value->contains("tabs") || !(*record.value)["tabs"].is_array())
    return {{"ok", true}, {"record", nullptr}, {"tabs", json::object()},
            {"problem", "the record of the open tabs holds no list of tabs"}};
  json tabs = json::object();
  for (const json& tab : (*record.value)["tabs"]) {
    if (!tab.is_object() || tab.value("dirty", false) != true || !tab.contains("snapshotId") || !tab["snapshotId"].is_string())
      continue;
    const std::string id = tab["snapshotId"].get<std::string>();
    tabs[id] = read_tab(folder, id);
  }
  return {{"ok", true}, {"record", *record.value}, {"tabs", tabs}};
}

const CommandFamily rows{{
    {"keep_open_tabs", Mode::Async, {{"record", ArgType::Json}},
     [](App& app, const Args& args) { return keep_open_tabs(app, args.value("record")); }},
    {"keep_tab_content", Mode::Async,
     {{"snapshotId", ArgType::Text}, {"content", ArgType::Json}, {"pieces", ArgType::Json}},
     [](App& app, const Args& args) {
       return keep_tab_content(app, args.text("snapshotId"), args.value("content"), args.value("pieces"));
     }},
    {"read_kept_tabs", Mode::Async, {{"start", ArgType::Bool, true}},
     [](App& app, const Args& args) { return read_kept_tabs(app, args.opt_boolean("start").value_or(false)); }},
}};

}  // namespace
}  // namespace bl

// The Quendel commands: compile_quendel runs the compiler on the page's source text and answers
// the program, the errors, the listing, the debugger texts and the build map; choose_qd_file and
// save_qd_file move ".qd" source files between disk and page.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "command_table.hpp"
#include "compiler/compile.h"
#include "compiler/symbols.h"
#include "named_files.hpp"
#include "platform/files.hpp"
#include "settings.hpp"
#include "utf8.hpp"

namespace bl {
namespace {
using nlohmann::json;
namespace fs = std::filesystem;

// The source name the debug-info XML gives a program that has no file yet.
constexpr const char* kUnsavedSourceName = "program.qd";
constexpr const char* kQdFilterName = "Quendel Source";
constexpr const char* kQdExtension = "qd";

json failure(const std::string& error) { return {{"ok", false}, {"error", error}}; }

json byte_array(const std::vector<std::uint8_t>& bytes) {
  json out = json::array();
  for (const std::uint8_t b : bytes) out.push_back(b);
  return out;
}

template <typename Byte>
json optional_number(const std::optional<Byte>& value) {
  return value ? json(*value) : json(nullptr);
}

// The build map: the generator's metadata as the page reads it.
json build_map(const quendel::CodegenMetadata& m) {
  json variables = json::array();
  for (const auto& v : m.variables) {
    variables.push_back({{"name", v.name}, {"address", v.zp}, {"type", v.type_name.empty() ? "int" : v.type_name}});
  }
  auto code_symbols = [](const std::vector<quendel::CodeSymbol>& symbols) {
    json out = json::array();
    for (const auto& s : symbols) out.push_back({{"name", s.name}, {"address", s.addr}});
    return out;
  };
  json arrays = json::array();
  for (const auto& a : m.arrays) arrays.push_back({{"name", a.name}, {"address", a.addr}, {"size", a.size}});
  return {
      {"loadAddress", m.origin},
      {"codeSize", m.code_size},
      {"variables", std::move(variables)},
      {"subroutines", code_symbols(m.subs)},
      {"labels", code_symbols(m.labels)},
      {"arrays", std::move(arrays)},
      {"internal",
       {{"plotZp", optional_number(m.plot_zp)},
        {"lineZp", optional_number(m.line_zp)},
        {"rectZp", optional_number(m.rect_zp)},
        {"dataZp", optional_number(m.data_ptr_zp)},
        {"sinTableAddress", optional_number(m.sin_table_addr)}}},
      {"codeBytes", byte_array(m.code)},
  };
}

json compile_quendel(const Args& args) {
  quendel::CompileOptions options;
  options.basic_stub = true;  // every program starts behind the BASIC line 10 SYS 2061
  options.explicit_ = args.opt_boolean("explicit").value_or(false);
  std::optional<std::string> source_path = args.opt_text("sourcePath");
  if (source_path && source_path->empty()) source_path.reset();

  const quendel::CompileOutput out = quendel::compile(args.text("source"), options, source_path);
  return {
      {"ok", out.errors.empty()},
      {"errors", out.errors},
      {"prg", byte_array(out.prg)},
      {"asm", out.listing},
      {"debug",
       {{"sym", quendel::write_symbol_labels(out.metadata)},
        {"dbg", quendel::write_debugger_xml(out.metadata, source_path.value_or(kUnsavedSourceName))},
        {"vs", quendel::write_vice_labels(out.metadata)}}},
      {"map", build_map(out.metadata)},
  };
}

// The Quendel working folder of the settings file, when it is a non-empty text.
std::optional<std::string> qd_working_folder(const App& app) {
  std::string folder = config_text_member(read_config(app), "qdWorkingFolder");
  if (folder.empty()) return std::nullopt;
  return folder;
}

json choose_qd_file(App& app, const Args& args) {
  std::optional<std::string> start;
  const std::string initial = args.opt_text("initialDir").value_or("");
  std::error_code ec;
  if (!initial.empty() && fs::is_directory(initial, ec)) {
    start = initial;
  } else {
    start = qd_working_folder(app);  // used even when it no longer exists
  }
  const auto paths = app.dialogs.open_file({"", {{kQdFilterName, {kQdExtension}}, {"All files", {"*"}}}, start, false});
  if (!paths || paths->empty()) return {{"canceled", true}};
  const std::string& path = paths->front();
  NamedFileRead read = read_named_file(path, kMaxSourceTextBytes);
  if (!read.bytes) return failure(read.error);
  if (!is_valid_utf8(*read.bytes)) return failure("stream did not contain valid UTF-8");
  return {{"ok", true}, {"filePath", lossy_utf8(path)}, {"content", std::move(*read.bytes)}};
}

json save_qd_file(App& app, const Args& args) {
  std::string path = args.text("path");
  if (path.empty()) {
    const auto chosen = app.dialogs.save_file({"", {{kQdFilterName, {kQdExtension}}}, qd_working_folder(app), kUnsavedSourceName});
    if (!chosen) return {{"canceled", true}};
    path = *chosen;
  }
  // The folder is not created: writing into a missing folder fails with the system's text.
  if (auto error = platform::write_file_atomic(path, args.text("content"))) return failure(*error);
  return {{"ok", true}, {"filePath", lossy_utf8(path)}};
}

const CommandFamily rows{{
    {"compile_quendel", Mode::Sync,
     {{"source", ArgType::Text}, {"sourcePath", ArgType::Path, true}, {"explicit", ArgType::Bool, true}},
     [](App&, const Args& args) { return compile_quendel(args); }},
    {"choose_qd_file", Mode::Async, {{"initialDir", ArgType::Path, true}}, choose_qd_file},
    {"save_qd_file", Mode::Async, {{"path", ArgType::Path}, {"content", ArgType::Text}}, save_qd_file},
}};

}  // namespace
}  // namespace bl

// Export and run: crunching with Exomizer, starting VICE and RetroDebugger, saving PRG and CRT
// files. Every command reads its `payload` record first and answers {"ok": false, "error": ...}
// on a failure; the save commands answer {"canceled": true} for a dismissed dialog.
#include <cstdio>
#include <nlohmann/json.hpp>

#include "command_table.hpp"
#include "commands/start_folder.hpp"
#include "export/debugger_files.hpp"
#include "export/exomizer.hpp"
#include "export/outside_tools.hpp"
#include "export/payloads.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "settings.hpp"
#include "utf8.hpp"

namespace bl {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kExomizerNotConfigured =
    "Exomizer nincs beallitva. Kattints az Edit gombra es add meg az eleresi utjat.";
constexpr const char* kDebuggerNotConfigured = "RetroDebugger nincs beallitva. Kattints az Edit gombra.";

json failure(const std::string& error) { return {{"ok", false}, {"error", error}}; }

std::string path_text(const fs::path& path) { return lossy_utf8(path.string()); }

std::string_view as_text(const ByteArray& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

json byte_numbers(std::string_view bytes) {
  json array = json::array();
  for (const char c : bytes) array.push_back(static_cast<unsigned char>(c));
  return array;
}

// The decrunch effect of self-extracting programs: on unless the UI settings say false.
bool border_flash(const json& config) {
  const json ui = config_member(config, "uiSettings");
  const auto it = ui.is_object() ? ui.find("exomizerBorderFlash") : ui.end();
  return !(ui.is_object() && it != ui.end() && it->is_boolean() && !it->get<bool>());
}

// Writes the PRG of a run into the temporary folder, then its sidecars beside it.
struct WrittenPrg {
  std::optional<fs::path> path;
  std::string error;
};
WrittenPrg write_temp_prg(const ByteArray& bytes, const std::optional<std::string>& file_name,
                          const std::optional<DebuggerSidecars>& sidecars) {
  const TempPath prg = temp_file_path(file_name, "program", "prg");
  if (!prg.path) return {std::nullopt, prg.error};
  if (auto error = platform::write_file_atomic(*prg.path, as_text(bytes))) return {std::nullopt, *error};
  if (sidecars)
    if (auto error = write_debug_sidecars(*prg.path, *sidecars)) return {std::nullopt, *error};
  return {prg.path, {}};
}

// The crunch shared by the three Exomizer commands: the input file and the runner's outcome.
struct Crunch {
  json failure_answer;  // null on success
  fs::path source;
  ExomizerOutput output;
};
Crunch crunch(const std::string& exomizer, const json& config, const ByteArray& bytes,
              const std::optional<std::string>& file_name, bool raw, const std::optional<std::string>& target = {},
              const std::optional<std::string>& decompress = {}) {
  const TempPath source = temp_file_path(file_name, raw ? "data" : "program", raw ? "bin" : "prg");
  if (!source.path) return {failure(source.error), {}, {}};
  const std::string name = source.path->filename().string();
  ExomizerRun run = run_exomizer(exomizer, bytes, name, raw, target, decompress, border_flash(config));
  if (!run.output) return {failure(run.error), {}, {}};
  return {nullptr, *source.path, std::move(*run.output)};
}

json crunch_answer(const std::string& exomizer, const Crunch& done) {
  return {{"ok", true},
          {"exomizerPath", exomizer},
          {"sourceFilePath", path_text(done.source)},
          {"filePath", path_text(done.output.path)},
          {"bytes", byte_numbers(done.output.bytes)}};
}

json build_exomizer_prg(App& app, const Args& args) {
  const auto& payload = args.payload<LaunchVicePayload>("payload");
  const json config = read_config(app);
  const std::string exomizer = config_text_member(config, "exomizerPath");
  if (exomizer.empty()) return failure(kExomizerNotConfigured);
  const Crunch done = crunch(exomizer, config, payload.bytes, payload.fileName, false);
  return done.failure_answer.is_null() ? crunch_answer(exomizer, done) : done.failure_answer;
}

json build_exomizer_raw(App& app, const Args& args) {
  const auto& payload = args.payload<BuildRawPayload>("payload");
  const json config = read_config(app);
  const std::string exomizer = config_text_member(config, "exomizerPath");
  if (exomizer.empty()) return failure(kExomizerNotConfigured);
  const Crunch done = crunch(exomizer, config, payload.bytes, payload.fileName, true, payload.targetAddress,
                             payload.decompressAddress);
  return done.failure_answer.is_null() ? crunch_answer(exomizer, done) : done.failure_answer;
}

json launch_exomizer(App& app, const Args& args) {
  const auto& payload = args.payload<LaunchVicePayload>("payload");
  const json config = read_config(app);
  const std::string exomizer = config_text_member(config, "exomizerPath");
  const std::string vice = configured_vice_path(config);
  if (exomizer.empty()) return failure(kExomizerNotConfigured);
  if (vice.empty()) return failure(kViceNotConfigured);
  const Crunch done = crunch(exomizer, config, payload.bytes, payload.fileName, false);
  if (!done.failure_answer.is_null()) return done.failure_answer;
  if (payload.sidecars)
    if (auto error = write_debug_sidecars(done.output.path, *payload.sidecars)) return failure(*error);
  if (auto error = launch_vice_process(vice, done.output.path)) return failure(*error);
  return {{"ok", true},
          {"exomizerPath", exomizer},
          {"vicePath", vice},
          {"sourceFilePath", path_text(done.source)},
          {"filePath", path_text(done.output.path)}};
}

json launch_vice(App& app, const Args& args) {
  const auto& payload = args.payload<LaunchVicePayload>("payload");
  const std::string vice = configured_vice_path(read_config(app));
  if (vice.empty()) return failure(kViceNotConfigured);
  const WrittenPrg prg = write_temp_prg(payload.bytes, payload.fileName, payload.sidecars);
  if (!prg.path) return failure(prg.error);
  if (auto error = launch_vice_process(vice, *prg.path)) return failure(*error);
  return {{"ok", true}, {"vicePath", vice}, {"filePath", path_text(*prg.path)}};
}

// "BREAKPOINTS: Some([2049, 4096])" / "None", as the launch log writes optional values.
std::string optional_text(bool given, const std::string& value) { return given ? "Some(" + value + ")" : "None"; }

json launch_debugger(App& app, const Args& args) {
  const auto& payload = args.payload<LaunchDebuggerPayload>("payload");
  const std::string debugger = config_text_member(read_config(app), "debuggerPath");
  if (debugger.empty()) return failure(kDebuggerNotConfigured);
  const WrittenPrg prg = write_temp_prg(payload.bytes, payload.fileName, payload.sidecars);
  if (!prg.path) return failure(prg.error);
  const fs::path folder = prg.path->parent_path();

  std::vector<std::string> extra;
  const bool has_vs = payload.sidecars && payload.sidecars->vs;
  if (payload.sidecars && payload.sidecars->dbg) extra.insert(extra.end(), {"-debuginfo", sidecar_path(*prg.path, "dbg").string()});
  if (has_vs) extra.insert(extra.end(), {"-symbols", sidecar_path(*prg.path, "vs").string()});
  if (payload.breakpoints && !payload.breakpoints->empty()) {
    const fs::path file = folder / "debug-breakpoints.txt";
    if (!platform::write_file_atomic(file, breakpoints_file_text(*payload.breakpoints)))
      extra.insert(extra.end(), {"-breakpoints", file.string()});
  }
  if (!has_vs && payload.symbols && !payload.symbols->empty()) {
    std::string text;
    for (const std::string& line : symbol_file_lines(*payload.symbols)) text += (text.empty() ? "" : "\n") + line;
    const fs::path file = folder / "debug-symbols.txt";
    if (!platform::write_file_atomic(file, text)) extra.insert(extra.end(), {"-symbols", file.string()});
  }
  if (payload.jmpAddress) {
    char address[16];
    std::snprintf(address, sizeof address, "$%04X", static_cast<unsigned>(*payload.jmpAddress));
    extra.insert(extra.end(), {"-jmp", address});
  }
  if (payload.waitMs && *payload.waitMs != 0) extra.insert(extra.end(), {"-wait", std::to_string(*payload.waitMs)});
  if (payload.unpause.value_or(false)) extra.push_back("-unpause");
  const std::vector<std::string> debugger_argv = debugger_args(prg.path->string(), extra, payload.autoJmp.value_or(false));

  std::vector<std::string> command{debugger};
  command.insert(command.end(), debugger_argv.begin(), debugger_argv.end());
  std::string breakpoints;
  for (const std::uint32_t b : payload.breakpoints.value_or(std::vector<std::uint32_t>{}))
    breakpoints += (breakpoints.empty() ? "" : ", ") + std::to_string(b);
  const std::string log = "CMD: " + quoted_arg_list(command) + "\nARGS: " + quoted_arg_list(debugger_argv) +
                          "\nBREAKPOINTS: " + optional_text(payload.breakpoints.has_value(), "[" + breakpoints + "]") +
                          "\nAUTO_JMP: " +
                          optional_text(payload.autoJmp.has_value(), payload.autoJmp.value_or(false) ? "true" : "false") +
                          "\n";
  (void)platform::write_file_atomic(folder / "debug.launch.log", log);  // a log that cannot be written is skipped

  if (auto error = platform::start_detached(debugger, debugger_argv)) return failure(*error);
  return {{"ok", true}};
}

// Asks for the target, writes `bytes` there; {"canceled": true}, a failure, or the chosen path.
struct Saved {
  json answer;
  std::optional<fs::path> path;
};
Saved save_with_dialog(App& app, const platform::FileFilter& kind, const std::optional<std::string>& suggested,
                       const ByteArray& bytes) {
  platform::SaveFileRequest request{"", {kind, {"All files", {"*"}}}, working_folder_start(app), ""};
  if (suggested && !suggested->empty() && !plain_file_name_problem(*suggested)) request.suggested_name = *suggested;
  const auto chosen = app.dialogs.save_file(request);
  if (!chosen) return {{{"canceled", true}}, std::nullopt};
  if (auto error = platform::write_file_atomic(*chosen, as_text(bytes))) return {failure(*error), std::nullopt};
  return {{{"ok", true}, {"filePath", lossy_utf8(*chosen)}}, fs::path(*chosen)};
}

json save_prg(App& app, const Args& args) {
  const auto& payload = args.payload<SavePrgPayload>("payload");
  Saved saved = save_with_dialog(app, {"Commodore 64 PRG", {"prg"}}, std::nullopt, payload.bytes);
  if (saved.path && payload.sidecars)
    if (auto error = write_debug_sidecars(*saved.path, *payload.sidecars)) return failure(*error);
  return saved.answer;
}

json save_crt(App& app, const Args& args) {
  const auto& payload = args.payload<SaveCrtPayload>("payload");
  return save_with_dialog(app, {"Commodore 64 cartridge", {"crt"}}, payload.fileName, payload.bytes).answer;
}

const CommandFamily rows{{
    {"build_exomizer_prg", Mode::Async, {payload_arg(read_launch_vice_payload)}, build_exomizer_prg},
    {"build_exomizer_raw", Mode::Async, {payload_arg(read_build_raw_payload)}, build_exomizer_raw},
    {"launch_exomizer", Mode::Async, {payload_arg(read_launch_vice_payload)}, launch_exomizer},
    {"launch_vice", Mode::Async, {payload_arg(read_launch_vice_payload)}, launch_vice},
    {"launch_debugger", Mode::Async, {payload_arg(read_launch_debugger_payload)}, launch_debugger},
    {"save_prg", Mode::Async, {payload_arg(read_save_prg_payload)}, save_prg},
    {"save_crt", Mode::Async, {payload_arg(read_save_crt_payload)}, save_crt},
}};

}  // namespace
}  // namespace bl

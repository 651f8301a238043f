#include "export/debugger_files.hpp"

#include <array>
#include <cstdio>
#include <utility>

#include "export/outside_tools.hpp"
#include "platform/files.hpp"

namespace bl {
namespace fs = std::filesystem;

fs::path sidecar_path(const fs::path& prg, const std::string& extension) {
  const bool has_name = prg.has_filename() && prg.filename() != "." && prg.filename() != "..";
  const fs::path folder = has_name ? prg.parent_path() : fs::path(".");
  std::string stem = has_name ? prg.stem().string() : "";
  if (stem.empty()) stem = "program";
  return folder / (stem + "." + extension);
}

std::optional<std::string> write_debug_sidecars(const fs::path& prg, const DebuggerSidecars& sidecars) {
  const std::array<std::pair<const std::optional<std::string>*, const char*>, 4> files{{
      {&sidecars.dbg, "dbg"},
      {&sidecars.sym, "sym"},
      {&sidecars.vs, "vs"},
      {&sidecars.asm_, "asm"},
  }};
  for (const auto& [text, extension] : files) {
    if (!*text) continue;
    if (auto error = platform::write_file_atomic(sidecar_path(prg, extension), **text)) return error;
  }
  return std::nullopt;
}

std::string breakpoints_file_text(const std::vector<std::uint32_t>& addresses) {
  std::string text;
  for (const std::uint32_t address : addresses) {
    char line[16];
    std::snprintf(line, sizeof line, "break %04X", address & 0xFFFFu);
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

std::vector<std::string> symbol_file_lines(const std::vector<DebugSymbol>& symbols) {
  std::vector<std::string> lines;
  lines.reserve(symbols.size());
  for (const DebugSymbol& symbol : symbols) {
    char address[16];
    std::snprintf(address, sizeof address, "%04x", static_cast<unsigned>(symbol.address));
    lines.push_back(std::string("al C:") + address + " ." + clean_symbol_name(symbol.name));
  }
  return lines;
}

std::vector<std::string> debugger_args(const std::string& prg, const std::vector<std::string>& extra, bool auto_jump) {
  std::vector<std::string> args{"-pass", "-prg", prg};
  args.insert(args.end(), extra.begin(), extra.end());
  if (auto_jump) args.push_back("-autojmp");
  return args;
}

}  // namespace bl

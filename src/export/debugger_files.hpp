// Files that travel with a PRG for a debugger or emulator: the sidecar texts the page sends
// (written beside the PRG, named after its stem), RetroDebugger's breakpoints and symbols files,
// and the fixed frame of RetroDebugger's argument list.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "export/payloads.hpp"

namespace bl {

// The sidecar beside `prg`: same folder, the PRG's stem ("program" when it has none), `extension`.
std::filesystem::path sidecar_path(const std::filesystem::path& prg, const std::string& extension);

// Writes each given text (dbg, sym, vs, asm, in this order) beside `prg`, each replacing its
// file whole. Stops at the first failure and returns the system's bare error text.
std::optional<std::string> write_debug_sidecars(const std::filesystem::path& prg, const DebuggerSidecars& sidecars);

// One "break XXXX" line per address (low 16 bits, upper-case hex), joined with line feeds.
std::string breakpoints_file_text(const std::vector<std::uint32_t>& addresses);

// One "al C:xxxx .name" line per symbol (lower-case hex, at least four digits, cleaned name).
std::vector<std::string> symbol_file_lines(const std::vector<DebugSymbol>& symbols);

// "-pass", "-prg", the PRG path, the extra arguments, then "-autojmp" when `auto_jump`.
std::vector<std::string> debugger_args(const std::string& prg, const std::vector<std::string>& extra, bool auto_jump);

}  // namespace bl

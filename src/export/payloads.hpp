// The payload records of the export and run commands: the one JSON argument `payload` that each
// of these commands takes, read into a typed record before the command's body runs.
//
// Usage in a command row (the dispatcher reads the value and rejects the call on a bad one):
//
//   {"launch_vice", bl::Mode::Async, {bl::payload_arg(bl::read_launch_vice_payload)},
//    [](bl::App& app, const bl::Args& args) -> nlohmann::json {
//      const auto& payload = args.payload<bl::LaunchVicePayload>("payload");
//      ...
//    }},
//
// A record is read from a JSON object (by key; unknown keys are ignored) or from a JSON array
// (by position, in the field order below). An optional field that is absent or null stays
// "not given" (an empty std::optional): no default is put in here. Every refusal throws ArgError
// with the reason ("missing field `bytes`", "invalid value: integer `256`, expected u8",
// "invalid length 1, expected struct LaunchVicePayload with 3 elements", ...).
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "command_table.hpp"

namespace bl {

using ByteArray = std::vector<std::uint8_t>;

// Texts that an outside debugger or emulator reads beside a PRG.
struct DebuggerSidecars {
  std::optional<std::string> dbg;   // debug-information XML
  std::optional<std::string> sym;   // ".label" symbol file
  std::optional<std::string> vs;    // VICE monitor label file
  std::optional<std::string> asm_;  // assembly listing (JSON key "asm")
};

struct DebugSymbol {
  std::string name;
  std::uint32_t address = 0;
};

struct D64FileEntry {
  ByteArray bytes;
  std::string name;                          // name on the disk
  std::optional<std::uint16_t> loadAddress;  // put before the data when given
};

// launch_vice, launch_exomizer, build_exomizer_prg
struct LaunchVicePayload {
  ByteArray bytes;  // a PRG: load address (low byte first), then the image
  std::optional<std::string> fileName;
  std::optional<DebuggerSidecars> sidecars;
};

// build_exomizer_raw
struct BuildRawPayload {
  ByteArray bytes;  // raw data, no load address
  std::optional<std::string> fileName;
  std::optional<std::string> targetAddress;      // hexadecimal digits, no "$"
  std::optional<std::string> decompressAddress;  // hexadecimal digits, leading "$" allowed
};

// launch_debugger
struct LaunchDebuggerPayload {
  ByteArray bytes;
  std::optional<std::string> fileName;
  std::optional<std::vector<DebugSymbol>> symbols;
  std::optional<std::vector<std::uint32_t>> breakpoints;
  std::optional<DebuggerSidecars> sidecars;
  std::optional<bool> autoJmp;
  std::optional<std::uint32_t> jmpAddress;
  std::optional<std::uint32_t> waitMs;
  std::optional<bool> unpause;
};

// save_prg
struct SavePrgPayload {
  ByteArray bytes;
  std::optional<DebuggerSidecars> sidecars;
};

// save_crt
struct SaveCrtPayload {
  ByteArray bytes;                      // the whole cartridge image
  std::optional<std::string> fileName;  // suggested in the save dialog
};

// save_bin
struct SaveBinPayload {
  ByteArray bytes;
  std::optional<std::string> fileName;
};

// save_d64
struct SaveD64Payload {
  std::vector<D64FileEntry> files;  // in disk order, the program first
  std::optional<std::string> diskName;
  std::optional<DebuggerSidecars> sidecars;
};

// run_d64
struct RunD64Payload {
  std::vector<D64FileEntry> files;
  std::optional<std::string> diskName;
  std::optional<DebuggerSidecars> sidecars;
};

// run_d64_on_ultimate
struct RunD64UltimatePayload {
  std::string host;
  std::optional<std::string> password;
  std::vector<D64FileEntry> files;
  std::optional<std::string> diskName;
};

// Readers of the value of the argument `payload`; each throws ArgError with the reason.
LaunchVicePayload read_launch_vice_payload(const nlohmann::json& value);
BuildRawPayload read_build_raw_payload(const nlohmann::json& value);
LaunchDebuggerPayload read_launch_debugger_payload(const nlohmann::json& value);
SavePrgPayload read_save_prg_payload(const nlohmann::json& value);
SaveCrtPayload read_save_crt_payload(const nlohmann::json& value);
SaveBinPayload read_save_bin_payload(const nlohmann::json& value);
SaveD64Payload read_save_d64_payload(const nlohmann::json& value);
RunD64Payload read_run_d64_payload(const nlohmann::json& value);
RunD64UltimatePayload read_run_d64_ultimate_payload(const nlohmann::json& value);

// Readers of the nested records.
DebuggerSidecars read_debugger_sidecars(const nlohmann::json& value);
DebugSymbol read_debug_symbol(const nlohmann::json& value);
D64FileEntry read_d64_file_entry(const nlohmann::json& value);

// The argument row entry for a command whose one argument `payload` is read by `read`.
template <typename Record>
ArgSpec payload_arg(Record (*read)(const nlohmann::json&)) {
  return {"payload", ArgType::Payload, false, [read](const nlohmann::json& value) -> std::any { return read(value); }};
}

}  // namespace bl

// Crunching with the outside Exomizer program: a self-extracting PRG ("sfx sys") or a raw
// crunched file ("mem") that decrunches itself to a given address.
//
//   auto run = bl::run_exomizer(exomizer, bytes, "program-1.prg", false, {}, {}, true);
//   if (!run.output) return failure(run.error);  // run.output->path, run.output->bytes
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "export/payloads.hpp"

namespace bl {

struct ExomizerOutput {
  std::filesystem::path path;  // the crunched file in the temporary folder
  std::string bytes;           // its whole content
};

struct ExomizerRun {
  std::optional<ExomizerOutput> output;
  std::string error;  // when there is no output
};

// Writes `bytes` as `input_name` into the temporary folder, runs `executable` on it and reads
// the crunched file back. `raw` selects the raw mode with its two hexadecimal addresses
// (defaults "C000" and "2000"); `border_flash` is the self-extracting mode's decrunch effect.
ExomizerRun run_exomizer(const std::string& executable, const ByteArray& bytes, const std::string& input_name, bool raw,
                         const std::optional<std::string>& target_address,
                         const std::optional<std::string>& decompress_address, bool border_flash);

// The address a raw file decrunches to, as Exomizer is told it: the text without its leading
// "$" signs read as 32-bit hexadecimal ($2000 when unreadable), plus 2 (at most FFFFFFFF).
std::uint32_t raw_decrunch_address(std::string_view text);

}  // namespace bl

// Fuzzes the Quendel compiler: the input is the text of one source file, compiled whole
// (lexer, parser, generator, listing, metadata). Nothing may crash, hang or show undefined
// behaviour. A clean compile gives a program file that loads at $0801; every error is one line,
// so a name taken from the source can never forge a message of its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "compiler/compile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  quendel::CompileOptions options;
  // The low bit of the length switches the BASIC line and the explicit mode, so both forms of
  // every program shape are tried without spending input bytes on them.
  options.basic_stub = (size & 1) == 0;
  options.explicit_ = (size & 2) != 0;
  // A folder that does not exist: include and asset names resolve against it and fail cleanly.
  const quendel::CompileOutput out = quendel::compile(source, options, "/nonexistent-fuzz-folder/main.qd");
  if (out.errors.empty()) {
    if (out.prg.size() < 2 || out.prg[0] != 0x01 || out.prg[1] != 0x08) std::abort();
  }
  for (const std::string& error : out.errors) {
    if (error.find('\n') != std::string::npos) std::abort();
  }
  return 0;
}

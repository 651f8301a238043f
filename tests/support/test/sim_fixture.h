// Shared by the simulator's tests: assemble a source and get a machine ready to run it.
#pragma once

#include <memory>
#include <string>

#include "assemble.h"
#include "c64sim.h"

namespace c64sim::testing {

// Assembles `source`, loads it and starts at the BASIC stub's SYS address when the program sits at
// $0801, else at its load address.
inline std::unique_ptr<Machine> machine_for(const std::string& source, Assembler with = Assembler::Acme) {
  auto m = std::make_unique<Machine>();
  uint16_t load = m->load_prg(assemble(source, with));
  auto sys = m->sys_address();
  m->start_at(load == 0x0801 && sys ? *sys : load);
  return m;
}

// Runs `source` to its final RTS (a failure of the test otherwise) and returns the machine.
inline std::unique_ptr<Machine> run_program(const std::string& source, uint64_t budget = 1'000'000) {
  auto m = machine_for(source);
  Stop s = m->run(budget);
  EXPECT_EQ(s.reason, StopReason::Rts) << s.message;
  return m;
}

// The one-line BASIC stub "10 SYS2061" in acme syntax; the code that follows starts at $080D.
inline const char* const kBasicStub =
    "* = $0801\n"
    "!word +, 10\n"
    "!byte $9e\n"
    "!text \"2061\"\n"
    "!byte 0\n"
    "+ !word 0\n";

}  // namespace c64sim::testing

// Compiles Quendel source and runs the program on the test machine.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "../codegen/acme_runner.h"
#include "../listing/acme_listing.h"
#include "c64sim.h"
#include "compiler/compile.h"

namespace quendel_test {

struct Ran {
    quendel::CompileOutput out;
    std::unique_ptr<c64sim::Machine> machine = std::make_unique<c64sim::Machine>();
    c64sim::Stop stop;

    std::string text() const { return machine->output_text(); }
    // The zero-page address of a variable, from the build's metadata.
    uint8_t zp(const std::string& name) const {
        for (const auto& v : out.metadata.variables) {
            if (v.name == name) return v.zp;
        }
        ADD_FAILURE() << "no variable " << name;
        return 0;
    }
    uint8_t byte(const std::string& name) const { return machine->peek(zp(name)); }
    uint16_t word(const std::string& name) const { return machine->peek16(zp(name)); }
};

// Compiles (no errors expected) and runs to the final RTS; `memory` is poked in before the start.
inline Ran run(std::string_view source, const std::vector<std::pair<uint16_t, std::vector<uint8_t>>>& memory = {},
               uint64_t budget = 20'000'000) {
    Ran r;
    r.out = quendel::compile(source, quendel::CompileOptions{});
    EXPECT_TRUE(r.out.errors.empty()) << r.out.errors.front() << "\nin:\n" << source;
    if (!r.out.errors.empty()) return r;
    r.machine->load_prg(r.out.prg);
    for (const auto& [address, bytes] : memory) r.machine->poke(address, bytes);
    r.machine->start_at(*r.machine->sys_address());
    r.stop = r.machine->run(budget);
    EXPECT_EQ(r.stop.reason, c64sim::StopReason::Rts) << r.stop.message << "\nin:\n" << source;
    return r;
}

inline std::vector<std::string> errors_of(std::string_view source) {
    return quendel::compile(source, quendel::CompileOptions{}).errors;
}

// The code behind the BASIC line (the PRG without its load address and stub); no errors expected.
inline std::vector<uint8_t> code_of(std::string_view source) {
    auto out = quendel::compile(source, quendel::CompileOptions{});
    EXPECT_TRUE(out.errors.empty()) << (out.errors.empty() ? "" : out.errors.front());
    return std::vector<uint8_t>(out.prg.begin() + 14, out.prg.end());
}

// Compiles `source` (no errors expected) and checks that its listing, converted to acme syntax,
// reassembles to the program's bytes.
inline void expect_listing_reassembles(std::string_view source) {
    auto out = quendel::compile(source, quendel::CompileOptions{});
    ASSERT_TRUE(out.errors.empty()) << out.errors.front();
    auto result = run_acme(listing_to_acme(out.listing));
    ASSERT_TRUE(result.ok) << result.messages << "\n" << out.listing;
    EXPECT_EQ(result.bytes, out.metadata.code) << out.listing;
}

}  // namespace quendel_test

// Compiled programs run on the test machine: forward calls, jumps and the DATA pointer reach
// the addresses the fix-ups gave them.
#include <gtest/gtest.h>

#include "c64sim.h"
#include "compiler/compile.h"

namespace {

TEST(RunLayout, CallsJumpsAndDataPointerReachTheirTargets) {
    const char* source =
        "data 7, 8, 9\n"
        "call mark\n"
        "gosub part\n"
        "goto fin\n"
        "asm $a9, 9, $8d, 2, $c0\n"
        "label part\n"
        "asm $a9, 2, $8d, 1, $c0\n"
        "return\n"
        "label fin\n"
        "asm {\n  lda #3\n  sta $c003\n}\n"
        "sub mark\n"
        "  asm $a9, 1, $8d, 0, $c0\n"
        "end sub\n";
    for (bool stub : {true, false}) {
        quendel::CompileOptions options;
        options.basic_stub = stub;
        auto out = quendel::compile(source, options);
        ASSERT_TRUE(out.errors.empty()) << out.errors.front();
        c64sim::Machine m;
        m.load_prg(out.prg);
        m.start_at(out.metadata.origin);
        auto stop = m.run(100'000);
        EXPECT_EQ(stop.reason, c64sim::StopReason::Rts) << stop.message;
        EXPECT_EQ(m.peek(0xC000), 1);
        EXPECT_EQ(m.peek(0xC001), 2);
        EXPECT_EQ(m.peek(0xC002), 0);
        EXPECT_EQ(m.peek(0xC003), 3);
        ASSERT_TRUE(out.metadata.data_ptr_zp);
        const uint16_t table = m.peek16(*out.metadata.data_ptr_zp);
        EXPECT_EQ(table, out.metadata.origin + out.metadata.code_size - 3);
        EXPECT_EQ(m.peek(table), 7);
        EXPECT_EQ(m.peek(static_cast<uint16_t>(table + 2)), 9);
    }
}

}  // namespace

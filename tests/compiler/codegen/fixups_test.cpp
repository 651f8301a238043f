// References to subs and labels generated later, and the generator's error list.
#include <gtest/gtest.h>

#include "compiler/codegen/codegen.h"
#include "program_builder.h"

namespace {

using namespace quendel_test;
using Bytes = std::vector<uint8_t>;

TEST(Fixups, ForwardCallIsPatchedAndBackwardCallIsDirect) {
    CodeGen g(0x1000);
    auto code = g.generate(program(call("later", 1), sub("first", {}), sub("second", program(call("first", 3)))));
    // D8, JSR later (unresolved), RTS; first: RTS; second: JSR first, RTS
    EXPECT_EQ(code, (Bytes{0xD8, 0x20, 0x00, 0x00, 0x60, 0x60, 0x20, 0x05, 0x10, 0x60}));
    EXPECT_EQ(g.call_refs.size(), 1u);
    EXPECT_EQ(g.collect_errors(), (std::vector<std::string>{"line 1: Undefined subroutine: later"}));

    CodeGen h(0x1000);
    auto patched = h.generate(program(call("s", 2), sub("s", {})));
    EXPECT_EQ(patched, (Bytes{0xD8, 0x20, 0x05, 0x10, 0x60, 0x60}));
    EXPECT_TRUE(h.collect_errors().empty());
}

TEST(Fixups, GotoAndGosub) {
    CodeGen g(0x1000);
    auto code = g.generate(program(label("top"), go_to("end", 2), go_sub("top", 3), label("end")));
    EXPECT_EQ(code, (Bytes{0xD8, 0x4C, 0x07, 0x10, 0x20, 0x01, 0x10, 0x60}));
    EXPECT_TRUE(g.collect_errors().empty());
}

TEST(Fixups, ErrorOrder) {
    CodeGen g(0x1000);
    g.generate(program(go_sub("nowhere", 2), call("missing", 3), go_to("gone", 7), call("missing", 9),
                       stmt::OnErrGoto{"void", 11}, stmt::KoalaShow{}));
    EXPECT_EQ(g.collect_errors(), (std::vector<std::string>{
                                      "line 3: Undefined subroutine: missing",
                                      "line 9: Undefined subroutine: missing",
                                      "line 7: Undefined label: gone",
                                      "line 2: Undefined label: nowhere",
                                      "line 11: onerr goto: Undefined label: void",
                                      "koala show requires koala load",
                                  }));
}

TEST(Fixups, OnErrorGotoWritesTheVector) {
    CodeGen g(0x1000);
    auto code = g.generate(program(stmt::OnErrGoto{"handler", 1}, label("handler")));
    EXPECT_EQ(code, (Bytes{0xD8, 0xA9, 0x0B, 0x8D, 0x00, 0x03, 0xA9, 0x10, 0x8D, 0x01, 0x03, 0x60}));
    CodeGen u(0x1000);
    auto unresolved = u.generate(program(stmt::OnErrGoto{"x", 1}));
    EXPECT_EQ(unresolved, (Bytes{0xD8, 0xA9, 0x00, 0x8D, 0x00, 0x03, 0xA9, 0x00, 0x8D, 0x01, 0x03, 0x60}));
}

TEST(Fixups, InterruptHandlerWithoutSubIsAnError) {
    CodeGen g(0x1000);
    g.generate({});
    g.emit_bytes({0xA9, 0x00, 0xA9, 0x00});
    g.irq_handler_refs.push_back(HandlerRef{3, 5, "tick", 4});
    g.nmi_handler_refs.push_back(HandlerRef{3, 5, "s", 5});
    g.subs["s"] = 0x1234;
    g.resolve_refs();
    EXPECT_EQ(g.code[3], 0x34);
    EXPECT_EQ(g.code[5], 0x12);
    EXPECT_EQ(g.collect_errors(),
              (std::vector<std::string>{"line 4: interrupt handler: Undefined subroutine: tick"}));
}

}  // namespace

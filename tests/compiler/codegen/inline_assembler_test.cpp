#include "compiler/codegen/inline_assembler.h"

#include <gtest/gtest.h>

#include "acme_runner.h"
#include "compiler/compile.h"
#include "compiler/codegen/codegen.h"
#include "program_builder.h"

namespace {

using quendel::assemble_inline;
using Bytes = std::vector<uint8_t>;

// Lines separated by " / " form one block; assembled at $1000.
TEST(InlineAssembler, LinesAndTheirBytes) {
    const std::pair<const char*, Bytes> cases[] = {
        {"lda #1", {0xA9, 0x01}},
        {"LDA #$FF", {0xA9, 0xFF}},
        {"lda #$1234", {0xA9, 0x34}},
        {"lda #256", {0xA9, 0x00}},
        {"lda $10", {0xA5, 0x10}},
        {"lda $010", {0xAD, 0x10, 0x00}},
        {"lda 256", {0xAD, 0x00, 0x01}},
        {"lda 65536", {0xAD, 0x00, 0x00}},
        {"lda $10,x", {0xB5, 0x10}},
        {"lda $10,y", {0xB9, 0x10, 0x00}},
        {"ldx $10,y", {0xB6, 0x10}},
        {"lda $10, X", {0xB5, 0x10}},
        {"lda ($10),y", {0xB1, 0x10}},
        {"lda ($10,x)", {0xA1, 0x10}},
        {"lda ( $10 ,x)", {0xA1, 0x10}},
        {"lda ($10), y", {0xEA, 0x10, 0x00}},
        {"jmp ($1234)", {0x6C, 0x34, 0x12}},
        {"asl / asl a / asl A", {0x0A, 0x0A, 0x0A}},
        {"bne $1000", {0xD0, 0xFE}},
        {"bne *", {0xD0, 0xFE}},
        {"jmp *", {0x4C, 0x00, 0x10}},
        {"lda *", {0xAD, 0x00, 0x10}},
        {"bcc $2000", {0x90, 0xFE}},
        {"lda #<$1234", {0xA9, 0x00}},
        {"loop: dex / bne loop", {0xCA, 0xD0, 0xFD}},
        {"bne fwd / nop / fwd: rts", {0xD0, 0x01, 0xEA, 0x60}},
        {"lda #>foo / foo: rts", {0xA9, 0x10, 0x60}},
        {"lda #foo / foo: rts", {0xA9, 0x02, 0x60}},
        {"lda foo,x / foo: rts", {0xBD, 0x03, 0x10, 0x60}},
        {"jmp (foo) / foo: rts", {0x6C, 0x03, 0x10, 0x60}},
        {"lda (foo),y / foo: rts", {0xB1, 0x02, 0x60}},
        {"lda bar", {0xAD, 0x00, 0x00}},
        {"xyz $10", {0xEA, 0x10, 0x00}},
        {"sta #1", {0xEA, 0x01}},
        {"$01 $02,$03", {0x01, 0x02, 0x03}},
        {"1, 2, 300, %11, $1ff, x", {0x01, 0x02, 0x2C, 0x03, 0xFF}},
        {"lda #1 ; comment", {0xA9, 0x01}},
        {"lda #1 // comment", {0xA9, 0x01}},
        {"; only a comment / only_a_label:", {}},
        {"FOO: rts / jmp foo", {0x60, 0x4C, 0x00, 0x10}},
        {"x1: nop / x1: nop / jmp x1", {0xEA, 0xEA, 0x4C, 0x01, 0x10}},
        {"a: nop / jmp a", {0xEA, 0xEA}},
        {"lda #1\r / rts\r", {0xA9, 0x01, 0x60}},
    };
    for (const auto& [source, bytes] : cases) {
        std::string text = source;
        for (size_t at; (at = text.find(" / ")) != std::string::npos;) text.replace(at, 3, "\n");
        EXPECT_EQ(assemble_inline(text, 0x1000), bytes) << source;
    }
}

TEST(InlineAssembler, Numbers) {
    using quendel::NumberClass;
    struct Case {
        const char* text;
        int64_t value;  // -1: not a number
        NumberClass cls;
    };
    const Case cases[] = {
        {"$FF", 0xFF, NumberClass::Byte},   {"$0FF", 0xFF, NumberClass::Word}, {"$+1f", 0x1F, NumberClass::Word},
        {"%101", 5, NumberClass::Byte},     {"%100000000", 256, NumberClass::Word},
        {" 255 ", 255, NumberClass::Byte},  {"+256", 256, NumberClass::Word},
        {"4294967295", 4294967295, NumberClass::Word},
        {"4294967296", -1, {}}, {"$10000", -1, {}}, {"", -1, {}}, {"+", -1, {}}, {"-1", -1, {}}, {"$", -1, {}},
        {"12a", -1, {}},
    };
    for (const Case& c : cases) {
        auto n = quendel::parse_asm_number(c.text);
        SCOPED_TRACE(c.text);
        if (c.value < 0) {
            EXPECT_FALSE(n.has_value());
        } else {
            ASSERT_TRUE(n.has_value());
            EXPECT_EQ(n->value, c.value);
            EXPECT_EQ(n->cls, c.cls);
        }
    }
}

// A block in ordinary syntax assembles exactly as acme assembles it.
TEST(InlineAssembler, AgreesWithAcme) {
    const std::string block =
        "start: lda #$00\n"
        "  ldx #10\n"
        "loop: sta $0400,x\n"
        "  sta ($fb),y\n"
        "  lda ($fc,x)\n"
        "  inc $d020\n"
        "  dec $10,x\n"
        "  stx $20,y\n"
        "  dex\n"
        "  bne loop\n"
        "  lsr\n"
        "  jsr sub\n"
        "  jmp (vector)\n"
        "sub: rts\n"
        "vector: brk\n"
        "  beq start\n";
    auto acme = quendel_test::run_acme("* = $c000\n" + block);
    ASSERT_TRUE(acme.ok) << acme.messages;
    EXPECT_EQ(assemble_inline(block, 0xC000), acme.bytes);
}

TEST(InlineAssembler, BlockStatementAssemblesAtItsOwnAddress) {
    using namespace quendel_test;
    quendel::CodeGen g(0x080D);
    g.generate(program(stmt::AsmSource{"lda #1\nsta $d020\nloop: inc $d021\nbne loop\nrts"}));
    EXPECT_EQ(g.code, (Bytes{0xD8, 0xA9, 0x01, 0x8D, 0x20, 0xD0, 0xEE, 0x21, 0xD0, 0xD0, 0xFB, 0x60, 0x60}));

    quendel::CodeGen later(0x080D);
    later.generate(program(nops(99), stmt::AsmSource{"jmp *"}, stmt::AsmSource{"; nothing\n"}));
    EXPECT_EQ(Bytes(later.code.begin() + 100, later.code.begin() + 103), (Bytes{0x4C, 0x71, 0x08}));
    ASSERT_EQ(later.annotations.size(), 2u);
    EXPECT_EQ(later.annotations[1].text, "asm { .. }");
}

// What the block cannot assemble fails the compile with the source line of the block's line (the
// block's text begins on the line of "asm {"); a clean block gives no error.
TEST(InlineAssembler, ProblemsOfABlockAreErrorsWithTheirLines) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"print 1\nasm {\n  lda #1\n  jmp foo\n}", {"line 4: asm: undefined label: foo"}},
        {"asm { lda #$1234 }", {"line 1: asm: immediate value does not fit in a byte: #$1234"}},
        {"asm {\n  ldx #300\n  bne far\n}", {"line 2: asm: immediate value does not fit in a byte: #300",
                                              "line 3: asm: undefined label: far"}},
        {"asm {\n  lda ($10), y\n  foo\n}", {"line 2: asm: LDA cannot take the operand ($10), y",
                                              "line 3: asm: unknown instruction: FOO"}},
        {"asm {\n  lda #1\n  sta $d020\nloop: inc $d021\n  bne loop\n}", {}},
    };
    for (const auto& [source, errors] : cases) {
        EXPECT_EQ(quendel::compile(source, quendel::CompileOptions{}).errors, errors) << source;
    }
    std::string far = "asm {\nback: nop\n";
    for (int i = 0; i < 70; ++i) far += "  lda $1234\n";
    far += "  bne back\n}";
    EXPECT_EQ(quendel::compile(far, quendel::CompileOptions{}).errors,
              (std::vector<std::string>{"line 73: asm: branch target out of range: back"}));
}

}  // namespace

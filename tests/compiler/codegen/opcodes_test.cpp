#include "compiler/codegen/opcodes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "acme_runner.h"

namespace {

using quendel::AddrMode;
using quendel::decode_opcode;
using quendel::opcode_for;

// An operand that makes acme pick the mode, with the bytes it must encode to.
struct ModeForm {
    AddrMode mode;
    const char* text;
    std::vector<uint8_t> operand;
};

const std::vector<ModeForm>& mode_forms() {
    static const std::vector<ModeForm> forms = {
        {AddrMode::Implied, "", {}},
        {AddrMode::Accumulator, "", {}},
        {AddrMode::Immediate, "#$12", {0x12}},
        {AddrMode::ZeroPage, "$12", {0x12}},
        {AddrMode::ZeroPageX, "$12,x", {0x12}},
        {AddrMode::ZeroPageY, "$12,y", {0x12}},
        {AddrMode::Absolute, "$1234", {0x34, 0x12}},
        {AddrMode::AbsoluteX, "$1234,x", {0x34, 0x12}},
        {AddrMode::AbsoluteY, "$1234,y", {0x34, 0x12}},
        {AddrMode::Indirect, "($1234)", {0x34, 0x12}},
        {AddrMode::IndexedIndirect, "($12,x)", {0x12}},
        {AddrMode::IndirectIndexed, "($12),y", {0x12}},
        {AddrMode::Relative, "* + 4", {0x02}},
    };
    return forms;
}

TEST(OpcodeTable, EveryPairEncodesAsAcmeDoes) {
    std::string source = "* = $1000\n";
    std::vector<uint8_t> expected;
    int pairs = 0;
    std::set<uint8_t> distinct;
    for (auto mnemonic : quendel::MNEMONICS) {
        for (const ModeForm& form : mode_forms()) {
            auto op = opcode_for(mnemonic, form.mode);
            if (!op) continue;
            ++pairs;
            distinct.insert(*op);
            source += " " + std::string(mnemonic) + " " + form.text + "\n";
            expected.push_back(*op);
            expected.insert(expected.end(), form.operand.begin(), form.operand.end());
            EXPECT_EQ(quendel::addr_mode_size(form.mode), 1 + form.operand.size());
        }
    }
    EXPECT_EQ(pairs, 155);
    EXPECT_EQ(distinct.size(), 151u);
    auto result = quendel_test::run_acme(source);
    ASSERT_TRUE(result.ok) << result.messages;
    EXPECT_EQ(result.bytes, expected);
}

TEST(OpcodeTable, LookupCases) {
    struct Case {
        const char* mnemonic;
        AddrMode mode;
        int expected;  // -1: none
    };
    const Case cases[] = {
        {"LDA", AddrMode::Immediate, 0xA9}, {"lda", AddrMode::Immediate, -1},
        {"LDA ", AddrMode::Immediate, -1},  {"Lda", AddrMode::Immediate, -1},
        {"STA", AddrMode::Immediate, -1},   {"JMP", AddrMode::Indirect, 0x6C},
        {"LDX", AddrMode::ZeroPageY, 0xB6}, {"LDX", AddrMode::ZeroPageX, -1},
        {"ASL", AddrMode::Implied, 0x0A},   {"ASL", AddrMode::Accumulator, 0x0A},
        {"XYZ", AddrMode::Implied, -1},     {"", AddrMode::Implied, -1},
    };
    for (const Case& c : cases) {
        auto op = opcode_for(c.mnemonic, c.mode);
        SCOPED_TRACE(c.mnemonic);
        if (c.expected < 0) {
            EXPECT_FALSE(op.has_value());
        } else {
            ASSERT_TRUE(op.has_value());
            EXPECT_EQ(*op, c.expected);
        }
    }
}

TEST(OpcodeTable, BranchMnemonics) {
    for (const char* m : {"BCC", "BCS", "BEQ", "BMI", "BNE", "BPL", "BVC", "BVS"}) {
        EXPECT_TRUE(quendel::is_branch_mnemonic(m)) << m;
    }
    for (const char* m : {"beq", "JMP", "JSR", "BRK", "BIT", "BE"}) {
        EXPECT_FALSE(quendel::is_branch_mnemonic(m)) << m;
    }
}

TEST(OpcodeTable, DecodingRoundTripsAndPrefersAccumulator) {
    int documented = 0;
    for (int b = 0; b < 256; ++b) {
        auto d = decode_opcode(static_cast<uint8_t>(b));
        if (!d) continue;
        ++documented;
        EXPECT_EQ(opcode_for(d->mnemonic, d->mode.mode), b);
    }
    EXPECT_EQ(documented, 151);
    for (uint8_t b : {0x0A, 0x2A, 0x4A, 0x6A}) {
        auto d = decode_opcode(b);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->mode.name, "acc");
        EXPECT_EQ(d->mode.size, 1);
    }
    auto jmp = decode_opcode(0x6C);
    ASSERT_TRUE(jmp);
    EXPECT_EQ(jmp->mnemonic, "JMP");
    EXPECT_EQ(jmp->mode.name, "ind");
    EXPECT_EQ(jmp->mode.size, 3);
    EXPECT_FALSE(decode_opcode(0x02));
    EXPECT_FALSE(decode_opcode(0xFF));
}

}  // namespace

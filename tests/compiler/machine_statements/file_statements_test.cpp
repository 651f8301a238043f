// File statements: the KERNAL call sequences they compile to, and programs that save, load, open,
// print# and close against the test machine's disk.
#include "statement_code.h"

namespace {

using namespace quendel_test;

// The statement's bytes and its address.
struct Placed {
    Bytes code;
    unsigned address = 0;
};

Placed placed(std::string_view source, uint32_t line) {
    auto out = compiled(source);
    for (const auto& a : out.metadata.annotations) {
        if (a.line == line) {
            return {Bytes(out.metadata.code.begin() + a.start, out.metadata.code.begin() + a.end), 0x080Du + a.start};
        }
    }
    ADD_FAILURE() << "no statement on line " << line;
    return {};
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// JMP over the name, the name, SETNAM.
Bytes named(unsigned at, const Bytes& name) {
    const unsigned after = at + 3 + unsigned(name.size());
    return cat({{0x4C, lo(after), hi(after)}, name,
                {0xA9, uint8_t(name.size()), 0xA2, lo(at + 3), 0xA0, hi(at + 3), 0x20, 0xBD, 0xFF}});
}

TEST(FileStatementBytes, KernalCallSequences) {
    EXPECT_EQ(statement_code("open 1, 8, 2", 1),
              (Bytes{0xA9, 0x00, 0xA2, 0x00, 0xA0, 0x00, 0x20, 0xBD, 0xFF,              // no name
                     0xA9, 0x08, 0x85, 0x50, 0xA9, 0x02, 0x85, 0x51, 0xA9, 0x01,        // device, secondary, file
                     0xA6, 0x50, 0xA4, 0x51, 0x20, 0xBA, 0xFF, 0x20, 0xC0, 0xFF}));
    EXPECT_EQ(statement_code("close 1", 1), (Bytes{0xA9, 0x01, 0x20, 0xC3, 0xFF}));
    EXPECT_EQ(statement_code("print# 2", 1),
              (Bytes{0xA9, 0x02, 0xAA, 0x20, 0xC9, 0xFF, 0xA9, 0x0D, 0x20, 0xD2, 0xFF, 0x20, 0xCC, 0xFF}));

    const Bytes setlfs_own = {0xA9, 0x01, 0xA2, 0x08, 0xA0, 0x01, 0x20, 0xBA, 0xFF};
    const Bytes setlfs_given = {0xA9, 0x01, 0xA2, 0x08, 0xA0, 0x00, 0x20, 0xBA, 0xFF};
    const Bytes load_call = {0xA9, 0x00, 0x20, 0xD5, 0xFF};
    Placed p = placed("load \"DATA\"", 1);
    EXPECT_EQ(p.code, cat({named(p.address, {0x44, 0x41, 0x54, 0x41}), setlfs_own, {0xA2, 0x00, 0xA0, 0x00}, load_call}));
    p = placed("load \"DATA\", $c000", 1);
    EXPECT_EQ(p.code, cat({named(p.address, {0x44, 0x41, 0x54, 0x41}), setlfs_given, {0xA2, 0x00, 0xA0, 0xC0}, load_call}));
    p = placed("var w: word = $c000\nload \"D\", w", 2);
    EXPECT_EQ(p.code, cat({named(p.address, {0x44}), setlfs_given, {0xA6, 0x02, 0xA4, 0x03}, load_call}));
    // Lower case is not mapped; characters outside the subset become "?".
    p = placed("load \"da_ta\"", 1);
    EXPECT_EQ(p.code, cat({named(p.address, {0x64, 0x61, 0x3F, 0x74, 0x61}), setlfs_own, {0xA2, 0x00, 0xA0, 0x00},
                           load_call}));

    // save copies the name's bytes as they are.
    p = placed("save \"o_t\", $c000, 4096", 1);
    EXPECT_EQ(p.code, cat({named(p.address, {0x6F, 0x5F, 0x74}), setlfs_given,
                           {0xA9, 0x00, 0x85, 0x50, 0xA9, 0xC0, 0x85, 0x51,                                 // start
                            0x18, 0xA5, 0x50, 0x69, 0x00, 0x85, 0x52, 0xA5, 0x51, 0x69, 0x10, 0x85, 0x53,   // end
                            0xA6, 0x52, 0xA4, 0x53, 0xA9, 0x50, 0x20, 0xD8, 0xFF}}));
}

TEST(FileStatementBytes, OnlyTheLoadNameIsADataSegment) {
    auto out = compiled("load \"DATA\"\nsave \"X\", 0, 1\nopen 1, 8, 0, \"Y\"\nload \"\"");
    int names = 0;
    for (const auto& s : out.metadata.data_segments) {
        EXPECT_EQ(s.name, "qd_load_filename");
        EXPECT_EQ(s.end - s.start, 4u);
        ++names;
    }
    EXPECT_EQ(names, 1);
}

TEST(FileStatementErrors, SaveNeedsItsRange) {
    auto out = quendel::compile("print 1\nsave \"OUT\"", quendel::CompileOptions{});
    ASSERT_EQ(out.errors.size(), 1u);
    EXPECT_EQ(out.errors[0].rfind("line 2: save: ", 0), 0u) << out.errors[0];
}

TEST(FileStatementRuns, SaveThenLoadIntoAnotherAddress) {
    Bytes block(300);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 7 + 1);
    Ran r = run("save \"BLOCK\", $c000, 300\nload \"BLOCK\", $c400", {{0xC000, block}});
    auto file = r.machine->disk_get("BLOCK");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->size(), 302u);
    EXPECT_EQ(Bytes(file->begin(), file->begin() + 2), (Bytes{0x00, 0xC0}));  // the PRG's load address
    EXPECT_EQ(Bytes(file->begin() + 2, file->end()), block);
    EXPECT_EQ(r.machine->peek(0xC400, 300), block);
    EXPECT_EQ(r.machine->peek(0xC400 + 300), 0);  // nothing after the file's bytes
}

TEST(FileStatementRuns, ComputedRangesAreSixteenBit) {
    Bytes block(300, 0x5A);
    Ran r = run("var a: word = $c000\nvar n: word = 300\nsave \"W\", a, n\nvar b: word = $c800\nload \"W\", b",
                {{0xC000, block}});
    auto file = r.machine->disk_get("W");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->size(), 302u);  // all 300 bytes, not 300 mod 256
    EXPECT_EQ(r.machine->peek(0xC800, 300), block);
    // A start computed from a byte and a constant keeps its high byte.
    Ran sum = run("var k = 16\nsave \"S\", $c000 + k, 2", {{0xC010, {1, 2}}});
    auto s = sum.machine->disk_get("S");
    ASSERT_TRUE(s);
    EXPECT_EQ(*s, (Bytes{0x10, 0xC0, 1, 2}));
}

TEST(FileStatementRuns, LoadWithoutAddressUsesTheFilesOwn) {
    quendel_test::Ran r;
    r.out = compiled("load \"PIC\"");
    r.machine->load_prg(r.out.prg);
    r.machine->disk_put("PIC", {0x00, 0x30, 9, 8, 7});
    r.machine->start_at(*r.machine->sys_address());
    ASSERT_EQ(r.machine->run(1'000'000).reason, c64sim::StopReason::Rts);
    EXPECT_EQ(r.machine->peek(0x3000, 3), (Bytes{9, 8, 7}));
}

TEST(FileStatementRuns, OpenPrintCloseWritesTheText) {
    Ran r = run("var n = 42\nopen 2, 8, 2, \"NOTES,S,W\"\nprint# 2, \"HELLO \", n\nprint# 2\nclose 2\nprint \"OK\"");
    auto file = r.machine->disk_get("NOTES");
    ASSERT_TRUE(file);
    EXPECT_EQ(std::string(file->begin(), file->end()), "HELLO 42\r\r");
    EXPECT_EQ(r.text(), "OK\n");  // output went back to the screen
}

TEST(FileStatementListing, Reassembles) {
    expect_listing_reassembles(
        "var w: word = $c000\nopen 2, 8, 2, \"NOTES,S,W\"\nprint# 2, \"HI\"\nclose 2\nopen 1, 8, 15\n"
        "load \"DATA\"\nload \"D\", w\nsave \"OUT\", $c000, 4096\nsave \"W\", w, w");
}

}  // namespace

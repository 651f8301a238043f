// Listings of compiled programs reassemble (through acme) to the very bytes of the program, and
// the statement annotations reach the debugger file with their source lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../codegen/acme_runner.h"
#include "acme_listing.h"
#include "compiler/compile.h"
#include "compiler/symbols.h"

namespace {

namespace fs = std::filesystem;


class CompiledListing : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        char tmpl[] = "/tmp/quendel-listing-XXXXXX";
        dir = mkdtemp(tmpl);
        std::ofstream(dir / "four.bin", std::ios::binary) << std::string("\x01\x02\x03\x04", 4);
        std::ofstream(dir / "zeros.bin", std::ios::binary) << std::string(40, '\0');
    }
    void TearDown() override { fs::remove_all(dir); }

    quendel::CompileOutput build(const std::string& source, bool stub = true) {
        fs::path path = dir / "prog.qd";
        std::ofstream(path) << source;
        quendel::CompileOptions options;
        options.basic_stub = stub;
        return quendel::compile(source, options, path.string());
    }
};

TEST_F(CompiledListing, CorpusReassemblesToTheSameBytes) {
    const std::vector<std::string> corpus = {
        "",
        "asm 169, 1, 141, 32, 208\n",
        // absolute operands below $100, undocumented opcodes, a truncated instruction at the end
        "asm $ad, $10, $00, $bd, $ff, $00, $02, $0a\nasm $6c, $20, $00\nasm $a9\n",
        // subs, calls in both directions, labels, goto and gosub, on error goto
        "sub a\n  asm 232\n  call b\nend sub\nsub b\n  asm 200\nend sub\n"
        "label top\ncall a\ngosub top\nonerr goto top\ngoto fin\nasm 234\nlabel fin\n",
        // repeated data segments: the same file inline twice, placed files with padding
        "incbin \"four.bin\"\nincbin \"four.bin\"\nincbin \"zeros.bin\"\nasm 96\n",
        "incbin \"four.bin\", $0900\nincbin \"zeros.bin\", $0880\nasm 234\n",
        // DATA table behind the code, pointer in the prologue
        "data 1, 2, 3, 300\nasm 234\n",
        "bye\n",
        // an asm { } block with a local loop and a data line
        "asm {\n  ldx #3\nloop: dex\n  bne loop\n  jmp skip\n  $01, $02\nskip: rts\n}\n",
    };
    for (bool stub : {true, false}) {
        for (const std::string& source : corpus) {
            SCOPED_TRACE(source);
            auto out = build(source, stub);
            EXPECT_TRUE(out.errors.empty()) << out.errors.front();
            const size_t header = stub ? 14 : 2;
            std::vector<uint8_t> code(out.prg.begin() + header, out.prg.end());
            auto result = quendel_test::run_acme(quendel_test::listing_to_acme(out.listing));
            ASSERT_TRUE(result.ok) << result.messages << "\n" << out.listing;
            EXPECT_EQ(result.bytes, code) << out.listing;
        }
    }
}

TEST_F(CompiledListing, EmptySourceIsHeaderPrologueAndRts) {
    auto with_stub = build("");
    EXPECT_EQ(with_stub.prg, (std::vector<uint8_t>{0x01, 0x08, 0x0B, 0x08, 0x0A, 0x00, 0x9E, 0x32, 0x30, 0x36, 0x31,
                                                   0x00, 0x00, 0x00, 0xD8, 0x60}));
    auto bare = build("", false);
    EXPECT_EQ(bare.prg, (std::vector<uint8_t>{0x01, 0x08, 0xD8, 0x60}));
    EXPECT_NE(bare.listing.find("* = $0801\n"), std::string::npos);
}

// A sub on lines 1-4 and a statement on line 6: the statement's code comes first in the image,
// yet every range keeps its own source line.
TEST_F(CompiledListing, DebuggerLinesFollowTheSource) {
    auto out = build("sub s\n  asm 232\n  asm 200\nend sub\n\nasm 234\n");
    ASSERT_TRUE(out.errors.empty());
    std::string xml = quendel::write_debugger_xml(out.metadata, "prog.qd");
    auto begin = xml.find("COL2\">\n") + 7;
    auto end = xml.find("  </Segment>");
    EXPECT_EQ(xml.substr(begin, end - begin),
              "    080e,080e,0,6,1,6,1\n"
              "    0810,0810,0,2,1,2,1\n"
              "    0810,0812,0,1,1,1,1\n"
              "    0811,0811,0,3,1,3,1\n");
}

// Statements that emit nothing leave no annotation but keep their place in the line list.
TEST_F(CompiledListing, SilentStatementsOwnTheirLines) {
    std::string psid(0x7C, '\0');
    psid.replace(0, 4, "PSID");
    psid[5] = 2;        // version
    psid[7] = 0x7C;     // data offset
    psid[10] = 0x10;    // init $1000
    psid[12] = 0x10;    // play $1003
    psid[13] = 0x03;
    psid[15] = 1;       // songs
    psid[17] = 1;       // start song
    psid += std::string("\x00\x10\x60\x60\x60\x60", 6);  // load address $1000, then the tune
    std::ofstream(dir / "tune.sid", std::ios::binary) << psid;
    auto out = build("label start\ndata 1, 2\nload sid \"tune.sid\"\nincbin \"four.bin\", $c000\nasm 234\n");
    ASSERT_TRUE(out.errors.empty()) << out.errors.front();
    ASSERT_EQ(out.metadata.annotations.size(), 1u);
    EXPECT_EQ(out.metadata.annotations[0].line, 5u);
    const auto& code = out.metadata.code;
    const uint16_t origin = out.metadata.origin;
    EXPECT_EQ(code.size(), 0xC004u - origin);
    EXPECT_EQ(std::vector<uint8_t>(code.begin() + (0x1000 - origin), code.begin() + (0x1004 - origin)),
              (std::vector<uint8_t>{0x60, 0x60, 0x60, 0x60}));
    EXPECT_EQ(code.back(), 4);
    auto result = quendel_test::run_acme(quendel_test::listing_to_acme(out.listing));
    ASSERT_TRUE(result.ok) << result.messages;
    EXPECT_EQ(result.bytes, code);
}

TEST_F(CompiledListing, UndefinedNamesAreReportedInOrderWithTheirLines) {
    auto out = build("gosub g1\ncall nothing\ngoto g2\ncall nothing\n");
    EXPECT_EQ(out.errors, (std::vector<std::string>{
                              "line 2: Undefined subroutine: nothing",
                              "line 4: Undefined subroutine: nothing",
                              "line 3: Undefined label: g2",
                              "line 1: Undefined label: g1",
                          }));
}

}  // namespace

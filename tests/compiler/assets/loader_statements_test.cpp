// The asset statements end to end: files named relative to the source, the loaders' messages
// in the parser's error list, and the constants `load sid` defines.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "compiler/compile.h"
#include "compiler/parser/parser.h"
#include "temp_folder.h"

namespace quendel {
namespace {

namespace fs = std::filesystem;

class AssetStatements : public TempFolderTest {
protected:
    ParseOutput parse(const std::string& source) {
        return parse_source(source, CompileOptions{}, (dir / "main.qd").string());
    }
};

Bytes psid(std::uint16_t load, std::uint16_t init, std::uint16_t play, Bytes data) {
    Bytes file(0x7C, 0);
    const std::uint16_t fields[] = {2, 0x7C, load, init, play};
    file[0] = 'P', file[1] = 'S', file[2] = 'I', file[3] = 'D';
    for (int i = 0; i < 5; ++i) {
        file[4 + 2 * i] = static_cast<std::uint8_t>(fields[i] >> 8);
        file[5 + 2 * i] = static_cast<std::uint8_t>(fields[i]);
    }
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

TEST_F(AssetStatements, SidConstantsFollowTheLastTune) {
    write("a.sid", psid(0, 0x1003, 0x1006, {0x00, 0x10, 0xEA}));
    fs::create_directory(dir / "music");
    write("music/b.sid", psid(0xC000, 0xC010, 0xC020, {0x60}));
    const ParseOutput out = parse("load sid \"a.sid\", $2000\nprint sid_init, sid_play\n"
                                  "load sid \"music/b.sid\"\nprint sid_init, sid_play\n");
    ASSERT_TRUE(out.errors.empty()) << out.errors.front();
    ASSERT_EQ(out.statements.size(), 4u);
    const auto* first = out.statements[0].as<stmt::LoadSid>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->load_addr, 0x2000);  // the statement's address; the embedded one is dropped
    EXPECT_EQ(first->data, Bytes{0xEA});
    EXPECT_EQ(to_text(out.statements[1]), "Print { args: [Number(4099), Number(4102)], no_newline: false }");
    EXPECT_EQ(to_text(out.statements[3]), "Print { args: [Number(-16368), Number(-16352)], no_newline: false }");
}

// Every asset message starts with its statement's line, whatever the file is: a folder, a FIFO, a
// missing file or one of the wrong kind.
TEST_F(AssetStatements, LoaderMessagesNameTheFileOnTheStatementsLine) {
    Bytes koala(10003, 0);
    koala[1] = 0x40;
    write("pic.kla", koala);
    Bytes map = {'Q', 'D', 'M', 'P', 1, 1, 40, 0, 25, 0, 0, 0, 0};
    map.resize(2012);
    write("level.qdm", map);
    write("zero.sid", psid(0, 0x1000, 0x1000, {0x00}));
    write("text.sid", Bytes(20, 'x'));
    fs::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    const ParseOutput out = parse("koala load \"pic.kla\"\nmap load \"level.qdm\"\nload sid \"zero.sid\"\n"
                                  "load sid \"none.sid\"\nbye\nload sid \"text.sid\", $1000\nkoala load \"folder\"\n"
                                  "\nmap load \"pipe\"\nload sid \"folder\"\n");
    const std::vector<std::string> expected = {
        "line 1: koala load: 'pic.kla' has load address $4000, expected $6000",
        "line 2: map load: 'level.qdm' has 2012 bytes, expected 2013 for 40x25 with colors",
        "line 3: load sid: 'zero.sid' truncated data section",
        "line 4: load sid: cannot read '" + (dir / "none.sid").string() + "': No such file or directory (os error 2)",
        "line 6: load sid: 'text.sid' is not a valid PSID/RSID file",
        "line 7: koala load: cannot read '" + (dir / "folder").string() + "': Is a directory (os error 21)",
        "line 9: map load: cannot read '" + (dir / "pipe").string() + "': not a regular file",
        "line 10: load sid: cannot read '" + (dir / "folder").string() + "': Is a directory (os error 21)",
    };
    EXPECT_EQ(out.errors, expected);
    ASSERT_EQ(out.statements.size(), 1u);  // only `bye`
    EXPECT_EQ(out.statement_lines, std::vector<LineNo>{5});
}

TEST_F(AssetStatements, KoalaAndMapStatementsCarryTheDecodedData) {
    Bytes koala(10003, 0x3C);
    koala[0] = 0x00;
    koala[1] = 0x60;
    write("pic.kla", koala);
    write("level.qdm", {'Q', 'D', 'M', 'P', 1, 2, 2, 0, 1, 0, 0x10, 0x21, 0x32, 7, 8});
    const ParseOutput out = parse("koala load \"pic.kla\"\nmap load \"level.qdm\"\n");
    ASSERT_TRUE(out.errors.empty()) << out.errors.front();
    ASSERT_EQ(out.statements.size(), 2u);
    const auto* pic = out.statements[0].as<stmt::KoalaLoad>();
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->bitmap.size(), 8000u);
    EXPECT_EQ(pic->screen, Bytes(1000, 0x3C));
    EXPECT_EQ(pic->colors, Bytes(1000, 0x0C));
    EXPECT_EQ(pic->background, 0x0C);
    EXPECT_EQ(to_text(out.statements[1]),
              "MapLoad { width: 2, height: 1, flags: 2, bg: [0, 1, 2], chars: [7, 8], colors: None }");
}

TEST_F(AssetStatements, IncbinReadsRegularFilesUpToTheCap) {
    write("four.bin", {1, 2, 3, 4});
    write("big.bin", Bytes(64 * 1024 + 1, 0));
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    const ParseOutput out = parse("var v\nincbin \"four.bin\", v\nincbin \"pipe\"\nincbin \"big.bin\"\n"
                                  "incbin \"gone.bin\"\n\nincbin \"folder\", $C000\n");
    const std::vector<std::string> expected = {
        "incbin: address must be a 16-bit constant",
        "line 3: incbin: cannot read '" + (dir / "pipe").string() + "': not a regular file",
        "line 4: incbin: cannot read '" + (dir / "big.bin").string() + "': file is larger than 65536 bytes",
        "line 5: incbin: cannot read '" + (dir / "gone.bin").string() + "': No such file or directory (os error 2)",
        "line 7: incbin: cannot read '" + (dir / "folder").string() + "': Is a directory (os error 21)",
    };
    EXPECT_EQ(out.errors, expected);
    ASSERT_EQ(out.statements.size(), 2u);
    EXPECT_EQ(to_text(out.statements[1]), "Incbin { path: \"four.bin\", data: [1, 2, 3, 4], address: None }");
}

// A file name holding a NUL would be read only up to it: the statement is refused on its line
// and no file is read, whichever file the name begins with.
TEST_F(AssetStatements, FileNamesHoldingANulAreRefusedOnTheirLine) {
    write("data.bin", {1, 2});
    write("more.qd", Bytes{'p', 'r', 'i', 'n', 't', ' ', '1', '\n'});
    write("pic.kla", Bytes(10003, 0));
    write("tune.sid", psid(0x1000, 0x1000, 0x1000, {0x60}));
    const std::string nul(1, '\0');
    const ParseOutput out = parse("print 0\nincbin \"data.bin" + nul + "x\"\ninclude \"more.qd" + nul +
                                  "/../../x\"\nkoala load \"pic.kla" + nul + "\"\nmap load \"" + nul +
                                  "level.qdm\"\nload sid \"tune.sid" + nul + "\"\n");
    const std::string holds = ": the file name holds a NUL character";
    EXPECT_EQ(out.errors, (std::vector<std::string>{"line 2: incbin" + holds, "line 3: include" + holds,
                                                   "line 4: koala load" + holds, "line 5: map load" + holds,
                                                   "line 6: load sid" + holds}));
    EXPECT_EQ(out.statements.size(), 1u);  // only `print 0`
}

}  // namespace
}  // namespace quendel

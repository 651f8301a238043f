// The .label, VICE and C64debugger XML texts written from the generator's metadata.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "compiler/symbols.h"

namespace quendel {
namespace {

CodegenMetadata program(std::uint16_t origin, std::uint32_t code_size) {
    CodegenMetadata m;
    m.origin = origin;
    m.code_size = code_size;
    m.code.assign(code_size, 0xEA);
    return m;
}

TEST(SymbolWriters, EmptyProgramNamesItsStartAndEnd) {
    const CodegenMetadata m = program(0x080D, 20);
    EXPECT_EQ(write_symbol_labels(m), ".label program_end = $0821\n.label program_start = $080d\n");
    EXPECT_EQ(write_vice_labels(m), "al C:0821 .program_end\nal C:080d .program_start\n");
}

TEST(SymbolWriters, LaterKindsReplaceEarlierAddressesOfTheSameName) {
    CodegenMetadata m = program(0x0801, 0xFFFF);  // program_end wraps to $0800
    m.variables = {{"score", "int", 0x02}, {"both", "int", 0x03}};
    m.arrays = {{"both", 0x2000, 10}, {"grid", 0x2100, 40}};
    m.subs = {{"draw", 0x0900}, {"grid", 0x0950}};
    m.labels = {{"program_end", 0x0A00}, {"draw", 0x0A10}};
    const ExportLabelMap expected = {{"both", 0x2000},         {"draw", 0x0A10},  {"grid", 0x0950},
                                     {"program_end", 0x0A00}, {"program_start", 0x0801}, {"score", 0x0002}};
    EXPECT_EQ(build_label_map(m), expected);
    EXPECT_EQ(write_vice_labels(m),
              "al C:2000 .both\nal C:0a10 .draw\nal C:0950 .grid\nal C:0a00 .program_end\n"
              "al C:0801 .program_start\nal C:0002 .score\n");
    EXPECT_NE(write_debugger_xml(m, "p.qd").find("    Quendel,0a00,program_end\n"), std::string::npos);
}

TEST(SymbolWriters, NamesAreOrderedByTheirBytes) {
    CodegenMetadata m = program(0x080D, 0);
    m.variables = {{"\xC3\xA9t\xC3\xA9", "int", 4}, {"zeta", "int", 5}, {"_tmp", "int", 6}};
    EXPECT_EQ(write_symbol_labels(m),
              ".label _tmp = $0006\n.label program_end = $080d\n.label program_start = $080d\n"
              ".label zeta = $0005\n.label \xC3\xA9t\xC3\xA9 = $0004\n");
}

TEST(DebuggerXml, WholeDocumentForAnnotatedProgram) {
    CodegenMetadata m = program(0x080D, 12);
    // Recorded order: nested statements before their enclosing loop; equal starts keep order.
    m.annotations = {{"print", 3, 8, 3}, {"poke", 8, 11, 4}, {"while loop", 0, 12, 2}, {"label", 0, 0, 1}};
    m.subs = {{"go", 0x0810}};
    EXPECT_EQ(write_debugger_xml(m, "/home/u/games/a.qd"),
              "<C64debugger version=\"1.0\">\n"
              "  <Sources values=\"INDEX,FILE\">\n"
              "    0,/home/u/games/a.qd\n"
              "  </Sources>\n"
              "  <Segment name=\"Quendel\" values=\"START,END,FILE_IDX,LINE1,COL1,LINE2,COL2\">\n"
              "    080d,0818,0,2,1,2,1\n"
              "    080d,080d,0,1,1,1,1\n"
              "    0810,0814,0,3,1,3,1\n"
              "    0815,0817,0,4,1,4,1\n"
              "  </Segment>\n"
              "  <Labels values=\"SEGMENT,ADDRESS,NAME\">\n"
              "    Quendel,0810,go\n"
              "    Quendel,0819,program_end\n"
              "    Quendel,080d,program_start\n"
              "  </Labels>\n"
              "  <Breakpoints values=\"SEGMENT,ADDRESS,ARGUMENT\">\n"
              "  </Breakpoints>\n"
              "  <Watches values=\"SEGMENT,ADDRESS,SIZE,FORMAT\">\n"
              "  </Watches>\n"
              "</C64debugger>\n");
}

TEST(DebuggerXml, SegmentLines) {
    const auto segment = [](const CodegenMetadata& m) {
        const std::string xml = write_debugger_xml(m, "p.qd");
        const auto from = xml.find("COL2\">\n") + 7;
        return xml.substr(from, xml.find("  </Segment>") - from);
    };
    CodegenMetadata one = program(0x080D, 3);
    one.annotations = {{"poke", 0, 3, 5}};
    EXPECT_EQ(segment(one), "    080d,080f,0,5,1,5,1\n");
    EXPECT_EQ(segment(program(0x080D, 20)), "    080d,0820,0,1,1,1,1\n");
    EXPECT_EQ(segment(program(0x0801, 0)), "    0801,0801,0,1,1,1,1\n");
}

bool xmllint_accepts(const std::string& xml) {
    char path[] = "/tmp/quendel-dbg-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0) return false;
    ::close(fd);
    std::ofstream(path, std::ios::binary) << xml;
    const int status = std::system((std::string("xmllint --noout ") + path + " 2>/dev/null").c_str());
    std::remove(path);
    return status == 0;
}

TEST(DebuggerXml, MarkupAndControlCharactersInNamesAndPathsStayText) {
    CodegenMetadata m = program(0x080D, 4);
    m.labels = {{"a&b<c>\"d'", 0x080E}, {"two\nlines", 0x080F}};
    const std::string xml = write_debugger_xml(m, "tom&jerry/\x01odd\xFF.qd");
    EXPECT_NE(xml.find("    0,tom&amp;jerry/?odd\xEF\xBF\xBD.qd\n"), std::string::npos) << xml;
    EXPECT_NE(xml.find("    Quendel,080e,a&amp;b&lt;c&gt;&quot;d&apos;\n"), std::string::npos);
    EXPECT_NE(xml.find("    Quendel,080f,two?lines\n"), std::string::npos);
    EXPECT_TRUE(xmllint_accepts(xml));

    // The line-based texts keep each symbol on its own line.
    EXPECT_NE(write_symbol_labels(m).find(".label two?lines = $080f\n"), std::string::npos);
    EXPECT_NE(write_vice_labels(m).find("al C:080f .two?lines\n"), std::string::npos);
}

TEST(DebuggerXml, EscapesAmpersandsFirst) {
    EXPECT_EQ(xml_escape("&lt; <'\">"), "&amp;lt; &lt;&apos;&quot;&gt;");
}

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Name-to-address pairs found by `pattern` (group 1 the name, group 2 the hex address).
ExportLabelMap symbols_in(const std::string& text, const std::regex& pattern, int name, int addr) {
    ExportLabelMap out;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
        out[(*it)[name].str()] = static_cast<std::uint16_t>(std::stoul((*it)[addr].str(), nullptr, 16));
    return out;
}

// quendelc writes the three texts for one build; they name the same symbols, and the XML of a
// source in a folder whose name holds an ampersand is well-formed.
TEST(SymbolWriters, QuendelcWritesTheSameSymbolsThreeWays) {
    const char* quendelc = std::getenv("QUENDELC");
    if (!quendelc) GTEST_SKIP() << "QUENDELC is not set";
    char templ[] = "/tmp/quendel-sym-XXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    const std::string dir = std::string(templ) + "/tom&jerry";
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    std::ofstream(dir + "/p.qd") << "var score\nscore = 3\nlabel top\nsub show\n  print score\nend\ncall show\ngoto top\n";
    const std::string command = std::string("'") + quendelc + "' '" + dir + "/p.qd' -o '" + dir + "/p.prg' --sym '" + dir +
                                "/p.sym' --vs '" + dir + "/p.vs' --dbg '" + dir + "/p.dbg' 2>/dev/null";
    std::system(command.c_str());
    const std::string sym = read_text(dir + "/p.sym"), vs = read_text(dir + "/p.vs"), dbg = read_text(dir + "/p.dbg");
    std::filesystem::remove_all(templ);

    const ExportLabelMap labels = symbols_in(sym, std::regex(R"(\.label (\S+) = \$([0-9a-f]{4})\n)"), 1, 2);
    EXPECT_EQ(labels.count("program_start"), 1u);
    EXPECT_EQ(labels.count("score"), 1u);
    EXPECT_EQ(labels.count("show"), 1u);
    EXPECT_EQ(labels.count("top"), 1u);
    EXPECT_EQ(symbols_in(vs, std::regex(R"(al C:([0-9a-f]{4}) \.(\S+)\n)"), 2, 1), labels);
    EXPECT_EQ(symbols_in(dbg, std::regex(R"(    Quendel,([0-9a-f]{4}),(\S+)\n)"), 2, 1), labels);
    EXPECT_NE(dbg.find("tom&amp;jerry/p.qd\n"), std::string::npos) << dbg;
    EXPECT_TRUE(xmllint_accepts(dbg));
}

}  // namespace
}  // namespace quendel

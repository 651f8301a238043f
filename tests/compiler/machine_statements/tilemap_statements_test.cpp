// Tile maps: a QDMP file and a map editor export placed in the program, the viewport drawn to
// the screen and colour RAM, and single cells changed.
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "statement_code.h"

namespace {

using namespace quendel_test;

class TileMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = (std::filesystem::temp_directory_path() / "quendel-maps-XXXXXX").string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        dir = templ;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string write(const std::string& name, const Bytes& bytes) {
        const std::filesystem::path path = dir / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    std::filesystem::path dir;
};

Bytes chars_of(unsigned w, unsigned h) {
    Bytes b(w * h);
    for (unsigned i = 0; i < w * h; ++i) b[i] = static_cast<uint8_t>(i * 7 + i / w);
    return b;
}

Bytes colours_of(unsigned w, unsigned h) {
    Bytes b(w * h);
    for (unsigned i = 0; i < w * h; ++i) b[i] = static_cast<uint8_t>(0xA0 | ((i + i / w) % 16));  // high nibble set
    return b;
}

Bytes qdmp(uint8_t flags, unsigned w, unsigned h, std::array<uint8_t, 3> bg, const Bytes& chars, const Bytes& colours) {
    Bytes file = {'Q', 'D', 'M', 'P', 1, flags, lo(w), hi(w), lo(h), hi(h), bg[0], bg[1], bg[2]};
    file.insert(file.end(), chars.begin(), chars.end());
    file.insert(file.end(), colours.begin(), colours.end());
    return file;
}

// The map editor's export: 1000 codes, the colour plane as an extra, the manifest, its length and
// the container mark.
Bytes editor_export(const Bytes& chars, const Bytes& colours) {
    Bytes file = chars;
    file.insert(file.end(), colours.begin(), colours.end());
    const std::string manifest =
        R"({"version":1,"kind":"me-map","baseLength":1000,"settings":{"multicolor":false,)"
        R"("bgColor":6,"mc1Color":0,"mc2Color":0,"charSource":"rom"},)"
        R"("extras":[{"id":"color","offset":0,"length":1000}]})";
    file.insert(file.end(), manifest.begin(), manifest.end());
    const auto m = static_cast<uint32_t>(manifest.size());
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(m >> (8 * i)));
    const std::string mark = "BL-BIN1!";
    file.insert(file.end(), mark.begin(), mark.end());
    return file;
}

std::unique_ptr<c64sim::Machine> run_compiled(const quendel::CompileOutput& out) {
    auto m = std::make_unique<c64sim::Machine>();
    m->load_prg(out.prg);
    m->start_at(*m->sys_address());
    const c64sim::Stop stop = m->run(20'000'000);
    EXPECT_EQ(stop.reason, c64sim::StopReason::Rts) << stop.message;
    return m;
}

// The viewport at (x, y) on the screen and in colour RAM.
void expect_viewport(const c64sim::Machine& m, const Bytes& chars, const Bytes* colours, unsigned width, unsigned x,
                     unsigned y) {
    for (unsigned r = 0; r < 25; ++r) {
        for (unsigned c = 0; c < 40; ++c) {
            const unsigned cell = (y + r) * width + x + c;
            ASSERT_EQ(m.peek(uint16_t(0x0400 + r * 40 + c)), chars[cell]) << "row " << r << " column " << c;
            if (colours) {
                ASSERT_EQ(m.peek(uint16_t(0xD800 + r * 40 + c)) & 0x0F, (*colours)[cell] & 0x0F)
                    << "colour row " << r << " column " << c;
            }
        }
    }
}

TEST_F(TileMapTest, QdmpMapDrawnWithItsColoursAtAnOffset) {
    const Bytes chars = chars_of(50, 30), colours = colours_of(50, 30);
    const std::string path = write("level.qdm", qdmp(0x03, 50, 30, {0x1B, 0x2C, 0xFD}, chars, colours));
    auto out = compiled("map load \"" + path + "\"\nvar x = 5\nmap draw x, 3");
    auto m = run_compiled(out);
    expect_viewport(*m, chars, &colours, 50, 5, 3);
    EXPECT_EQ(m->peek(0xD016) & 0x10, 0x10);  // multicolour text mode
    EXPECT_EQ(m->peek(0xD021) & 0x0F, 0x0B);
    EXPECT_EQ(m->peek(0xD022) & 0x0F, 0x0C);
    EXPECT_EQ(m->peek(0xD023) & 0x0F, 0x0D);
    // The colour plane lies in the program with the low nibbles only.
    const auto* seg = segment(out, "qd_map_colors");
    ASSERT_NE(seg, nullptr);
    EXPECT_EQ(seg->end - seg->start, 1500u);
    EXPECT_EQ(out.metadata.code[seg->start], colours[0] & 0x0F);
    const auto* plane = segment(out, "qd_map_chars");
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(Bytes(out.metadata.code.begin() + plane->start, out.metadata.code.begin() + plane->end), chars);
}

TEST_F(TileMapTest, MapEditorExportDrawnAtTheOrigin) {
    const Bytes chars = chars_of(40, 25), colours = colours_of(40, 25);
    const std::string path = write("map.bin", editor_export(chars, colours));
    auto m = run_compiled(compiled("map load \"" + path + "\"\nmap draw 0, 0"));
    expect_viewport(*m, chars, &colours, 40, 0, 0);
    EXPECT_EQ(m->peek(0xD021) & 0x0F, 6);
    EXPECT_EQ(m->peek(0xD016) & 0x10, 0);
}

TEST_F(TileMapTest, MapWithoutColoursWritesTheScreenOnly) {
    const Bytes chars = chars_of(40, 25);
    const std::string path = write("plain.qdm", qdmp(0x00, 40, 25, {1, 2, 3}, chars, {}));
    quendel_test::Ran r = run("map load \"" + path + "\"\nmap color 1, 1, 5\nmap draw 0, 0", {{0xD016, {0xD8}}});
    expect_viewport(*r.machine, chars, nullptr, 40, 0, 0);
    const c64sim::Machine fresh;
    for (uint16_t a = 0xD800; a < 0xDBE8; ++a) ASSERT_EQ(r.machine->peek(a), fresh.peek(a)) << a;
    EXPECT_EQ(r.machine->peek(0xD016) & 0x10, 0);  // bit 4 cleared for a plain map
    EXPECT_EQ(r.machine->peek(0xD021) & 0x0F, 1);
    EXPECT_EQ(r.machine->peek(0xD023) & 0x0F, 3);
    // map color of a map without colours: no code.
    EXPECT_EQ(compiled("map load \"" + path + "\"\nmap color 1, 1, 5").metadata.code,
              compiled("map load \"" + path + "\"").metadata.code);
}

TEST_F(TileMapTest, MapSetAndColorChangeOneCellOfTheMap) {
    const Bytes chars = chars_of(100, 10), colours = colours_of(100, 10);
    const std::string path = write("wide.qdm", qdmp(0x01, 100, 10, {0, 0, 0}, chars, colours));
    auto out = compiled("map load \"" + path + "\"\nmap set 3, 2, 65\nmap color 3, 2, $f7\nvar t = map_tile(3, 2)");
    auto m = run_compiled(out);
    const auto* plane = segment(out, "qd_map_chars");
    const auto* colour_plane = segment(out, "qd_map_colors");
    ASSERT_TRUE(plane && colour_plane);
    EXPECT_EQ(m->peek(uint16_t(0x080D + plane->start + 203)), 65);
    EXPECT_EQ(m->peek(uint16_t(0x080D + colour_plane->start + 203)), 0x07);  // low nibble only
    EXPECT_EQ(m->peek(uint16_t(0x080D + plane->start + 202)), chars[202]);
    EXPECT_EQ(m->peek(0x02), 65);  // map_tile reads the changed cell
}

TEST(TileMapStatements, BeforeAnyMapLoadNothingIsEmitted) {
    EXPECT_EQ(compiled("print 1\nmap draw 0, 0\nmap set 1, 1, 1\nmap color 1, 1, 1").metadata.code,
              compiled("print 1").metadata.code);
}

TEST_F(TileMapTest, LoadAndDrawBytes) {
    const std::string path = write("tiny.qdm", qdmp(0x01, 2, 1, {0x11, 0x22, 0x33}, {7, 8}, {0xF1, 0x02}));
    auto out = compiled("map load \"" + path + "\"\nmap draw 0, 0");
    const Bytes load = statement_code(out, 1);
    const auto* plane = segment(out, "qd_map_chars");
    ASSERT_NE(plane, nullptr);
    const unsigned skip = 0x080D + plane->start + 4;
    EXPECT_EQ(load, (Bytes{0x4C, lo(skip), hi(skip), 7, 8, 0x01, 0x02,                          //
                           0xAD, 0x16, 0xD0, 0x29, 0xEF, 0x8D, 0x16, 0xD0,                      //
                           0xA9, 0x01, 0x8D, 0x21, 0xD0, 0xA9, 0x02, 0x8D, 0x22, 0xD0, 0xA9, 0x03, 0x8D, 0x23, 0xD0}));
    const Bytes draw = statement_code(out, 2);
    const unsigned chars = 0x080D + plane->start, colours = chars + 2;
    auto cell = [](unsigned base, uint8_t p) {
        return Bytes{0xA9, lo(base), 0x85, p, 0xA9, hi(base), 0x85, uint8_t(p + 1), 0xA9, 0x00, 0x85, uint8_t(p + 2),
                     0xF0, 0x11, 0x18, 0xA5, p, 0x69, 0x02, 0x85, p, 0xA5, uint8_t(p + 1), 0x69, 0x00, 0x85,
                     uint8_t(p + 1), 0xC6, uint8_t(p + 2), 0xD0, 0xEF, 0xA9, 0x00, 0x18, 0x65, p, 0x85, p, 0x90, 0x02,
                     0xE6, uint8_t(p + 1)};
    };
    auto add = [](uint8_t p, uint8_t n) {
        return Bytes{0x18, 0xA5, p, 0x69, n, 0x85, p, 0xA5, uint8_t(p + 1), 0x69, 0x00, 0x85, uint8_t(p + 1)};
    };
    Bytes expected = cell(chars, 0x50);
    for (const Bytes& part :
         {cell(colours, 0x53),
          Bytes{0xA9, 0x00, 0x85, 0x56, 0xA9, 0x04, 0x85, 0x57, 0xA9, 0x00, 0x85, 0x58, 0xA9, 0xD8, 0x85, 0x59, 0xA9, 0x19,
                0x85, 0x5A, 0xA0, 0x00, 0xB1, 0x50, 0x91, 0x56, 0xB1, 0x53, 0x29, 0x0F, 0x91, 0x58, 0xC8, 0xC0, 0x28, 0xD0,
                0xF1},
          add(0x50, 2), add(0x53, 2), add(0x56, 40), add(0x58, 40), Bytes{0xC6, 0x5A, 0xD0, 0xB7}}) {
        expected.insert(expected.end(), part.begin(), part.end());
    }
    EXPECT_EQ(draw, expected);
}

TEST_F(TileMapTest, ListingReassembles) {
    const std::string path = write("level.qdm", qdmp(0x03, 50, 30, {1, 2, 3}, chars_of(50, 30), colours_of(50, 30)));
    expect_listing_reassembles("map load \"" + path + "\"\nvar x = 5\nmap draw x, 3\nmap set x, 1, 2\nmap color 1, x, 3");
}

}  // namespace

// The SID, Koala and tile-map loaders: their checks and messages, and the tune addresses
// compared with what Debian's sidplayfp reads from the same file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>

#include "compiler/assets/koala.h"
#include "compiler/assets/sid_file.h"
#include "compiler/assets/tile_map.h"
#include "temp_folder.h"

namespace quendel {
namespace {

namespace fs = std::filesystem;

using AssetFiles = TempFolderTest;

// A PSID/RSID file with a 0x7C-byte version 2 header.
Bytes sid_file(const char* magic, std::uint16_t load, std::uint16_t init, std::uint16_t play, const Bytes& data,
               std::uint16_t data_offset = 0x7C) {
    Bytes file(0x7C, 0);
    std::copy(magic, magic + 4, file.begin());
    const auto be = [&](std::size_t at, std::uint16_t v) {
        file[at] = static_cast<std::uint8_t>(v >> 8);
        file[at + 1] = static_cast<std::uint8_t>(v);
    };
    be(4, 2);
    be(6, data_offset);
    be(8, load);
    be(10, init);
    be(12, play);
    be(14, 1);
    be(16, 1);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

// Runs sidplayfp over a tune (rendering to a wave file, so it runs faster than real time) and
// returns its verbose report.
std::string sidplayfp_report(const fs::path& tune) {
    int out[2];
    if (::pipe(out) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        ::close(out[0]);
        const std::string wav = "-w" + (tune.parent_path() / "out.wav").string();
        const std::string path = tune.string();
        ::execlp("sidplayfp", "sidplayfp", "-v", "-t1", wav.c_str(), path.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string report;
    char buf[4096];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return report;
}

unsigned hex_field(const std::string& report, const std::string& pattern) {
    std::smatch m;
    if (!std::regex_search(report, m, std::regex(pattern))) return 0x10000;  // never a real address
    return static_cast<unsigned>(std::stoul(m[1].str(), nullptr, 16));
}

TEST_F(AssetFiles, SidAddressesMatchSidplayfp) {
    struct Case {
        const char* magic;
        std::uint16_t load, init, play;
        Bytes data;
    };
    const Case cases[] = {
        {"PSID", 0, 0x1003, 0x1006, {0x00, 0x10, 0x60, 0xEA, 0xEA, 0x4C, 0x00, 0x10, 0x60}},
        {"PSID", 0x2000, 0x2000, 0x2003, Bytes(10, 0x60)},
        {"RSID", 0, 0xC000, 0, {0x00, 0xC0, 0x60, 0x60, 0x60, 0x60, 0x60}},
    };
    if (std::system("command -v sidplayfp >/dev/null 2>&1") != 0) GTEST_SKIP() << "sidplayfp is not installed";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.magic) + " load " + std::to_string(c.load));
        const fs::path path = write("tune.sid", sid_file(c.magic, c.load, c.init, c.play, c.data));
        const auto tune = read_sid_file(path, "tune.sid", std::nullopt);
        ASSERT_TRUE(tune.value) << tune.error;
        const std::string report = sidplayfp_report(path);
        ASSERT_NE(report.find("No errors"), std::string::npos) << report;
        EXPECT_EQ(tune.value->load_addr, hex_field(report, R"(LOAD\s*= \$([0-9A-F]{4})-)"));
        EXPECT_EQ(tune.value->load_addr + tune.value->data.size() - 1,
                  hex_field(report, R"(LOAD\s*= \$[0-9A-F]{4}-\$([0-9A-F]{4}))"));
        EXPECT_EQ(tune.value->init_addr, hex_field(report, R"(INIT = \$([0-9A-F]{4}))"));
        EXPECT_EQ(tune.value->play_addr, hex_field(report, R"(PLAY = \$([0-9A-F]{4}))"));
    }
}

TEST(SidDecode, EmbeddedLoadAddressIsRemovedAlsoWhenTheStatementGivesOne) {
    const Bytes file = sid_file("PSID", 0, 0x1003, 0x1006, {0x00, 0x10, 0xAA, 0xBB});
    const auto plain = decode_sid(file, "t.sid", std::nullopt);
    ASSERT_TRUE(plain.value);
    EXPECT_EQ(plain.value->load_addr, 0x1000);
    EXPECT_EQ(plain.value->data, (Bytes{0xAA, 0xBB}));

    const auto moved = decode_sid(file, "t.sid", 0x3000);
    ASSERT_TRUE(moved.value);
    EXPECT_EQ(moved.value->load_addr, 0x3000);
    EXPECT_EQ(moved.value->init_addr, 0x1003);
    EXPECT_EQ(moved.value->play_addr, 0x1006);
    EXPECT_EQ(moved.value->data, (Bytes{0xAA, 0xBB}));
}

TEST(SidDecode, BadFilesGiveTheirMessages) {
    Bytes thirteen = sid_file("PSID", 0x1000, 0x1000, 0x1000, {});
    thirteen.resize(13);
    const struct {
        Bytes file;
        std::string error;
    } cases[] = {
        {thirteen, "load sid: 'm.sid' is not a valid PSID/RSID file"},
        {sid_file("MUS ", 0x1000, 0x1000, 0x1000, {1, 2}), "load sid: 'm.sid' is not a valid PSID/RSID file"},
        {sid_file("PSID", 0x1000, 0x1000, 0x1000, {}), "load sid: 'm.sid' data offset beyond file end"},
        {sid_file("PSID", 0x1000, 0x1000, 0x1000, {1}, 0x7D), "load sid: 'm.sid' data offset beyond file end"},
        {sid_file("PSID", 0, 0x1000, 0x1000, {0x00}), "load sid: 'm.sid' truncated data section"},
    };
    for (const auto& c : cases) {
        const auto result = decode_sid(c.file, "m.sid", std::nullopt);
        EXPECT_FALSE(result.value);
        EXPECT_EQ(result.error, c.error);
    }
    // Exactly two data bytes: a load address and an empty tune.
    const auto empty = decode_sid(sid_file("RSID", 0, 0x1000, 0, {0x00, 0x10}), "m.sid", std::nullopt);
    ASSERT_TRUE(empty.value) << empty.error;
    EXPECT_TRUE(empty.value->data.empty());
}

TEST_F(AssetFiles, UnreadableFilesNameTheResolvedPathAndTheSystemError) {
    const fs::path missing = dir / "none.sid";
    EXPECT_EQ(read_sid_file(missing, "none.sid", std::nullopt).error,
              "load sid: cannot read '" + missing.string() + "': No such file or directory (os error 2)");
    EXPECT_EQ(read_koala_file(dir, "pic").error,
              "koala load: cannot read '" + dir.string() + "': Is a directory (os error 21)");

    const fs::path fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(read_map_file(fifo, "fifo").error, "map load: cannot read '" + fifo.string() + "': not a regular file");

    const fs::path big = write("big.bin", Bytes(kMaxBinaryAssetBytes + 1, 0));
    EXPECT_EQ(read_map_file(big, "big.bin").error,
              "map load: cannot read '" + big.string() + "': file is larger than 65536 bytes");
    EXPECT_TRUE(read_capped_file(write("cap.bin", Bytes(kMaxBinaryAssetBytes, 7)), kMaxBinaryAssetBytes).bytes);
}

Bytes koala_file(std::size_t size, std::uint16_t address) {
    Bytes file(size);
    for (std::size_t i = 0; i < size; ++i) file[i] = static_cast<std::uint8_t>(i * 7);
    if (size == 10003) {
        file[0] = static_cast<std::uint8_t>(address);
        file[1] = static_cast<std::uint8_t>(address >> 8);
    }
    return file;
}

TEST(KoalaDecode, SplitsThePictureAndKeepsColourNibbles) {
    for (const std::size_t size : {10001u, 10003u}) {
        const Bytes file = koala_file(size, 0x6000);
        const std::size_t s = size - 10001;
        const auto result = decode_koala(file, "p.kla");
        ASSERT_TRUE(result.value) << result.error;
        const KoalaPicture& p = *result.value;
        EXPECT_EQ(p.bitmap, Bytes(file.begin() + s, file.begin() + s + 8000));
        EXPECT_EQ(p.screen, Bytes(file.begin() + s + 8000, file.begin() + s + 9000));
        ASSERT_EQ(p.colors.size(), 1000u);
        for (std::size_t i = 0; i < 1000; ++i) EXPECT_EQ(p.colors[i], file[s + 9000 + i] & 0x0F);
        EXPECT_EQ(p.background, file[s + 10000] & 0x0F);
    }
}

TEST(KoalaDecode, WrongAddressOrSizeGiveTheirMessages) {
    EXPECT_EQ(decode_koala(koala_file(10003, 0x4000), "p.kla").error,
              "koala load: 'p.kla' has load address $4000, expected $6000");
    EXPECT_EQ(decode_koala(koala_file(10003, 0xABCD), "p.kla").error,
              "koala load: 'p.kla' has load address $ABCD, expected $6000");
    for (const std::size_t size : {0u, 10000u, 10002u, 10004u})
        EXPECT_EQ(decode_koala(koala_file(size, 0), "p.kla").error,
                  "koala load: 'p.kla' has " + std::to_string(size) +
                      " bytes, expected 10001 (raw) or 10003 (with load address)");
}

Bytes qdmp(std::uint8_t version, std::uint8_t flags, unsigned width, unsigned height, std::size_t payload) {
    Bytes file = {'Q', 'D', 'M', 'P', version, flags, static_cast<std::uint8_t>(width),
                  static_cast<std::uint8_t>(width >> 8), static_cast<std::uint8_t>(height),
                  static_cast<std::uint8_t>(height >> 8), 0x1B, 0x2C, 0xFD};
    for (std::size_t i = 0; i < payload; ++i) file.push_back(static_cast<std::uint8_t>(i));
    return file;
}

TEST(MapDecode, QdmpSizesFollowTheColourFlag) {
    const auto plain = decode_map(qdmp(1, 0, 40, 25, 1000), "m.qdm");
    ASSERT_TRUE(plain.value) << plain.error;
    EXPECT_EQ(plain.value->width, 40);
    EXPECT_EQ(plain.value->height, 25);
    EXPECT_EQ(plain.value->flags, 0);
    EXPECT_EQ(plain.value->bg, (std::array<std::uint8_t, 3>{0x0B, 0x0C, 0x0D}));
    EXPECT_EQ(plain.value->chars.size(), 1000u);
    EXPECT_FALSE(plain.value->colors);

    const auto colored = decode_map(qdmp(1, 3, 40, 25, 2000), "m.qdm");
    ASSERT_TRUE(colored.value) << colored.error;
    EXPECT_EQ(colored.value->flags, 3);
    ASSERT_TRUE(colored.value->colors);
    EXPECT_EQ(colored.value->colors->front(), static_cast<std::uint8_t>(1000));  // stored unchanged
    EXPECT_EQ(colored.value->colors->size(), 1000u);
}

TEST(MapDecode, BadQdmpFilesGiveTheirMessages) {
    const struct {
        Bytes file;
        std::string error;
    } cases[] = {
        {qdmp(1, 1, 40, 25, 1999), "map load: 'm.qdm' has 2012 bytes, expected 2013 for 40x25 with colors"},
        {qdmp(1, 0, 40, 25, 1001), "map load: 'm.qdm' has 1014 bytes, expected 1013 for 40x25"},
        {qdmp(2, 0, 1, 1, 1), "map load: 'm.qdm' uses unsupported QDMP version 2"},
        {qdmp(1, 4, 1, 1, 1), "map load: 'm.qdm' contains unsupported flags $04"},
        {qdmp(1, 0xAB, 1, 1, 1), "map load: 'm.qdm' contains unsupported flags $AB"},
        {qdmp(1, 0, 0, 25, 0), "map load: 'm.qdm' dimensions must be 1-255 (got 0x25)"},
        {qdmp(1, 0, 256, 1, 0), "map load: 'm.qdm' dimensions must be 1-255 (got 256x1)"},
        {Bytes{'Q', 'D', 'M', 'P', 1, 0, 1, 0, 1, 0, 0, 0}, "map load: 'm.qdm' is neither QDMP nor a Brightloom map binary"},
    };
    for (const auto& c : cases) {
        const auto result = decode_map(c.file, "m.qdm");
        EXPECT_FALSE(result.value);
        EXPECT_EQ(result.error, c.error);
    }
}

Bytes text_bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A map editor file: codes, the extras, the manifest and the container footer.
Bytes editor_map(const Bytes& extras, const std::string& manifest) {
    Bytes file(1000);
    for (std::size_t i = 0; i < 1000; ++i) file[i] = static_cast<std::uint8_t>(i);
    file.insert(file.end(), extras.begin(), extras.end());
    file.insert(file.end(), manifest.begin(), manifest.end());
    const auto m = static_cast<std::uint32_t>(manifest.size());
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<std::uint8_t>(m >> (8 * i)));
    const Bytes magic = text_bytes("BL-BIN1!");
    file.insert(file.end(), magic.begin(), magic.end());
    return file;
}

TEST(MapDecode, MapEditorFilesTakeColoursAndModeFromTheManifest) {
    const Bytes colors(1000, 0xF5);
    const auto plain = decode_map(
        editor_map(colors, R"({"version":1,"kind":"me-map","baseLength":1000,"settings":{"multicolor":true,)"
                           R"("bgColor":null,"mc1Color":3,"mc2Color":18,"charSource":"rom"},)"
                           R"("extras":[{"id":"color","offset":0,"length":1000}]})"),
        "map.bin");
    ASSERT_TRUE(plain.value) << plain.error;
    EXPECT_EQ(plain.value->width, 40);
    EXPECT_EQ(plain.value->height, 25);
    EXPECT_EQ(plain.value->flags, 3);
    // bgColor is null: the first digits after the key are taken wherever they stand, here the 1
    // in the name of the next key; mc2Color 18 keeps its low nibble.
    EXPECT_EQ(plain.value->bg, (std::array<std::uint8_t, 3>{1, 3, 2}));
    EXPECT_EQ(plain.value->chars[999], static_cast<std::uint8_t>(999));
    ASSERT_TRUE(plain.value->colors);
    EXPECT_EQ(*plain.value->colors, Bytes(1000, 0x05));

    // A custom character set and its colours stand between the codes and the cell colours.
    Bytes extras(2048 + 256, 0xEE);
    extras.insert(extras.end(), 1000, 0x07);
    const auto custom = decode_map(
        editor_map(extras, R"({"version":1,"kind":"me-map","baseLength":1000,"settings":{"multicolor":false,)"
                           R"("bgColor":6,"mc1Color":0,"mc2Color":0,"charSource":"custom"},"extras":[)"
                           R"({"id":"charset","offset":0,"length":2048},{"id":"charColors","offset":2048,"length":256},)"
                           R"({"id":"color","offset":2304,"length":1000}]})"),
        "map.bin");
    ASSERT_TRUE(custom.value) << custom.error;
    EXPECT_EQ(custom.value->flags, 1);
    EXPECT_EQ(custom.value->bg[0], 6);
    EXPECT_EQ(*custom.value->colors, Bytes(1000, 0x07));
}

TEST(MapDecode, ShortOrUnmarkedFilesAreNeither) {
    const std::string neither = "map load: 'x.bin' is neither QDMP nor a Brightloom map binary";
    Bytes short_file(1999, 0);
    const Bytes kind = text_bytes(R"("kind":"me-map")");
    std::copy(kind.begin(), kind.end(), short_file.begin() + 1500);
    EXPECT_EQ(decode_map(short_file, "x.bin").error, neither);
    EXPECT_EQ(decode_map(Bytes(3000, 0x20), "x.bin").error, neither);
    // With the kind but no manifest start after byte 2000: colours 0, plain mode.
    Bytes bare(2000, 0x21);
    bare.insert(bare.end(), kind.begin(), kind.end());
    const auto result = decode_map(bare, "x.bin");
    ASSERT_TRUE(result.value) << result.error;
    EXPECT_EQ(result.value->flags, 1);
    EXPECT_EQ(result.value->bg, (std::array<std::uint8_t, 3>{0, 0, 0}));
    EXPECT_EQ(*result.value->colors, Bytes(1000, 0x01));
}

TEST(JsonNumberAfter, TakesTheFirstDigitRunAfterTheKey) {
    const struct {
        const char* text;
        unsigned value;
    } cases[] = {
        {R"({"bgColor":14})", 14},   {R"({"bgColor": "7"})", 7},  {R"({"bgColor":255})", 255},
        {R"({"bgColor":256})", 0},   {R"({"bgColor":null})", 0},  {R"({"other":5})", 0},
        {R"({"bgColor":0012})", 12}, {R"({"bgColor":99999999999999999999})", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(json_number_after(c.text, "\"bgColor\""), c.value) << c.text;
}

}  // namespace
}  // namespace quendel

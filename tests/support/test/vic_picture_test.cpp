// The VIC-II picture of the machine's memory in each display mode, and its PNG file (read back
// with zlib), also through c64sim --screenshot.
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <iterator>

#include "sim_fixture.h"
#include "vic_picture.h"

namespace c64sim::testing {
namespace {

Picture window_of(const Machine& m) { return display_window(vic_picture(m)); }

TEST(VicPicture, BlankDisplayShowsOnlyTheBorder) {
  Machine m;
  m.poke(0xD020, 5);
  m.poke(0xD011, 0x0B);  // display enable clear
  Picture p = vic_picture(m);
  EXPECT_EQ(p.width, 384);
  EXPECT_EQ(p.height, 264);
  EXPECT_EQ(p.colours, std::vector<uint8_t>(384 * 264, 5));
}

TEST(VicPicture, TextModesDrawCharactersFromRamWithTheirColours) {
  Machine m;
  m.poke(0xD018, 0x1A);  // matrix $0400, characters $2800
  m.poke(0xD021, 6);
  m.poke(0x2808, {0x80, 0, 0, 0, 0, 0, 0, 0x01});  // character 1: top-left and bottom-right pixel
  m.poke(0x0400, 1);
  m.poke(0x0401, 0x20);
  m.poke(0xD800, 7);
  for (int i = 0; i < 8; ++i) m.poke(uint16_t(0x2900 + i), 0);  // character $20 blank
  Picture w = window_of(m);
  EXPECT_EQ(w.at(0, 0), 7);
  EXPECT_EQ(w.at(1, 0), 6);
  EXPECT_EQ(w.at(7, 7), 7);
  EXPECT_EQ(w.at(8, 0), 6);

  // Extended colour: the code's top two bits pick $D021-$D024 as background.
  m.poke(0xD011, 0x5B);
  m.poke(0xD023, 2);
  m.poke(0x0400, 0x81);  // character 1 on background 2
  w = window_of(m);
  EXPECT_EQ(w.at(0, 0), 7);
  EXPECT_EQ(w.at(1, 0), 2);

  // Multicolour text: colour RAM bit 3 makes pairs of $D021, $D022, $D023 and colour RAM AND 7.
  m.poke(0xD011, 0x1B);
  m.poke(0xD016, 0xD8);
  m.poke(0xD022, 4);
  m.poke(0x0400, 1);
  m.poke(0x2808, 0x1B);  // pairs 00 01 10 11
  m.poke(0xD800, 0x0D);
  w = window_of(m);
  EXPECT_EQ(w.at(0, 0), 6);
  EXPECT_EQ(w.at(2, 0), 4);
  EXPECT_EQ(w.at(4, 0), 2);
  EXPECT_EQ(w.at(6, 0), 5);
  EXPECT_EQ(w.at(7, 0), 5);
}

TEST(VicPicture, BitmapModesInBothBanks) {
  Machine m;
  m.poke(0xD011, 0x3B);
  m.poke(0xD018, 0x18);
  m.poke(0x2000 + 320 + 1, 0x81);  // cell 40 (row 1), pixel row 1
  m.poke(0x0400 + 40, 0x52);       // set pixels colour 5, clear pixels colour 2
  Picture w = window_of(m);
  EXPECT_EQ(w.at(0, 9), 5);
  EXPECT_EQ(w.at(1, 9), 2);
  EXPECT_EQ(w.at(7, 9), 5);

  m.poke(0xDD00, 0x02);  // bank 1: bitmap $6000, matrix $4400
  m.poke(0x6000, 0x40);
  m.poke(0x4400, 0x1E);
  w = window_of(m);
  EXPECT_EQ(w.at(0, 0), 0x0E);
  EXPECT_EQ(w.at(1, 0), 0x01);

  // Multicolour bitmap: 00 $D021, 01 matrix high nibble, 10 low nibble, 11 colour RAM.
  m.poke(0xDD00, 0x03);
  m.poke(0xD016, 0xD8);
  m.poke(0xD021, 0);
  m.poke(0x2000, 0x1B);
  m.poke(0x0400, 0x9A);
  m.poke(0xD800, 0x03);
  w = window_of(m);
  const uint8_t want[8] = {0, 0, 9, 9, 10, 10, 3, 3};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(w.at(x, 0), want[x]) << x;
}

// The pixels of an 8-bit RGB PNG without interlace, read back with zlib.
struct Png {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

Png read_png(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  Png png;
  const std::vector<uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(b.size() > 8 && std::equal(signature.begin(), signature.end(), b.begin()));
  std::vector<uint8_t> packed;
  for (size_t at = 8; at + 12 <= b.size();) {
    const uint32_t length = be32(b, at);
    const std::string type(b.begin() + long(at) + 4, b.begin() + long(at) + 8);
    EXPECT_EQ(crc32(0, b.data() + at + 4, uInt(length + 4)), be32(b, at + 8 + length)) << type;
    if (type == "IHDR") {
      png.width = be32(b, at + 8);
      png.height = be32(b, at + 12);
      EXPECT_EQ(b[at + 16], 8);
      EXPECT_EQ(b[at + 17], 2);
    } else if (type == "IDAT") {
      packed.insert(packed.end(), b.begin() + long(at) + 8, b.begin() + long(at) + 8 + length);
    }
    at += 12 + length;
  }
  std::vector<uint8_t> raw(size_t(png.height) * (1 + size_t(png.width) * 3));
  uLongf size = uLongf(raw.size());
  EXPECT_EQ(uncompress(raw.data(), &size, packed.data(), uLong(packed.size())), Z_OK);
  for (uint32_t y = 0; y < png.height; ++y) {
    const size_t row = size_t(y) * (1 + png.width * 3);
    EXPECT_EQ(raw[row], 0);
    png.rgb.insert(png.rgb.end(), raw.begin() + long(row) + 1, raw.begin() + long(row) + 1 + long(png.width) * 3);
  }
  return png;
}

TEST(VicPicture, SpritesInFrontOfAndBehindTheGraphics) {
  Machine m;
  m.poke(0xD018, 0x18);  // bitmap $2000, matrix $0400
  m.poke(0xD011, 0x3B);
  m.poke(0x0400, 0x10);  // cell 0: set pixels white, clear pixels black
  m.poke(0x2000, 0xF0);  // left half of the top row set
  m.poke(0x07F9, 0x81);
  m.poke(0x2040, {0x80, 0x00, 0x01});  // sprite 1: pixels 0 and 23 of row 0
  m.poke(0xD015, 0x02);
  m.poke(0xD002, 24);  // sprite 1 at the window's top-left
  m.poke(0xD003, 50);
  m.poke(0xD028, 7);
  Picture w = window_of(m);
  EXPECT_EQ(w.at(0, 0), 7);
  EXPECT_EQ(w.at(1, 0), 1);
  EXPECT_EQ(w.at(23, 0), 7);
  EXPECT_EQ(w.at(4, 0), 0);

  m.poke(0xD01B, 0x02);  // behind the graphics: the set bitmap pixel at (0, 0) stays
  w = window_of(m);
  EXPECT_EQ(w.at(0, 0), 1);
  EXPECT_EQ(w.at(23, 0), 7);

  // Multicolour and expanded: the pair 01 at the left takes $D025, 10 the sprite's colour, 11 $D026;
  // each pair is two pixels wide, four when expanded; X bit 8 comes from $D010.
  m.poke(0xD01B, 0);
  m.poke(0xD01C, 0x02);
  m.poke(0xD01D, 0x02);
  m.poke(0xD017, 0x02);
  m.poke(0xD025, 3);
  m.poke(0xD026, 4);
  m.poke(0x2040, {0x6C, 0x00, 0x00});  // 01 10 11 00
  m.poke(0xD002, 280 - 256 + 24);
  m.poke(0xD010, 0x02);
  w = window_of(m);
  EXPECT_EQ(w.at(280, 0), 3);
  EXPECT_EQ(w.at(283, 1), 3);
  EXPECT_EQ(w.at(284, 0), 7);
  EXPECT_EQ(w.at(288, 0), 4);
  EXPECT_EQ(w.at(292, 0), 0);
}

TEST(VicPicture, PngFileHoldsThePicturesColours) {
  TempDir dir;
  Machine m;
  m.poke(0xD011, 0x3B);
  m.poke(0xD018, 0x18);
  m.poke(0xD020, 14);
  m.poke(0x2000, 0x80);
  m.poke(0x0400, 0x72);
  const std::string path = dir.file("shot.png");
  std::string error;
  ASSERT_TRUE(write_png(vic_picture(m), path, &error)) << error;
  Png png = read_png(path);
  ASSERT_EQ(png.width, 384u);
  ASSERT_EQ(png.height, 264u);
  auto rgb = [&](int x, int y) {
    const size_t at = (size_t(y) * png.width + size_t(x)) * 3;
    return std::vector<uint8_t>(png.rgb.begin() + long(at), png.rgb.begin() + long(at) + 3);
  };
  auto colour = [](int c) { return std::vector<uint8_t>(kPalette[c], kPalette[c] + 3); };
  EXPECT_EQ(rgb(0, 0), colour(14));
  EXPECT_EQ(rgb(kBorderWidth, kBorderWidth), colour(7));
  EXPECT_EQ(rgb(kBorderWidth + 1, kBorderWidth), colour(2));

  EXPECT_FALSE(write_png(vic_picture(m), dir.file("missing/shot.png"), &error));
  EXPECT_NE(error.find("cannot be written"), std::string::npos);
}

TEST(VicPicture, CommandLineWritesAScreenshot) {
  TempDir dir;
  const std::string prg = dir.file("program.prg");
  write_file(prg, assemble("* = $c000\n lda #2\n sta $d020\n rts\n"));
  const std::string shot = dir.file("shot.png");
  CommandResult r = run_command({C64SIM_COMMAND, prg, "--screenshot", shot});
  ASSERT_EQ(r.status, 0) << r.err;
  Png png = read_png(shot);
  ASSERT_EQ(png.width, 384u);
  EXPECT_EQ(std::vector<uint8_t>(png.rgb.begin(), png.rgb.begin() + 3),
            std::vector<uint8_t>(kPalette[2], kPalette[2] + 3));
}

}  // namespace
}  // namespace c64sim::testing

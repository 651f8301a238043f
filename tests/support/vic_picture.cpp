// The VIC-II's picture of memory and the PNG writer. PNG: signature, IHDR (width, height, bit
// depth 8, colour type 2 RGB), one IDAT of zlib data whose rows each begin with filter byte 0,
// IEND; every chunk is length, type, data and the CRC-32 of type and data.
#include "vic_picture.h"

#include <zlib.h>

#include <cstdio>
#include <fstream>

namespace c64sim {

const uint8_t kPalette[16][3] = {
    {0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF}, {0x68, 0x37, 0x2B}, {0x70, 0xA4, 0xB2},
    {0x6F, 0x3D, 0x86}, {0x58, 0x8D, 0x43}, {0x35, 0x28, 0x79}, {0xB8, 0xC7, 0x6F},
    {0x6F, 0x4F, 0x25}, {0x43, 0x39, 0x00}, {0x9A, 0x67, 0x59}, {0x44, 0x44, 0x44},
    {0x6C, 0x6C, 0x6C}, {0x9A, 0xD2, 0x84}, {0x6C, 0x5E, 0xB5}, {0x95, 0x95, 0x95},
};

namespace {

// What the VIC-II reads at a 14-bit address of its bank; nullopt for the character ROM.
struct VicBus {
  const Machine& m;
  uint16_t bank;
  bool rom_at(uint16_t offset) const { return (bank == 0x0000 || bank == 0x8000) && (offset & 0x3000) == 0x1000; }
  uint8_t read(uint16_t offset) const { return m.ram(uint16_t(bank + (offset & 0x3FFF))); }
};

// A character row from the missing ROM: a block inside the cell, nothing for a space.
uint8_t rom_stand_in(uint8_t code, int row) {
  const uint8_t plain = code & 0x7F;
  uint8_t bits = (plain == 0x20 || plain == 0x60 || row == 0 || row == 7) ? 0x00 : 0x7E;
  return code & 0x80 ? uint8_t(~bits) : bits;
}

// The eight sprites over the display window, sprite 0 in front. A sprite's 24 x 21 pixels (12 x 21
// double-wide ones in multicolour) take 64 bytes at its pointer (matrix + $3F8 + n) times 64;
// X = $D000 + 2n with bit n of $D010 as bit 8, Y = $D001 + 2n; the window's top-left pixel is at
// X 24, Y 50. $D01C selects multicolour (01 $D025, 10 the sprite's colour, 11 $D026), $D01D and
// $D017 double the width and height, and a set bit of $D01B puts the sprite behind the
// foreground pixels of the graphics.
void draw_sprites(const Machine& m, const VicBus& bus, uint16_t matrix, const std::vector<bool>& foreground, Picture& p) {
  const uint8_t enabled = m.peek(0xD015), x_high = m.peek(0xD010), multi = m.peek(0xD01C);
  const uint8_t wide = m.peek(0xD01D), tall = m.peek(0xD017), behind = m.peek(0xD01B);
  const uint8_t shared[2] = {uint8_t(m.peek(0xD025) & 0x0F), uint8_t(m.peek(0xD026) & 0x0F)};
  for (int n = 7; n >= 0; --n) {
    const uint8_t bit = uint8_t(1 << n);
    if (!(enabled & bit)) continue;
    const uint16_t data = uint16_t(bus.read(uint16_t(matrix + 0x3F8 + n)) * 64);
    const int left = m.peek(uint16_t(0xD000 + 2 * n)) + ((x_high & bit) ? 256 : 0) - 24;
    const int top = m.peek(uint16_t(0xD001 + 2 * n)) - 50;
    const int xs = (wide & bit) ? 2 : 1, ys = (tall & bit) ? 2 : 1;
    const uint8_t own = m.peek(uint16_t(0xD027 + n)) & 0x0F;
    for (int row = 0; row < 21; ++row) {
      for (int col = 0; col < 24; ++col) {
        const uint8_t byte = bus.read(uint16_t(data + row * 3 + col / 8));
        int value;
        if (multi & bit) {
          value = (byte >> (6 - 2 * ((col & 7) / 2))) & 3;
        } else {
          value = (byte & (0x80 >> (col & 7))) ? 2 : 0;
        }
        if (!value) continue;
        const uint8_t colour = value == 2 ? own : shared[value == 1 ? 0 : 1];
        for (int dy = 0; dy < ys; ++dy) {
          for (int dx = 0; dx < xs; ++dx) {
            const int x = left + col * xs + dx, y = top + row * ys + dy;
            if (x < 0 || y < 0 || x >= 320 || y >= 200) continue;
            if ((behind & bit) && foreground[size_t(y) * 320 + size_t(x)]) continue;
            p.colours[size_t(y + kBorderWidth) * size_t(p.width) + size_t(x + kBorderWidth)] = colour;
          }
        }
      }
    }
  }
}

}  // namespace

Picture vic_picture(const Machine& m) {
  Picture p;
  p.width = kPictureWidth;
  p.height = kPictureHeight;
  const uint8_t border = m.peek(0xD020) & 0x0F;
  p.colours.assign(size_t(p.width) * size_t(p.height), border);
  const uint8_t d011 = m.peek(0xD011), d016 = m.peek(0xD016), d018 = m.peek(0xD018);
  if (!(d011 & 0x10)) return p;  // display blanked
  const bool ecm = d011 & 0x40, bmm = d011 & 0x20, mcm = d016 & 0x10;
  const VicBus bus{m, uint16_t((3 - (m.peek(0xDD00) & 3)) * 0x4000)};
  const uint16_t matrix = uint16_t((d018 >> 4) * 0x400);
  const uint16_t chars = uint16_t(((d018 >> 1) & 7) * 0x800);
  const uint16_t bitmap = uint16_t((d018 & 0x08) ? 0x2000 : 0x0000);
  uint8_t background[4];
  for (int i = 0; i < 4; ++i) background[i] = m.peek(uint16_t(0xD021 + i)) & 0x0F;
  std::vector<bool> foreground(320 * 200, false);  // pixels that sprites behind the graphics leave alone

  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int cell = (y / 8) * 40 + x / 8, row = y & 7;
      const uint8_t code = bus.read(uint16_t(matrix + cell));
      const uint8_t colour_ram = m.peek(uint16_t(0xD800 + cell)) & 0x0F;
      uint8_t colour = 0;
      if (ecm && (bmm || mcm)) {
        colour = 0;  // invalid modes show black
      } else if (bmm) {
        const uint8_t bits = bus.read(uint16_t(bitmap + cell * 8 + row));
        if (mcm) {
          const int pair = (bits >> (6 - 2 * ((x & 7) / 2))) & 3;
          const uint8_t choices[4] = {background[0], uint8_t(code >> 4), uint8_t(code & 0x0F), colour_ram};
          colour = choices[pair];
          foreground[size_t(y) * 320 + size_t(x)] = pair >= 2;
        } else {
          const bool set = bits & (0x80 >> (x & 7));
          colour = set ? uint8_t(code >> 4) : uint8_t(code & 0x0F);
          foreground[size_t(y) * 320 + size_t(x)] = set;
        }
      } else {
        const uint8_t glyph_code = ecm ? uint8_t(code & 0x3F) : code;
        const uint16_t glyph = uint16_t(chars + glyph_code * 8 + row);
        const uint8_t bits = bus.rom_at(glyph) ? rom_stand_in(glyph_code, row) : bus.read(glyph);
        if (mcm && (colour_ram & 0x08)) {
          const int pair = (bits >> (6 - 2 * ((x & 7) / 2))) & 3;
          const uint8_t choices[4] = {background[0], background[1], background[2], uint8_t(colour_ram & 7)};
          colour = choices[pair];
          foreground[size_t(y) * 320 + size_t(x)] = pair >= 2;
        } else {
          const bool set = bits & (0x80 >> (x & 7));
          const uint8_t ink = mcm ? uint8_t(colour_ram & 7) : colour_ram;
          colour = set ? ink : background[ecm ? code >> 6 : 0];
          foreground[size_t(y) * 320 + size_t(x)] = set;
        }
      }
      p.colours[size_t(y + kBorderWidth) * size_t(p.width) + size_t(x + kBorderWidth)] = colour;
    }
  }
  draw_sprites(m, bus, matrix, foreground, p);
  return p;
}

Picture display_window(const Picture& full) {
  Picture p;
  p.width = 320;
  p.height = 200;
  p.colours.reserve(320 * 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) p.colours.push_back(full.at(x + kBorderWidth, y + kBorderWidth));
  return p;
}

namespace {

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void put_chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  put_u32(out, uint32_t(data.size()));
  const size_t type_at = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put_u32(out, uint32_t(crc32(0, out.data() + type_at, uInt(out.size() - type_at))));
}

}  // namespace

bool write_png(const Picture& picture, const std::string& path, std::string* error) {
  std::vector<uint8_t> raw;
  raw.reserve(size_t(picture.height) * (1 + size_t(picture.width) * 3));
  for (int y = 0; y < picture.height; ++y) {
    raw.push_back(0);  // filter: none
    for (int x = 0; x < picture.width; ++x) {
      const uint8_t* rgb = kPalette[picture.at(x, y) & 0x0F];
      raw.insert(raw.end(), rgb, rgb + 3);
    }
  }
  uLongf packed_size = compressBound(uLong(raw.size()));
  std::vector<uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, raw.data(), uLong(raw.size()), Z_BEST_COMPRESSION) != Z_OK) {
    if (error) *error = "cannot compress the picture";
    return false;
  }
  packed.resize(packed_size);

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  put_u32(header, uint32_t(picture.width));
  put_u32(header, uint32_t(picture.height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, filter 0, no interlace
  put_chunk(png, "IHDR", header);
  put_chunk(png, "IDAT", packed);
  put_chunk(png, "IEND", {});

  const std::string temporary = path + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    if (!out) {
      if (error) *error = path + ": cannot be written";
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    if (error) *error = path + ": cannot be written";
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace c64sim

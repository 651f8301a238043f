// The screen as the VIC-II shows it, made from the test machine's memory and registers: for
// tests that compare pictures and for people looking at a failure (c64sim --screenshot).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "c64sim.h"

namespace c64sim {

// Colour numbers 0-15, row by row.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> colours;
  uint8_t at(int x, int y) const { return colours[size_t(y) * size_t(width) + size_t(x)]; }
};

inline constexpr int kBorderWidth = 32;  // border around the 320x200 display window
inline constexpr int kPictureWidth = 320 + 2 * kBorderWidth, kPictureHeight = 200 + 2 * kBorderWidth;

// The 384x264 picture: the border colour around the display window in the mode that $D011,
// $D016, $D018 and the bank bits of $DD00 select (text, multicolour text, extended colour text,
// hires or multicolour bitmap; blank when the display-enable bit is clear). The VIC-II reads its
// 16 KB bank of RAM. The character ROM is not part of the machine: characters that the VIC-II
// would take from it ($1000-$1FFF of banks 0 and 2) are drawn as a plain block (blank for a
// space, inverted when reversed). Sprites are drawn inside the display window (not over the
// border), from the bank's RAM.
Picture vic_picture(const Machine& m);
// The 320x200 display window of a picture from vic_picture.
Picture display_window(const Picture& full);

// RGB of each colour number (a common PAL palette).
extern const uint8_t kPalette[16][3];

// Writes the picture as an 8-bit RGB PNG file; false with a message on failure.
bool write_png(const Picture& picture, const std::string& path, std::string* error = nullptr);

}  // namespace c64sim

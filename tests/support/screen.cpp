// The screen editor behind CHROUT: 40x25 text at the page in $0288 with colour RAM, a cursor kept
// in $D3/$D6, logical lines of up to two rows, the cursor and colour control codes; and the text
// conversions between PETSCII, screen codes and ASCII.
#include <algorithm>

#include "c64sim.h"

namespace c64sim {

namespace {
constexpr int kColumns = 40;
constexpr int kRows = 25;

// PETSCII colour control codes, indexed by colour number.
constexpr uint8_t kColourCodes[16] = {0x90, 0x05, 0x1C, 0x9F, 0x9C, 0x1E, 0x1F, 0x9E,
                                      0x81, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B};
}  // namespace

uint8_t petscii_to_screen(uint8_t c) {
  if (c < 0x20) return uint8_t(c | 0x80);
  if (c < 0x40) return c;
  if (c < 0x60) return uint8_t(c - 0x40);
  if (c < 0x80) return uint8_t(c - 0x20);
  if (c < 0xA0) return uint8_t(c | 0x40);
  if (c < 0xC0) return uint8_t(c - 0x40);
  if (c == 0xFF) return 0x5E;
  return uint8_t(c - 0x80);
}

char screen_to_ascii(uint8_t sc, bool lowercase_set) {
  sc &= 0x7F;  // reverse video reads as the plain character
  if (sc == 0) return '@';
  if (sc <= 26) return char((lowercase_set ? 'a' : 'A') + sc - 1);
  static constexpr char kSymbols[] = "[\\]^_";  // pound, arrow up and arrow left as ASCII
  if (sc < 0x20) return kSymbols[sc - 27];
  if (sc < 0x40) return char(sc);
  if (lowercase_set && sc >= 0x41 && sc <= 0x5A) return char('A' + sc - 0x41);
  if (sc == 0x40) return '-';
  if (sc == 0x60) return ' ';
  return '#';  // graphic characters
}

uint8_t ascii_to_petscii(char c) {
  if (c >= 'a' && c <= 'z') return uint8_t(c - 0x20);
  if (c == '\n' || c == '\r') return 0x0D;
  return uint8_t(c);
}

std::string ascii_to_petscii(std::string_view text) {
  std::string out;
  for (char c : text) out += char(ascii_to_petscii(c));
  return out;
}

// ---- Screen editor

void Machine::set_cursor(int row, int column) {
  row = std::clamp(row, 0, kRows - 1);
  column = std::clamp(column, 0, kColumns - 1);
  ram_[0xD6] = uint8_t(row);
  ram_[0xD3] = uint8_t(column);
  uint16_t line = uint16_t(ram_[0x0288] << 8 | 0) + uint16_t(row * kColumns);
  ram_[0xD1] = uint8_t(line & 0xFF);
  ram_[0xD2] = uint8_t(line >> 8);
}

void Machine::clear_screen() {
  uint16_t base = uint16_t(ram_[0x0288] << 8);
  for (int i = 0; i < kColumns * kRows; ++i) {
    ram_[uint16_t(base + i)] = 0x20;
    io_[0x800 + i] = ram_[0x0286] & 0x0F;
  }
  linked_.fill(false);
  set_cursor(0, 0);
}

void Machine::scroll_up() {
  uint16_t base = uint16_t(ram_[0x0288] << 8);
  for (int i = 0; i < kColumns * (kRows - 1); ++i) {
    ram_[uint16_t(base + i)] = ram_[uint16_t(base + i + kColumns)];
    io_[0x800 + i] = io_[0x800 + i + kColumns];
  }
  for (int i = kColumns * (kRows - 1); i < kColumns * kRows; ++i) {
    ram_[uint16_t(base + i)] = 0x20;
    io_[0x800 + i] = ram_[0x0286] & 0x0F;
  }
  std::move(linked_.begin() + 1, linked_.end(), linked_.begin());
  linked_[kRows - 1] = false;
}

void Machine::screen_out(uint8_t c) {
  // A program that overwrote the KERNAL's cursor bytes still prints inside the screen.
  int row = ram_[0xD6] % kRows, col = ram_[0xD3] % kColumns;
  uint16_t base = uint16_t(ram_[0x0288] << 8);
  auto cell = [&](int r, int k) { return uint16_t(base + r * kColumns + k); };
  auto next_row = [&] {
    if (++row == kRows) {
      scroll_up();
      row = kRows - 1;
    }
  };

  if ((c & 0x7F) >= 0x20) {
    uint8_t sc = uint8_t(petscii_to_screen(c) | (ram_[0xC7] ? 0x80 : 0));
    ram_[cell(row, col)] = sc;
    io_[0x800 + row * kColumns + col] = ram_[0x0286] & 0x0F;
    if (++col == kColumns) {
      col = 0;
      bool first = !linked_[row];  // a logical line spans two rows at most
      next_row();
      linked_[row] = first;
    }
    set_cursor(row, col);
    return;
  }
  for (int colour = 0; colour < 16; ++colour)
    if (kColourCodes[colour] == c) {
      ram_[0x0286] = uint8_t(colour);
      return;
    }
  switch (c) {
    case 0x0D:
    case 0x8D:
      ram_[0xC7] = 0;
      while (row + 1 < kRows && linked_[row + 1]) ++row;  // to the end of the logical line
      next_row();
      col = 0;
      break;
    case 0x93: clear_screen(); return;
    case 0x13: row = col = 0; break;
    case 0x11: next_row(); break;
    case 0x91:
      if (row > 0) --row;
      break;
    case 0x1D:
      if (++col == kColumns) {
        col = 0;
        next_row();
      }
      break;
    case 0x9D:
      if (col > 0)
        --col;
      else if (row > 0) {
        --row;
        col = kColumns - 1;
      }
      break;
    case 0x12: ram_[0xC7] = 1; break;
    case 0x92: ram_[0xC7] = 0; break;
    case 0x14:  // delete: the rest of the row moves left over the character before the cursor
      if (col == 0) {
        if (row == 0) break;
        --row;
        col = kColumns;
      }
      for (int k = col - 1; k < kColumns - 1; ++k) ram_[cell(row, k)] = ram_[cell(row, k + 1)];
      ram_[cell(row, kColumns - 1)] = 0x20;
      --col;
      break;
    case 0x94:  // insert: a space at the cursor, the rest of the row moves right
      for (int k = kColumns - 1; k > col; --k) ram_[cell(row, k)] = ram_[cell(row, k - 1)];
      ram_[cell(row, col)] = 0x20;
      break;
    case 0x0E: io_[0x018] |= 0x02; break;
    case 0x8E: io_[0x018] &= uint8_t(~0x02); break;
    default: break;  // other control codes do nothing here
  }
  set_cursor(row, col);
}

// ---- Reading the screen and the output

std::string Machine::output_text() const {
  std::string text;
  for (size_t i = 0; i < output_.size(); ++i) {
    uint8_t b = output_[i];
    if (b == 0x0D || b == 0x8D)
      text += '\n';
    else if ((b & 0x7F) >= 0x20)
      text += screen_to_ascii(petscii_to_screen(b), output_lowercase_[i]);
  }
  return text;
}

std::string Machine::screen_line(int row) const {
  if (row < 0 || row >= kRows) return {};
  uint16_t base = uint16_t(screen_base() + row * kColumns);
  bool lower = (io_[0x018] & 0x02) != 0;
  std::string line;
  for (int k = 0; k < kColumns; ++k) line += screen_to_ascii(ram_[uint16_t(base + k)], lower);
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

std::string Machine::screen_text() const {
  std::string text;
  for (int row = 0; row < kRows; ++row) text += screen_line(row) + "\n";
  text.erase(text.find_last_not_of('\n') + 1);
  return text;
}

}  // namespace c64sim

// The 80x25 PC text screen as cells: a CP437 byte and a colour (0-15) on black.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qth {

// PC text colours.
enum Colour : std::uint8_t {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kLightGrey = 7,
  kDarkGrey = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kWhite = 15,
};

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t colour = kLightGrey;
  bool operator==(const Cell&) const = default;
};

class Screen {
 public:
  static constexpr int kCols = 80;
  static constexpr int kRows = 25;

  Screen();

  // Blanks in the colour in force; cursor to column 1, row 1.
  void clear();
  // Columns and rows count from 1; values outside the screen are clamped.
  void gotoxy(int x, int y);
  int wherex() const { return x_; }
  int wherey() const { return y_; }
  void set_colour(std::uint8_t c) { colour_ = c & 0x0F; }
  std::uint8_t colour() const { return colour_; }

  // Program text: "\r" to column 1, "\n" one row down (same column); every
  // other byte is a glyph. Wraps after column 80, scrolls below row 25.
  void write(std::string_view cp437);
  // Bytes from a file or the keyboard: every byte is a glyph, none moves the
  // cursor except by the wrap.
  void write_glyphs(std::string_view bytes);
  void put_glyph(std::uint8_t b);

  const Cell& at(int x, int y) const { return cells_[index(x, y)]; }
  // CP437 bytes of row y from column x, n characters.
  std::string text(int y, int x = 1, int n = kCols) const;
  // The same as UTF-8, for readable test expectations.
  std::string utf8(int y, int x = 1, int n = kCols) const;

  bool cursor_visible() const { return cursor_visible_; }
  void set_cursor_visible(bool v) { cursor_visible_ = v; }

  // Change tracking for the terminal back end: cells changed since the last
  // clear_dirty() call (a scroll or clear marks everything).
  bool dirty(int x, int y) const { return dirty_[index(x, y)]; }
  bool any_dirty() const { return any_dirty_; }
  void clear_dirty();
  void mark_all_dirty();

 private:
  static int index(int x, int y) { return (y - 1) * kCols + (x - 1); }
  void newline();
  void scroll();
  void set_cell(int x, int y, Cell c);

  std::array<Cell, kCols * kRows> cells_{};
  std::array<bool, kCols * kRows> dirty_{};
  bool any_dirty_ = true;
  int x_ = 1, y_ = 1;
  std::uint8_t colour_ = kLightGrey;
  bool cursor_visible_ = true;
};

}  // namespace qth

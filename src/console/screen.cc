/*
 * Keeps the cell grid, the cursor and the dirty flags that tell a back end what to redraw. Text
 * goes through put_glyph(), which stores a cell with set_cell() and advances the cursor, wrapping
 * and scrolling as needed. clear() and scroll() write the cells directly, so they mark everything
 * dirty.
 */
#include "console/screen.h"

#include <algorithm>

#include "core/cp437.h"

namespace qth {

Screen::Screen() { mark_all_dirty(); }

void Screen::clear() {
  cells_.fill(Cell{' ', colour_});
  mark_all_dirty();
  x_ = y_ = 1;
}

void Screen::gotoxy(int x, int y) {
  x_ = std::clamp(x, 1, kCols);
  y_ = std::clamp(y, 1, kRows);
}

void Screen::set_cell(int x, int y, Cell c) {
  int i = index(x, y);
  // An identical cell stays unmarked, so rewriting the same text makes nothing dirty.
  if (cells_[i] == c) return;
  cells_[i] = c;
  dirty_[i] = true;
  any_dirty_ = true;
}

void Screen::scroll() {
  std::copy(cells_.begin() + kCols, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kCols, cells_.end(), Cell{' ', colour_});
  mark_all_dirty();
}

void Screen::newline() {
  if (y_ == kRows)
    scroll();
  else
    ++y_;
}

void Screen::put_glyph(std::uint8_t b) {
  set_cell(x_, y_, Cell{b, colour_});
  // Wraps at once: a glyph in column 80 of row 25 already scrolls the screen.
  if (++x_ > kCols) {
    x_ = 1;
    newline();
  }
}

void Screen::write(std::string_view s) {
  for (char ch : s) {
    auto b = static_cast<std::uint8_t>(ch);
    if (b == '\r')
      x_ = 1;
    else if (b == '\n')
      newline();
    else
      put_glyph(b);
  }
}

void Screen::write_glyphs(std::string_view s) {
  for (char ch : s) put_glyph(static_cast<std::uint8_t>(ch));
}

std::string Screen::text(int y, int x, int n) const {
  std::string out;
  // Stops at column 80: x = 78 with n = 5 gives three bytes.
  for (int k = 0; k < n && x + k <= kCols; ++k) out.push_back(static_cast<char>(at(x + k, y).ch));
  return out;
}

std::string Screen::utf8(int y, int x, int n) const { return cp437_to_utf8(text(y, x, n)); }

void Screen::clear_dirty() {
  dirty_.fill(false);
  any_dirty_ = false;
}

void Screen::mark_all_dirty() {
  dirty_.fill(true);
  any_dirty_ = true;
}

}  // namespace qth

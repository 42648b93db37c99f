#include "tui/locator_edit.h"

#include <cstddef>
#include <cstdint>

#include "console/console.h"
#include "core/locator.h"
#include "tui/codes.h"
#include "tui/cursor.h"
#include "tui/screen_layout.h"
#include "tui/screen_text.h"

namespace qth::tui {

namespace {

// Locator position under the cursor, or -1 when it is on none.
int position(const App& a) {
  const int pos = a.cx - kLocatorColumn;
  return pos >= 0 && pos < kLocatorLength ? pos : -1;
}

char* edited(App& a) { return a.cloc == 1 ? a.eloc : a.floc; }

}  // namespace

std::uint8_t locator_key(App& a, std::uint8_t key) {
  const int pos = position(a);
  if (pos < 0) return kNothing;
  std::uint8_t result = kNothing;
  if (locator_char_valid(static_cast<std::size_t>(pos), static_cast<char>(key))) {
    result = kLocators;
    ++a.cx;
    edited(a)[pos] = static_cast<char>(key);
  } else {
    Beep(a);
  }
  cstel(a, 1);
  return result;
}

std::uint8_t locator_step(App& a, std::uint8_t scan) {
  if (a.cspa != 1) {
    Beep(a);
    cstel(a, 1);
    return kNothing;
  }
  const int pos = position(a);
  if (pos < 0) return kNothing;
  char& ch = edited(a)[pos];
  int next = static_cast<unsigned char>(ch) + (scan == kUp ? 1 : -1);
  // No carry into the neighbour; a byte that was out of range (from a file)
  // is brought back in as well.
  const LocatorRange range = locator_range(static_cast<std::size_t>(pos));
  if (next > range.last) next = range.last;
  if (next < range.first) next = range.first;
  ch = static_cast<char>(next);
  return kLocators;
}

}  // namespace qth::tui

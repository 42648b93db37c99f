/*
 * Small helpers with which a coordinate editor looks up the cursor's column, checks a digit, and
 * refuses a key or steps on.
 */
#include "tui/editing.h"

#include "tui/codes.h"
#include "tui/cursor.h"
#include "tui/screen_text.h"

namespace qth::tui {

const EditPosition* position_at(std::span<const EditPosition> table, std::uint8_t cx) {
  for (const EditPosition& p : table)
    if (p.column == cx) return &p;
  return nullptr;
}

// With top '5' the key '6' fails. A hemisphere entry has top 0, where a blank would still pass, so
// the letter is handled before this test.
bool digit_accepted(const EditPosition& p, std::uint8_t key) {
  return key == ' ' || (key >= '0' && key <= p.top);
}

std::uint8_t refuse(App& a) {
  Beep(a);
  cstel(a, 1);
  return kNothing;
}

void step_on(App& a) {
  ++a.cx;
  cstel(a, 1);
}

}  // namespace qth::tui

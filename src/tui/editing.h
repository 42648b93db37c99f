// What the two coordinate editors share: the table of editable positions and
// the way a key is refused or the cursor is stepped on.
#pragma once

#include <cstdint>
#include <span>

#include "tui/state.h"

namespace qth::tui {

// An editable column: the index of its digit and the highest digit key it
// takes, or the hemisphere letter (element kHemisphere).
struct EditPosition {
  std::uint8_t column;
  std::int8_t element;
  char top;
};
inline constexpr std::int8_t kHemisphere = -1;

// The position at the cursor's column, or null.
const EditPosition* position_at(std::span<const EditPosition> table, std::uint8_t cx);

// A blank or a digit key up to the position's highest digit.
bool digit_accepted(const EditPosition& p, std::uint8_t key);

// A key the position does not take: the error signal, the cursor back on its
// column, result 0.
std::uint8_t refuse(App& a);

// The cursor one column on, over any separator; it stays on the letter.
void step_on(App& a);

}  // namespace qth::tui

// The cursor model: which field and character the cursor is on.
#pragma once

#include <cstdint>

#include "tui/state.h"

namespace qth::tui {

// Cursor on the first character of the field given by cspa/czei/cloc.
void cpos(App& a);
// After cx moved by one (+1 for dir = 1, -1 for dir = 2): off separators and
// back inside the field; then colour white and the cursor to (cx, cy).
void cstel(App& a, std::uint8_t dir);
// The cursor to the first character of the foreign locator.
void cursor_to_foreign_locator(App& a);

}  // namespace qth::tui

// Typing and stepping the characters of a locator in the locator column.
#pragma once

#include <cstdint>

#include "tui/state.h"

namespace qth::tui {

// A typed key with the cursor in the locator column: result 2 or 0.
std::uint8_t locator_key(App& a, std::uint8_t key);
// Up / Down (scan code): result 2, or 0 outside the locator column.
std::uint8_t locator_step(App& a, std::uint8_t scan);

}  // namespace qth::tui

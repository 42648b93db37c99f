// Overtyping a decimal row.
#pragma once

#include <cstdint>

#include "tui/state.h"

namespace qth::tui {

// A key on a decimal row (czei 1 or 3, cspa 2 or 3): result 3 or 0.
std::uint8_t decimal_key(App& a, std::uint8_t key);

}  // namespace qth::tui

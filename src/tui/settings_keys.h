// The display settings keys: decimals (PgUp/PgDn) and earth circumference
// (Alt-Up/Alt-Down).
#pragma once

#include <cstdint>

#include "tui/state.h"

namespace qth::tui {

// PgUp, PgDn, Alt-Up, Alt-Down (scan code): result 2, or 5 during a search.
std::uint8_t settings_key(App& a, std::uint8_t scan);

}  // namespace qth::tui

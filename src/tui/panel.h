// The station panel: the search title in the separator row, the message
// line, the bottom border and the channel box below it (screen_layout.h).
#pragma once

#include <cstdint>

#include "tui/codes.h"
#include "tui/state.h"

namespace qth::tui {

// Panel state x (1-12) of the station panel; other values draw nothing.
void stanz(App& a, std::uint8_t x);

}  // namespace qth::tui

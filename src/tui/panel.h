// The station panel: the separator on row 16, the message line on row 17,
// the bottom border on row 18 and the channel box below it.
#pragma once

#include <cstdint>

#include "tui/codes.h"
#include "tui/state.h"

namespace qth::tui {

// Panel state x (1-12) of the station panel; other values draw nothing.
void stanz(App& a, std::uint8_t x);

}  // namespace qth::tui

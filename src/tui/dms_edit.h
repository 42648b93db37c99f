// Overtyping a degrees-minutes-seconds row.
#pragma once

#include <cstdint>

#include "tui/state.h"

namespace qth::tui {

// A key on a deg-min-sec row (czei 2 or 4, cspa 2 or 3): result 4 or 0.
std::uint8_t dms_key(App& a, std::uint8_t key);

}  // namespace qth::tui

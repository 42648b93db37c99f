// Key dispatch: one key press in, one result code out.
#pragma once

#include <cstdint>

#include "tui/codes.h"
#include "tui/state.h"

namespace qth::tui {

// Reads one key press and hands it to its handler; returns the result code.
std::uint8_t ein(App& a);

}  // namespace qth::tui

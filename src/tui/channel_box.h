// The channel box for the station in ort, with the frequencies of its
// channel from "kanal.txt".
#pragma once

#include "tui/state.h"

namespace qth::tui {

// Channel lookup in "kanal.txt" for the station in ort; draws the channel box.
void kan(App& a);

}  // namespace qth::tui

// Coordinate entry: the digit model and the two coordinate editors.
#pragma once

#include <cstdint>

#include "tui/state.h"

namespace qth {

void spgrad(App& a);                  // coordinates -> deg-min-sec digits and sign flags
void spanz(App& a);                   // deg-min-sec digits -> coordinates, both rows redrawn
void dezumw(App& a);                  // coordinates -> decimal digits and sign flags
std::uint8_t hexumw(std::uint8_t x);  // ' ' and '0'-'9' -> 0-9

// A key on a deg-min-sec row (czei 2 or 4, cspa 2 or 3): result 4 or 0.
std::uint8_t dms_key(App& a, std::uint8_t key);
// A key on a decimal row (czei 1 or 3, cspa 2 or 3): result 3 or 0.
std::uint8_t decimal_key(App& a, std::uint8_t key);

}  // namespace qth

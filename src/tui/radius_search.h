// Radius search: F4 / F5 set a radius and scan "relais.dat" / "digi.dat" for
// the next station within it around the own locator; Return goes on, F3
// ends the search.
#pragma once

#include <cstdint>

#include "tui/codes.h"
#include "tui/state.h"

namespace qth::tui {

// F4 / F5: radius search in "relais.dat" / "digi.dat". Result 6, 2 or 1.
std::uint8_t radius_search_start(App& a, std::uint8_t scan);
// Return during a radius search. Result 6, 2 or 1.
std::uint8_t radius_search_next(App& a);
// F3 during a radius search. Result 2.
std::uint8_t radius_search_end(App& a);
std::uint8_t ausl1(App& a);  // one radius-search step: 0 hit, 1 faulty, 2 end

}  // namespace qth::tui

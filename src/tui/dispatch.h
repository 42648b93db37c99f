// Key dispatch: one key press in, one result code out.
#pragma once

#include <cstdint>

#include "tui/state.h"

namespace qth {

// Result codes of ein().
enum Result : std::uint8_t {
  kNothing = 0,      // nothing to recompute
  kEnd = 1,          // end the program
  kLocators = 2,     // recompute from the locators; a running search is over
  kDecimal = 3,      // recompute from the coordinates (decimal row)
  kDms = 4,          // recompute from the coordinates (deg-min-sec row)
  kTextHit = 5,      // show the text search's station (or a setting changed in a search)
  kRadiusHit = 6,    // show the radius search's station
};

std::uint8_t ein(App& a);

}  // namespace qth

// The codes the full screen's routines pass between them: the result codes
// of a key press, the kinds of search, and the station panel's states.
#pragma once

#include <cstdint>

namespace qth::tui {

// Result codes of ein() and of the key handlers, which main acts on.
enum Result : std::uint8_t {
  kNothing = 0,    // nothing to recompute
  kEnd = 1,        // end the program
  kLocators = 2,   // recompute from the locators; a running search is over
  kDecimal = 3,    // recompute from the coordinates (decimal row)
  kDms = 4,        // recompute from the coordinates (deg-min-sec row)
  kTextHit = 5,    // show the text search's station (or a setting changed in a search)
  kRadiusHit = 6,  // show the radius search's station
};

// ausw: the kind of search in progress.
enum SearchKind : std::uint8_t {
  kNoSearch = 0,
  kTextRelais = 1,    // F1: text search in "relais.dat"
  kTextDigi = 2,      // F2: text search in "digi.dat"
  kRadiusRelais = 4,  // F4: radius search in "relais.dat"
  kRadiusDigi = 5,    // F5: radius search in "digi.dat"
};
inline bool text_search(std::uint8_t ausw) { return ausw == kTextRelais || ausw == kTextDigi; }
inline bool radius_search(std::uint8_t ausw) {
  return ausw == kRadiusRelais || ausw == kRadiusDigi;
}

// The states stanz() draws on the station panel.
enum Panel : std::uint8_t {
  kPanelNormal = 1,           // normal entry, no station chosen
  kPanelClearLine = 2,        // the message line blanked
  kPanelStation = 3,          // station text and channel box
  kPanelTextTitle = 4,        // text-search title and column labels
  kPanelTextBorder = 5,       // plain border after a text search
  kPanelTextPrompt = 6,       // the search text prompt
  kPanelTextEnd = 7,          // end of the list in a text search
  kPanelTextScanning = 8,     // a text search at work
  kPanelRadiusHit = 9,        // radius title, labels, station text and channel box
  kPanelRadiusEnd = 10,       // end of a radius search
  kPanelRadiusScanning = 11,  // a radius search at work
  kPanelRadiusPrompt = 12,    // the radius prompt
};

}  // namespace qth::tui

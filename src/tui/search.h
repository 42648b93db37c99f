// Station search: station list files, text and radius search, station panel
// and channel table.
#pragma once

#include <cstdint>

#include "tui/codes.h"
#include "tui/state.h"

namespace qth {

// Panel state x (1-12) of the station panel; other values draw nothing.
void stanz(App& a, std::uint8_t x);
// Channel lookup in "kanal.txt" for the station in ort; draws the channel box.
void kan(App& a);

// F1 / F2: text search in "relais.dat" / "digi.dat". Result 5, 2 or 1.
std::uint8_t text_search_start(App& a, std::uint8_t scan);
// Return during a text search. Result 5, 2 or 1.
std::uint8_t text_search_next(App& a);
// F3 during a text search. Result 2.
std::uint8_t text_search_end(App& a);
std::uint8_t ausl(App& a);  // one text-search step: 0 hit, 1 faulty, 2 end
std::uint8_t such(App& a);  // 1 if sucht occurs in sort

// F4 / F5: radius search in "relais.dat" / "digi.dat". Result 6, 2 or 1.
std::uint8_t radius_search_start(App& a, std::uint8_t scan);
// Return during a radius search. Result 6, 2 or 1.
std::uint8_t radius_search_next(App& a);
// F3 during a radius search. Result 2.
std::uint8_t radius_search_end(App& a);
std::uint8_t ausl1(App& a);  // one radius-search step: 0 hit, 1 faulty, 2 end

}  // namespace qth

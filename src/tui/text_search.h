// Text search: F1 / F2 read a search text and scan "relais.dat" / "digi.dat"
// for the next record that holds it; Return goes on, F3 ends the search.
#pragma once

#include <cstdint>

#include "tui/codes.h"
#include "tui/state.h"

namespace qth::tui {

// F1 / F2: text search in "relais.dat" / "digi.dat". Result 5, 2 or 1.
std::uint8_t text_search_start(App& a, std::uint8_t scan);
// Return during a text search. Result 5, 2 or 1.
std::uint8_t text_search_next(App& a);
// F3 during a text search. Result 2.
std::uint8_t text_search_end(App& a);
std::uint8_t ausl(App& a);  // one text-search step: 0 hit, 1 faulty, 2 end

}  // namespace qth::tui

/*
 * Satisfies calls to the search functions without touching App; linked together with
 * radius_search.cc it would define four of them twice.
 */
#include "search/search.h"

namespace qth {
void stanz(App&, std::uint8_t) {}
void kan(App&) {}
std::uint8_t text_search_start(App&, std::uint8_t) { return 0; }
std::uint8_t text_search_next(App&) { return 0; }
std::uint8_t text_search_end(App&) { return 0; }
std::uint8_t ausl(App&) { return 2; }
std::uint8_t such(App&) { return 0; }
std::uint8_t radius_search_start(App&, std::uint8_t) { return 0; }
std::uint8_t radius_search_next(App&) { return 0; }
std::uint8_t radius_search_end(App&) { return 0; }
// The value ausl1 in radius_search.cc returns at the end of the file.
std::uint8_t ausl1(App&) { return 2; }
}  // namespace qth

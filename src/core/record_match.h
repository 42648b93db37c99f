// Case-folded search of a text in many records at once.
#pragma once

#include <cstddef>
#include <string_view>

namespace qth::search {

inline constexpr std::size_t kNoRecord = static_cast<std::size_t>(-1);

// Folds "A" to "Z" to lower case; every other byte stays.
void lower_case(char* dst, const char* src, std::size_t n);

// The first of `records` records in lines (73 characters and a line end of
// two bytes each, the last one possibly without its line end) whose text,
// folded to lower case, holds needle; kNoRecord when none does. The needle
// is given folded. A match that runs into a line end counts for no record.
std::size_t first_match(const char* lines, std::size_t records, std::string_view needle);

// Whether first_match may use 64-byte registers where the processor has
// them (the default). The tests switch them off to run the filter every
// other processor runs.
void allow_widest_registers(bool allow);

}  // namespace qth::search

// The text test of one record, as the record-by-record search made it: the
// twin that the text search step is compared with.
#pragma once

#include <cstdint>

#include "tui/state.h"

namespace qth::testing {

// 1 if sucht occurs in the record in sort. Folds both to lower case (A-Z
// only) in place, as the record-by-record search left them.
std::uint8_t such(tui::App& a);

}  // namespace qth::testing

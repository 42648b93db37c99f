// A line of the channel table "kanal.txt": 49 characters, then CR LF. The
// table is read in blocks of 51 bytes, so every line must have that length.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/text_layout.h"

namespace qth::channel_line {

inline constexpr std::size_t kSize = 49;       // a line, line end not counted
inline constexpr std::size_t kBlockSize = 51;  // a line and CR LF

inline constexpr Field kName{0, 18};  // the channel name, left-aligned
inline constexpr Field kRx{18, 20};   // receive frequency in MHz ("RX in MHz")
inline constexpr Field kTx{38, 8};    // transmit frequency in MHz ("TX in MHz")
inline constexpr Field kUnused{46, 3};

// What a channel name is looked for in, and what the panel shows: the
// name and both frequencies.
inline constexpr Field kShown{0, kTx.end()};

// The width of the name a station record gives (its channel field).
inline constexpr std::size_t kKeySize = 5;

// A line of 49 characters (no line end) with the values in their fields.
inline std::string make(std::string_view name, std::string_view rx, std::string_view tx) {
  std::string l(kSize, ' ');
  put_field(l, kName, name);
  put_field(l, kRx, rx);
  put_field(l, kTx, tx);
  return l;
}

}  // namespace qth::channel_line

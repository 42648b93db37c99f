// Frequencies as whole hertz: reading them from CSV and channel table text,
// writing them in the table's layout, and the channel names derived from
// them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/channel_line.h"
#include "import/import.h"

namespace qth::importer {

using Hz = std::int64_t;

// A unit of frequency as the power of ten of its hertz: 0 Hz, 3 kHz, 6 MHz,
// 9 GHz.
constexpr int kMhzExponent = 6;

// The unit a CSV header names for its column, in brackets or as its last
// word ("Frequenz (kHz)", "RX [MHz]", "Offset kHz"), case aside; nullopt
// for none.
std::optional<int> unit_of_header(std::string_view name);

// "145.6000", "145,6", "438.650 MHz", "438650 kHz": a number with '.' or
// ',' as the decimal mark in the unit 10^exponent Hz, or in the unit
// written after it (Hz, kHz, MHz or GHz), rounded to the hertz; nullopt
// unless it is a number above 0 and below 10^12 Hz.
std::optional<Hz> parse_frequency(std::string_view text, int exponent);
inline std::optional<Hz> parse_mhz(std::string_view text) {
  return parse_frequency(text, kMhzExponent);
}

// An offset: as parse_frequency, with an optional sign, 0 allowed.
struct Offset {
  Hz hz = 0;
  bool signed_ = false;  // a '+' or '-' was written
};
std::optional<Offset> parse_offset(std::string_view text, int exponent);
inline std::optional<Offset> parse_offset_mhz(std::string_view text) {
  return parse_offset(text, kMhzExponent);
}

// Whether the frequency lies in a band allocated to the amateur service
// in one of the three ITU regions (2200 m to 1 mm, with the national 60 m
// and 4 m bands). A value outside them is no station's frequency in the
// unit it was read in.
bool amateur_band(Hz hz);

// MHz with four decimals ("145.6000"); with fewer when that does not fit
// in width characters (the table's TX column holds "1297.500").
std::string format_mhz(Hz hz, std::size_t width = channel_line::kRx.width);

// The channel name of an output frequency and its input (none or equal:
// simplex). On the 12.5 kHz raster the IARU Region 1 designators: outputs
// 145.000 + n * 0.0125 MHz below 146 MHz are "RV<n>" for repeaters and
// "V<n>" for simplex, outputs 430.000 + n * 0.0125 MHz below 440 MHz
// "RU<n>" and "U<n>". Any other output is named by the last five digits
// of its frequency in kHz, rounded ("144.800" -> "44800", "29.680" ->
// "29680", "1298.250" -> "98250"): distinct for frequencies less than
// 100 MHz apart that differ by at least a kHz. The caller reports the
// names that come out equal for different frequencies.
std::string channel_designator(Hz output, std::optional<Hz> input);

}  // namespace qth::importer

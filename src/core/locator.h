// Maidenhead locators and coordinates, as pure functions on plain values.
// gradber, ELoc and FLoc apply them to the program state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/ascii.h"

namespace qth {

// The locator rule. A locator is written in pairs, the longitude's
// character before the latitude's: the field (letters A-R), the square
// (digits), the sub-square (letters A-X), and for finer positions a digit
// pair and a letter pair A-X again. Upper case only; a caller that takes
// small letters folds them first or asks valid_locator_any_case.

// The characters that may stand at position i (0 to 9) of a locator.
struct LocatorRange {
  char first, last;
};
constexpr LocatorRange locator_range(std::size_t i) {
  if (i % 4 >= 2) return {'0', '9'};
  return {'A', i < 2 ? 'R' : 'X'};
}

// Whether c may stand at position i (0 to 9) of a locator.
constexpr bool locator_char_valid(std::size_t i, char c) {
  if (i >= 10) return false;
  const LocatorRange r = locator_range(i);
  return c >= r.first && c <= r.last;
}

// Whether six is exactly six characters of an upper-case locator, "AA00AA"
// to "RR99XX": only such a locator has a position in the station lists.
constexpr bool valid_locator(std::string_view six) {
  if (six.size() != 6) return false;
  for (std::size_t i = 0; i < 6; ++i)
    if (!locator_char_valid(i, six[i])) return false;
  return true;
}
// A bare pointer would be measured up to its NUL: pass a view of six bytes.
bool valid_locator(const char*) = delete;

// valid_locator with a-z read as A-Z.
constexpr bool valid_locator_any_case(std::string_view six) {
  if (six.size() != 6) return false;
  for (std::size_t i = 0; i < 6; ++i) {
    if (!locator_char_valid(i, ascii_upper(six[i]))) return false;
  }
  return true;
}

// Sub-square centre offsets in degrees, held in single precision as the
// seven-decimal constants they were always written as; entry 24 is the upper
// edge of the square, used by the nearest-centre search.
// clang-format off
inline constexpr float kLonCentre[25] = {
    0.0416667f, 0.125f,     0.2083333f, 0.2916667f, 0.375f,     0.4583333f, 0.5416667f, 0.625f,
    0.7083333f, 0.7916667f, 0.875f,     0.9583333f, 1.0416667f, 1.125f,     1.2083333f, 1.2916667f,
    1.375f,     1.4583333f, 1.5416667f, 1.625f,     1.7083333f, 1.7916667f, 1.875f,     1.9583333f,
    2.0f};
inline constexpr float kLatCentre[25] = {
    0.0208333f, 0.0625f,    0.1041667f, 0.1458333f, 0.1875f,    0.2291667f, 0.2708333f, 0.3125f,
    0.3541667f, 0.3958333f, 0.4375f,    0.4791667f, 0.5208333f, 0.5625f,    0.6041667f, 0.6458333f,
    0.6875f,    0.7291667f, 0.7708333f, 0.8125f,    0.8541667f, 0.8958333f, 0.9375f,    0.9791667f,
    1.0f};
// clang-format on

// Degrees contributed by one locator character (0 outside its range).
// Inline, as are the centres below, so that a caller that has checked the
// characters already does not pay for the checks again.
inline float L1(std::uint8_t l1) {
  return locator_char_valid(0, static_cast<char>(l1))
             ? -180.0f + 20.0f * static_cast<float>(l1 - 'A')
             : 0.0f;
}
inline float L2(std::uint8_t l2) {
  return locator_char_valid(2, static_cast<char>(l2)) ? 2.0f * static_cast<float>(l2 - '0') : 0.0f;
}
inline float L3(std::uint8_t l3) {
  return locator_char_valid(4, static_cast<char>(l3)) ? kLonCentre[l3 - 'A'] : 0.0f;
}
inline float B1(std::uint8_t b1) {
  return locator_char_valid(1, static_cast<char>(b1))
             ? -90.0f + 10.0f * static_cast<float>(b1 - 'A')
             : 0.0f;
}
inline float B2(std::uint8_t b2) {
  return locator_char_valid(3, static_cast<char>(b2)) ? static_cast<float>(b2 - '0') : 0.0f;
}
inline float B3(std::uint8_t b3) {
  return locator_char_valid(5, static_cast<char>(b3)) ? kLatCentre[b3 - 'A'] : 0.0f;
}

// Centre of the sub-square named by the six characters of loc: longitude
// and latitude in degrees, east and north positive. A character outside its
// position's range contributes 0.
struct Position {
  long double lon, lat;
};
inline Position locator_centre(const char* loc) {
  const auto* s = reinterpret_cast<const unsigned char*>(loc);
  const float c1 = L1(s[0]), c2 = L2(s[2]), c3 = L3(s[4]);
  const float d1 = B1(s[1]), d2 = B2(s[3]), d3 = B3(s[5]);
  // Extended precision holds the sum of the three floats exactly.
  return {static_cast<long double>(c1) + c2 + c3, static_cast<long double>(d1) + d2 + d3};
}

// The six characters of the sub-square holding (lon, lat), nearest stored
// centre deciding at the edges. Any input gives a valid locator: values
// outside -180..180 / -90..90 are taken as the nearest bound, NaN as 0.
std::array<char, 6> locator_of(long double lon, long double lat);

}  // namespace qth

// Locator characters to degrees, and gradber.
#include "tui/locator.h"

#include <cstdint>

#include "tui/geo.h"

namespace qth {

// Steps of 20 degrees from -180: 'J' gives -180 + 20 * 9 = 0. A character outside the range also
// contributes 0 instead of reporting an error.
float L1(std::uint8_t l1) {
  const float v = l1 >= 'A' && l1 <= 'R' ? -180.0f + 20.0f * static_cast<float>(l1 - 'A') : 0.0f;
  return v;
}

float L2(std::uint8_t l2) {
  const float v = l2 >= '0' && l2 <= '9' ? 2.0f * static_cast<float>(l2 - '0') : 0.0f;
  return v;
}

float L3(std::uint8_t l3) { return l3 >= 'A' && l3 <= 'X' ? kLonCentre[l3 - 'A'] : 0.0f; }

float B1(std::uint8_t b1) {
  const float v = b1 >= 'A' && b1 <= 'R' ? -90.0f + 10.0f * static_cast<float>(b1 - 'A') : 0.0f;
  return v;
}

float B2(std::uint8_t b2) { return b2 >= '0' && b2 <= '9' ? static_cast<float>(b2 - '0') : 0.0f; }

float B3(std::uint8_t b3) { return b3 >= 'A' && b3 <= 'X' ? kLatCentre[b3 - 'A'] : 0.0f; }

// Even indexes carry longitude, odd ones latitude: in "JO61QM" J, 6 and Q add up to the longitude.
// Six bytes are read without looking for a terminator.
Position locator_centre(const char* loc) {
  const auto* s = reinterpret_cast<const unsigned char*>(loc);
  const float c1 = L1(s[0]), c2 = L2(s[2]), c3 = L3(s[4]);
  const float d1 = B1(s[1]), d2 = B2(s[3]), d3 = B3(s[5]);
  // Extended precision holds the sum of the three floats exactly.
  return {static_cast<long double>(c1) + c2 + c3, static_cast<long double>(d1) + d2 + d3};
}

// Replaces all four coordinates, so a more exact value typed earlier gives way to the centre of
// its sub-square.
void gradber(App& a) {
  const Position own = locator_centre(a.eloc);
  const Position foreign = locator_centre(a.floc);
  a.elgrad = own.lon;
  a.ebgrad = own.lat;
  a.flgrad = foreign.lon;
  a.fbgrad = foreign.lat;
}

}  // namespace qth

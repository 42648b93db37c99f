// Locator characters to degrees and back.
#include "core/locator.h"

#include <cmath>

namespace qth {

namespace {

// Whether the byte may stand at position i of a locator.
bool valid_at(std::size_t i, std::uint8_t b) { return locator_char_valid(i, static_cast<char>(b)); }

}  // namespace

float L1(std::uint8_t l1) {
  const float v = valid_at(0, l1) ? -180.0f + 20.0f * static_cast<float>(l1 - 'A') : 0.0f;
  return v;
}

float L2(std::uint8_t l2) {
  const float v = valid_at(2, l2) ? 2.0f * static_cast<float>(l2 - '0') : 0.0f;
  return v;
}

float L3(std::uint8_t l3) { return valid_at(4, l3) ? kLonCentre[l3 - 'A'] : 0.0f; }

float B1(std::uint8_t b1) {
  const float v = valid_at(1, b1) ? -90.0f + 10.0f * static_cast<float>(b1 - 'A') : 0.0f;
  return v;
}

float B2(std::uint8_t b2) { return valid_at(3, b2) ? static_cast<float>(b2 - '0') : 0.0f; }

float B3(std::uint8_t b3) { return valid_at(5, b3) ? kLatCentre[b3 - 'A'] : 0.0f; }

Position locator_centre(const char* loc) {
  const auto* s = reinterpret_cast<const unsigned char*>(loc);
  const float c1 = L1(s[0]), c2 = L2(s[2]), c3 = L3(s[4]);
  const float d1 = B1(s[1]), d2 = B2(s[3]), d3 = B3(s[5]);
  // Extended precision holds the sum of the three floats exactly.
  return {static_cast<long double>(c1) + c2 + c3, static_cast<long double>(d1) + d2 + d3};
}

namespace {

struct Chars {
  char field, square, sub;
};

// Letter of the sub-square whose stored centre lies nearest to the offset r
// (0 <= r, sub-squares 1/per_degree wide); an exact tie goes to the lower letter.
char nearest_centre(const float (&centre)[25], int per_degree, float r) {
  // The walk to the first centre not below r may start one sub-square short
  // of r's own: every centre before that lies well below r.
  int k = static_cast<int>(r * static_cast<float>(per_degree)) - 1;
  if (k < 0) k = 0;
  while (k < 25 && centre[k] < r) ++k;
  if (k == 0) return 'A';
  if (k >= 24) return 'X';
  if (r == centre[k]) return static_cast<char>('A' + k);
  const float up = centre[k] - r;
  const float down = r - centre[k - 1];
  return static_cast<char>('A' + (up < down ? k : k - 1));
}

// Start of the ten-degree band holding v, for -180 <= v <= 180. Integer
// arithmetic gives the same whole numbers as flooring in single precision.
int ten_degree_floor(long double v) {
  int n = static_cast<int>(v);
  if (n > v) --n;
  return n >= 0 ? n / 10 * 10 : -((9 - n) / 10 * 10);
}

// Values outside -limit..limit become the nearest bound, NaN becomes 0.
long double bounded(long double v, long double limit) {
  if (std::isnan(v)) return 0;
  return v < -limit ? -limit : v > limit ? limit : v;
}

// For -180 <= lon <= 180.
Chars longitude_chars(long double lon) {
  const int a1 = ten_degree_floor(lon);
  if (a1 == 180) return {'R', '9', 'X'};
  // Fields are 20 degrees wide: a1 is a field's west edge or 10 degrees east of it.
  const int field = (a1 + 180) / 20;
  const float o = static_cast<float>(lon - (20 * field - 180));
  const int square = static_cast<int>(o) / 2;
  const char f = static_cast<char>('A' + field);
  // The offset rounded up to the field's east edge: the field's last sub-square.
  if (square > 9) return {f, '9', 'X'};
  return {f, static_cast<char>('0' + square),
          nearest_centre(kLonCentre, 12, o - static_cast<float>(2 * square))};
}

// For -90 <= lat <= 90.
Chars latitude_chars(long double lat) {
  const int a1 = ten_degree_floor(lat);
  if (a1 == 90) return {'R', '9', 'X'};
  const char f = static_cast<char>('A' + (a1 + 90) / 10);
  const float o = static_cast<float>(lat - a1);
  const int square = static_cast<int>(o);
  // The offset rounded up to the field's north edge: the field's last sub-square.
  if (square > 9) return {f, '9', 'X'};
  return {f, static_cast<char>('0' + square),
          nearest_centre(kLatCentre, 24, o - static_cast<float>(square))};
}

}  // namespace

std::array<char, 6> locator_of(long double lon, long double lat) {
  const Chars x = longitude_chars(bounded(lon, 180));
  const Chars y = latitude_chars(bounded(lat, 90));
  return {x.field, y.field, x.square, y.square, x.sub, y.sub};
}

}  // namespace qth

// Locator characters to degrees and back.
#include "core/locator.h"

#include <cmath>

namespace qth {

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

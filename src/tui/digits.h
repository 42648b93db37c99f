// The digit model's inner parts, shared by the two coordinate editors: which
// globals belong to a coordinate, and exact truncating splits and rebuilds.
#pragma once

#include <cstdint>

#include "tui/state.h"

namespace qth::coord {

// One working coordinate with its digit arrays and its hemisphere flag.
struct Coordinate {
  long double& grad;
  float* dms;      // degree, minute and second digits, elements 0-6
  float* decimal;  // decimal digits, largest place first
  float& sign;
  bool longitude;

  int limit() const { return longitude ? 180 : 90; }
  int places() const { return longitude ? 8 : 7; }
  bool in_range() const { return grad < limit() && grad > -limit(); }
};

Coordinate coordinate(App& a, bool foreign, bool longitude);

// Whole degrees, minutes and seconds of a magnitude, truncated step by step
// exactly as the coordinate display truncates them.
struct Dms {
  long long deg = 0, min = 0, sec = 0;
  long long total_seconds() const { return deg * 3600 + min * 60 + sec; }
};
Dms truncate_dms(long double magnitude);

// The magnitude in units of 0.00001 degrees, truncated.
long long decimal_units(long double magnitude);

// The magnitude D deg M' S''. Like every rebuilt value it is settled: lifted
// by the few units in the last place that rounding may have cost, so that
// both truncating splits give back exactly the digits it was built from.
long double dms_magnitude(long long deg, long long min, long long sec);

// The magnitude of decimal digits, largest place first (a longitude has 8
// places from 100, a latitude 7 from 10), summed in extended precision with
// double place values, and settled.
long double decimal_magnitude(const float* digits, bool longitude);

// sign * magnitude; a zero stays +0.
long double with_sign(long double magnitude, float sign);

}  // namespace qth::coord

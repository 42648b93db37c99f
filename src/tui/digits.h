// The digit model's view of the program state, shared by the two coordinate
// editors: which globals belong to a coordinate.
#pragma once

#include <cstdint>

#include "core/coordinates.h"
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

}  // namespace qth::coord

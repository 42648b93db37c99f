// The digit model: the digit forms of the four working coordinates, shared
// by the two coordinate editors.
#pragma once

#include <cstdint>

#include "core/coordinates.h"
#include "tui/state.h"

namespace qth::tui {

// One working coordinate of the program state with its digit arrays and its
// hemisphere flag.
struct WorkingCoordinate {
  long double& grad;
  float* dms;      // degree, minute and second digits, elements 0-6
  float* decimal;  // decimal digits, largest place first
  float& sign;
  bool longitude;

  int limit() const { return longitude ? 180 : 90; }
  int places() const { return longitude ? 8 : 7; }
  bool in_range() const { return grad < limit() && grad > -limit(); }
};

WorkingCoordinate coordinate(App& a, bool foreign, bool longitude);

void spgrad(App& a);                  // coordinates -> deg-min-sec digits and sign flags
void spanz(App& a);                   // deg-min-sec digits -> coordinates, both rows redrawn
void dezumw(App& a);                  // coordinates -> decimal digits and sign flags
std::uint8_t hexumw(std::uint8_t x);  // ' ' and '0'-'9' -> 0-9

}  // namespace qth::tui

// Helpers for the coordinate entry tests.
#pragma once

#include <string>

#include "test_support.h"
#include "tui/digits.h"

namespace qth::testing {

// The latitude of locator JO61QM as the locator conversion yields it: the
// sub-square centre is a single float a hair below 31'15''.
inline const long double kJo61qmLatitude = 50.0L + 1.0L + static_cast<long double>(0.5208333f);

inline void set_coordinates(App& a, long double el, long double eb, long double fl,
                            long double fb) {
  a.elgrad = el;
  a.ebgrad = eb;
  a.flgrad = fl;
  a.fbgrad = fb;
}

// The digits of an array as a string, e.g. "0133000".
inline std::string digits(const float* d, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    const float v = d[i];
    s += (v >= 0 && v <= 9 && v == static_cast<int>(v))
             ? static_cast<char>('0' + static_cast<int>(v))
             : '?';
  }
  return s;
}

// Puts the cursor on a coordinate field position: cspa 2 longitude, 3
// latitude; czei 1-4.
inline void cursor_at(App& a, int cspa, int czei, int cx) {
  static constexpr int kRow[] = {0, 11, 12, 14, 15};
  a.cspa = static_cast<std::uint8_t>(cspa);
  a.czei = static_cast<std::uint8_t>(czei);
  a.cloc = czei <= 2 ? 1 : 2;
  a.cx = static_cast<std::uint8_t>(cx);
  a.cy = static_cast<std::uint8_t>(kRow[czei]);
}

}  // namespace qth::testing

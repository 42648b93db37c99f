// Overtyping a decimal row: one digit or the hemisphere of one coordinate
// changes; the other three coordinates keep their full precision.
#include "tui/decimal_edit.h"

#include <algorithm>
#include <cmath>

#include "tui/codes.h"
#include "tui/coord_display.h"
#include "tui/cursor.h"
#include "tui/digits.h"
#include "tui/editing.h"
#include "tui/screen_text.h"

namespace qth::tui {

namespace {

constexpr EditPosition kLongitude[] = {{43, 0, '1'}, {44, 1, '9'}, {45, 2, '9'},
                                       {47, 3, '9'}, {48, 4, '9'}, {49, 5, '9'},
                                       {50, 6, '9'}, {51, 7, '9'}, {54, kHemisphere, 0}};
constexpr EditPosition kLatitude[] = {{58, 0, '9'}, {59, 1, '9'},        {61, 2, '9'},
                                      {62, 3, '9'}, {63, 4, '9'},        {64, 5, '9'},
                                      {65, 6, '9'}, {68, kHemisphere, 0}};

}  // namespace

std::uint8_t decimal_key(App& a, std::uint8_t key) {
  if ((a.cspa != 2 && a.cspa != 3) || (a.czei != 1 && a.czei != 3)) return kNothing;
  const bool longitude = a.cspa == 2;
  const EditPosition* p = longitude ? position_at(kLongitude, a.cx) : position_at(kLatitude, a.cx);
  if (!p) return kNothing;
  WorkingCoordinate c = coordinate(a, a.czei == 3, longitude);

  if (p->element == kHemisphere) {
    const std::uint8_t plus = longitude ? 'O' : 'N', minus = longitude ? 'W' : 'S';
    if (key != plus && key != minus) return refuse(a);
    c.grad = std::fabs(c.grad);
    dezumw(a);
    c.sign = key == plus ? 1.0f : -1.0f;
    c.grad = coord::with_sign(c.grad, c.sign);
    anzgrad(a);
    step_on(a);
    return kDecimal;
  }

  if (!digit_accepted(*p, key)) return refuse(a);
  const std::uint8_t typed = hexumw(key);
  dezumw(a);
  // The new value is built from a copy; the digit array keeps the old digits
  // for the way back.
  float digits[8] = {};
  std::copy_n(c.decimal, c.places(), digits);
  digits[p->element] = typed;
  c.grad = coord::with_sign(coord::decimal_magnitude(digits, longitude), c.sign);
  if (!c.in_range()) {
    c.grad = coord::with_sign(coord::decimal_magnitude(c.decimal, longitude), c.sign);
    anzgrad(a);
    Beep(a);
    cstel(a, 1);
  } else {
    anzgrad(a);
    step_on(a);
  }
  return kDecimal;
}

}  // namespace qth::tui

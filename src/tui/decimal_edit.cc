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
#include "tui/screen_layout.h"
#include "tui/screen_text.h"

namespace qth::tui {

namespace {

// The digits of "013.12345" and "51.12345", then the hemisphere letter.
constexpr int kLon = kLongitudeColumn, kLat = kLatitudeColumn;
constexpr EditPosition kLongitude[] = {
    {kLon, 0, '1'},     {kLon + 1, 1, '9'}, {kLon + 2, 2, '9'},
    {kLon + 4, 3, '9'}, {kLon + 5, 4, '9'}, {kLon + 6, 5, '9'},
    {kLon + 7, 6, '9'}, {kLon + 8, 7, '9'}, {kLongitudeHemisphere, kHemisphere, 0}};
constexpr EditPosition kLatitude[] = {{kLat, 0, '9'},     {kLat + 1, 1, '9'},
                                      {kLat + 3, 2, '9'}, {kLat + 4, 3, '9'},
                                      {kLat + 5, 4, '9'}, {kLat + 6, 5, '9'},
                                      {kLat + 7, 6, '9'}, {kLatitudeHemisphere, kHemisphere, 0}};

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

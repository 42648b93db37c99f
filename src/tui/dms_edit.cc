// Overtyping a degrees-minutes-seconds row: one digit or the hemisphere of one
// coordinate changes, and all four coordinates are rebuilt from their digits.
#include "tui/dms_edit.h"

#include "tui/codes.h"
#include "tui/cursor.h"
#include "tui/digits.h"
#include "tui/editing.h"
#include "tui/screen_text.h"

namespace qth::tui {

namespace {

constexpr EditPosition kLongitude[] = {{43, 0, '1'}, {44, 1, '9'},        {45, 2, '9'},
                                       {47, 3, '5'}, {48, 4, '9'},        {50, 5, '5'},
                                       {51, 6, '9'}, {54, kHemisphere, 0}};
constexpr EditPosition kLatitude[] = {{58, 1, '9'}, {59, 2, '9'}, {61, 3, '5'},        {62, 4, '9'},
                                      {64, 5, '5'}, {65, 6, '9'}, {68, kHemisphere, 0}};

}  // namespace

std::uint8_t dms_key(App& a, std::uint8_t key) {
  if ((a.cspa != 2 && a.cspa != 3) || (a.czei != 2 && a.czei != 4)) return kNothing;
  const bool longitude = a.cspa == 2;
  const EditPosition* p = longitude ? position_at(kLongitude, a.cx) : position_at(kLatitude, a.cx);
  if (!p) return kNothing;
  WorkingCoordinate c = coordinate(a, a.czei == 4, longitude);

  if (p->element == kHemisphere) {
    const std::uint8_t plus = longitude ? 'O' : 'N', minus = longitude ? 'W' : 'S';
    if (key != plus && key != minus) return refuse(a);
    spgrad(a);
    c.sign = key == plus ? 1.0f : -1.0f;
    spanz(a);
    step_on(a);
    return kDms;
  }

  if (!digit_accepted(*p, key)) return refuse(a);
  spgrad(a);
  float& digit = c.dms[p->element];
  const float before = digit;
  digit = hexumw(key);
  spanz(a);
  if (!c.in_range()) {
    // The digit is undone; the other coordinates keep their whole seconds.
    digit = before;
    spanz(a);
    Beep(a);
    cstel(a, 1);
  } else {
    step_on(a);
  }
  return kDms;
}

}  // namespace qth::tui

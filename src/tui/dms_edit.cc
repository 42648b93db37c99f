// Overtyping a degrees-minutes-seconds row: one digit or the hemisphere of one
// coordinate changes, and all four coordinates are rebuilt from their digits.
#include "tui/dms_edit.h"

#include "tui/codes.h"
#include "tui/cursor.h"
#include "tui/digits.h"
#include "tui/editing.h"
#include "tui/screen_layout.h"
#include "tui/screen_text.h"

namespace qth::tui {

namespace {

// The digits of "013°52'22''" and "51°52'22''", then the hemisphere letter.
constexpr int kLon = kLongitudeColumn, kLat = kLatitudeColumn;
constexpr EditPosition kLongitude[] = {{kLon, 0, '1'},     {kLon + 1, 1, '9'},
                                       {kLon + 2, 2, '9'}, {kLon + 4, 3, '5'},
                                       {kLon + 5, 4, '9'}, {kLon + 7, 5, '5'},
                                       {kLon + 8, 6, '9'}, {kLongitudeHemisphere, kHemisphere, 0}};
constexpr EditPosition kLatitude[] = {{kLat, 1, '9'},
                                      {kLat + 1, 2, '9'},
                                      {kLat + 3, 3, '5'},
                                      {kLat + 4, 4, '9'},
                                      {kLat + 6, 5, '5'},
                                      {kLat + 7, 6, '9'},
                                      {kLatitudeHemisphere, kHemisphere, 0}};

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

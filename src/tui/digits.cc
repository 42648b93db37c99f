// The digit forms of the four coordinates: splits into degree, minute and
// second digits and into decimal digits, and the rebuild from the former.
#include "tui/digits.h"

#include <cmath>

#include "tui/screen_layout.h"

namespace qth::tui {

// The result refers into the program state through references and pointers, so writing to a copy
// of it still changes a. It must not outlive a.
WorkingCoordinate coordinate(App& a, bool foreign, bool longitude) {
  if (foreign)
    return longitude ? WorkingCoordinate{a.flgrad, a.flm, a.fl, a.flv, true}
                     : WorkingCoordinate{a.fbgrad, a.fbm, a.fb, a.fbv, false};
  return longitude ? WorkingCoordinate{a.elgrad, a.elm, a.el, a.elv, true}
                   : WorkingCoordinate{a.ebgrad, a.ebm, a.eb, a.ebv, false};
}

namespace {

// The four coordinates in the order the splits work on them.
template <typename Fn>
void each_coordinate(App& a, Fn fn) {
  // The order is own longitude, own latitude, foreign longitude, foreign latitude.
  for (bool foreign : {false, true})
    for (bool longitude : {true, false}) fn(coordinate(a, foreign, longitude));
}

// The flags are set to exactly 1 or -1 here, which makes the float comparison reliable.
bool positive(float sign) { return sign == 1.0f; }

void draw_dms(App& a, int row, const WorkingCoordinate& c, long double deg, long double min,
              long double sec) {
  a.con.gotoxy(c.longitude ? kLongitudeColumn : kLatitudeColumn, row);
  a.con.cputs(coord::dms_field(deg, min, sec, c.longitude, positive(c.sign)));
}

void draw_decimal(App& a, int row, const WorkingCoordinate& c) {
  a.con.gotoxy(c.longitude ? kLongitudeColumn : kLatitudeColumn, row);
  a.con.cputs(coord::decimal_field(c.grad, c.longitude, positive(c.sign)));
}

// The digits are stored as floats; converting each one first keeps the place-value sums in integer
// arithmetic.
long long whole(float digit) { return static_cast<long long>(digit); }

}  // namespace

// Splits the magnitude and keeps the sign apart in the flag, since the digits cannot carry it.
void spgrad(App& a) {
  each_coordinate(a, [](WorkingCoordinate c) {
    // An exact 0 counts as west or south here.
    c.sign = c.grad > 0 ? 1.0f : -1.0f;
    const coord::Dms d = coord::truncate_dms(std::fabs(c.grad));
    // 13 degrees 52 minutes 22 seconds become 0, 1, 3, 5, 2, 2, 2; a latitude fills the same seven
    // elements, with 0 for the hundreds.
    const long long digits[7] = {d.deg / 100, d.deg / 10 % 10, d.deg % 10, d.min / 10,
                                 d.min % 10,  d.sec / 10,      d.sec % 10};
    for (int i = 0; i < 7; ++i) c.dms[i] = static_cast<float>(digits[i]);
  });
}

// Relies on the sign flags already being set, because the digits hold magnitudes. The old
// coordinate values are overwritten, not consulted.
void spanz(App& a) {
  for (bool foreign : {false, true}) {
    const int dms_row = foreign ? kForeignDmsRow : kOwnDmsRow;
    for (bool longitude : {true, false}) {
      WorkingCoordinate c = coordinate(a, foreign, longitude);
      const float* m = c.dms;
      const long long deg = whole(m[0]) * 100 + whole(m[1]) * 10 + whole(m[2]);
      const long long min = whole(m[3]) * 10 + whole(m[4]);
      const long long sec = whole(m[5]) * 10 + whole(m[6]);
      draw_dms(a, dms_row, c, deg, min, sec);
      // Still without its sign: the decimal row drawn below shows the magnitude and takes the
      // hemisphere from the flag.
      c.grad = coord::dms_magnitude(deg, min, sec);
    }
    for (bool longitude : {true, false})
      draw_decimal(a, foreign ? kForeignRow : kOwnRow, coordinate(a, foreign, longitude));
  }
  // The signs go back on after both stations are drawn. Leaving this out would turn western and
  // southern coordinates into eastern and northern ones.
  each_coordinate(a, [](WorkingCoordinate c) { c.grad = coord::with_sign(c.grad, c.sign); });
}

// Peels the digits off an integer from the right. For a longitude, units of 1312345 give 0, 1, 3,
// 1, 2, 3, 4, 5.
void dezumw(App& a) {
  each_coordinate(a, [](WorkingCoordinate c) {
    // An exact 0 counts as east or north here.
    c.sign = c.grad < 0 ? -1.0f : 1.0f;
    long long units = coord::decimal_units(std::fabs(c.grad));
    for (int i = c.places() - 1; i > 0; --i, units /= 10)
      c.decimal[i] = static_cast<float>(units % 10);
    // The first element takes all that is left, without a remainder step.
    c.decimal[0] = static_cast<float>(units);
  });
}

// Does not check its input: the caller has to make sure that x is a blank or a digit, as
// decimal_key does before calling.
std::uint8_t hexumw(std::uint8_t x) { return x == ' ' ? 0 : static_cast<std::uint8_t>(x - '0'); }

}  // namespace qth::tui

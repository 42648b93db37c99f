// The digit forms of the four coordinates: splits into degree, minute and
// second digits and into decimal digits, and the rebuild from the former.
#include "tui/digits.h"

#include <cmath>
#include <limits>

#include "core/cp437.h"
#include "tui/coord.h"

namespace qth {

namespace coord {

namespace {

// Place values of the decimal digits; a latitude starts at the second.
constexpr double kPlaces[] = {100, 10, 1, 0.1, 0.01, 0.001, 0.0001, 0.00001};

// Lifts v to the first value at or above it whose truncating splits reach
// the given whole seconds and 0.00001-degree units. A value rebuilt from
// digits can land a hair below its exact value, and a plain truncation would
// then show one second or one last decimal less than was typed.
long double settle(long double v, long long seconds, long long units) {
  for (int step = 0; step < 64; ++step) {
    if (truncate_dms(v).total_seconds() >= seconds && decimal_units(v) >= units) break;
    v = std::nextafter(v, std::numeric_limits<long double>::infinity());
  }
  return v;
}

}  // namespace

Coordinate coordinate(App& a, bool foreign, bool longitude) {
  if (foreign)
    return longitude ? Coordinate{a.flgrad, a.flm, a.fl, a.flv, true}
                     : Coordinate{a.fbgrad, a.fbm, a.fb, a.fbv, false};
  return longitude ? Coordinate{a.elgrad, a.elm, a.el, a.elv, true}
                   : Coordinate{a.ebgrad, a.ebm, a.eb, a.ebv, false};
}

Dms truncate_dms(long double magnitude) {
  const long double deg = std::floor(magnitude);
  const long double minutes = (magnitude - deg) * 60;
  const long double min = std::floor(minutes);
  const long double sec = std::floor((minutes - min) * 60);
  return {static_cast<long long>(deg), static_cast<long long>(min), static_cast<long long>(sec)};
}

long long decimal_units(long double magnitude) {
  return static_cast<long long>(std::floor(magnitude * 100000.0L));
}

long double dms_magnitude(long long deg, long long min, long long sec) {
  const long double v = (static_cast<long double>(min) / 60 + static_cast<long double>(deg)) +
                        static_cast<long double>(sec) / 3600;
  const long long seconds = deg * 3600 + min * 60 + sec;
  // seconds / 3600 degrees are seconds * 250 / 9 units of 0.00001 degrees.
  return settle(v, seconds, seconds * 250 / 9);
}

long double decimal_magnitude(const float* digits, bool longitude) {
  const double* place = longitude ? kPlaces : kPlaces + 1;
  const int places = longitude ? 8 : 7;
  long double sum = 0;
  long long units = 0;
  for (int i = 0; i < places; ++i) {
    sum += static_cast<long double>(digits[i]) * static_cast<long double>(place[i]);
    units = units * 10 + static_cast<long long>(digits[i]);
  }
  // units * 0.00001 degrees are units * 9 / 250 seconds.
  return settle(sum, units * 9 / 250, units);
}

long double with_sign(long double magnitude, float sign) {
  const long double v = magnitude * static_cast<long double>(sign);
  return v == 0 ? 0.0L : v;
}

}  // namespace coord

namespace {

using coord::Coordinate;

// The four coordinates in the order the splits work on them.
template <typename Fn>
void each_coordinate(App& a, Fn fn) {
  for (bool foreign : {false, true})
    for (bool longitude : {true, false}) fn(coord::coordinate(a, foreign, longitude));
}

bool positive(float sign) { return sign == 1.0f; }

void draw_dms(App& a, int row, const Coordinate& c, long double deg, long double min,
              long double sec) {
  a.con.gotoxy(c.longitude ? 43 : 58, row);
  if (c.longitude)
    a.con.cprintf(positive(c.sign) ? "%3.0Lf°%2.0Lf'%2.0Lf''O "_cp : "%3.0Lf°%2.0Lf'%2.0Lf''W "_cp,
                  deg, min, sec);
  else
    a.con.cprintf(
        positive(c.sign) ? "%2.0Lf°%2.0Lf'%2.0Lf''N  "_cp : "%2.0Lf°%2.0Lf'%2.0Lf''S  "_cp, deg,
        min, sec);
}

// The lead-in blanks keep the decimal point and the letter in fixed columns.
void draw_decimal(App& a, int row, const Coordinate& c) {
  const long double v = c.grad;
  a.con.gotoxy(c.longitude ? 43 : 58, row);
  if (c.longitude) {
    if (v >= 0 && v < 10)
      a.con.cputs("  ");
    else if (v >= 10 && v < 100)
      a.con.cputs(" ");
    a.con.cprintf(positive(c.sign) ? "%3.5Lf° O"_cp : "%3.5Lf° W"_cp, v);
  } else {
    if (v >= 0 && v < 10) a.con.cputs(" ");
    a.con.cprintf(positive(c.sign) ? "%2.5Lf° N"_cp : "%2.5Lf° S"_cp, v);
  }
}

long long whole(float digit) { return static_cast<long long>(digit); }

}  // namespace

void spgrad(App& a) {
  each_coordinate(a, [](Coordinate c) {
    // An exact 0 counts as west or south here.
    c.sign = c.grad > 0 ? 1.0f : -1.0f;
    const coord::Dms d = coord::truncate_dms(std::fabs(c.grad));
    const long long digits[7] = {d.deg / 100, d.deg / 10 % 10, d.deg % 10, d.min / 10,
                                 d.min % 10,  d.sec / 10,      d.sec % 10};
    for (int i = 0; i < 7; ++i) c.dms[i] = static_cast<float>(digits[i]);
  });
}

void spanz(App& a) {
  for (bool foreign : {false, true}) {
    const int dms_row = foreign ? 15 : 12;
    for (bool longitude : {true, false}) {
      Coordinate c = coord::coordinate(a, foreign, longitude);
      const float* m = c.dms;
      const long long deg = whole(m[0]) * 100 + whole(m[1]) * 10 + whole(m[2]);
      const long long min = whole(m[3]) * 10 + whole(m[4]);
      const long long sec = whole(m[5]) * 10 + whole(m[6]);
      draw_dms(a, dms_row, c, deg, min, sec);
      c.grad = coord::dms_magnitude(deg, min, sec);
    }
    for (bool longitude : {true, false})
      draw_decimal(a, dms_row - 1, coord::coordinate(a, foreign, longitude));
  }
  each_coordinate(a, [](Coordinate c) { c.grad = coord::with_sign(c.grad, c.sign); });
}

void dezumw(App& a) {
  each_coordinate(a, [](Coordinate c) {
    // An exact 0 counts as east or north here.
    c.sign = c.grad < 0 ? -1.0f : 1.0f;
    long long units = coord::decimal_units(std::fabs(c.grad));
    for (int i = c.places() - 1; i > 0; --i, units /= 10)
      c.decimal[i] = static_cast<float>(units % 10);
    c.decimal[0] = static_cast<float>(units);
  });
}

std::uint8_t hexumw(std::uint8_t x) { return x == ' ' ? 0 : static_cast<std::uint8_t>(x - '0'); }

}  // namespace qth

// anzgrad: both stations' coordinates in decimal and deg-min-sec form.
#include <cmath>

#include "core/cp437.h"
#include "tui/geo.h"

namespace qth {

namespace {

// Whole degrees, minutes and seconds of a magnitude; minutes and seconds are
// truncated, so 60 never shows.
struct Dms {
  long double deg, min, sec;
};
Dms split(long double x) {
  const long double deg = std::floor(x);
  const long double minutes = (x - deg) * 60;
  const long double min = std::floor(minutes);
  return {deg, min, std::floor((minutes - min) * 60)};
}

void show_station(App& a, long double lon, long double lat, int decimal_row) {
  Console& c = a.con;
  // Zero counts as west and south; the magnitudes are shown.
  const bool west = lon <= 0, south = lat <= 0;
  lon = std::fabs(lon);
  lat = std::fabs(lat);
  const Dms x = split(lon), y = split(lat);

  c.gotoxy(58, decimal_row + 1);
  if (south)
    c.cprintf("%2.0Lf°%2.0Lf'%2.0Lf''S  "_cp, y.deg, y.min, y.sec);
  else
    c.cprintf("%2.0Lf°%2.0Lf'%2.0Lf''N  "_cp, y.deg, y.min, y.sec);
  c.gotoxy(43, decimal_row + 1);
  if (west)
    c.cprintf("%3.0Lf°%2.0Lf'%2.0Lf''W "_cp, x.deg, x.min, x.sec);
  else
    c.cprintf("%3.0Lf°%2.0Lf'%2.0Lf''O "_cp, x.deg, x.min, x.sec);

  // Lead-in blanks keep the degree sign and the letter in fixed columns.
  c.gotoxy(58, decimal_row);
  if (lat < 10) c.cputs(" ");
  if (south)
    c.cprintf("%2.5Lf° S"_cp, lat);
  else
    c.cprintf("%2.5Lf° N"_cp, lat);
  c.gotoxy(43, decimal_row);
  if (lon >= 10 && lon < 100) c.cputs(" ");
  if (lon < 10) c.cputs("  ");
  if (west)
    c.cprintf("%3.5Lf° W"_cp, lon);
  else
    c.cprintf("%3.5Lf° O"_cp, lon);
}

}  // namespace

void anzgrad(App& a) {
  show_station(a, a.elgrad, a.ebgrad, 11);
  show_station(a, a.flgrad, a.fbgrad, 14);
}

}  // namespace qth

// anzgrad: both stations' coordinates in decimal and deg-min-sec form.
#include "tui/coord_display.h"

#include <cmath>

#include "core/coordinates.h"
#include "tui/screen_layout.h"

namespace qth::tui {

namespace {

void show_station(App& a, long double lon, long double lat, int decimal_row) {
  Console& c = a.con;
  // Zero counts as west and south; the magnitudes are shown, degrees,
  // minutes and seconds truncated.
  const bool east = !(lon <= 0), north = !(lat <= 0);
  lon = std::fabs(lon);
  lat = std::fabs(lat);
  const coord::Dms x = coord::truncate_dms(lon), y = coord::truncate_dms(lat);
  c.gotoxy(kLatitudeColumn, decimal_row + 1);
  c.cputs(coord::dms_field(y.deg, y.min, y.sec, false, north));
  c.gotoxy(kLongitudeColumn, decimal_row + 1);
  c.cputs(coord::dms_field(x.deg, x.min, x.sec, true, east));
  c.gotoxy(kLatitudeColumn, decimal_row);
  c.cputs(coord::decimal_field(lat, false, north));
  c.gotoxy(kLongitudeColumn, decimal_row);
  c.cputs(coord::decimal_field(lon, true, east));
}

}  // namespace

void anzgrad(App& a) {
  show_station(a, a.elgrad, a.ebgrad, kOwnRow);
  show_station(a, a.flgrad, a.fbgrad, kForeignRow);
}

}  // namespace qth::tui

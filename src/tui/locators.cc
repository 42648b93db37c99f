// The locators of the program state: gradber from them, ELoc and FLoc to
// them.
#include "tui/locators.h"

#include <cstring>
#include <string_view>

#include "core/locator.h"
#include "tui/screen_layout.h"

namespace qth::tui {

namespace {

void store_and_show(App& a, char* loc, int row, long double lon, long double lat) {
  const std::array<char, 6> c = locator_of(lon, lat);
  for (int i = 0; i < 6; ++i) loc[i] = c[i];
  loc[6] = '\0';
  a.con.gotoxy(kLocatorColumn, row);
  a.con.cputs(std::string_view(loc, 6));
}

}  // namespace

void gradber(App& a) {
  const Position own = locator_centre(a.eloc);
  const Position foreign = locator_centre(a.floc);
  a.elgrad = own.lon;
  a.ebgrad = own.lat;
  a.flgrad = foreign.lon;
  a.fbgrad = foreign.lat;
}

void ELoc(App& a) { store_and_show(a, a.eloc, kOwnRow, a.elgrad, a.ebgrad); }

void FLoc(App& a) { store_and_show(a, a.floc, kForeignRow, a.flgrad, a.fbgrad); }

}  // namespace qth::tui

/*
 * Turns the logical cursor state (cspa for the column, czei and cloc for the row) into a screen
 * position, and corrects single steps inside a field. cpos starts a field afresh from that state,
 * while cstel takes the cx its caller has already moved and pushes it off separators and field
 * edges. Both end by placing the console cursor.
 */
#include "tui/cursor.h"

#include <initializer_list>
#include <utility>

#include "tui/screen_layout.h"

namespace qth::tui {

namespace {
using Fix = std::pair<int, int>;  // landed on -> moves to

// The fixes run in order on the changing cx, so a target that equals a later "from" would be moved
// a second time.
void apply(App& a, std::initializer_list<Fix> fixes) {
  for (auto [from, to] : fixes)
    if (a.cx == from) a.cx = static_cast<std::uint8_t>(to);
}
}  // namespace

void cpos(App& a) {
  static constexpr std::uint8_t kRow[] = {0, kOwnRow, kOwnDmsRow, kForeignRow, kForeignDmsRow};
  static constexpr std::uint8_t kCol[] = {0, kLocatorColumn, kLongitudeColumn, kLatitudeColumn};
  // Values outside the tables give 0 instead of reading past their end.
  a.cy = a.czei <= 4 ? kRow[a.czei] : 0;
  a.cx = a.cspa <= 3 ? kCol[a.cspa] : 0;
  // A locator's row depends on cloc alone and replaces the one just taken from czei.
  if (a.cspa == 1) a.cy = a.cloc == 1 ? kOwnRow : kForeignRow;
  a.con.textcolor(kWhite);
  a.con.gotoxy(a.cx, a.cy);
}

void cstel(App& a, std::uint8_t dir) {
  // The fields: the locator, "013.12345" or "013°52'22''" and "51.12345" or
  // "51°52'22''", each coordinate with its hemisphere letter after it.
  constexpr int loc = kLocatorColumn, loc_end = kLocatorColumn + kLocatorLength;
  constexpr int lon = kLongitudeColumn, lon_h = kLongitudeHemisphere;
  constexpr int lat = kLatitudeColumn, lat_h = kLatitudeHemisphere;
  // The deg-min-sec rows have a second separator, between minutes and seconds, and therefore need
  // one more fix than the decimal rows.
  const bool dms = a.czei == 2 || a.czei == 4;
  // Rightwards, a step from the last degree digit of a longitude lands on lon + 3, the separator,
  // and goes on to lon + 4. Past the hemisphere letter the cursor stays on the letter.
  if (dir == 1) {
    if (a.cspa == 1)
      apply(a, {{loc_end, loc_end - 1}});
    else if (a.cspa == 2)
      dms ? apply(a, {{lon + 3, lon + 4}, {lon + 6, lon + 7}, {lon + 9, lon_h}, {lon_h + 1, lon_h}})
          : apply(a, {{lon + 3, lon + 4}, {lon + 9, lon_h}, {lon_h + 1, lon_h}});
    else if (a.cspa == 3)
      dms ? apply(a, {{lat + 2, lat + 3}, {lat + 5, lat + 6}, {lat + 8, lat_h}, {lat_h + 1, lat_h}})
          : apply(a, {{lat + 2, lat + 3}, {lat + 8, lat_h}, {lat_h + 1, lat_h}});
  } else if (dir == 2) {
    // Leftwards the same separator leads back to lon + 2, and the column before the hemisphere
    // letter leads to the last digit, lon + 8.
    if (a.cspa == 1)
      apply(a, {{loc - 1, loc}});
    else if (a.cspa == 2)
      dms ? apply(a, {{lon - 1, lon}, {lon + 3, lon + 2}, {lon + 6, lon + 5}, {lon_h - 1, lon + 8}})
          : apply(a, {{lon - 1, lon}, {lon + 3, lon + 2}, {lon_h - 1, lon + 8}});
    else if (a.cspa == 3)
      dms ? apply(a, {{lat - 1, lat}, {lat + 2, lat + 1}, {lat + 5, lat + 4}, {lat_h - 1, lat + 7}})
          : apply(a, {{lat - 1, lat}, {lat + 2, lat + 1}, {lat_h - 1, lat + 7}});
  }
  a.con.textcolor(kWhite);
  a.con.gotoxy(a.cx, a.cy);
}

// cpos finds the locator's row through cloc; czei 3 names the same row, so both agree.
void cursor_to_foreign_locator(App& a) {
  a.cspa = 1;
  a.czei = 3;
  a.cloc = 2;
  cpos(a);
}

}  // namespace qth::tui

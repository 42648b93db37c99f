/*
 * Runs the calculator from start-up to sign-off. run stores the code from ein in a.bb and act
 * carries it out, until kEnd or an Interrupted exception; both ways lead to shutdown. A changed
 * locator is turned into coordinates by gradber, changed coordinates are turned back into locators
 * by ELoc and FLoc, and on both ways Entf and Wink write the results unless the stations are found
 * equal or almost equal. Between steps App carries the search position in rr and the kind of
 * search in ausw.
 */
#include "tui/main_loop.h"

#include <cstring>
#include <string>

#include "core/cp437.h"
#include "core/pair_rule.h"
#include "tui/config.h"
#include "tui/coord_display.h"
#include "tui/cursor.h"
#include "tui/dispatch.h"
#include "tui/distance.h"
#include "tui/locators.h"
#include "tui/panel.h"
#include "tui/rotator_keys.h"
#include "tui/screen_layout.h"
#include "tui/screen_text.h"
#include "tui/station_file.h"

namespace qth::tui {

namespace {

// What the locator recomputation is done for: the first result at start-up;
// a changed locator or setting, or the end of a search (code 2); a station
// the text search (code 5) or the radius search (code 6) found.
enum class Variant { kStartup, kChanged, kTextStation, kRadiusStation };

void clear_results(App& a, int width) {
  // Without a heading rotator_key refuses F6 and F7, so the rotator is not sent to a bearing that
  // is no longer on the screen.
  a.own_heading.reset();
  for (int row = kDistanceRow; row <= kForeignHeadingRow; ++row) {
    a.con.gotoxy(kResultColumn, row);
    a.con.cputs(std::string(width, ' '));
  }
  a.con.gotoxy(kLongPathColumn, kLongPathRow);
  a.con.cputs(std::string(kLongPathWidth, ' '));
}

// Output stops at the zero byte or after nine bytes, whichever comes first.
void write_locator(App& a, int row, const char* loc) {
  a.con.gotoxy(kLocatorColumn, row);
  a.con.put_glyphs(std::string_view(loc, strnlen(loc, 9)));
}

void panel_states(App& a, Variant v) {
  switch (v) {
    case Variant::kStartup: stanz(a, kPanelNormal); break;
    // locator_recomputation has already drawn the normal panel for this case.
    case Variant::kChanged: break;
    case Variant::kTextStation:
      stanz(a, kPanelClearLine);
      stanz(a, kPanelStation);
      stanz(a, kPanelTextTitle);
      break;
    case Variant::kRadiusStation:
      stanz(a, kPanelClearLine);
      stanz(a, kPanelRadiusHit);
      break;
  }
}

void locator_recomputation(App& a, Variant v) {
  if (v == Variant::kChanged) {
    a.con.set_cursor_visible(true);
    stanz(a, kPanelNormal);
    a.bb = 0;
    a.rr = 0;
    // gradber would replace typed coordinates by the centres of the sub-squares, so outside the
    // locator column they are left as they are.
    if (a.cspa != 1) return;
  } else if (v != Variant::kStartup) {
    // rr is kept: after a radius hit it holds the line from which the next Return goes on.
    a.bb = 0;
  }
  write_locator(a, kOwnRow, a.eloc);
  write_locator(a, kForeignRow, a.floc);
  gradber(a);
  anzgrad(a);
  if (locator_note(a.eloc, a.floc) == PairNote::kEqualLocators) {
    clear_results(a, v == Variant::kStartup ? 22 : 51);
    panel_states(a, v);
    Beep1(a);
    cstel(a, 1);
  } else {
    // Wink reads the a.E that Entf has just stored, so Entf comes first.
    Entf(a);
    Wink(a);
    panel_states(a, v);
    if (v != Variant::kStartup) cstel(a, 1);
  }
}

void coordinate_recomputation(App& a) {
  a.con.set_cursor_visible(true);
  stanz(a, kPanelNormal);
  a.bb = 0;
  a.rr = 0;
  const CoordinateCheck check = check_coordinates({a.elgrad, a.ebgrad}, {a.flgrad, a.fbgrad});
  // The foreign position is taken back from the check, so that distance, headings and locator all
  // start from the values it returned.
  a.flgrad = check.foreign.lon;
  a.fbgrad = check.foreign.lat;
  a.help1 = check.lon_ratio;
  a.help2 = check.lat_ratio;
  if (check.note == PairNote::kAlmostEqual) {
    ELoc(a);
    FLoc(a);
    clear_results(a, 51);
    Beep2(a);
  } else {
    Entf(a);
    Wink(a);
    ELoc(a);
    FLoc(a);
  }
  cstel(a, 1);
}

}  // namespace

void startup(App& a) {
  a.con.textcolor(kLightGrey);
  a.con.clrscr();
  a.bb = 0;
  a.rr = 0;
  a.settings() = start_settings();
  a.ausw = kNoSearch;
  // With eanz at 1 Entf writes its result; otherwise it just computes, as the radius search needs.
  a.eanz = 1;
  bild1(a);
  bild2(a);
  bild3(a);
  cfg(a);
  locator_recomputation(a, Variant::kStartup);
  cursor_to_foreign_locator(a);
  rotator_startup(a);
}

bool act(App& a) {
  switch (a.bb) {
    case kEnd: return false;
    case kLocators: locator_recomputation(a, Variant::kChanged); break;
    case kDecimal:
    case kDms: coordinate_recomputation(a); break;
    case kTextHit: locator_recomputation(a, Variant::kTextStation); break;
    case kRadiusHit: locator_recomputation(a, Variant::kRadiusStation); break;
    // A key that asks for no recomputation ends here, and the loop goes on.
    default: a.bb = 0; break;
  }
  return true;
}

void shutdown(App& a) {
  Console& c = a.con;
  c.textcolor(kLightGrey);
  // The sign-off goes to the terminal's own screen, as running text.
  c.leave_screen();
  c.clrscr();
  // After a hangup the sign-off is skipped, but the configuration is still saved below.
  if (!a.hangup) {
    for (int i = 0; i < 17; ++i) c.cputs("\r\n");
    c.cputs(std::string(21, ' '));
    c.cputs(cp437(kSignOff1));
    c.textcolor(kWhite);
    c.cputs(kReleaseDate);
    c.textcolor(kLightGrey);
    c.cputs("\r\n\r\n\r\n");
    c.cputs(std::string(17, ' '));
    c.cputs(cp437(kSignOff2));
    for (int i = 0; i < 10; ++i) c.cputs("\r\n");
  }
  cfgs(a);
}

int run(App& a) {
  try {
    startup(a);
    do a.bb = ein(a);
    while (act(a));
  } catch (const Interrupted& stop) {
    a.hangup = stop.hangup;
    if (a.search_running()) {
      // A radius search copies station locators into floc, so floc is restored before shutdown
      // runs cfgs.
      restore_floc(a);
      a.station.close();
      a.rr = 0;
      a.ausw = kNoSearch;
    }
  }
  // A request to the rotator ends with the screen: its connection closes.
  a.con.set_background(nullptr);
  a.rotator.reset();
  try {
    shutdown(a);
  } catch (const Interrupted&) {
    // A second signal during the shutdown's message: end at once.
  }
  return a.failed ? 1 : 0;
}

}  // namespace qth::tui

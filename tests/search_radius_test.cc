// Radius search over the station list files: the radius prompt, which
// stations lie inside, stepping with Return, F3 and the end of the file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "search_fixture.h"
#include "tui/codes.h"

namespace qth::testing {
namespace {

// A started program (own locator JO61QM) with relais.dat as given.
struct RadiusSearch : SearchFixture {
  // The files must exist before the searches open them. The channel table knows only AB12, so
  // stations on R3X get the box without a frequency.
  explicit RadiusSearch(const std::string& relais_dat) {
    write("relais.dat", relais_dat);
    write("digi.dat", kHeader);
    write("kanal.txt", kHeader + channel_line("AB12", "430.1250", "437.7250"));
    p.start();
    p.con.reset_counters();
  }
  // F4 (or F5), then Up (> 0) or Down (< 0) presses, then Return.
  std::uint8_t search(int steps, std::uint8_t scan = kF4) {
    // All keys are queued first and then run in one go, so the result is the code of the last one,
    // the Return that starts the search.
    p.con.ext(scan);
    for (int i = 0; i < std::abs(steps); ++i) p.con.ext(steps > 0 ? kUp : kDown);
    p.con.key(kReturn);
    return p.run_keys();
  }
};

// Up checks only the upper limit and Down only the lower one. That is why 3 goes up to 8, still
// below 10, and why Down lifts a saved 5 to 10. Values are not rounded to multiples of five
// either: 252 goes down to 247.
TEST(RadiusPrompt, UpAndDownStepByFiveWithinTheirOwnLimits) {
  const struct {
    const char* name;
    long double start;
    int steps;
    long double umk;
  } cases[] = {
      {"twenty Up from 150 reach 250", 150, 20, 250},
      {"Up stops at 250", 150, 25, 250},
      {"twenty-eight Down from 150 reach 10", 150, -28, 10},
      {"Down stops at 10", 150, -30, 10},
      {"a saved 252 goes down by 5", 252, -1, 247},
      {"a saved 252 is capped by Up", 252, 1, 250},
      {"a saved 5 is floored by Down", 5, -1, 10},
      {"a saved 5 goes up by 5", 5, 1, 10},
      {"a saved 3 goes up by 5", 3, 1, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RadiusSearch r(kHeader);  // no stations: the search ends at once
    // Set after the start and before F4, as a value loaded from the settings would be.
    r.p.app.umk = c.start;
    EXPECT_EQ(r.search(c.steps), kLocators);
    EXPECT_EQ(r.p.app.umk, c.umk);
  }
}

// Down is accepted and gives 145. Esc, 'a' and F1 are refused with eight bells each, which makes
// 24.
TEST(RadiusPrompt, ShowsTheRadiusAndRefusesOtherKeys) {
  RadiusSearch r(kHeader);
  r.p.con.ext(kF4);
  r.p.con.ext(kDown);
  r.p.con.key(kEsc);
  r.p.con.key('a');
  r.p.con.ext(kF1);
  // Running out of keys shows that the prompt is still waiting: none of the refused keys has left
  // it or started a search.
  EXPECT_THROW(r.p.run_keys(), OutOfKeys);
  EXPECT_EQ(r.p.con.bells(), 24);
  EXPECT_EQ(r.p.row(16, 14, 49), " KM-UMKREIS-RELAIS-SUCHE VOM EIGENEN LOCATOR AUS ");
  EXPECT_EQ(r.p.row(17, 5, 69),
            "Ändern mit ↑↓ // Suchbeginn mit Return // fuer den UMKREIS von 145 KM");
  EXPECT_EQ(r.p.row(18), "╚═══" + doubles(72) + "═══╝");
  EXPECT_FALSE(r.p.con.screen().cursor_visible());
  EXPECT_EQ(r.p.app.rr, 0);
}

// At 140 km three stations are inside. Frankfurt stands between Berlin and Goerlitz to show that a
// step passes over stations outside, and the last record is a hit, so the end comes only with a
// further Return.
std::string stations() {
  return kHeader + station("JN58TD", "Muenchen", "QQ0MUC", "AB12") +  // about 420 km
         station("JO61UB", "Dresden", "QQ0DRS", "AB12") +             // about 55 km
         station("JO62QM", "Berlin", "QQ0BLN", "R3X") +               // about 110 km
         station("JO40HC", "Frankfurt", "QQ0FFM", "R3X") +            // about 400 km
         station("JO71GE", "Goerlitz", "QX0GR", "R3X");               // about 115 km
}

TEST(RadiusSearch, FindsTheStationsInsideOneAfterTheOther) {
  RadiusSearch r(stations());
  App& a = r.p.app;
  // Differs from the locator the program starts with, so the value restored at the end must be the
  // one in use before the search.
  std::strcpy(a.floc, "KN08AA");
  // Two presses of Down take the default of 150 to 140.
  ASSERT_EQ(r.search(-2), kRadiusHit);  // 140 km
  EXPECT_EQ(r.floc(), "JO61UB");
  EXPECT_EQ(std::string(a.merkloc), "KN08AA");
  EXPECT_EQ(a.eanz, 1);
  EXPECT_EQ(r.p.row(14, 22, 6), "JO61UB");
  EXPECT_EQ(r.p.row(16, 13, 52), " 140KM-UMKREIS-RELAIS-SUCHE VOM EIGENEN LOCATOR AUS ");
  EXPECT_EQ(r.p.row(17, 7, 20), " Dresden            ");
  EXPECT_EQ(r.p.row(18, 1, 25), "╠═══   QTH (vollständig) ");
  EXPECT_EQ(r.p.row(19, 8, 46), shown_channel("AB12", "430.1250", "437.7250"));
  EXPECT_FALSE(r.p.con.screen().cursor_visible());
  // The search stands at the start of the next line.
  EXPECT_EQ(stations().substr(static_cast<std::size_t>(a.rr), 6), "JO62QM");

  EXPECT_EQ(r.key(kReturn), kRadiusHit);
  EXPECT_EQ(r.floc(), "JO62QM");
  EXPECT_EQ(r.key(kReturn), kRadiusHit);
  EXPECT_EQ(r.floc(), "JO71GE");
  r.p.con.reset_counters();

  // Reaching the end undoes the search: after the pause the old locator returns from merkloc, the
  // file is closed, the offset and the selection go back to 0, and the cursor stands in the
  // locator field again.
  EXPECT_EQ(r.key(kReturn), kLocators);
  EXPECT_EQ(r.p.con.waits(), std::vector<unsigned>{5000});
  EXPECT_EQ(r.floc(), "KN08AA");
  EXPECT_EQ(a.rr, 0);
  EXPECT_EQ(a.ausw, 0);
  EXPECT_FALSE(a.station.is_open());
  EXPECT_TRUE(r.p.con.screen().cursor_visible());
  EXPECT_EQ(r.p.row(16, 12, 57), doubles(57));
  EXPECT_EQ(r.p.row(17, 5, 65), kNormalText);
  EXPECT_EQ(r.p.cursor_x(), 22);
  EXPECT_EQ(r.p.cursor_y(), 14);
}

TEST(RadiusSearch, AStationExactlyAtTheRadiusIsInside) {
  // Measured by the program's own routines, so the radius can equal the computed distance to the
  // last bit, which a number written down here could not ensure.
  const float d = Calculator("JO61QM").distance("JO62QM");
  ASSERT_GT(d, 50.0f);
  for (const bool inside : {true, false}) {
    SCOPED_TRACE(inside ? "at the radius" : "just beyond it");
    RadiusSearch r(kHeader + station("JO62QM", "Berlin", "QQ0BLN", "R3X"));
    // The next smaller long double is closer to d than a float can express. The comparison must
    // keep the full precision of umk; rounded to float, this radius would equal d and the station
    // would count as inside.
    r.p.app.umk = inside ? d : std::nextafter(static_cast<long double>(d), 0.0L);
    r.p.con.ext(kF4);
    r.p.con.key(kReturn);
    EXPECT_EQ(r.p.run_keys(), inside ? kRadiusHit : kLocators);
  }
}

// Equal locators bring a message with eight bells in place of a distance, yet the station is still
// a hit, and the message is gone from row 22 afterwards.
TEST(RadiusSearch, AStationOnTheOwnLocatorIsFoundAsEqualLocators) {
  RadiusSearch r(kHeader + station("JO61QM", "Hier", "QQ0HIE", "AB12"));
  r.p.app.umk = 10;
  EXPECT_EQ(r.search(0), kRadiusHit);
  EXPECT_EQ(r.floc(), "JO61QM");
  EXPECT_EQ(r.p.con.bells(), 8);  // "Gleiche Locators nicht möglich!!"
  EXPECT_EQ(r.p.row(22, 22, 51), std::string(51, ' '));
  EXPECT_EQ(r.p.row(17, 7, 5), " Hier");
}

TEST(RadiusSearch, NoStationInsideEndsAtOnce) {
  RadiusSearch r(stations());
  r.p.app.umk = 10;
  r.p.con.ext(kF4);
  r.p.con.key(kReturn);
  // After ein_only the end text is still on the screen; after run_keys, as in the stepping test,
  // the normal text has replaced it.
  EXPECT_EQ(r.p.ein_only(), kLocators);
  EXPECT_EQ(r.p.row(16, 12, 57), doubles(57));
  EXPECT_EQ(r.p.row(17, 5, 65), kEndText);
  EXPECT_EQ(r.p.row(18, 5, 72), doubles(72));
  EXPECT_EQ(r.p.con.waits(), std::vector<unsigned>{5000});
  EXPECT_EQ(r.floc(), "JN59NM");
}

TEST(RadiusSearch, F3EndsTheSearchWithTheNormalText) {
  RadiusSearch r(stations());
  ASSERT_EQ(r.search(0), kRadiusHit);
  // A second hit makes sure that the locator saved at the first one is not overwritten with that
  // of a station.
  ASSERT_EQ(r.key(kReturn), kRadiusHit);
  r.p.con.reset_counters();
  EXPECT_EQ(r.key(kF3), kLocators);
  App& a = r.p.app;
  EXPECT_EQ(r.floc(), "JN59NM");
  // F3 ends the search by the user's wish, so there is no end message and no pause to read it.
  EXPECT_TRUE(r.p.con.waits().empty());
  EXPECT_EQ(a.rr, 0);
  EXPECT_EQ(a.ausw, 0);
  EXPECT_FALSE(a.station.is_open());
  EXPECT_EQ(r.p.row(16, 12, 57), doubles(57));
  EXPECT_EQ(r.p.row(17, 5, 72), pad(kNormalText, 72));
  EXPECT_EQ(r.p.row(18), "╚" + doubles(78) + "╝");
  EXPECT_EQ(r.p.row(19), std::string(80, ' '));
}

TEST(RadiusSearch, TheCircumferenceInForceDecidesOnEveryStep) {
  // Dresden first, then Berlin exactly at the radius.
  const std::string file = kHeader + station("JO61UB", "Dresden", "QQ0DRS", "AB12") +
                           station("JO62QM", "Berlin", "QQ0BLN", "R3X");
  for (const bool larger : {false, true}) {
    SCOPED_TRACE(larger ? "one km more with Alt-Up" : "unchanged");
    RadiusSearch r(file);
    // Berlin is exactly at the radius for the default circumference of 40029 km. One km more
    // stretches its distance of about 110 km by some three metres, enough to put it outside.
    r.p.app.umk = Calculator("JO61QM").distance("JO62QM");
    r.p.con.ext(kF4);
    r.p.con.key(kReturn);
    ASSERT_EQ(r.p.run_keys(), kRadiusHit);
    // Kept for comparison, because Alt-Up redraws the station and must leave the radius title as
    // it was.
    const std::string title = r.p.row(16);
    if (larger) {
      r.p.con.ext(kAltUp);
      EXPECT_EQ(r.p.run_keys(), kTextHit);  // the station drawn again, the search goes on
      EXPECT_EQ(r.p.app.U, 40030.0f);
      EXPECT_EQ(r.p.row(16), title);
      EXPECT_EQ(r.p.row(17, 7, 9), " Dresden ");
      EXPECT_EQ(r.p.row(19, 8, 4), "AB12");
    }
    EXPECT_EQ(r.key(kReturn), larger ? kLocators : kRadiusHit);
  }
}

// The first three records have small letters, only five characters, and a Z beyond the field
// letters A to R. None of them is a fault that ends the search. "jo61qm" would even be the own
// locator if it were folded, and so a hit before Dresden.
TEST(RadiusSearch, RecordsWithoutAnUpperCaseLocatorArePassedOver) {
  RadiusSearch r(kHeader + station("jo61qm", "Klein", "QQ0KLE", "AB12") +
                 station("JO61Q", "Kurz", "QQ0KUR", "AB12") +
                 station("JZ61QM", "Feld Z", "QQ0FZ", "AB12") +
                 station("JO61UB", "Dresden", "QQ0DRS", "AB12"));
  EXPECT_EQ(r.search(0), kRadiusHit);
  EXPECT_EQ(r.floc(), "JO61UB");
}

}  // namespace
}  // namespace qth::testing

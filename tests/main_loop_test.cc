// The main loop's recomputations, the sign-off and the ways out of the loop.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <optional>

#include "search_fixture.h"
#include "test_support.h"
#include "tui/cursor.h"

namespace qth::testing {
namespace {

// Sets own longitude and latitude, then foreign longitude and latitude, in degrees with east and
// north positive. Nothing is computed until the caller sets bb and calls act().
void set_coordinates(App& a, long double el, long double eb, long double fl, long double fb) {
  a.elgrad = el;
  a.ebgrad = eb;
  a.flgrad = fl;
  a.fbgrad = fb;
}

// Checks columns 22 to 72 of rows 22 to 24 and columns 12 to 79 of row 25. The columns outside
// these ranges are not compared.
void expect_results_cleared(const Program& p) {
  for (int row = 22; row <= 24; ++row) EXPECT_EQ(p.row(row, 22, 51), std::string(51, ' ')) << row;
  EXPECT_EQ(p.row(25, 12, 68), std::string(68, ' '));
}

TEST(LocatorRecomputation, EqualLocatorsGiveTheMessageInsteadOfADistance) {
  Program p;
  p.start();
  std::strcpy(p.app.floc, "jo61qm");  // case does not matter
  p.app.cspa = 1;
  p.app.cloc = 2;
  p.app.cx = 24;
  p.app.cy = 14;
  // Reset after start(), so that the 8 bells and the wait of 1600 below, 200 for each bell, come
  // from act() alone.
  p.con.reset_counters();
  p.app.bb = 2;
  ASSERT_TRUE(act(p.app));
  expect_results_cleared(p);
  EXPECT_EQ(p.con.bells(), 8);
  EXPECT_EQ(p.con.total_wait(), 1600u);
  EXPECT_EQ(p.row(24, 40, 32), std::string(32, ' '));  // the message is gone again
  // The cursor must return to the cx and cy set above, although the message was written elsewhere
  // on the screen.
  EXPECT_EQ(p.cursor_x(), 24);
  EXPECT_EQ(p.cursor_y(), 14);
  EXPECT_EQ(p.app.bb, 0);
}

// The nearness test divides own by foreign coordinates, so a foreign zero would be a divisor. Both
// values are replaced in the App itself, not just in a copy used for the calculation.
TEST(CoordinateRecomputation, ExactZeroForeignCoordinatesBecomeTiny) {
  Program p;
  p.start();
  set_coordinates(p.app, 13.375L, 51.5L, 0.0L, 0.0L);
  p.app.bb = 3;
  act(p.app);
  EXPECT_EQ(p.app.flgrad, 0.000001L);
  EXPECT_EQ(p.app.fbgrad, 0.000001L);
}

struct NearCase {
  const char* name;
  long double el, eb, fl, fb;
  bool almost_equal;
};

TEST(CoordinateRecomputation, AlmostEqualTest) {
  // Both ratios, own over foreign, must lie within 0.9999 to 1.0001. In the first case 13 /
  // 13.0001 is about 0.99999 and passes. In the third 1.0 / 1.1 is about 0.91, which fails
  // although the latitudes are equal. Mirrored positions give -1, so the sign has to be kept.
  const NearCase cases[] = {
      {"truly near positions", 13.0L, 51.0L, 13.0001L, 51.00001L, true},
      {"ratio bounds are inclusive", 0.9999L, 1.0001L, 1.0L, 1.0L, true},
      {"longitude ratio 0.91", 1.0L, 51.0L, 1.1L, 51.0L, false},
      // Mirrored across the prime meridian or the equator: far apart.
      {"13 O against 13 W", 13.0L, 51.0L, -13.0L, 51.0L, false},
      {"51 N against 51 S", 13.0L, 51.0L, 13.0L, -51.0L, false},
      {"own at zero", 0.0L, 51.0L, 13.0L, 51.0L, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    p.start();
    set_coordinates(p.app, c.el, c.eb, c.fl, c.fb);
    p.con.reset_counters();
    p.app.bb = 4;
    act(p.app);
    EXPECT_EQ(p.con.bells(), c.almost_equal ? 8 : 0);
    if (c.almost_equal) {
      expect_results_cleared(p);
    } else {
      EXPECT_NE(p.row(22, 22, 51), std::string(51, ' '));
    }
    EXPECT_EQ(p.app.rr, 0);
    EXPECT_EQ(p.app.bb, 0);
  }
}

TEST(CoordinateRecomputation, MirroredPositionsGetTheirDistance) {
  Program p;
  p.start();
  set_coordinates(p.app, 13.0L, 51.0L, -13.0L, 51.0L);
  p.app.bb = 3;
  act(p.app);
  // 26 degrees of longitude at 51 N: about 1800 km.
  EXPECT_GT(p.app.Ent, 1780.0f);
  // Along the parallel it is 26 x 111.2 km x cos 51, about 1819 km; the great circle is some 10 km
  // shorter. Both fit between the bounds.
  EXPECT_LT(p.app.Ent, 1830.0f);
}

TEST(MainLoop, RefusedKeyRecomputesNothing) {
  Program p;
  p.start();
  const std::string before = p.row(22) + p.row(23) + p.row(14);
  p.con.key('z');
  p.run_keys();
  EXPECT_EQ(p.app.bb, 0);
  EXPECT_EQ(p.row(22) + p.row(23) + p.row(14), before);
}

// The text starts in row 1: 17 breaks lead to row 18 and 3 more to row 21. The scrolling by six
// then leaves the two lines in rows 12 and 15.
TEST(Shutdown, SignOffLines) {
  TempDir dir;
  Program p(dir.path);
  p.start();
  shutdown(p.app);
  // 17 + 3 + 10 line breaks scroll the text up by six rows.
  EXPECT_EQ(p.row(12), pad(std::string(21, ' ') + kSignOff1 + kReleaseDate, 80));
  EXPECT_EQ(p.row(15), pad(std::string(17, ' ') + kSignOff2, 80));
  // at() takes the column first, then the row, the other way round from row() and colours().
  EXPECT_EQ(p.con.screen().at(22, 12).colour, kLightGrey);
  // The date follows the first text, which starts in column 22 after 21 blanks. strlen counts
  // bytes, so this holds only while each character of the text is one byte.
  const int date_col = 22 + static_cast<int>(std::strlen(kSignOff1));
  EXPECT_EQ(p.colours(12, date_col, 10), std::string(10, 'f'));
  EXPECT_EQ(p.colours(15, 18, 5), "77777");
  for (int row : {1, 11, 13, 14, 16, 25}) EXPECT_EQ(p.row(row), std::string(80, ' ')) << row;
}

TEST(Run, EscEndsTheProgramThroughTheShutdown) {
  TempDir dir;
  Program p(dir.path);
  p.con.key(kEsc);
  run(p.app);
  EXPECT_EQ(p.con.keys_left(), 0u);
  EXPECT_NE(p.row(12).find("QTH-Rechner beendet"), std::string::npos);
}

// Both kinds of signal save the settings, but after a hangup no sign-off is written. The one key
// left over proves that the loop stopped at the signal.
TEST(Run, ASignalEndsTheLoopThroughTheShutdown) {
  for (bool hangup : {false, true}) {
    TempDir dir;
    Program p(dir.path);
    p.con.ext(kCtrlDown);
    p.con.interrupt(hangup);
    p.con.key('A');  // never read
    run(p.app);
    EXPECT_EQ(p.con.keys_left(), 1u);
    EXPECT_EQ(p.app.hangup, hangup);
    EXPECT_EQ(p.row(12).find("QTH-Rechner beendet") != std::string::npos, !hangup);
    EXPECT_TRUE(std::filesystem::exists(dir.file("qthcalc.cfg")));
  }
}

// The foreign locator is the six bytes from offset 7 of the settings file. If the file is missing
// or short, NUL bytes remain and the comparison fails.
std::string saved_floc(const TempDir& dir) {
  std::ifstream in(dir.file("qthcalc.cfg"), std::ios::binary);
  std::string bytes(14, '\0');
  in.read(bytes.data(), 14);
  return bytes.substr(7, 6);
}

// A signal that ends the program while a search is under way ends the
// search first, as F3 would: the foreign locator from before it is saved.
TEST(Run, ASignalDuringASearchSavesTheForeignLocatorFromBeforeIt) {
  std::string far;
  // None of these records matches "dresden" or lies within the radius, so the second scan has 2000
  // records to pass before the next hit.
  for (int i = 0; i < 2000; ++i) far += station("JN58TD", "Muenchen", "QQ0MUC", "AB12");
  const std::string near = station("JO61UB", "Dresden", "QQ0DRS", "AB12");
  struct Case {
    const char* name;
    bool radius;
    bool during_scan;  // else while the first hit is shown
  };
  for (const Case& c : {Case{"text search, a hit shown", false, false},
                        Case{"radius search, a hit shown", true, false},
                        Case{"text search, in the second scan", false, true},
                        Case{"radius search, in the second scan", true, true}}) {
    SCOPED_TRACE(c.name);
    SearchFixture f;
    f.write("relais.dat", kHeader + near + far + near);
    f.p.con.ext(kCtrlDown);  // a first key, so that the search starts later
    f.p.con.ext(c.radius ? kF4 : kF1);
    if (!c.radius) f.p.con.type("dresden");
    f.p.con.key(kReturn);
    if (c.during_scan) {
      f.p.con.key(kReturn);
      f.p.con.interrupt_work(false, 1);  // at the second scan's first check
    } else {
      f.p.con.interrupt(false);
    }
    EXPECT_EQ(run(f.app()), 0);
    if (c.during_scan) {
      EXPECT_EQ(f.p.con.keys_left(), 0u);
    }
    // A hit puts its own locator into floc, so without the restoring JO61UB would be saved here.
    EXPECT_EQ(saved_floc(f.dir), "JN59NM");
    EXPECT_FALSE(f.app().station.is_open());
  }
}

TEST(Run, ExitStatusTellsAFailureFromACleanEnd) {
  struct Case {
    const char* name;
    std::optional<std::string> relais;  // nullopt: no file
    bool config_blocked;                // a directory stands where qthcalc.cfg goes
    bool signal;
    int status;
  };
  const std::string list = kHeader + station("JO61UB", "Dresden", "QQ0DRS", "AB12");
  const Case cases[] = {
      {"ESC", list, false, false, 0},
      {"a signal", list, false, true, 0},
      {"a missing station list", std::nullopt, false, false, 1},
      {"a faulty station list", std::string("ohne Kopf\r\n"), false, false, 1},
      {"the settings cannot be saved", list, true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SearchFixture f;
    if (c.relais) f.write("relais.dat", *c.relais);
    // A directory of that name keeps the file from being created, whatever rights the user running
    // the test has.
    if (c.config_blocked) std::filesystem::create_directory(f.dir.file("qthcalc.cfg"));
    if (c.signal) {
      f.p.con.interrupt(false);
    } else if (c.status == 1 && !c.config_blocked) {
      // A bad station list shows only when a search reads it, so these cases start one; for
      // blocked settings leaving with ESC is enough.
      f.p.con.ext(kF1);
      f.p.con.type("dresden");
      f.p.con.key(kReturn);
    } else {
      f.p.con.key(kEsc);
    }
    EXPECT_EQ(run(f.app()), c.status);
  }
}

}  // namespace
}  // namespace qth::testing

// Coordinate edits on the running program: the rows as drawn, and the
// locators, distance and headings that follow each edit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "coord_test_support.h"
#include "tui/coord_display.h"
#include "tui/cursor.h"
#include "tui/digits.h"

namespace qth::testing {
namespace {

// Coordinates set and shown as a locator change would show them.
void show(Program& p, long double el, long double eb, long double fl, long double fb) {
  set_coordinates(p.app, el, eb, fl, fb);
  // Draws the stored values without cutting them to whole seconds, so a locator latitude keeps its
  // fraction until an edit changes it.
  anzgrad(p.app);
}

// Rows 11, 12, 14 and 15 from column 43, 26 characters each.
struct Rows {
  const char* own_decimal;
  const char* own_dms;
  const char* foreign_decimal;
  const char* foreign_dms;
};

// 26 characters from column 43 end at 68, the letter of the latitude.
void expect_rows(const Program& p, const Rows& r) {
  EXPECT_EQ(p.row(11, 43, 26), r.own_decimal);
  EXPECT_EQ(p.row(12, 43, 26), r.own_dms);
  EXPECT_EQ(p.row(14, 43, 26), r.foreign_decimal);
  EXPECT_EQ(p.row(15, 43, 26), r.foreign_dms);
}

struct Scenario {
  const char* name;
  long double el, eb, fl, fb;
  int cspa, czei, cx;
  // Queued together and handled in turn, each key where the one before left the cursor.
  const char* keys;
  int bells;  // 8: one error signal
  int cx_after;
  Rows rows;
};

TEST(CoordinateScreen, EditsAsDrawn) {
  const long double el = 13.375L, fl = 9.125L, fb = 49.5L;
  // clang-format off
  const Scenario cases[] = {
      {"deg-min-sec: 91 deg is refused and 51 30' shown again",
       el, 51.5L, fl, fb, 3, 2, 58, "9", 8, 58,
       {" 13.37500° O   51.50000° N", " 13°22'30''O   51°30' 0''N",
        "  9.12500° O   49.50000° N", "  9° 7'30''O   49°30' 0''N"}},
      {"deg-min-sec: 175 deg is taken; the locator latitude loses its fraction of a second",
       75, kJo61qmLatitude, fl, fb, 2, 2, 43, "1", 0, 44,
       {"175.00000° O   51.52056° N", "175° 0' 0''O   51°31'14''N",
        "  9.12500° O   49.50000° N", "  9° 7'30''O   49°30' 0''N"}},
      {"deg-min-sec: 185 deg is refused",
       85, kJo61qmLatitude, fl, fb, 2, 2, 43, "1", 8, 43,
       {" 85.00000° O   51.52056° N", " 85° 0' 0''O   51°31'14''N",
        "  9.12500° O   49.50000° N", "  9° 7'30''O   49°30' 0''N"}},
      {"deg-min-sec: an exact zero becomes west",
       el, 51.5L, 0, fb, 2, 4, 45, "5", 0, 47,
       {" 13.37500° O   51.50000° N", " 13°22'30''O   51°30' 0''N",
        "  5.00000° W   49.50000° N", "  5° 0' 0''W   49°30' 0''N"}},
      {"deg-min-sec: seconds typed, then the letter",
       el, 51.5L, fl, fb, 3, 4, 64, "59s", 0, 68,
       {" 13.37500° O   51.50000° N", " 13°22'30''O   51°30' 0''N",
        "  9.12500° O   49.51639° S", "  9° 7'30''O   49°30'59''S"}},
      {"decimal: 91.5 is refused",
       el, 51.5L, fl, fb, 3, 1, 58, "9", 8, 58,
       {" 13.37500° O   51.50000° N", " 13°22'30''O   51°30' 0''N",
        "  9.12500° O   49.50000° N", "  9° 7'30''O   49°30' 0''N"}},
      {"decimal: the sixth decimal is dropped, not rounded",
       el, coord::dms_magnitude(51, 31, 45), fl, fb, 3, 1, 59, "4", 0, 61,
       {" 13.37500° O   54.52916° N", " 13°22'30''O   54°31'44''N",
        "  9.12500° O   49.50000° N", "  9° 7'30''O   49°30' 0''N"}},
      {"decimal: a letter changes no decimal",
       el, kJo61qmLatitude, fl, fb, 3, 1, 68, "S", 0, 68,
       {" 13.37500° O   51.52083° S", " 13°22'30''O   51°31'14''S",
        "  9.12500° O   49.50000° N", "  9° 7'30''O   49°30' 0''N"}},
      {"decimal: an exact zero becomes east",
       0, 51.5L, fl, fb, 2, 1, 45, "5", 0, 47,
       {"  5.00000° O   51.50000° N", "  5° 0' 0''O   51°30' 0''N",
        "  9.12500° O   49.50000° N", "  9° 7'30''O   49°30' 0''N"}},
      {"decimal: a blank over the last digit leaves an exact zero, shown as west",
       5, 51.5L, fl, fb, 2, 1, 45, " ", 0, 47,
       {"  0.00000° W   51.50000° N", "  0° 0' 0''W   51°30' 0''N",
        "  9.12500° O   49.50000° N", "  9° 7'30''O   49°30' 0''N"}},
      {"decimal: typed up to the letter",
       el, 51.5L, fl, fb, 2, 3, 48, "1234w", 0, 54,
       {" 13.37500° O   51.50000° N", " 13°22'30''O   51°30' 0''N",
        "  9.11234° W   49.50000° N", "  9° 6'44''W   49°30' 0''N"}},
  };
  // clang-format on
  for (const Scenario& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    p.start();
    show(p, c.el, c.eb, c.fl, c.fb);
    cursor_at(p.app, c.cspa, c.czei, c.cx);
    // Done after start and show, so that only signals from the typed keys are counted.
    p.con.reset_counters();
    p.con.type(c.keys);
    p.run_keys();
    expect_rows(p, c.rows);
    EXPECT_EQ(p.con.bells(), c.bells);
    EXPECT_EQ(p.cursor_x(), c.cx_after);
    EXPECT_EQ(p.cursor_y(), p.app.cy);
  }
}

// The rows after a coordinate edit; the results rows 22 to 25 against those
// of the same position entered as a locator.
std::string results(const Program& p) {
  std::string s;
  for (int row = 22; row <= 25; ++row) s += p.row(row) + "\n";
  return s;
}

// The results with the second character of the own locator replaced.
std::string results_for_own_field(char field) {
  // A separate program starts from the same position; the new second character turns JO61QM into
  // JN61QM, ten degrees further south. Its results rows serve as the expected text, so no distance
  // or heading has to be written into the tests.
  Program q;
  q.start();
  q.con.ext(kCtrlUp);  // the own locator
  q.con.ext(kRight);
  q.con.key(static_cast<std::uint8_t>(field));
  q.run_keys();
  return results(q);
}

TEST(CoordinateScreen, ThePathFromTheLocatorToTheLatitudeAndBack) {
  Program p;
  p.start();
  const std::string before = results(p);
  p.con.ext(kCtrlUp);
  p.con.ext(kCtrlRight);
  p.con.ext(kCtrlRight);  // own latitude, deg-min-sec
  p.con.type("5");        // tens of degrees: 51 -> 41
  EXPECT_EQ(p.run_keys(), kDms);
  EXPECT_EQ(p.cursor_x(), 59);
  EXPECT_EQ(p.cursor_y(), 12);
  EXPECT_EQ(p.row(12, 58, 11), "51°31'14''N");  // '5' on 5: the same value
  // The cursor stays at 59 after the refusal, so one step left reaches the tens of degrees again.
  p.con.key(kReturn);                           // refused: nothing changes
  p.con.ext(kLeft);
  p.con.type("4");
  // The 4 has moved the cursor to 59; four steps go over 61, 62 and 64 to 65, the ones of the
  // seconds.
  for (int i = 0; i < 4; ++i) p.con.ext(kRight);
  // The deg-min-sec edit has cut the latitude to 14 seconds, while the centre of JN61QM lies at
  // 15. Only with this key does the position match the one results_for_own_field enters as a
  // locator.
  p.con.type("5");  // seconds 14 -> 15: the sub-square centre
  p.run_keys();
  EXPECT_EQ(p.row(12, 58, 11), "41°31'15''N");
  EXPECT_EQ(p.row(11, 58, 11), "41.52083° N");
  EXPECT_EQ(p.row(11, 22, 6), "JN61QM");
  EXPECT_EQ(p.row(14, 22, 6), "JN59NM");
  EXPECT_NE(results(p), before);
  EXPECT_EQ(results(p), results_for_own_field('N'));
}

// The edit leaves 41.52083, about 0.000003 degrees below the centre of JN61QM. That is too little
// to show in the results rows, so they must match without a correcting key.
TEST(CoordinateScreen, ADecimalEditMovesTheLocatorAndTheResults) {
  Program p;
  p.start();
  cursor_at(p.app, 3, 1, 58);
  p.con.type("4");  // 51.52083 -> 41.52083
  EXPECT_EQ(p.run_keys(), kDecimal);
  EXPECT_EQ(p.row(11, 22, 6), "JN61QM");
  EXPECT_EQ(p.row(11, 58, 11), "41.52083° N");
  EXPECT_EQ(results(p), results_for_own_field('N'));
}

// The longitudes are equal, and the 2 brings the latitudes to within 0.00083 degrees, about 90
// metres. The signal belongs to the message, not to a refused edit: the code is kDecimal and the
// cursor moves on.
TEST(CoordinateScreen, NearPositionsGiveTheMessageInsteadOfADistance) {
  Program p;
  p.start();
  show(p, 13.375L, kJo61qmLatitude, 13.375L, 51.5L);
  cursor_at(p.app, 3, 3, 62);
  p.con.reset_counters();
  p.con.type("2");  // foreign 51.50000 -> 51.52000
  EXPECT_EQ(p.run_keys(), kDecimal);
  EXPECT_EQ(p.con.bells(), 8);
  // The results must be wiped, so that no distance or heading of the earlier position is left
  // standing.
  for (int row = 22; row <= 24; ++row) EXPECT_EQ(p.row(row, 22, 51), std::string(51, ' '));
  EXPECT_EQ(p.row(25, 12, 68), std::string(68, ' '));
  EXPECT_EQ(p.row(14, 22, 6), "JO61QM");  // the locators still follow
  EXPECT_EQ(p.cursor_x(), 63);
  EXPECT_EQ(p.cursor_y(), 14);
}

// What a deg-min-sec edit draws is what the display draws for the value it
// leaves, for every whole second of a degree and each whole degree.
TEST(CoordinateScreen, TheDisplayShowsWhatWasTyped) {
  Program p;
  App& a = p.app;
  // s counts the seconds within the degree, 0 to 3599: 1476 gives 24 minutes and 36 seconds.
  auto set = [](float* m, long long d, long long s) {
    const long long min = s / 60, sec = s % 60;
    const long long v[7] = {d / 100, d / 10 % 10, d % 10, min / 10, min % 10, sec / 10, sec % 10};
    for (int i = 0; i < 7; ++i) m[i] = static_cast<float>(v[i]);
  };
  int failures = 0;
  std::string first;
  // Has to follow spanz directly: it first reads the rows spanz drew, then lets anzgrad draw over
  // them from the values spanz stored, and compares the two.
  auto compare = [&](const char* what) {
    std::string drawn[4], shown[4];
    const int rows[] = {11, 12, 14, 15};
    for (int i = 0; i < 4; ++i) drawn[i] = p.row(rows[i], 43, 28);
    anzgrad(a);
    for (int i = 0; i < 4; ++i) shown[i] = p.row(rows[i], 43, 28);
    for (int i = 0; i < 4; ++i)
      if (drawn[i] != shown[i] && failures++ == 0)
        first = std::string(what) + ": spanz [" + drawn[i] + "] anzgrad [" + shown[i] + "]";
  };
  for (long long s = 0; s < 3600; ++s) {
    set(a.elm, 13, s);
    set(a.ebm, 51, s);
    set(a.flm, 179, s);
    set(a.fbm, 1, s);
    // spanz takes its signs from these fields, as no spgrad runs before it; the mix brings up all
    // four letters.
    a.elv = a.fbv = 1;
    a.ebv = a.flv = -1;
    spanz(a);
    compare("seconds");
  }
  // Starting at 1 keeps the foreign longitude, which has no minutes or seconds, off zero. The
  // remainder keeps the latitudes below 90, and their seconds keep them off zero when d is 90.
  for (long long d = 1; d < 180; ++d) {
    set(a.elm, d, 1476);
    set(a.ebm, d % 90, 3599);
    set(a.flm, d, 0);
    set(a.fbm, d % 90, 9);
    spanz(a);
    compare("degrees");
  }
  EXPECT_EQ(failures, 0) << first;

  // Five-decimal values as a decimal edit builds them: the decimal row shows
  // the digits typed and the deg-min-sec row the exact whole seconds.
  failures = 0;
  for (long long units = 1300000; units < 1302000; ++units) {
    float d[8] = {};
    long long u = units;
    for (int i = 7; i >= 0; --i, u /= 10) d[i] = static_cast<float>(u % 10);
    set_coordinates(a, coord::decimal_magnitude(d, true), 1, 1, 1);
    anzgrad(a);
    // Exact whole seconds in integers: 1301999 * 9 / 250 is 46871, that is 13 1'11''.
    const long long sec = units * 9 / 250;
    char want[40];
    // The padding to five places keeps the zeros after the point, so 1300001 reads 13.00001; the
    // leading blank is the empty hundreds place.
    std::snprintf(want, sizeof want, " %lld.%05lld", units / 100000, units % 100000);
    char want_dms[40];
    std::snprintf(want_dms, sizeof want_dms, " %lld°%2lld'%2lld''O", sec / 3600, sec / 60 % 60,
                  sec % 60);
    if ((p.row(11, 43, 9) != want || p.row(12, 43, 12) != want_dms) && failures++ == 0)
      first = p.row(11, 43, 12) + " / " + p.row(12, 43, 13) + " for " + std::to_string(units);
  }
  EXPECT_EQ(failures, 0) << first;
}

}  // namespace
}  // namespace qth::testing

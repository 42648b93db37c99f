// Locator typing and stepping, and the display settings keys.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "test_support.h"
#include "tui/dispatch.h"

namespace qth::testing {
namespace {

// A started program with the cursor on column cx of a locator.
void on_locator(Program& p, int cloc, int cx) {
  // These fields have to agree with each other: cspa 1 is the locator column, cloc 1 the own
  // locator on row 11 with czei 1, cloc 2 the foreign one on row 14 with czei 3. Columns 22 to 27
  // hold the six characters, so the character index is cx - 22.
  p.app.cspa = 1;
  p.app.czei = cloc == 1 ? 1 : 3;
  p.app.cloc = static_cast<std::uint8_t>(cloc);
  p.app.cx = static_cast<std::uint8_t>(cx);
  p.app.cy = cloc == 1 ? 11 : 14;
  p.con.reset_counters();
}

TEST(LocatorTyping, RangesPerPosition) {
  struct Case {
    int cloc, cx;
    std::uint8_t key;
    int code;
    const char* eloc;
    const char* floc;
    int cx_after;
  };
  // Columns 22 and 23 take A to R, 24 and 25 digits, 26 and 27 A to X. A key that is taken gives
  // code 2 and moves the cursor on, except in column 27; a refused one gives 0 and changes neither
  // locator nor cursor.
  const Case cases[] = {
      {1, 22, 'k', 2, "KO61QM", "JN59NM", 23},  // upper-cased on the way in
      {1, 23, 'R', 2, "JR61QM", "JN59NM", 24},
      {1, 23, 'S', 0, "JO61QM", "JN59NM", 23},  // beyond the field letters
      {1, 24, '0', 2, "JO01QM", "JN59NM", 25},
      {1, 24, 'A', 0, "JO61QM", "JN59NM", 24},  // a letter at a digit position
      {1, 25, '9', 2, "JO69QM", "JN59NM", 26},
      {1, 26, 'X', 2, "JO61XM", "JN59NM", 27},
      {1, 26, '5', 0, "JO61QM", "JN59NM", 26},  // a digit at a letter position
      {1, 27, 'a', 2, "JO61QA", "JN59NM", 27},  // the cursor stays on the last character
      {2, 22, 'A', 2, "JO61QM", "AN59NM", 23},
      {2, 27, 'X', 2, "JO61QM", "JN59NX", 27},
      {2, 22, ' ', 0, "JO61QM", "JN59NM", 22},
      {2, 25, kReturn, 0, "JO61QM", "JN59NM", 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("cloc ") + std::to_string(c.cloc) + " cx " + std::to_string(c.cx) +
                 " key " + std::to_string(c.key));
    Program p;
    p.start();
    on_locator(p, c.cloc, c.cx);
    p.con.key(c.key);
    EXPECT_EQ(p.ein_only(), c.code);
    EXPECT_STREQ(p.app.eloc, c.eloc);
    EXPECT_STREQ(p.app.floc, c.floc);
    EXPECT_EQ(p.app.cx, c.cx_after);
    EXPECT_EQ(p.cursor_x(), c.cx_after);
    EXPECT_EQ(p.cursor_y(), c.cloc == 1 ? 11 : 14);
    // One refused key rings the bell eight times, so a count of 8 stands for exactly one refusal.
    EXPECT_EQ(p.con.bells(), c.code == 0 ? 8 : 0);
  }
}

TEST(LocatorTyping, TypedLocatorIsShownAndComputed) {
  Program p;
  p.start();
  on_locator(p, 1, 22);
  p.con.type("k");
  // Unlike ein_only(), which the tests use for the code of a single key, run_keys() also brings
  // the recomputed values to the screen. One field letter is 20 degrees of longitude, so going
  // from J to K moves 13.375 to 33.375.
  p.run_keys();
  EXPECT_EQ(p.row(11, 22, 6), "KO61QM");
  EXPECT_EQ(p.row(11, 43, 12), " 33.37500° O");
  EXPECT_EQ(p.cursor_x(), 23);
  EXPECT_EQ(p.cursor_y(), 11);
}

TEST(LocatorStepping, OnePositionAtATimeWithinItsRange) {
  struct Case {
    const char* before;
    int cx;
    std::uint8_t scan;
    const char* after;
  };
  // The step comes first and the limit after it. 'z' stepped down is 'y', which is cut to R;
  // limiting first would have given Q. Likewise '?' stepped up is '@', which is raised to A, not
  // B.
  const Case cases[] = {
      {"JO61QM", 25, kUp, "JO62QM"},
      {"JO61QM", 27, kUp, "JO61QN"},
      {"JO61QM", 24, kDown, "JO51QM"},
      {"JB61QM", 23, kDown, "JA61QM"},
      {"JO61RM", 26, kUp, "JO61SM"},  // sub-squares run on past R, to X
      // Range ends stay; there is no carry into the neighbour.
      {"RR99XX", 22, kUp, "RR99XX"},
      {"RR99XX", 23, kUp, "RR99XX"},
      {"RR99XX", 24, kUp, "RR99XX"},
      {"RR99XX", 25, kUp, "RR99XX"},
      {"RR99XX", 26, kUp, "RR99XX"},
      {"RR99XX", 27, kUp, "RR99XX"},
      {"AA00AA", 22, kDown, "AA00AA"},
      {"AA00AA", 23, kDown, "AA00AA"},
      {"AA00AA", 24, kDown, "AA00AA"},
      {"AA00AA", 25, kDown, "AA00AA"},
      {"AA00AA", 26, kDown, "AA00AA"},
      {"AA00AA", 27, kDown, "AA00AA"},
      // Bytes from a damaged file come back into the range.
      {"zO61QM", 22, kDown, "RO61QM"},
      {"J?61QM", 23, kUp, "JA61QM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " cx " + std::to_string(c.cx));
    // Each case runs on both locators, and the one without the cursor must keep its start-up
    // value.
    for (int cloc : {1, 2}) {
      Program p;
      p.start();
      std::strcpy(cloc == 1 ? p.app.eloc : p.app.floc, c.before);
      on_locator(p, cloc, c.cx);
      p.con.ext(c.scan);
      // A step at the end of a range still counts as taken: the code is 2 and no bell rings,
      // though the locator stays the same.
      EXPECT_EQ(p.ein_only(), 2);
      EXPECT_STREQ(cloc == 1 ? p.app.eloc : p.app.floc, c.after);
      EXPECT_STREQ(cloc == 1 ? p.app.floc : p.app.eloc, cloc == 1 ? "JN59NM" : "JO61QM");
      EXPECT_EQ(p.app.cx, c.cx);
      EXPECT_EQ(p.con.bells(), 0);
    }
  }
}

TEST(LocatorStepping, RepeatedStepsEndAtTheCorners) {
  Program p;
  p.start();
  on_locator(p, 1, 22);
  for (int col = 22; col <= 27; ++col) {
    // The longest range has 24 letters, so 30 steps reach its end from any start and the surplus
    // ones press against the limit.
    for (int i = 0; i < 30; ++i) p.con.ext(kUp);
    // The last of these comes in column 27 and has to leave the cursor there without a bell, since
    // the way back begins in that column. The same holds for the last step left, in column 22.
    p.con.ext(kRight);
  }
  p.run_keys();
  EXPECT_STREQ(p.app.eloc, "RR99XX");
  EXPECT_EQ(p.row(11, 22, 6), "RR99XX");
  for (int col = 27; col >= 22; --col) {
    for (int i = 0; i < 30; ++i) p.con.ext(kDown);
    p.con.ext(kLeft);
  }
  p.run_keys();
  EXPECT_STREQ(p.app.eloc, "AA00AA");
  EXPECT_EQ(p.row(11, 22, 6), "AA00AA");
  EXPECT_EQ(p.con.bells(), 0);
}

TEST(LocatorStepping, RefusedOutsideTheLocatorColumn) {
  for (std::uint8_t scan : {kUp, kDown}) {
    Program p;
    p.start();
    // This is the decimal longitude field of the own station. Up and Down have no meaning there
    // and must not reach the locator on the same row.
    p.app.cspa = 2, p.app.czei = 1, p.app.cx = 47, p.app.cy = 11;
    p.con.reset_counters();
    p.con.ext(scan);
    EXPECT_EQ(p.ein_only(), 0);
    EXPECT_STREQ(p.app.eloc, "JO61QM");
    EXPECT_STREQ(p.app.floc, "JN59NM");
    EXPECT_EQ(p.con.bells(), 8);
    EXPECT_EQ(p.cursor_x(), 47);
    EXPECT_EQ(p.cursor_y(), 11);
  }
}

struct SettingsCase {
  const char* name;
  std::vector<std::uint8_t> keys;
  int stelle;
  float U;
};

TEST(SettingsKeys, RangesOfDecimalsAndCircumference) {
  // Every case starts from the defaults, one decimal and 40029 km. Keys pressed against a limit
  // still give code 2, so the caller cannot tell from the code whether the value changed.
  const SettingsCase cases[] = {
      {"PgUp twice", {kPgUp, kPgUp}, 3, 40029.0f},
      {"PgUp stops at 3", {kPgUp, kPgUp, kPgUp}, 3, 40029.0f},
      {"PgDn to none", {kPgDn}, 0, 40029.0f},
      {"PgDn stops at 0", {kPgDn, kPgDn}, 0, 40029.0f},
      {"Alt-Up", {kAltUp}, 1, 40030.0f},
      {"Alt-Down", {kAltDown, kAltDown}, 1, 40027.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    p.start();
    for (std::uint8_t k : c.keys) {
      p.con.ext(k);
      EXPECT_EQ(p.ein_only(), 2);
    }
    EXPECT_EQ(p.app.stelle, c.stelle);
    EXPECT_EQ(p.app.U, c.U);
  }
}

TEST(SettingsKeys, CircumferenceLimitsAndZoneTexts) {
  struct Case {
    float start;
    std::uint8_t key;
    int presses;
    const char* line;  // row 5 from column 48
  };
  // The circumference runs from 39940 to 40078 km and picks the zone text: up to 39979 the pole,
  // 39980 to 40032 the middle latitudes, from 40033 the equator. From 40029, three steps up stay
  // in the middle zone and the fourth leaves it; 200 steps down would give 39829 and stop at
  // 39940. NaN fails every comparison, so it ends at 40078 only if the check asks whether the
  // value is within the limit, not whether it is beyond.
  const Case cases[] = {
      {40029.0f, kAltUp, 3, "40032 Km ca. Mitte Breite30°-60°"},
      {40029.0f, kAltUp, 4, "40033 Km ca. Äqua. Breite 0°-30°"},
      {40029.0f, kAltDown, 49, "39980 Km ca. Mitte Breite30°-60°"},
      {40029.0f, kAltDown, 50, "39979 Km ca. Pol   Breite60°-90°"},
      {40029.0f, kAltDown, 200, "39940 Km ca. Pol   Breite60°-90°"},
      {40077.0f, kAltUp, 1, "40078 Km ca. Äqua. Breite 0°-30°"},
      {40077.0f, kAltUp, 2, "40078 Km ca. Äqua. Breite 0°-30°"},
      // A circumference from a damaged file: each key applies the limit of
      // its own direction only.
      {0.0f, kAltUp, 1, "    1 Km ca. Pol   Breite60°-90°"},
      {0.0f, kAltDown, 1, "39940 Km ca. Pol   Breite60°-90°"},
      {1e9f, kAltUp, 1, "40078 Km ca. Äqua. Breite 0°-30°"},
      {std::numeric_limits<float>::quiet_NaN(), kAltUp, 1, "40078 Km ca. Äqua. Breite 0°-30°"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Program p;
    p.start();
    p.app.U = c.start;
    for (int i = 0; i < c.presses; ++i) p.con.ext(c.key);
    p.run_keys();
    // The text fills columns 48 to 79, and the added blank is column 80. The first 8 columns, the
    // figure with " Km", are white and the other 24 green.
    EXPECT_EQ(p.row(5, 48), c.line + std::string(" "));
    EXPECT_EQ(p.colours(5, 48, 32), std::string(8, 'f') + std::string(24, '2'));
    EXPECT_EQ(p.con.screen().colour(), kWhite);
  }
}

TEST(SettingsKeys, DecimalsFromADamagedFileComeBackIntoRange) {
  struct Case {
    std::int8_t start;
    std::uint8_t key;
    int stelle;
  };
  // Here both limits apply to either key, unlike with the circumference: 100 stepped down is 99
  // and becomes 3. The step has to be computed in a type wider than int8_t, because 127 + 1 would
  // otherwise wrap to -128 and end at 0 instead of 3.
  const Case cases[] = {{100, kPgDn, 3}, {-5, kPgUp, 0}, {127, kPgUp, 3}, {-128, kPgDn, 0}};
  for (const auto& c : cases) {
    Program p;
    p.start();
    p.app.stelle = c.start;
    p.con.ext(c.key);
    EXPECT_EQ(p.ein_only(), 2);
    EXPECT_EQ(p.app.stelle, c.stelle) << static_cast<int>(c.start);
  }
}

TEST(SettingsKeys, RecomputeAndPutTheCursorOnTheForeignLocator) {
  struct Case {
    std::vector<std::uint8_t> keys;
    const char* row22;
  };
  // In the second case Alt-Up raises the circumference to 40030 km, which adds about 0.007 km to
  // the distance; three decimals are just enough to show it.
  const Case cases[] = {
      {{kPgUp}, "     273.39 Km oder     147.37 nautische Seemeilen"},
      {{kPgUp, kPgUp, kAltUp}, "    273.393 Km oder    147.374 nautische Seemeilen"},
      {{kPgDn}, "        273 Km oder        147 nautische Seemeilen"},
  };
  for (const auto& c : cases) {
    Program p;
    p.start();
    // Start from a field of the latitude column.
    p.app.cspa = 3, p.app.czei = 4, p.app.cloc = 2, p.app.cx = 64, p.app.cy = 15;
    for (std::uint8_t k : c.keys) p.con.ext(k);
    p.run_keys();
    EXPECT_EQ(p.row(22, 22), pad(c.row22, 59));
    // Whatever field the cursor was on, a settings key ends on the first character of the foreign
    // locator, and the state fields must agree with the screen cursor.
    EXPECT_EQ(p.app.cspa, 1);
    EXPECT_EQ(p.app.czei, 3);
    EXPECT_EQ(p.app.cloc, 2);
    EXPECT_EQ(p.cursor_x(), 22);
    EXPECT_EQ(p.cursor_y(), 14);
  }
}

TEST(SettingsKeys, DuringASearchTheResultIs5) {
  for (std::uint8_t scan : {kPgUp, kPgDn, kAltUp, kAltDown}) {
    Program p;
    p.start();
    // With rr 512 and ausw 1 the four keys give 5 where they otherwise give 2, and rr has to come
    // through unchanged.
    p.app.rr = 512;
    p.app.ausw = 1;
    p.con.ext(scan);
    EXPECT_EQ(p.ein_only(), 5) << static_cast<int>(scan);
    EXPECT_EQ(p.app.rr, 512);
    EXPECT_EQ(p.cursor_x(), 22);
    EXPECT_EQ(p.cursor_y(), 14);
  }
}

}  // namespace
}  // namespace qth::testing

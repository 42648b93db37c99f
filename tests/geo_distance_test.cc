// Distance, long path and beam headings on the result rows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "test_support.h"
#include "tui/distance.h"
#include "tui/locators.h"
#include "tui/state.h"

namespace qth::testing {
namespace {

// The three labels are 21 columns wide each, so the figures of rows 22 to 24 line up from column
// 22.
const std::string kDistanceLabel = "          ENTFERNUNG:";
const std::string kOwnLabel = "eigene BEAM-RICHTUNG:";
const std::string kForeignLabel = "fremde BEAM-RICHTUNG:";
const std::string kBlankRow(80, ' ');

std::string distance_row(const std::string& figures) { return pad(kDistanceLabel + figures, 80); }
std::string own_row(const std::string& figures) { return pad(kOwnLabel + figures, 80); }
std::string foreign_row(const std::string& figures) { return pad(kForeignLabel + figures, 80); }
// The text starts in column 12, the first column that the routine clears or writes on row 25.
std::string long_path_row(const std::string& figure) {
  return pad(std::string(11, ' ') + "Long Path: " + figure +
                 " Km Hierbei eigene/fremde Beamri. vertauschen!",
             80);
}

// Every row's text and colours.
std::string whole_screen(const Program& p) {
  // Text and colours are joined so that a comparison of two snapshots also notices a redraw in
  // another colour. The cursor position is not part of it.
  std::string s;
  for (int row = 1; row <= 25; ++row) s += p.row(row) + p.colours(row) + "\n";
  return s;
}

// Marks columns 1-79 of the result rows, to show what a routine writes over.
void fill_results(Program& p) {
  // Column 80 is left blank, which is why the rows expected after this end in a space.
  for (int row = 22; row <= 25; ++row) {
    p.con.gotoxy(1, row);
    p.con.cputs(std::string(79, '#'));
  }
}

void set_coordinates(App& a, long double el, long double eb, long double fl, long double fb) {
  a.elgrad = el, a.ebgrad = eb, a.flgrad = fl, a.fbgrad = fb;
}

// The four result rows after the recomputation from these coordinates.
void recompute_from(Program& p, long double el, long double eb, long double fl, long double fb) {
  // Only the coordinates are set here. With bb 3, act() takes them as its input and derives the
  // locators from them; with bb 2, as in the test of the decimals, it starts from the locators
  // instead.
  set_coordinates(p.app, el, eb, fl, fb);
  p.app.bb = 3;
  act(p.app);
}

TEST(Distance, StartUpShowsTheDefaultPair) {
  Program p;
  p.start();
  EXPECT_EQ(p.row(22), distance_row("      273.4 Km oder      147.4 nautische Seemeilen"));
  EXPECT_EQ(p.row(23), own_row("      216.4 °"));
  EXPECT_EQ(p.row(24), foreign_row("       34.7 °"));
  EXPECT_EQ(p.row(25), kBlankRow);  // no long path up to 1000 km
  // Figures white, " oder" green.
  EXPECT_EQ(p.colours(22, 23, 30), std::string(13, 'f') + "22222" + std::string(12, 'f'));
  EXPECT_EQ(p.colours(23, 23, 12), std::string(12, 'f'));
  EXPECT_EQ(p.con.screen().colour(), kWhite);
}

// The long path is the circumference less the distance: 40029 - 6275.9 = 33753.1 km. The keys are
// typed in lower case and stored in capitals.
TEST(Distance, TypedForeignLocatorAcrossTheAtlantic) {
  Program p;
  p.start();
  p.con.type("fn31pr");
  p.run_keys();
  EXPECT_STREQ(p.app.floc, "FN31PR");
  EXPECT_EQ(p.row(22), distance_row("     6275.9 Km oder     3383.0 nautische Seemeilen"));
  EXPECT_EQ(p.row(23), own_row("      296.7 °"));
  EXPECT_EQ(p.row(24), foreign_row("       48.2 °"));
  EXPECT_EQ(p.row(25), long_path_row("   33753.1"));
  // Columns 12 to 78 in three parts: the label with its space (11), the figure with " Km" (13) and
  // the advice to swap the headings (43).
  EXPECT_EQ(p.colours(25, 12, 67),
            std::string(11, 'a') + std::string(13, 'f') + std::string(43, '2'));
}

TEST(Distance, NumberOfDecimals) {
  struct Case {
    int stelle;
    const char *km, *sea_miles, *long_path, *own, *foreign;
  };
  // The field width stays the same whatever the decimals, 11 columns here and 10 for the long
  // path, so more decimals take up leading blanks and the text behind never moves. Kilometres and
  // sea miles keep a ratio of about 1.8551: 6275.873 / 3383.038.
  const Case cases[] = {
      {0, "       6276", "       3383", "     33753", "        297", "         48"},
      {1, "     6275.9", "     3383.0", "   33753.1", "      296.7", "       48.2"},
      {2, "    6275.87", "    3383.04", "  33753.13", "     296.69", "      48.15"},
      {3, "   6275.873", "   3383.038", " 33753.127", "    296.687", "     48.154"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stelle);
    Program p;
    p.start();
    std::strcpy(p.app.floc, "FN31PR");
    p.app.stelle = static_cast<std::int8_t>(c.stelle);
    p.app.bb = 2;
    act(p.app);
    EXPECT_EQ(p.row(22),
              distance_row(c.km + std::string(" Km oder") + c.sea_miles + " nautische Seemeilen"));
    EXPECT_EQ(p.row(25), long_path_row(c.long_path));
    EXPECT_EQ(p.row(23), own_row(c.own + std::string(" °")));
    EXPECT_EQ(p.row(24), foreign_row(c.foreign + std::string(" °")));
  }
}

TEST(Distance, OtherNumbersOfDecimalsShowNoFigures) {
  // A damaged configuration file can bring any number of decimals.
  for (std::int8_t stelle : {4, -1, 127}) {
    SCOPED_TRACE(static_cast<int>(stelle));
    Program p;
    p.start();
    fill_results(p);
    p.app.stelle = stelle;
    // Entf() and Wink() are called directly, without act(), so that the marks show exactly which
    // columns each of them writes.
    Entf(p.app);
    Wink(p.app);
    // With no figure before it, " oder" lands in column 23 instead of its usual 36. The rest of
    // row 22 and both heading rows keep their marks.
    EXPECT_EQ(p.row(22, 23, 5), " oder");
    EXPECT_EQ(p.row(22, 28), std::string(52, '#') + " ");
    EXPECT_EQ(p.row(23), std::string(79, '#') + " ");
    EXPECT_EQ(p.row(24), std::string(79, '#') + " ");
    // 273 km: row 25 is still cleared.
    EXPECT_EQ(p.row(25), std::string(11, '#') + std::string(69, ' '));
  }
}

TEST(Distance, LongPathFromTheFirstValueAbove1000Km) {
  // Along the equator from 0 deg: these longitudes give exactly 1000 km and
  // the next distance single precision holds.
  struct Case {
    long double lon;
    float km;
    std::string row25;
  };
  // On the equator the difference in longitude is the arc itself: 1000 / 40029 * 360 = 8.99348
  // degrees. The long path then is 40029 - 1000 = 39029 km. It covers columns 12 to 78 and leaves
  // the mark in 79, whereas clearing the row blanks columns 12 to 80.
  const Case cases[] = {
      {8.9934797L, 1000.0f, std::string(11, '#') + std::string(69, ' ')},
      {8.9934806L, 1000.00012f,
       "###########Long Path:    39029.0 Km Hierbei eigene/fremde Beamri. vertauschen!# "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.km);
    Program p;
    p.start();
    set_coordinates(p.app, 0.0L, 0.0L, c.lon, 0.0L);
    p.con.gotoxy(1, 25);
    p.con.cputs(std::string(79, '#'));
    Entf(p.app);
    // Both distances print as 1000.0, so only this exact comparison proves that the case sits on
    // its intended side of the limit.
    ASSERT_EQ(p.app.Ent, c.km);
    EXPECT_EQ(p.row(22), distance_row("     1000.0 Km oder      539.1 nautische Seemeilen"));
    EXPECT_EQ(p.row(25), c.row25);
  }
}

TEST(Distance, RaisingTheCircumferenceScalesTheDistance) {
  Program p;
  p.start();
  p.app.stelle = 3;
  Entf(p.app);
  const float before = p.app.Ent;
  p.app.U += 1;
  Entf(p.app);
  // The distance is proportional to U, so one more kilometre of circumference adds 1/40029 of it,
  // here about 273.4 / 40029 = 0.0068 km. The tolerance leaves room for single precision rounding.
  EXPECT_NEAR(p.app.Ent - before, before / 40029.0f, 1e-4f);
}

TEST(Headings, AcrossThe180DegreeMeridian) {
  struct Case {
    const char* name;
    long double el, eb, fl, fb;
    const char *km, *own, *foreign;
  };
  // All three pairs lie 2 degrees apart on the same latitude and so share one distance. In the
  // first, the plain difference is -179 - 179 = -358 degrees, which has to be taken as 2 degrees
  // east; otherwise the two headings would change places. The headings mirror each other: 360 -
  // 89.2 = 270.8.
  const Case cases[] = {
      // The foreign station lies 2 degrees east of the own one.
      {"own 179 O, foreign 179 W", 179.0L, 51.0L, -179.0L, 51.0L, "      139.9", "       89.2",
       "      270.8"},
      {"own 179 W, foreign 179 O", -179.0L, 51.0L, 179.0L, 51.0L, "      139.9", "      270.8",
       "       89.2"},
      // Away from the meridian the plain difference decides as before.
      {"own 13 O, foreign 15 O", 13.0L, 51.0L, 15.0L, 51.0L, "      139.9", "       89.2",
       "      270.8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    p.start();
    recompute_from(p, c.el, c.eb, c.fl, c.fb);
    EXPECT_EQ(p.row(22),
              distance_row(c.km + std::string(" Km oder       75.4 nautische Seemeilen")));
    EXPECT_EQ(p.row(23), own_row(c.own + std::string(" °")));
    EXPECT_EQ(p.row(24), foreign_row(c.foreign + std::string(" °")));
  }
}

TEST(Headings, PositionsMirroredAcrossThePrimeMeridianGetTheirResults) {
  Program p;
  p.start();
  // Start-up may have counted something already; from here on the counter covers the recomputation
  // alone.
  p.con.reset_counters();
  recompute_from(p, 13.0L, 51.0L, -13.0L, 51.0L);
  EXPECT_EQ(p.con.bells(), 0);
  EXPECT_EQ(p.row(22), distance_row("     1809.9 Km oder      975.6 nautische Seemeilen"));
  EXPECT_EQ(p.row(23), own_row("      280.2 °"));
  EXPECT_EQ(p.row(24), foreign_row("       79.8 °"));
  EXPECT_EQ(p.row(25), long_path_row("   38219.1"));
  // 13 degrees lies 1 degree into its square, which is 12 steps of 5 minutes and thus the edge
  // between L and M. The expected locators take L on both sides of the prime meridian.
  EXPECT_EQ(p.row(11, 22, 6), "JO61LA");
  EXPECT_EQ(p.row(14, 22, 6), "IO31LA");
}

TEST(Distance, CoincidingPositionsGiveZeroAndFiniteHeadings) {
  struct Case {
    long double lon, lat;
  };
  // At -88.95654 deg the cosine sum of a position with itself rounds above 1.
  const Case cases[] = {{13.375L, 51.5208333L},
                        {0.0L, 0.0L},
                        {-179.9583333L, -89.9791667L},
                        {45.0L, -88.95654L},
                        {179.9583333L, 89.9791667L}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.lat));
    Program p;
    p.start();
    set_coordinates(p.app, c.lon, c.lat, c.lon, c.lat);
    p.app.eanz = 0;
    const std::string screen_before = whole_screen(p);
    Entf(p.app);
    // The arc cosine of a sum above 1 is NaN, which compares unequal to 0, so this exact check
    // also catches a sum that was not limited to 1 first.
    EXPECT_EQ(p.app.E, 0.0f);
    EXPECT_EQ(p.app.Ent, 0.0f);
    EXPECT_EQ(whole_screen(p), screen_before);  // eanz 0 draws nothing

    p.app.eanz = 1;
    Entf(p.app);
    Wink(p.app);
    EXPECT_EQ(p.row(22), distance_row("        0.0 Km oder        0.0 nautische Seemeilen"));
    // No direction exists between a point and itself; both headings are expected as 0.0 instead of
    // whatever a division by zero would leave.
    EXPECT_EQ(p.row(23), own_row("        0.0 °"));
    EXPECT_EQ(p.row(24), foreign_row("        0.0 °"));
    EXPECT_EQ(p.row(25), kBlankRow);
  }
}

TEST(Distance, NearlyCoincidingPositionsStayFinite) {
  const long double tiny[] = {1e-9L, 1e-7L, 1e-5L};
  for (long double d : tiny) {
    for (long double lat : {51.5208333L, -88.95654L, 0.0L}) {
      Program p;
      p.start();
      set_coordinates(p.app, 13.375L, lat, 13.375L + d, lat + d);
      Entf(p.app);
      Wink(p.app);
      // 1e-5 degrees is only about a metre, but a cosine so close to 1 has few digits left to tell
      // such small angles apart. The bound of 2 km therefore asks for a sane value, not an
      // accurate one.
      EXPECT_TRUE(std::isfinite(p.app.Ent) && p.app.Ent >= 0 && p.app.Ent < 2) << p.app.Ent;
      for (int row = 22; row <= 24; ++row) {
        const std::string text = p.row(row);
        // The labels of rows 22 to 24 contain neither "nan" nor "inf", so a match can only come
        // from a figure.
        EXPECT_EQ(text.find("nan"), std::string::npos) << text;
        EXPECT_EQ(text.find("inf"), std::string::npos) << text;
      }
    }
  }
}

TEST(Entf, ComputesSilentlyWithEanzZero) {
  Program p;
  p.start();
  std::strcpy(p.app.floc, "FN31PR");
  // Entf() works from the coordinates, so the new locator has to be converted first; without this
  // the distance would still be that of the default pair.
  gradber(p.app);
  const long double before[] = {p.app.elgrad, p.app.ebgrad, p.app.flgrad, p.app.fbgrad};
  p.app.eanz = 0;
  const std::string screen_before = whole_screen(p);
  Entf(p.app);
  EXPECT_NEAR(p.app.Ent, 6275.873f, 0.001f);
  EXPECT_EQ(whole_screen(p), screen_before);
  const long double after[] = {p.app.elgrad, p.app.ebgrad, p.app.flgrad, p.app.fbgrad};
  // Compared exactly: Entf() may not leave the coordinates converted to another unit or rounded.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(after[i], before[i]) << i;
}

}  // namespace
}  // namespace qth::testing

// The pair rule's decisions: which pairs get a note instead of figures, and
// the foreign position the figures are computed with.
#include "core/pair_rule.h"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cmath>
#include <string>

#include "core/position.h"

namespace qth::testing {
namespace {

NamedPosition named(const char* text) { return parse_position(text).value(); }

NamedPosition degrees(long double lon, long double lat) {
  NamedPosition p;
  p.degrees = {lon, lat};
  return p;
}

TEST(PairRule, DecidesBetweenANoteAndTheFigures) {
  const std::string kNone, kEqual = "Gleiche Locators nicht möglich!!",
                           kAlmost = "FAST gleiche Gradzahlen nicht möglich!!";
  struct Case {
    const char* name;
    NamedPosition own, foreign;
    std::string note;
    long double lon, lat;  // of the foreign position the figures are computed with
  };
  const Case cases[] = {
      {"equal locators, case aside", named("JO61QM"), named("jo61qm"), kEqual, 13.375L,
       51.5208333L},
      {"neighbouring sub-squares", named("JO61QM"), named("JO61QN"), kNone, 13.375L, 51.5625L},
      {"a square and a sub-square in it", named("JO61"), named("JO61QM"), kNone, 13.375L,
       51.5208333L},
      // One position in degrees: the ratio test, even against a locator.
      {"a locator and its centre in degrees", named("JO61QM"), named("51.5208,13.375"), kAlmost,
       13.375L, 51.5208L},
      {"truly near positions", degrees(13, 51), degrees(13.0001L, 51.00001L), kAlmost, 13.0001L,
       51.00001L},
      {"near in the south-west", degrees(-13, -51), degrees(-13.0001L, -51.00001L), kAlmost,
       -13.0001L, -51.00001L},
      {"ratios on the bounds", degrees(0.9999L, 1.0001L), degrees(1, 1), kAlmost, 1, 1},
      {"a ratio just beyond", degrees(0.99989L, 1), degrees(1, 1), kNone, 1, 1},
      // Mirrored positions have ratios of -1: far apart.
      {"13 O against 13 W", degrees(13, 51), degrees(-13, 51), kNone, -13, 51},
      {"51 N against 51 S", degrees(13, 51), degrees(13, -51), kNone, 13, -51},
      // An exact zero of the foreign position is mended, the own one not.
      {"the foreign position at 0/0", degrees(13.375L, 51.5L), degrees(0, 0), kNone, 0.000001L,
       0.000001L},
      {"a negative zero", degrees(13, 51), degrees(-0.0L, 51), kNone, 0.000001L, 51},
      {"the own longitude zero", degrees(0, 51), degrees(13, 51), kNone, 13, 51},
      {"both at 0/0: ratios 0, so figures", degrees(0, 0), degrees(0, 0), kNone, 0.000001L,
       0.000001L},
      {"the mended value itself against zero", degrees(0.000001L, 51), degrees(0, 51), kAlmost,
       0.000001L, 51},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PairResult r = pair_result(c.own, c.foreign, 40029.0f);
    EXPECT_EQ(std::string(note_text(r.note)), c.note);
    EXPECT_EQ(r.foreign.lon, c.lon);
    EXPECT_NEAR(static_cast<double>(r.foreign.lat), static_cast<double>(c.lat), 1e-7);
    if (c.note.empty()) {
      EXPECT_TRUE(std::isfinite(r.circle.Ent) && r.circle.Ent >= 0) << r.circle.Ent;
    } else {
      EXPECT_EQ(r.circle.Ent, 0.0f);  // no figures with a note
    }
  }
}

TEST(PairRule, MirroredPositionsGetTheirSphericalFigures) {
  // On a sphere of 40029 km: 26 degrees of longitude at 51 N, and 102
  // degrees of latitude along 13 O (spherical law of cosines, computed
  // independently).
  const PairResult across = pair_result(degrees(13, 51), degrees(-13, 51), 40029.0f);
  EXPECT_NEAR(across.circle.Ent, 1809.86f, 0.5f);
  EXPECT_NEAR(across.headings.own, 280.17f, 0.05f);
  EXPECT_NEAR(across.headings.foreign, 79.83f, 0.05f);
  const PairResult along = pair_result(degrees(13, 51), degrees(13, -51), 40029.0f);
  EXPECT_NEAR(along.circle.Ent, 11341.55f, 0.5f);
}

TEST(PairRule, CoordinateCheckGivesTheRatiosOfTheMendedPosition) {
  const CoordinateCheck c = check_coordinates({13.375L, 51.5L}, {0, 25.75L});
  EXPECT_EQ(c.foreign.lon, 0.000001L);
  EXPECT_EQ(c.foreign.lat, 25.75L);
  EXPECT_EQ(c.lon_ratio, 13.375L / 0.000001L);
  EXPECT_EQ(c.lat_ratio, 2.0L);
  EXPECT_EQ(c.note, PairNote::kNone);
  EXPECT_EQ(locator_note("JO61QM", "jO61qM"), PairNote::kEqualLocators);
  EXPECT_EQ(locator_note("JO61QM", "JO61QM52"), PairNote::kNone);
}

// Only the first ten characters count, only ASCII letters are folded, and
// the locale has no say.
TEST(PairRule, SameLocatorFoldsAsciiLettersOnly) {
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  for (const char* locale : {"C", "C.UTF-8", "tr_TR.ISO-8859-9", "de_DE.ISO-8859-1"}) {
    if (std::setlocale(LC_CTYPE, locale) == nullptr) continue;
    EXPECT_TRUE(same_locator("JI61QI", "ji61qi")) << locale;
    EXPECT_TRUE(same_locator("JO61QM52KX38", "jo61qm52kx99")) << locale;
    EXPECT_FALSE(same_locator("JO61QM52KX", "JO61QM52KY")) << locale;
    EXPECT_FALSE(same_locator("JO61", "JO61QM")) << locale;
    EXPECT_FALSE(same_locator("JO61QM", "JO61")) << locale;
    EXPECT_FALSE(same_locator("JO@1", "JO`1")) << locale;
    EXPECT_FALSE(
        same_locator("JO\xC9"
                     "1",
                     "JO\xE9"
                     "1"))
        << locale;
  }
  std::setlocale(LC_CTYPE, before.c_str());
}

// The blank test that parts the fields of a line tells every byte as the
// locale does, in the locales a machine always has.
TEST(PairRule, BlanksAreTheLocalesSpaces) {
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  for (const char* locale : {"C", "C.UTF-8"}) {
    if (std::setlocale(LC_CTYPE, locale) == nullptr) continue;
    for (int b = 0; b < 256; ++b)
      EXPECT_EQ(is_space(static_cast<char>(b)), std::isspace(b) != 0) << locale << " " << b;
  }
  std::setlocale(LC_CTYPE, before.c_str());
}

}  // namespace
}  // namespace qth::testing

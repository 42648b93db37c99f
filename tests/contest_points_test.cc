// Contest points by the IARU Region 1 rule: the worked values, whole
// kilometres on a meridian, over a pole and at the antipode, the 1 mm
// tolerance on both sides, and the locators that give no points.
#include "core/contest_points.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qth {
namespace {

TEST(ContestPoints, TableOfPairsAgainstTheExactRule) {
  // Distances and points from tests/contest_points_reference.py (mpmath,
  // 50 digits, the rule's arccosine with the exact pi), not from this code.
  // The comments give what a double-precision arccosine makes of the
  // distance where that would score one point less.
  const struct {
    const char *a, *b;
    long double km;
    int points;
  } cases[] = {
      // The worked values, and the same square twice.
      {"JO55WW", "JO65FR", 43.171360345555997312L, 44},
      {"JO61QM", "JN58TD", 395.70291152902227257L, 396},
      {"JO31LK", "JN47NX", 414.88234525601672473L, 415},
      {"JN58TD", "IO91WM", 921.19164127515558928L, 922},
      {"JO61QM", "JO61QM", 0, 1},
      // On one meridian, 1.25 degrees apart is exactly 139 km; one
      // sub-square nearer and farther lie on either side.
      {"JO61QM", "JN62QS", 973, 974},  // 972.9999999999973
      {"JO61QM", "JO60QG", 139, 140},  // 138.99999999995586
      {"JO61QM", "JO60QH", 134.36666666666666667L, 135},
      {"JO61QM", "JO60QF", 143.63333333333333333L, 144},
      // Across the equator, and over the North Pole to the opposite meridian.
      {"JJ00AO", "JI09AI", 139, 140},  // 138.99999999998826
      {"JJ00AO", "JI09AJ", 134.36666666666666667L, 135},
      {"JJ00AO", "JI09AH", 143.63333333333333333L, 144},
      {"JJ00AA", "JI09AX", 4.6333333333333333333L, 5},
      {"JR08AS", "AR09AX", 139, 140},  // 138.99999999998826
      // The antipode (half the circle, 20016 km) and one sub-square short of it.
      {"JO61QM", "AD68QL", 20016, 20017},
      {"JN58TD", "AE51TU", 20016, 20017},  // 20015.99990506037
      {"AA00AA", "JR09AX", 20016, 20017},  // 20015.99990506037
      {"JO61QM", "AD68QK", 20011.366666666666667L, 20012},
      // Within 1 mm below a whole kilometre counts as that kilometre; just
      // beyond it and just above one it does not.
      {"JO61QM", "AD09AQ", 19072.99999938079847L, 19074},   // 0.62 mm below
      {"JO61QM", "CL84FH", 10593.999999103282727L, 10595},  // 0.90 mm below
      {"JO61QM", "CB39UK", 17279.999998994672749L, 17280},  // 1.005 mm below
      {"JO61QM", "CK81NG", 11867.999997754610799L, 11868},  // 2.2 mm below
      {"JO61QM", "AL25TD", 11457.000000899473602L, 11458},  // 0.9 mm above
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + "-" + c.b);
    for (const bool swapped : {false, true}) {
      const ContestScore s = swapped ? contest_score(c.b, c.a) : contest_score(c.a, c.b);
      ASSERT_EQ(s.fault, ScoreFault::kNone);
      // Well within the tolerance: the figures agree to micrometres.
      EXPECT_NEAR(static_cast<double>(s.km), static_cast<double>(c.km), 1e-9);
      EXPECT_EQ(s.points, c.points);
    }
  }
}

TEST(ContestPoints, FinerLocatorsScoreFromTheirFirstSixCharactersInEitherCase) {
  EXPECT_EQ(contest_score("JO61QM52KX", "JN62QS").points, 974);
  EXPECT_EQ(contest_score("jo61qm", "Jn62qS00aa").points, 974);
  EXPECT_EQ(contest_score("JO61QM00AA", "JO61QM99XX").points, 1);
}

TEST(ContestPoints, SquaresAndNonLocatorsScoreNothing) {
  const struct {
    const char* locator;
    ScoreFault fault;
  } cases[] = {
      {"JO61", ScoreFault::kSquareOnly},    {"jo61", ScoreFault::kSquareOnly},
      {"", ScoreFault::kNotLocator},        {"JO61Q", ScoreFault::kNotLocator},
      {"JO61QY", ScoreFault::kNotLocator},  {"SO61QM", ScoreFault::kNotLocator},
      {"JO61QM5", ScoreFault::kNotLocator}, {"JO61QM5A", ScoreFault::kNotLocator},
      {" JO61QM", ScoreFault::kNotLocator}, {"JO61QM52KY", ScoreFault::kNotLocator},
      {"JO6", ScoreFault::kNotLocator},     {"JO61QM52KX00", ScoreFault::kNotLocator},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locator);
    EXPECT_EQ(scoring_square(c.locator).fault, c.fault);
    // Either end of a pair.
    EXPECT_EQ(contest_score(c.locator, "JO61QM").fault, c.fault);
    EXPECT_EQ(contest_score("JO61QM", c.locator).fault, c.fault);
  }
  // The first locator's fault is told where both have one.
  EXPECT_EQ(contest_score("JO61", "XX").fault, ScoreFault::kSquareOnly);
}

TEST(ContestPoints, CentresAreTheExactSubSquareMiddles) {
  // The screen's table holds 0.0416667 for 1/24; the rule's centre is exact.
  const ScoringSquare s = scoring_square("AA00AA");
  EXPECT_EQ(s.centre.lon, -180 + 1.0L / 24);
  EXPECT_EQ(s.centre.lat, -90 + 1.0L / 48);
  const ScoringSquare r = scoring_square("RR99XX");
  EXPECT_EQ(r.centre.lon, 180 - 1.0L / 24);
  EXPECT_EQ(r.centre.lat, 90 - 1.0L / 48);
}

}  // namespace
}  // namespace qth

// Contest points for a contact by the IARU Region 1 rule: one point per
// kilometre between the centres of the two six-character locator squares,
// on a sphere of 111.2 km per degree, the distance truncated to whole
// kilometres and 1 added. The rule does not depend on the circumference
// the program is set to.
#pragma once

#include <string_view>

#include "core/locator.h"

namespace qth {

// Kilometres per degree of central angle that the rule fixes.
inline constexpr long double kContestKmPerDegree = 111.2L;
// A distance this little (1 mm) below a whole kilometre counts as that
// kilometre: what the rule's exact arithmetic gives there, and no rounding
// of the distance itself.
inline constexpr long double kContestKmTolerance = 1e-6L;

// Why a locator gives no points.
enum class ScoreFault {
  kNone,
  kSquareOnly,  // four characters: the rule makes such a contact invalid
  kNotLocator,  // no locator of 6, 8 or 10 characters
};

struct ScoringSquare {
  ScoreFault fault = ScoreFault::kNone;
  Position centre{0, 0};  // degrees, east and north positive; without a fault
};

// The square a locator scores from: the exact centre of the sub-square its
// first six characters name (letters in either case). A 4-character
// locator is kSquareOnly; blanks, other lengths or a character outside its
// range are kNotLocator.
ScoringSquare scoring_square(std::string_view locator);

// The distance in km between two positions on the rule's sphere. The
// central angle is taken as atan2 of the cross and the dot product of the
// two unit vectors, in extended precision, so that it keeps its digits
// near 0 and 180 degrees where an arccosine loses them.
long double contest_distance_km(const Position& a, const Position& b);

// The points for a distance: the whole kilometres (within
// kContestKmTolerance) plus 1.
int contest_points_for(long double km);

struct ContestScore {
  ScoreFault fault = ScoreFault::kNone;  // the first locator's, else the second's
  long double km = 0;                    // without a fault
  int points = 0;                        // without a fault; at least 1
};
// The score of a contact between two locators.
ContestScore contest_score(std::string_view a, std::string_view b);

}  // namespace qth

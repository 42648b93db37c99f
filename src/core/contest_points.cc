#include "core/contest_points.h"

#include <cmath>
#include <numbers>

namespace qth {

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool locator_chars(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i)
    if (!locator_char_valid(i, upper(s[i]))) return false;
  return true;
}

constexpr long double kDegree = std::numbers::pi_v<long double> / 180;

}  // namespace

ScoringSquare scoring_square(std::string_view locator) {
  const std::size_t n = locator.size();
  if (n != 4 && n != 6 && n != 8 && n != 10) return {ScoreFault::kNotLocator};
  if (!locator_chars(locator)) return {ScoreFault::kNotLocator};
  if (n == 4) return {ScoreFault::kSquareOnly};
  // Sub-squares are 1/12 degree wide and 1/24 degree high; their centres
  // are taken exactly, not from the screen's seven-decimal table.
  const auto at = [&](std::size_t i, char base) {
    return static_cast<long double>(upper(locator[i]) - base);
  };
  const long double lon = -180 + 20 * at(0, 'A') + 2 * at(2, '0') + (at(4, 'A') + 0.5L) / 12;
  const long double lat = -90 + 10 * at(1, 'A') + at(3, '0') + (at(5, 'A') + 0.5L) / 24;
  return {ScoreFault::kNone, {lon, lat}};
}

long double contest_distance_km(const Position& a, const Position& b) {
  const long double b1 = a.lat * kDegree, b2 = b.lat * kDegree;
  const long double dl = (b.lon - a.lon) * kDegree;
  // The second position's unit vector in the first's own frame (up, east,
  // north): its up component is the dot product of the two, the length of
  // its east and north components that of their cross product.
  const long double sb1 = std::sin(b1), cb1 = std::cos(b1);
  const long double sb2 = std::sin(b2), cb2 = std::cos(b2);
  const long double sdl = std::sin(dl), cdl = std::cos(dl);
  const long double east = cb2 * sdl;
  const long double north = cb1 * sb2 - sb1 * cb2 * cdl;
  const long double dot = sb1 * sb2 + cb1 * cb2 * cdl;
  const long double angle = std::atan2(std::hypot(east, north), dot);
  return kContestKmPerDegree * (angle / kDegree);
}

int contest_points_for(long double km) {
  return static_cast<int>(std::floor(km + kContestKmTolerance)) + 1;
}

ContestScore contest_score(std::string_view a, std::string_view b) {
  const ScoringSquare sa = scoring_square(a), sb = scoring_square(b);
  if (sa.fault != ScoreFault::kNone) return {sa.fault};
  if (sb.fault != ScoreFault::kNone) return {sb.fault};
  const long double km = contest_distance_km(sa.centre, sb.centre);
  return {ScoreFault::kNone, km, contest_points_for(km)};
}

}  // namespace qth

/*
 * Decides whether two positions are too alike to get a distance and headings, and words the
 * reason. The header's pair_result template picks locator_note when both sides carry a locator,
 * else check_coordinates, and computes figures only if no note results. The overload here supplies
 * that template with freshly computed latitudes.
 */
#include "core/pair_rule.h"

#include "core/ascii.h"

namespace qth {

std::string_view note_text(PairNote note) {
  switch (note) {
    case PairNote::kEqualLocators: return kPairTexts.equal_locators;
    case PairNote::kAlmostEqual: return kPairTexts.almost_equal;
    case PairNote::kNone: break;
  }
  return {};
}

std::string_view note_code(PairNote note) {
  switch (note) {
    case PairNote::kEqualLocators: return "equal_locators";
    case PairNote::kAlmostEqual: return "almost_equal";
    case PairNote::kNone: break;
  }
  return {};
}

bool same_locator(const char* a, const char* b) {
  // Locator letters are ASCII, so the locale's idea of case (which in some
  // folds 'I' to a dotless i) has no say; it would also cost a library call.
  for (int i = 0; i < 10; ++i) {
    const char x = ascii_upper(a[i]);
    if (x != ascii_upper(b[i])) return false;
    // Reached only when both strings end together; unequal lengths already differ at the shorter
    // one's NUL, so neither is read past its end. A sixth pair is not compared.
    if (x == '\0') return true;
  }
  return true;
}

bool almost_equal(long double lon_ratio, long double lat_ratio) {
  return 0.9999L <= lon_ratio && lon_ratio <= 1.0001L && 0.9999L <= lat_ratio &&
         lat_ratio <= 1.0001L;
}

PairNote locator_note(const char* own, const char* foreign) {
  return same_locator(own, foreign) ? PairNote::kEqualLocators : PairNote::kNone;
}

CoordinateCheck check_coordinates(const Position& own, const Position& foreign) {
  CoordinateCheck c;
  c.foreign = foreign;
  if (c.foreign.lon == 0) c.foreign.lon = kMendedZero;
  if (c.foreign.lat == 0) c.foreign.lat = kMendedZero;
  c.lon_ratio = own.lon / c.foreign.lon;
  c.lat_ratio = own.lat / c.foreign.lat;
  c.note = almost_equal(c.lon_ratio, c.lat_ratio) ? PairNote::kAlmostEqual : PairNote::kNone;
  return c;
}

PairResult pair_result(const NamedPosition& own, const NamedPosition& foreign, float U) {
  // The template holds references to both latitudes at once, so each of its two calls needs its
  // own slot.
  Latitude kept[2];
  int n = 0;
  return pair_result(own, foreign, U, [&](long double degrees) -> const Latitude& {
    return kept[n++] = latitude(degrees, kPi);
  });
}

}  // namespace qth

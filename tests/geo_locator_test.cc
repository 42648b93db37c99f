// Locators to coordinates and back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "core/locator.h"
#include "test_support.h"
#include "tui/locators.h"

namespace qth::testing {
namespace {

// Checks the conversion between six-character locators and coordinates in both directions. The
// functions for single characters come first, then the centre they add up to, then the way back
// from coordinates to a locator. Tables of literals hold the edge cases, and one sweep sends the
// centre of each possible locator back through locator_of. The last test runs the way back on the
// program's own state and looks at the screen rows as well. Coordinates are compared either
// exactly or as text with seven decimals.
std::string fixed7(long double v) {
  // 1e30 is the longest value printed here: 31 digits, the point and seven decimals, then a sign
  // and the NUL, 41 bytes at most.
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.7Lf", v);
  return buf;
}

// The array holds no NUL behind the sixth character, so the length has to be given.
std::string text(const std::array<char, 6>& loc) { return std::string(loc.data(), 6); }

TEST(LocatorCharacters, RangeEndsAndBeyond) {
  struct Case {
    float (*fn)(std::uint8_t);
    const char* name;
    char c;
    float expected;
  };
  // L1, L2, B1 and B2 give the lower edge of their step, L3 and B3 the middle: 'R' in L1 is 17 *
  // 20 - 180 = 160, 'X' in L3 is 23 / 12 + 1 / 24 = 1.9583333. A character just outside the range
  // gives 0.
  const Case cases[] = {
      {L1, "L1", 'A', -180.0f},    {L1, "L1", 'R', 160.0f},     {L1, "L1", 'S', 0.0f},
      {L1, "L1", '@', 0.0f},       {L2, "L2", '0', 0.0f},       {L2, "L2", '9', 18.0f},
      {L2, "L2", ':', 0.0f},       {L2, "L2", '/', 0.0f},       {L3, "L3", 'A', 0.0416667f},
      {L3, "L3", 'X', 1.9583333f}, {L3, "L3", 'Y', 0.0f},       {B1, "B1", 'A', -90.0f},
      {B1, "B1", 'R', 80.0f},      {B1, "B1", 'a', 0.0f},       {B2, "B2", '0', 0.0f},
      {B2, "B2", '9', 9.0f},       {B2, "B2", 'A', 0.0f},       {B3, "B3", 'A', 0.0208333f},
      {B3, "B3", 'M', 0.5208333f}, {B3, "B3", 'X', 0.9791667f}, {B3, "B3", 'Y', 0.0f},
      {B3, "B3", '\xff', 0.0f},
  };
  // The cast turns '\xff' into 255 even where char is signed.
  for (const auto& c : cases)
    EXPECT_EQ(c.fn(static_cast<std::uint8_t>(c.c)), c.expected) << c.name << "('" << c.c << "')";
}

TEST(LocatorCentre, EdgeCases) {
  struct Case {
    const char* loc;
    const char* lon;
    const char* lat;
  };
  // JO61QM by hand: J, 6 and Q give 0 + 12 + 1.375 = 13.375; O, 1 and M give 50 + 1 + 0.5208333.
  // In the last row an octal escape ends after three digits, so \0006 is a NUL followed by '6'.
  // The 6 and the Q still count there: a NUL does not end the locator.
  const Case cases[] = {
      {"AA00AA", "-179.9583333", "-89.9791667"},
      {"RR99XX", "179.9583333", "89.9791667"},
      // No locator yields exactly zero.
      {"JJ00AA", "0.0416667", "0.0208333"},
      {"II99XX", "-0.0416667", "-0.0208333"},
      {"JO61QM", "13.3750000", "51.5208333"},
      {"FN31PR", "-72.7083333", "41.7291667"},
      // Characters outside a position's range contribute nothing.
      {"jo61qm", "12.0000000", "1.0000000"},
      {"SZ::YY", "0.0000000", "0.0000000"},
      {"J\0006\0Q\0", "13.3750000", "0.0000000"},
  };
  for (const auto& c : cases) {
    const Position p = locator_centre(c.loc);
    EXPECT_EQ(fixed7(p.lon), c.lon) << c.loc;
    EXPECT_EQ(fixed7(p.lat), c.lat) << c.loc;
  }
  // The stored centre of latitude sub-square M lies a little below 25/48.
  const Position jo61qm = locator_centre("JO61QM");
  EXPECT_EQ(jo61qm.lon, 13.375L);
  EXPECT_LT(jo61qm.lat, 51.0L + 25.0L / 48);
  EXPECT_EQ(jo61qm.lat, 51.0L + 0.5208333f);
}

TEST(Gradber, ConvertsBothLocators) {
  Program p;
  std::strcpy(p.app.eloc, "JO61QM");
  std::strcpy(p.app.floc, "FN31PR");
  gradber(p.app);
  EXPECT_EQ(p.app.elgrad, 13.375L);
  EXPECT_EQ(fixed7(p.app.ebgrad), "51.5208333");
  EXPECT_EQ(fixed7(p.app.flgrad), "-72.7083333");
  EXPECT_EQ(fixed7(p.app.fbgrad), "41.7291667");
}

TEST(LocatorOf, EdgeCases) {
  constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();
  constexpr long double kInf = std::numeric_limits<long double>::infinity();
  struct Case {
    long double lon, lat;
    const char* expected;
  };
  // Longitude and latitude take turns in the locator: 1e30 ends at R, 9, X and -1e30 at A, 0, A,
  // which interleave to RA90XA.
  const Case cases[] = {
      {13.375L, 51.5208333L, "JO61QM"},
      // On a sub-square edge the nearer stored centre wins: L, not M.
      {13.0L, 51.0L, "JO61LA"},
      // Both on edges, equal distances: the lower letters.
      {13.25L, 51.5L, "JO61OL"},
      {-0.5L, -0.5L, "II99RL"},
      {0.0L, 0.0L, "JJ00AA"},
      {-0.00001L, -0.00001L, "II99XX"},
      {179.99999L, 89.99999L, "RR99XX"},
      {-179.99999L, -89.99999L, "AA00AA"},
      {-180.0L, -90.0L, "AA00AA"},
      // A 2-degree square edge starts the next square.
      {10.0L, 50.0L, "JO50AA"},
      // Ten-degree floors of 180 and 90.
      {180.0L, 90.0L, "RR99XX"},
      {185.5L, 95.5L, "RR99XX"},
      // Offsets that round up to the field's upper edge stay in the field.
      {-1e-9L, -1e-9L, "II99XX"},
      {179.9999999999L, 89.9999999999L, "RR99XX"},
      // Values no locator or entry gives: still some valid locator.
      {-180.5L, -90.5L, "AA00AA"},
      {1e30L, -1e30L, "RA90XA"},
      {kInf, -kInf, "RA90XA"},
      {-kInf, kInf, "AR09AX"},
      {kNaN, kNaN, "JJ00AA"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(text(locator_of(c.lon, c.lat)), c.expected) << fixed7(c.lon) << ", " << fixed7(c.lat);
}

// The sweep covers 18 * 18 * 10 * 10 * 24 * 24 = 18,662,400 locators, so mismatches are counted
// and reported once at the end.
TEST(LocatorOf, EveryLocatorComesBackFromItsCentre) {
  // The seventh byte stays 0, which lets loc be read as a C string for the failure text.
  char loc[7] = {};
  long failures = 0;
  std::string first_failure;
  for (char a = 'A'; a <= 'R'; ++a)
    for (char b = 'A'; b <= 'R'; ++b)
      for (char c = '0'; c <= '9'; ++c)
        for (char d = '0'; d <= '9'; ++d)
          for (char e = 'A'; e <= 'X'; ++e)
            for (char f = 'A'; f <= 'X'; ++f) {
              loc[0] = a, loc[1] = b, loc[2] = c, loc[3] = d, loc[4] = e, loc[5] = f;
              const Position centre = locator_centre(loc);
              const std::array<char, 6> back = locator_of(centre.lon, centre.lat);
              // failures++ is reached only on a mismatch, so the text is built for the first one
              // alone.
              if (std::memcmp(back.data(), loc, 6) != 0 && failures++ == 0)
                first_failure = std::string(loc) + " -> " + text(back);
            }
  EXPECT_EQ(failures, 0) << "first: " << first_failure;
}

TEST(ELocFLoc, WriteTheLocatorsAndKeepTheCoordinates) {
  Program p;
  p.start();
  p.app.elgrad = 13.0L, p.app.ebgrad = 51.0L;
  p.app.flgrad = -0.5L, p.app.fbgrad = -0.5L;
  std::strcpy(p.app.eloc, "AAAAAAAAA");  // leftovers behind the NUL are overwritten
  const std::string own_row = p.row(11, 30), foreign_row = p.row(14, 30);
  ELoc(p.app);
  FLoc(p.app);
  EXPECT_STREQ(p.app.eloc, "JO61LA");
  EXPECT_STREQ(p.app.floc, "II99RL");
  EXPECT_EQ(p.row(11, 22, 6), "JO61LA");
  EXPECT_EQ(p.row(14, 22, 6), "II99RL");
  EXPECT_EQ(p.colours(11, 22, 6), "ffffff");
  // Only the locator fields change; the coordinates stay as typed.
  EXPECT_EQ(p.row(11, 30), own_row);
  EXPECT_EQ(p.row(14, 30), foreign_row);
  // A coordinate worked out again from JO61LA would be 12.9583333, the centre, and no longer 13.0.
  EXPECT_EQ(p.app.elgrad, 13.0L);
  EXPECT_EQ(p.app.ebgrad, 51.0L);
  EXPECT_EQ(p.app.flgrad, -0.5L);
  EXPECT_EQ(p.app.fbgrad, -0.5L);
}

}  // namespace
}  // namespace qth::testing

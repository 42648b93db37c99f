// The digit forms of the coordinates: splits, rebuilds and their drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "coord_test_support.h"
#include "tui/digits.h"

namespace qth::testing {
namespace {

// Checks how coordinates are cut into single digits and put together again. spgrad cuts the four
// stored coordinates into degree, minute and second digits, dezumw into digits with five decimals;
// both set the signs and leave the coordinates as they were. spanz goes the other way: it takes
// digits and signs, draws the rows and stores the rebuilt whole-second values. The digits must
// therefore be filled, by spgrad or by hand, before spanz runs. The round trips are judged against
// integer arithmetic, which has no binary rounding.
struct SplitCase {
  const char* name;
  long double value;
  bool longitude;
  const char* digits;
  // 1 for east or north, -1 for west or south; the digits carry no sign.
  float sign;
};

// Each value goes into the own and the foreign coordinate of its kind.
void put(App& a, const SplitCase& c) {
  if (c.longitude)
    set_coordinates(a, c.value, 10, c.value, 20);
  else
    set_coordinates(a, 10, c.value, 20, c.value);
}

TEST(Spgrad, SplitsTruncatedDegreesMinutesSecondsAndTheSign) {
  const SplitCase cases[] = {
      {"13.5", 13.5L, true, "0133000", 1},
      {"-51.25", -51.25L, false, "0511500", -1},
      {"zero longitude counts as west", 0, true, "0000000", -1},
      {"zero latitude counts as south", 0, false, "0000000", -1},
      {"JO61QM latitude lies below 31'15''", kJo61qmLatitude, false, "0513114", 1},
      {"the same south", -kJo61qmLatitude, false, "0513114", -1},
      {"AA00AA longitude lies below 179 57'30''", -180.0L + static_cast<long double>(0.0416667f),
       true, "1795729", -1},
      {"fractions of a second are dropped", 13.123456L, true, "0130724", 1},
      {"just below 180", 179.999999L, true, "1795959", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    put(p.app, c);
    const long double el = p.app.elgrad, eb = p.app.ebgrad;
    spgrad(p.app);
    EXPECT_EQ(digits(c.longitude ? p.app.elm : p.app.ebm, 7), c.digits);
    EXPECT_EQ(digits(c.longitude ? p.app.flm : p.app.fbm, 7), c.digits);
    EXPECT_EQ(c.longitude ? p.app.elv : p.app.ebv, c.sign);
    EXPECT_EQ(c.longitude ? p.app.flv : p.app.fbv, c.sign);
    EXPECT_EQ(p.app.elgrad, el);  // the split leaves the coordinates alone
    EXPECT_EQ(p.app.ebgrad, eb);
  }
}

// Longitudes give three degree digits and latitudes two, both followed by five decimals. 51
// 31'45'' is 51.529166..., so rounding would end in 17 where the split must end in 16. 9.99999 has
// no exact binary form, yet its last 9 must not drop to 8.
TEST(Dezumw, SplitsDecimalDigitsTruncatedAfterTheFifthDecimal) {
  const SplitCase cases[] = {
      {"zero longitude counts as east", 0, true, "00000000", 1},
      {"zero latitude counts as north", 0, false, "0000000", 1},
      {"51.5", 51.5L, false, "5150000", 1},
      {"-123.45", -123.45L, true, "12345000", -1},
      {"51 31'45'' is truncated, not rounded", 51.0L + 31.0L / 60 + 45.0L / 3600, false, "5152916",
       1},
      {"JO61QM latitude", kJo61qmLatitude, false, "5152083", 1},
      {"the tiny stand-in for a zero", 0.000001L, false, "0000000", 1},
      {"179.99999", 179.99999L, true, "17999999", 1},
      {"9.99999", -9.99999L, false, "0999999", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    put(p.app, c);
    const long double el = p.app.elgrad, eb = p.app.ebgrad;
    dezumw(p.app);
    const int n = c.longitude ? 8 : 7;
    EXPECT_EQ(digits(c.longitude ? p.app.el : p.app.eb, n), c.digits);
    EXPECT_EQ(digits(c.longitude ? p.app.fl : p.app.fb, n), c.digits);
    EXPECT_EQ(c.longitude ? p.app.elv : p.app.ebv, c.sign);
    EXPECT_EQ(c.longitude ? p.app.flv : p.app.fbv, c.sign);
    EXPECT_EQ(p.app.elgrad, el);
    EXPECT_EQ(p.app.ebgrad, eb);
  }
}

TEST(Hexumw, BlankIsZero) {
  EXPECT_EQ(hexumw(' '), 0);
  for (int d = 0; d <= 9; ++d) EXPECT_EQ(hexumw(static_cast<std::uint8_t>('0' + d)), d);
}

// Writes the digits in the order spgrad uses: 13, 24, 36 becomes 0 1 3 2 4 3 6. Degrees must be
// below 1000, minutes and seconds below 100, or an element would hold more than one digit; nothing
// checks this.
void set_dms(float* m, long long deg, long long min, long long sec) {
  const long long d[7] = {deg / 100, deg / 10 % 10, deg % 10, min / 10,
                          min % 10,  sec / 10,      sec % 10};
  for (int i = 0; i < 7; ++i) m[i] = static_cast<float>(d[i]);
}

TEST(Rebuild, TheCasesWherePlainTruncationLosesADigit) {
  // Plainly rebuilt, 13 24'36'' lies a hair below 13.41 and truncates to 35''.
  const long double plain = (24.0L / 60 + 13) + 36.0L / 3600;
  // Ends the test on failure: if the plain sum did not lose the second with this long double, the
  // steps below would prove nothing about the rebuild.
  ASSERT_EQ(coord::truncate_dms(plain).sec, 35);

  Program p;
  set_coordinates(p.app, 1, 51.5L, 1, 1);
  // spanz reads the digits and signs of all four coordinates, so they are filled first; then only
  // the own longitude's digits are replaced, and its sign stays 1.
  spgrad(p.app);
  set_dms(p.app.elm, 13, 24, 36);
  spanz(p.app);
  spgrad(p.app);
  EXPECT_EQ(digits(p.app.elm, 7), "0132436");
  dezumw(p.app);
  // 24/60 + 36/3600 is 0.41, so a value a hair too low would show here as 01340999.
  EXPECT_EQ(digits(p.app.el, 8), "01341000");
  EXPECT_EQ(digits(p.app.eb, 7), "5150000");  // not 5,1,5,-1,10,-1,10
}

// Every whole second of a few degrees, in all four coordinates at once and
// with both signs, through spanz and back through spgrad; the value also
// truncates to those seconds on the display and splits into its decimals.
TEST(Rebuild, EveryWholeSecondComesBackUnchanged) {
  struct Degrees {
    long long el, eb, fl, fb;
  };
  // The zero degrees give an exact zero at second 0, first in the foreign latitude, then in the
  // own longitude.
  const Degrees rounds[] = {{13, 51, 179, 0}, {0, 89, 100, 1}};
  int failures = 0;
  std::ostringstream first;
  Program p;
  App& a = p.app;
  for (const Degrees& r : rounds) {
    for (long long s = 0; s < 3600; ++s) {
      // Second 0 gets a positive sign, so where the degrees are 0 too, the split has to turn it
      // into -1; see want_sign.
      const float sign = s % 2 ? -1.0f : 1.0f;
      set_dms(a.elm, r.el, s / 60, s % 60);
      set_dms(a.ebm, r.eb, s / 60, s % 60);
      set_dms(a.flm, r.fl, s / 60, s % 60);
      set_dms(a.fbm, r.fb, s / 60, s % 60);
      a.elv = a.ebv = a.flv = a.fbv = sign;
      spanz(a);
      spgrad(a);
      for (bool foreign : {false, true})
        for (bool longitude : {true, false}) {
          const long long deg = foreign ? (longitude ? r.fl : r.fb) : (longitude ? r.el : r.eb);
          const long long seconds = deg * 3600 + s;
          float m[7];
          set_dms(m, deg, s / 60, s % 60);
          const WorkingCoordinate c = coordinate(a, foreign, longitude);
          const long double g = std::fabs(c.grad);
          const float want_sign = seconds == 0 ? -1.0f : sign;  // a zero is west or south again
          // One second is 100000/3600, that is 250/9, units of the fifth decimal. 13 24'36'' is
          // 48276 seconds, and 48276 * 250 / 9 gives 1341000. Multiplying before dividing leaves a
          // single truncation at the end.
          const bool ok = std::equal(m, m + 7, c.dms) &&
                          coord::truncate_dms(g).total_seconds() == seconds &&
                          coord::decimal_units(g) == seconds * 250 / 9 && c.sign == want_sign;
          if (!ok && failures++ == 0)
            first << (foreign ? "foreign " : "own ") << (longitude ? "longitude " : "latitude ")
                  << digits(m, 7) << " sign " << want_sign << ": split " << digits(c.dms, 7)
                  << ", display " << coord::truncate_dms(g).total_seconds() << "s, units "
                  << coord::decimal_units(g) << ", sign " << c.sign;
        }
    }
  }
  // Every whole degree with a few minutes and seconds.
  for (long long deg = 0; deg < 180; ++deg)
    for (long long s : {0LL, 1LL, 1476LL, 3599LL}) {
      // This pass calls the coord functions directly, without an App or a sign; 1476 seconds are
      // the 24'36'' that the plain sum loses at 13 degrees.
      const long double v = coord::dms_magnitude(deg, s / 60, s % 60);
      const bool ok = coord::truncate_dms(v).total_seconds() == deg * 3600 + s &&
                      coord::decimal_units(v) == (deg * 3600 + s) * 250 / 9;
      if (!ok && failures++ == 0) first << deg << " deg " << s << "s";
    }
  EXPECT_EQ(failures, 0) << first.str();
}

// Five-decimal values rebuilt from their digits split back into the same
// digits, and their seconds truncate to the exact whole seconds.
TEST(Rebuild, FiveDecimalValuesComeBackUnchanged) {
  int failures = 0;
  std::ostringstream first;
  auto run = [&](bool longitude, long long from, long long to, long long step) {
    Program p;
    App& a = p.app;
    const int n = longitude ? 8 : 7;
    for (long long units = from; units < to; units += step) {
      float d[8] = {};
      long long u = units;
      // Fills from the last digit backwards, so small values keep their leading zeros: 997 as a
      // latitude becomes 0000997.
      for (int i = n - 1; i >= 0; --i, u /= 10) d[i] = static_cast<float>(u % 10);
      const long double v = coord::decimal_magnitude(d, longitude);
      // The foreign coordinate gets the negative value; both signs must yield the same digits.
      if (longitude)
        set_coordinates(a, v, 0, -v, 0);
      else
        set_coordinates(a, 0, v, 0, -v);
      dezumw(a);
      const std::string want = digits(d, n);
      // Units turn into seconds by the inverse factor 9/250: 5152916 units give 185504 whole
      // seconds, which is 51 31'44''.
      const bool ok = digits(longitude ? a.el : a.eb, n) == want &&
                      digits(longitude ? a.fl : a.fb, n) == want &&
                      coord::truncate_dms(v).total_seconds() == units * 9 / 250;
      if (!ok && failures++ == 0) first << (longitude ? "longitude " : "latitude ") << want;
    }
  };
  run(false, 5150000, 5153000, 1);   // every value of 51.5 to 51.53
  run(true, 1300000, 1302000, 1);    // every value of 13.0 to 13.02
  run(true, 17998000, 18000000, 1);  // up to 179.99999
  // 997 and 1999 share no factor with 10, so the last digit runs through all ten values.
  run(false, 0, 9000000, 997);       // a spread over the whole range
  run(true, 0, 18000000, 1999);
  EXPECT_EQ(failures, 0) << first.str();
}

struct DrawCase {
  long double lon, lat;
  const char* decimal;  // row from column 43, 28 characters
  const char* dms;
};

// spanz draws both rows from the rebuilt whole seconds: 179.999999 is cut to 179 59'59'', which is
// 179.999722..., so the decimal row ends in 99972. Where a # is expected spanz must not write, and
// where a blank is expected it must.
TEST(Spanz, DrawsBothNotationsInFixedColumns) {
  // The rows are filled with '#' first, so the widths show.
  const DrawCase cases[] = {
      {13.5L, 51.5L, " 13.50000° O###51.50000° N##", " 13°30' 0''O ##51°30' 0''N  "},
      {5.25L, 5.25L, "  5.25000° O### 5.25000° N##", "  5°15' 0''O ## 5°15' 0''N  "},
      {-coord::dms_magnitude(123, 27, 0), -0.5L, "123.45000° W### 0.50000° S##",
       "123°27' 0''W ## 0°30' 0''S  "},
      {0, 0, "  0.00000° W### 0.00000° S##", "  0° 0' 0''W ## 0° 0' 0''S  "},
      {179.999999L, 89.999999L, "179.99972° O###89.99972° N##", "179°59'59''O ##89°59'59''N  "},
  };
  const int n = sizeof cases / sizeof cases[0];
  for (int i = 0; i < n; ++i) {
    const DrawCase& own = cases[i];
    // The next case, wrapping round at the end, is the foreign position, so each case is drawn in
    // both places.
    const DrawCase& foreign = cases[(i + 1) % n];
    SCOPED_TRACE(own.decimal);
    Program p;
    for (int row = 11; row <= 15; ++row) {
      p.con.gotoxy(1, row);
      p.con.cputs(std::string(80, '#'));
    }
    set_coordinates(p.app, own.lon, own.lat, foreign.lon, foreign.lat);
    p.con.textcolor(kYellow);
    spgrad(p.app);
    spanz(p.app);
    EXPECT_EQ(p.row(11, 43, 28), own.decimal);
    EXPECT_EQ(p.row(12, 43, 28), own.dms);
    EXPECT_EQ(p.row(14, 43, 28), foreign.decimal);
    EXPECT_EQ(p.row(15, 43, 28), foreign.dms);
    EXPECT_EQ(p.row(13, 1, 80), std::string(80, '#'));
    EXPECT_EQ(p.colours(12, 43, 13), std::string(13, 'e'));  // the colour in force
  }
}

// 51.5291 is 51 31'44.76'' and is cut to 44 seconds. The longitude -0.000001 is less than one
// second west, so it ends as zero.
TEST(Spanz, LeavesSignedWholeSecondValues) {
  Program p;
  set_coordinates(p.app, 13.123456L, -51.5291L, -0.000001L, 0);
  spgrad(p.app);
  spanz(p.app);
  EXPECT_EQ(p.app.elgrad, coord::dms_magnitude(13, 7, 24));
  EXPECT_EQ(p.app.ebgrad, -coord::dms_magnitude(51, 31, 44));
  // Equality accepts a negative zero as well, which is why the sign bit gets a check of its own.
  EXPECT_EQ(p.app.flgrad, 0);
  EXPECT_FALSE(std::signbit(p.app.flgrad));  // a zero west longitude is no negative zero
  EXPECT_EQ(p.app.fbgrad, 0);
  EXPECT_LT(std::fabs(p.app.elgrad - (13.0L + 7.0L / 60 + 24.0L / 3600)), 1e-15L);
}

}  // namespace
}  // namespace qth::testing

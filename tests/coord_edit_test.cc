// Overtyping the coordinate rows: which keys each position takes, where the
// cursor goes, the range checks and what a change does to the coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "coord_test_support.h"
#include "tui/decimal_edit.h"
#include "tui/digits.h"
#include "tui/dispatch.h"
#include "tui/dms_edit.h"

namespace qth::testing {
namespace {

// Presses keys on the coordinate rows and checks the returned code, the cursor, the signal and the
// stored values. cursor_at chooses the place: cspa 2 is the longitude and 3 the latitude, czei 1
// and 2 are the own rows and 3 and 4 the foreign ones, decimal before deg-min-sec. press then
// calls the handler of the notation. A key the position does not take gives kNothing; one it takes
// gives the notation's code even when the range check refuses the new value, so that refusal shows
// only in the signal and the resting cursor.
enum Notation { kDmsRow, kDecimalRow };

// czei of the own and the foreign row of a notation.
int own_row(Notation n) { return n == kDmsRow ? 2 : 1; }
int foreign_row(Notation n) { return n == kDmsRow ? 4 : 3; }

std::uint8_t press(App& a, Notation n, std::uint8_t key) {
  return n == kDmsRow ? dms_key(a, key) : decimal_key(a, key);
}

std::uint8_t accepted_code(Notation n) { return n == kDmsRow ? kDms : kDecimal; }

// The letters run from A to X, so O, W, N and S are among them and must be refused away from their
// own position.
const char kAllKeys[] = " 0123456789ABCDEFGHIJKLMNOPQRSTUVWX\r";
const char kDigits[] = " 0123456789";
// Tens of minutes and of seconds stop at 5. Limits that depend on several digits, such as 180
// degrees, are left to the range check.
const char kUpTo5[] = " 012345";
const char kUpTo1[] = " 01";

struct Column {
  int cx;
  const char* keys;  // the keys the position takes
};

struct FieldKeys {
  Notation notation;
  int cspa;
  std::vector<Column> columns;  // every other column from 40 to 71 takes nothing
};

// Columns in no list, such as 46 with the degree sign or the point, must ignore each key without a
// sound. At a listed column a wrong key sounds the signal.
TEST(CoordinateKeys, EachPositionTakesItsKeysAndRefusesTheRest) {
  // clang-format off
  const FieldKeys fields[] = {
      {kDmsRow, 2, {{43, kUpTo1}, {44, kDigits}, {45, kDigits}, {47, kUpTo5}, {48, kDigits},
                    {50, kUpTo5}, {51, kDigits}, {54, "OW"}}},
      {kDmsRow, 3, {{58, kDigits}, {59, kDigits}, {61, kUpTo5}, {62, kDigits}, {64, kUpTo5},
                    {65, kDigits}, {68, "NS"}}},
      {kDecimalRow, 2, {{43, kUpTo1}, {44, kDigits}, {45, kDigits}, {47, kDigits}, {48, kDigits},
                        {49, kDigits}, {50, kDigits}, {51, kDigits}, {54, "OW"}}},
      {kDecimalRow, 3, {{58, kDigits}, {59, kDigits}, {61, kDigits}, {62, kDigits}, {63, kDigits},
                        {64, kDigits}, {65, kDigits}, {68, "NS"}}},
  };
  // clang-format on
  for (const FieldKeys& f : fields)
    for (int czei : {own_row(f.notation), foreign_row(f.notation)})
      for (int cx = 40; cx <= 71; ++cx) {
        const char* takes = nullptr;
        for (const Column& c : f.columns)
          if (c.cx == cx) takes = c.keys;
        for (const char* k = kAllKeys; *k; ++k) {
          const auto key = static_cast<std::uint8_t>(*k);
          SCOPED_TRACE(::testing::Message()
                       << "cspa " << f.cspa << " czei " << czei << " cx " << cx << " key "
                       << (key == '\r' ? "Return" : std::string(1, *k)));
          Program p;
          // These values are whole seconds and have exact binary forms, so they can be compared
          // with EXPECT_EQ.
          set_coordinates(p.app, 13.375L, 51.5L, -9.125L, -49.5L);
          cursor_at(p.app, f.cspa, czei, cx);
          const std::uint8_t result = press(p.app, f.notation, key);
          const bool accepted = takes && std::string(takes).find(*k) != std::string::npos;
          if (accepted) {
            // Only the code is checked here: 9 at column 58 would make 91 degrees and is refused
            // by range, yet it returns the same code. The CoordinateEdits tests look at the
            // values.
            EXPECT_EQ(result, accepted_code(f.notation));
            continue;
          }
          EXPECT_EQ(result, kNothing);
          EXPECT_EQ(p.con.bells(), takes ? 8 : 0);  // off the positions: silently nothing
          EXPECT_EQ(p.app.cx, cx);
          if (takes) {
            EXPECT_EQ(p.cursor_x(), cx);
          }
          EXPECT_EQ(p.app.elgrad, 13.375L);
          EXPECT_EQ(p.app.ebgrad, 51.5L);
          EXPECT_EQ(p.app.flgrad, -9.125L);
          EXPECT_EQ(p.app.fbgrad, -49.5L);
        }
      }
}

struct Step {
  Notation notation;
  int cspa, from, to;
};

// The gaps follow the drawn row: 45 to 47 passes the degree sign or the point, 48 to 50 the minute
// mark, which the decimal row lacks, and 51 to 54 the marks before the letter.
TEST(CoordinateKeys, TheCursorStepsOverTheSeparatorsAndStaysOnTheLetter) {
  const Step steps[] = {
      {kDmsRow, 2, 43, 44},     {kDmsRow, 2, 44, 45},     {kDmsRow, 2, 45, 47},
      {kDmsRow, 2, 47, 48},     {kDmsRow, 2, 48, 50},     {kDmsRow, 2, 50, 51},
      {kDmsRow, 2, 51, 54},     {kDmsRow, 2, 54, 54},     {kDmsRow, 3, 58, 59},
      {kDmsRow, 3, 59, 61},     {kDmsRow, 3, 61, 62},     {kDmsRow, 3, 62, 64},
      {kDmsRow, 3, 64, 65},     {kDmsRow, 3, 65, 68},     {kDmsRow, 3, 68, 68},
      {kDecimalRow, 2, 43, 44}, {kDecimalRow, 2, 44, 45}, {kDecimalRow, 2, 45, 47},
      {kDecimalRow, 2, 47, 48}, {kDecimalRow, 2, 48, 49}, {kDecimalRow, 2, 49, 50},
      {kDecimalRow, 2, 50, 51}, {kDecimalRow, 2, 51, 54}, {kDecimalRow, 2, 54, 54},
      {kDecimalRow, 3, 58, 59}, {kDecimalRow, 3, 59, 61}, {kDecimalRow, 3, 61, 62},
      {kDecimalRow, 3, 62, 63}, {kDecimalRow, 3, 63, 64}, {kDecimalRow, 3, 64, 65},
      {kDecimalRow, 3, 65, 68}, {kDecimalRow, 3, 68, 68},
  };
  for (const Step& s : steps)
    for (int czei : {own_row(s.notation), foreign_row(s.notation)}) {
      SCOPED_TRACE(::testing::Message()
                   << "cspa " << s.cspa << " czei " << czei << " from " << s.from);
      Program p;
      set_coordinates(p.app, 13.375L, 51.5L, -9.125L, -49.5L);
      cursor_at(p.app, s.cspa, czei, s.from);
      const int row = p.app.cy;
      const bool letter = s.from == 54 || s.from == 68;
      // A blank never leaves the range; the letter is the one shown.
      const std::uint8_t key = !letter       ? ' '
                               : s.cspa == 2 ? (czei <= 2 ? 'O' : 'W')
                                             : (czei <= 2 ? 'N' : 'S');
      EXPECT_EQ(press(p.app, s.notation, key), accepted_code(s.notation));
      EXPECT_EQ(p.app.cx, s.to);
      EXPECT_EQ(p.app.cy, row);
      EXPECT_EQ(p.cursor_x(), s.to);
      EXPECT_EQ(p.cursor_y(), row);
      EXPECT_EQ(p.con.screen().colour(), kWhite);
      EXPECT_EQ(p.con.bells(), 0);
    }
}

// One key on a coordinate: the coordinate it leaves, the cursor and the
// signal. The other three coordinates must not change in a decimal edit.
struct EditCase {
  const char* name;
  Notation notation;
  int cspa, czei, cx;
  long double before;
  std::uint8_t key;
  long double after;
  bool refused;  // out of range: the cursor stays and the signal sounds
};

// Hands back a reference, so the caller can put a start value in through it and later use its
// address to tell the edited coordinate from the other three.
long double& edited(App& a, int cspa, int czei) {
  const bool foreign = czei >= 3;
  return cspa == 2 ? (foreign ? a.flgrad : a.elgrad) : (foreign ? a.fbgrad : a.ebgrad);
}

long double dms(long long d, long long m, long long s) { return coord::dms_magnitude(d, m, s); }

// A five-decimal value as a decimal edit would have built it.
long double typed(long double v, bool longitude) {
  float d[8] = {};
  // Rounded, not truncated, because a decimal such as 13.12345 has no exact binary form and its
  // product with 100000 may fall just under 1312345. The digits have no sign, so it is taken off
  // here and put back by with_sign.
  long long units = std::llround(std::fabs(v) * 100000.0L);
  for (int i = longitude ? 7 : 6; i >= 0; --i, units /= 10) d[i] = static_cast<float>(units % 10);
  return coord::with_sign(coord::decimal_magnitude(d, longitude), v < 0 ? -1.0f : 1.0f);
}

// The key replaces the digit at cx, then the whole value is checked. 85 with a 1 at column 43
// becomes 185 and is refused; 75 becomes 175 and is taken. In the decimal row 0 with a 9 at column
// 58 gives exactly 90, which is refused too. A zero takes the sign of the notation: west or south
// in deg-min-sec, east or north in decimal.
TEST(CoordinateEdits, RangeChecksAndResults) {
  // This is 51.529166..., which the decimal row holds as 51.52916: a 4 at column 59 gives
  // 54.52916, and a refused 9 at column 58 leaves 51.52916, not the old value.
  const long double k51_31_45 = dms(51, 31, 45);
  const EditCase cases[] = {
      {"91 deg latitude is refused", kDmsRow, 3, 2, 58, 51.5L, '9', 51.5L, true},
      {"175 deg longitude is taken", kDmsRow, 2, 2, 43, 75, '1', 175, false},
      {"185 deg longitude is refused", kDmsRow, 2, 4, 43, 85, '1', 85, true},
      {"185 deg west is refused", kDmsRow, 2, 4, 43, -85, '1', -85, true},
      {"190 deg is refused", kDmsRow, 2, 2, 44, 100, '9', 100, true},
      {"89 deg latitude is taken", kDmsRow, 3, 4, 59, -80, '9', -89, false},
      {"a blank over a leading blank changes nothing", kDmsRow, 2, 2, 44, 5, ' ', 5, false},
      {"a blank sets a digit to 0", kDmsRow, 3, 2, 62, dms(51, 31, 14), ' ', dms(51, 30, 14),
       false},
      {"a refused digit still drops the fraction of a second", kDmsRow, 3, 2, 58, 51.50001L, '9',
       51.5L, true},
      {"zero splits as west", kDmsRow, 2, 2, 45, 0, '5', -5, false},
      {"zero splits as south", kDmsRow, 3, 4, 59, 0, '5', -5, false},
      {"the hemisphere letter", kDmsRow, 2, 2, 54, 13.123456L, 'W', -dms(13, 7, 24), false},
      {"the shown letter still rebuilds", kDmsRow, 3, 4, 68, 51.123456L, 'N', dms(51, 7, 24),
       false},
      {"91.5 is refused", kDecimalRow, 3, 1, 58, 51.5L, '9', 51.5L, true},
      {"90.5 is refused", kDecimalRow, 3, 3, 58, 0.5L, '9', 0.5L, true},
      {"90.0 is refused", kDecimalRow, 3, 1, 58, 0, '9', 0, true},
      {"175.12345 is taken", kDecimalRow, 2, 1, 43, typed(75.12345L, true), '1', 175.12345L, false},
      {"185.0 is refused", kDecimalRow, 2, 3, 43, 85, '1', 85, true},
      {"zero splits as north", kDecimalRow, 3, 1, 59, 0, '5', 5, false},
      {"zero splits as east", kDecimalRow, 2, 3, 45, 0, '5', 5, false},
      {"sixth decimals are truncated, not rounded", kDecimalRow, 3, 1, 59, k51_31_45, '4',
       54.52916L, false},
      {"a refused digit leaves the truncated value", kDecimalRow, 3, 3, 58, -k51_31_45, '9',
       -51.52916L, true},
      {"the last decimal", kDecimalRow, 2, 1, 51, typed(-13.12345L, true), '9', -13.12349L, false},
      {"a hemisphere letter keeps every decimal", kDecimalRow, 3, 3, 68, kJo61qmLatitude, 'S',
       -kJo61qmLatitude, false},
      {"west to east", kDecimalRow, 2, 1, 54, -0.5L, 'O', 0.5L, false},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    // All four have six decimals, so cutting a neighbour to five decimals or to whole seconds
    // would be noticed below. The edited one is replaced by the start value before the copy is
    // taken.
    set_coordinates(p.app, 13.123456L, 51.123456L, -9.123456L, -49.123456L);
    edited(p.app, c.cspa, c.czei) = c.before;
    const long double before[] = {p.app.elgrad, p.app.ebgrad, p.app.flgrad, p.app.fbgrad};
    cursor_at(p.app, c.cspa, c.czei, c.cx);
    EXPECT_EQ(press(p.app, c.notation, c.key), accepted_code(c.notation));
    const long double got = edited(p.app, c.cspa, c.czei);
    // The tolerance covers different ways of building the same value; a lost second, about 2.8e-4
    // degrees, or a lost fifth decimal is far larger.
    EXPECT_NEAR(static_cast<double>(got), static_cast<double>(c.after), 1e-12);
    EXPECT_EQ(p.con.bells(), c.refused ? 8 : 0);
    const bool letter = c.cx == 54 || c.cx == 68;
    EXPECT_EQ(p.app.cx != c.cx, !c.refused && !letter);
    // Deg-min-sec edits are left out because they cut all four coordinates to whole seconds.
    if (c.notation == kDecimalRow) {
      // The other three keep their full precision.
      const long double after[] = {p.app.elgrad, p.app.ebgrad, p.app.flgrad, p.app.fbgrad};
      const long double* mine = &edited(p.app, c.cspa, c.czei);
      const long double* all[] = {&p.app.elgrad, &p.app.ebgrad, &p.app.flgrad, &p.app.fbgrad};
      for (int i = 0; i < 4; ++i) {
        if (all[i] != mine) {
          EXPECT_EQ(after[i], before[i]) << i;
        }
      }
    }
  }
}

// Exact equality, because a letter changes the sign only; a rebuild from the digits would cut the
// latitude to five decimals. The second key needs no cursor_at, since the cursor stays on the
// letter.
TEST(CoordinateEdits, HemisphereLettersKeepTheValueExactly) {
  Program p;
  set_coordinates(p.app, 13.375L, kJo61qmLatitude, -9.125L, -49.5L);
  cursor_at(p.app, 3, 1, 68);
  decimal_key(p.app, 'S');
  EXPECT_EQ(p.app.ebgrad, -kJo61qmLatitude);
  decimal_key(p.app, 'N');
  EXPECT_EQ(p.app.ebgrad, kJo61qmLatitude);
}

// The key belongs to the own latitude, but all four are rebuilt from their whole seconds:
// 13.123456 becomes 13 7'24'', drawn as 13.12333. 13.375 and -49.5 are whole seconds already and
// come back exactly.
TEST(CoordinateEdits, ADmsEditTurnsEveryCoordinateIntoWholeSeconds) {
  Program p;
  set_coordinates(p.app, 13.375L, kJo61qmLatitude, 13.123456L, -49.5L);
  cursor_at(p.app, 3, 2, 62);
  dms_key(p.app, '2');  // 51 32'14''
  EXPECT_EQ(p.app.ebgrad, dms(51, 32, 14));
  EXPECT_EQ(p.app.flgrad, dms(13, 7, 24));
  EXPECT_EQ(p.app.elgrad, 13.375L);
  EXPECT_EQ(p.app.fbgrad, -49.5L);
  EXPECT_EQ(p.row(12, 43, 26), " 13°22'30''O   51°32'14''N");
  EXPECT_EQ(p.row(11, 43, 26), " 13.37500° O   51.53722° N");
  EXPECT_EQ(p.row(15, 43, 26), " 13° 7'24''O   49°30' 0''S");
  EXPECT_EQ(p.row(14, 43, 26), " 13.12333° O   49.50000° S");
}

// What was typed stays what is split: 13 24'36'' lies a hair below 13.41
// when rebuilt plainly, and a later split would give 35''.
TEST(CoordinateEdits, TypedSecondsSurviveTheNextEdit) {
  Program p;
  set_coordinates(p.app, dms(13, 24, 0), kJo61qmLatitude, 9.125L, 49.5L);
  // Column 50 holds the tens of seconds. The 3 moves the cursor to 51, so the 6 lands on the ones
  // without a new cursor_at.
  cursor_at(p.app, 2, 2, 50);
  dms_key(p.app, '3');
  dms_key(p.app, '6');
  EXPECT_EQ(p.row(12, 43, 13), " 13°24'36''O ");
  // This edit splits and rebuilds the own longitude too, which is where a value slightly too low
  // would lose its second.
  cursor_at(p.app, 3, 4, 65);
  dms_key(p.app, '1');  // the foreign latitude
  EXPECT_EQ(p.row(12, 43, 13), " 13°24'36''O ");
  spgrad(p.app);
  EXPECT_EQ(digits(p.app.elm, 7), "0132436");
  EXPECT_EQ(coord::truncate_dms(p.app.elgrad).sec, 36);  // what the display will show
  cursor_at(p.app, 3, 1, 65);
  decimal_key(p.app, '7');  // a decimal edit of another coordinate keeps it too
  spgrad(p.app);
  EXPECT_EQ(digits(p.app.elm, 7), "0132436");
}

// The locator latitude of JO61QM shows 14'', a hair below 15''; the digits
// edited are those 14'', not 15''.
TEST(CoordinateEdits, ALocatorValueJustBelowASecondKeepsItsShownSecond) {
  // The 1 turns 30 seconds of longitude into 31. The latitude is rebuilt along with it and is from
  // then on exactly 51 31'14'', no longer the locator's value just under 15 seconds.
  Program p;
  set_coordinates(p.app, 13.375L, kJo61qmLatitude, 9.125L, 49.5L);
  cursor_at(p.app, 2, 2, 51);
  dms_key(p.app, '1');  // 13 22'31''
  EXPECT_EQ(p.row(12, 58, 13), "51°31'14''N  ");
  EXPECT_EQ(p.app.ebgrad, dms(51, 31, 14));
}

}  // namespace
}  // namespace qth::testing

// The cursor model, the navigation keys and what ein() accepts.
#include <gtest/gtest.h>

#include <vector>

#include "test_support.h"
#include "tui/cursor.h"

namespace qth::testing {
namespace {

// A column the cursor has landed on after a plain step, the direction of that step (1 right, 2
// left) and the column cstel must correct it to.
struct CstelCase {
  int cspa, czei, landed, dir, expected;
};

// The same column can need different corrections. In the deg-min-sec longitude 49 is a separator
// and goes to 50 or 48 depending on the direction, while in the decimal row it is a digit and
// stays.
TEST(Cstel, CorrectionTables) {
  const CstelCase cases[] = {
      // After a move to the right.
      {1, 1, 28, 1, 27},
      {1, 4, 28, 1, 27},
      {2, 1, 46, 1, 47},
      {2, 1, 52, 1, 54},
      {2, 3, 55, 1, 54},
      {2, 1, 49, 1, 49},
      {2, 2, 46, 1, 47},
      {2, 2, 49, 1, 50},
      {2, 4, 52, 1, 54},
      {2, 4, 55, 1, 54},
      {3, 1, 60, 1, 61},
      {3, 3, 66, 1, 68},
      {3, 1, 69, 1, 68},
      {3, 1, 63, 1, 63},
      {3, 2, 60, 1, 61},
      {3, 4, 63, 1, 64},
      {3, 2, 66, 1, 68},
      {3, 4, 69, 1, 68},
      // After a move to the left.
      {1, 2, 21, 2, 22},
      {2, 1, 42, 2, 43},
      {2, 3, 46, 2, 45},
      {2, 1, 53, 2, 51},
      {2, 1, 49, 2, 49},
      {2, 2, 42, 2, 43},
      {2, 4, 46, 2, 45},
      {2, 2, 49, 2, 48},
      {2, 4, 53, 2, 51},
      {3, 1, 57, 2, 58},
      {3, 3, 60, 2, 59},
      {3, 1, 67, 2, 65},
      {3, 3, 63, 2, 63},
      {3, 2, 57, 2, 58},
      {3, 4, 60, 2, 59},
      {3, 2, 63, 2, 62},
      {3, 4, 67, 2, 65},
      // Valid columns stay.
      {1, 3, 25, 1, 25},
      {2, 2, 54, 1, 54},
      {3, 4, 68, 2, 68},
      {2, 1, 47, 2, 47},
  };
  for (const auto& c : cases) {
    Program p;
    p.app.cspa = c.cspa;
    p.app.czei = c.czei;
    // The row stays 11 even for the other values of czei, as only the column is compared.
    p.app.cy = 11;
    p.app.cx = c.landed;
    cstel(p.app, c.dir);
    EXPECT_EQ(p.app.cx, c.expected)
        << "cspa " << c.cspa << " czei " << c.czei << " landed " << c.landed << " dir " << c.dir;
    // Correcting the field in App is not enough: the screen cursor has to follow, and the colour
    // must be white afterwards.
    EXPECT_EQ(p.cursor_x(), c.expected);
    EXPECT_EQ(p.con.screen().colour(), kWhite);
  }
}

// A start position, the keys pressed one after the other and the position expected at the end. The
// names with e_ hold the expected values.
struct NavCase {
  const char* name;
  int cspa, czei, cloc, cx;        // start; cx 0 means the field's first character
  std::vector<std::uint8_t> keys;  // scan codes
  int e_cspa, e_czei, e_cloc, e_cx, e_cy;
};

TEST(Navigation, KeysMoveTheCursorAndRecomputeNothing) {
  // czei keeps its row while the cursor is on a locator. Ctrl-Down from the own locator takes it
  // from 1 to 2, so the Ctrl-Right that follows lands on row 12, not 11. A jump to another field
  // also starts at its first character, as the last case shows: column 44 is left for 43.
  const NavCase cases[] = {
      {"Right stops at the last locator character", 1, 3, 2, 27, {kRight}, 1, 3, 2, 27, 14},
      {"Left stops at the first locator character", 1, 3, 2, 22, {kLeft}, 1, 3, 2, 22, 14},
      {"Right skips the decimal point", 2, 1, 1, 45, {kRight}, 2, 1, 1, 47, 11},
      {"Right from the last decimal to the letter", 2, 3, 2, 51, {kRight}, 2, 3, 2, 54, 14},
      {"Right on the letter stays", 2, 1, 1, 54, {kRight}, 2, 1, 1, 54, 11},
      {"Left from the letter in deg-min-sec", 2, 2, 1, 54, {kLeft}, 2, 2, 1, 51, 12},
      {"Left from 50 in deg-min-sec", 2, 4, 2, 50, {kLeft}, 2, 4, 2, 48, 15},
      {"Right from 62 in deg-min-sec latitude", 3, 2, 1, 62, {kRight}, 3, 2, 1, 64, 12},
      {"Right from 59 in decimal latitude", 3, 1, 1, 59, {kRight}, 3, 1, 1, 61, 11},
      {"Ctrl-Right from the latitude column", 3, 3, 2, 64, {kCtrlRight}, 3, 3, 2, 58, 14},
      {"Ctrl-Up on the own decimal row", 2, 1, 1, 47, {kCtrlUp}, 2, 1, 1, 43, 11},
      {"Ctrl-Up from the foreign locator, then Ctrl-Right",
       1,
       3,
       2,
       0,
       {kCtrlUp, kCtrlRight},
       2,
       2,
       1,
       43,
       12},
      {"Ctrl-Down from the own locator, then Ctrl-Right",
       1,
       1,
       1,
       0,
       {kCtrlDown, kCtrlRight},
       2,
       2,
       1,
       43,
       12},
      {"Ctrl-Down stops at row 4", 2, 4, 2, 0, {kCtrlDown}, 2, 4, 2, 43, 15},
      {"Ctrl-Left stops at the locator column", 1, 3, 2, 25, {kCtrlLeft}, 1, 3, 2, 22, 14},
      {"Ctrl-Left from longitude to the locator", 2, 2, 1, 50, {kCtrlLeft}, 1, 2, 1, 22, 11},
      {"Ctrl-Right, Right, Ctrl-Down from start-up",
       1,
       3,
       2,
       0,
       {kCtrlRight, kRight, kCtrlDown},
       2,
       4,
       2,
       43,
       15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    p.start();
    p.app.cspa = c.cspa;
    p.app.czei = c.czei;
    p.app.cloc = c.cloc;
    // Needs cspa, czei and cloc to be set first, because it works out the first character of the
    // field from them.
    cpos(p.app);
    if (c.cx) {
      p.app.cx = c.cx;
      // Brings the screen cursor to the chosen column. The start columns in the table are valid
      // positions, so the correction leaves them as they are.
      cstel(p.app, 1);
    }
    // Keeps the result rows as text, to show at the end that moving the cursor did not redraw them
    // with other values.
    const std::string before = p.row(22) + p.row(23) + p.row(24);
    for (auto k : c.keys) {
      p.con.ext(k);
      // Code 0 means that no field was changed, so there is nothing to recompute.
      EXPECT_EQ(p.ein_only(), 0);
    }
    EXPECT_EQ(p.app.cspa, c.e_cspa);
    EXPECT_EQ(p.app.czei, c.e_czei);
    EXPECT_EQ(p.app.cloc, c.e_cloc);
    EXPECT_EQ(p.app.cx, c.e_cx);
    EXPECT_EQ(p.app.cy, c.e_cy);
    EXPECT_EQ(p.cursor_x(), c.e_cx);
    EXPECT_EQ(p.cursor_y(), c.e_cy);
    EXPECT_EQ(p.con.bells(), 0);
    EXPECT_EQ(p.row(22) + p.row(23) + p.row(24), before);
  }
}

// A key refused by the first filter: the error message, eight bells, code 0,
// the cursor back on its field.
void expect_refused(Program& p, const char* what) {
  SCOPED_TRACE(what);
  // Clears the counts of earlier keys, so the eight bells and the waiting time belong to this key
  // alone. The key must already be queued by the caller.
  p.con.reset_counters();
  const int x = p.cursor_x(), y = p.cursor_y();
  EXPECT_EQ(p.ein_only(), 0);
  EXPECT_EQ(p.con.bells(), 8);
  EXPECT_EQ(p.con.total_wait(), 1600u);
  EXPECT_EQ(p.cursor_x(), x);
  EXPECT_EQ(p.cursor_y(), y);
}

TEST(Ein, RefusesKeysOutsideTheAcceptedSetWhileIdle) {
  Program p;
  p.start();
  // The list mixes characters and numbers, so its element type is given explicitly. 'y' and 'z'
  // lie just past X, the last letter accepted.
  for (int b : std::initializer_list<int>{'y', 'z', 'Y', 'Z', '.', ',', '-', '+', 8, 9, 127, 200}) {
    p.con.key(static_cast<std::uint8_t>(b));
    expect_refused(p, "ordinary byte");
  }
  for (int scan : {int{kF3}, 64, 71, 79, 82, 83}) {  // F3, F6, Home, End, Insert, Delete
    p.con.ext(static_cast<std::uint8_t>(scan));
    expect_refused(p, "extended key");
  }
  // None of the refused keys may have reached the locator field.
  EXPECT_STREQ(p.app.floc, "JN59NM");
}

// Esc gives code 1 while idle. With a search running it gives 0 and sounds the signal, so the
// caller does not end the program.
TEST(Ein, EscEndsOnlyWhileIdle) {
  Program p;
  p.start();
  p.con.key(kEsc);
  EXPECT_EQ(p.ein_only(), 1);

  p.app.rr = 200;  // a search is running
  p.app.ausw = 1;
  // Leaves only the second Esc in the counts checked below.
  p.con.reset_counters();
  p.con.key(kEsc);
  EXPECT_EQ(p.ein_only(), 0);
  EXPECT_EQ(p.con.bells(), 8);  // the reminder
  EXPECT_EQ(p.con.total_wait(), 1600u);
}

// Keys that are valid while idle, such as letters, digits and arrows, must be refused as long as
// rr is not 0.
TEST(Ein, OnlySearchAndSettingsKeysWhileASearchRuns) {
  Program p;
  p.start();
  p.app.rr = 200;
  p.app.ausw = 4;
  for (std::uint8_t b : {'A', 'k', '5', ' '}) {
    p.con.key(b);
    expect_refused(p, "ordinary key during a search");
  }
  for (std::uint8_t scan :
       {kUp, kDown, kLeft, kRight, kCtrlUp, kCtrlDown, kCtrlLeft, kCtrlRight, kF1, kF2, kF4, kF5}) {
    p.con.ext(scan);
    expect_refused(p, "extended key during a search");
  }
  // The refused keys must not have stopped the search or moved it on.
  EXPECT_EQ(p.app.rr, 200);
}

TEST(Ein, LowerCaseLettersReachTheFieldAsCapitals) {
  Program p;
  p.start();
  p.app.cspa = 1;
  p.app.cloc = 2;
  // Puts the cursor on the first character of the foreign locator, so the key goes to floc[0].
  cpos(p.app);
  p.con.key('n');  // position 0 takes A-R
  // Unlike the navigation keys, an accepted locator character gives a code other than 0, which
  // reports a changed field.
  EXPECT_EQ(p.ein_only(), 2);
  EXPECT_EQ(p.app.floc[0], 'N');
  EXPECT_EQ(p.con.bells(), 0);
}

// Return has no use while idle and must look like any other refused key from outside: code 0, one
// signal, the cursor in place and the locator unchanged.
TEST(Ein, ReturnWhileIdleIsRefusedByTheField) {
  Program p;
  p.start();
  p.con.key(kReturn);
  expect_refused(p, "Return");
  EXPECT_STREQ(p.app.floc, "JN59NM");
}

}  // namespace
}  // namespace qth::testing

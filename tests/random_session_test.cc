// A long session of random keys on the test console, with the sample station
// files present: after every key the program's invariants hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "test_support.h"

namespace qth::testing {
namespace {

// Feeds pseudo-random key presses to the program's own loop, ein() and then act(), and checks its
// state and the rows with numbers after each round. The key source counts in consumed and outlives
// the programs, so when act() returns false the session goes on in a new Program on the same
// directory. The session ends when the source has handed out its total, in most cases through
// OutOfKeys in the middle of a round.
bool valid_locator(const char* loc) {
  auto in = [](char c, char lo, char hi) { return c >= lo && c <= hi; };
  return in(loc[0], 'A', 'R') && in(loc[1], 'A', 'R') && in(loc[2], '0', '9') &&
         in(loc[3], '0', '9') && in(loc[4], 'A', 'X') && in(loc[5], 'A', 'X') && loc[6] == 0;
}

std::string lower(std::string s) {
  // The unsigned char parameter matters: row text is UTF-8, and tolower() is undefined for
  // negative values.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// The rows that show numbers: circumference, coordinates, results.
void expect_no_bad_numbers(const Program& p, std::uint64_t key_no) {
  for (int row : {5, 11, 12, 14, 15, 22, 23, 24, 25}) {
    const std::string text = lower(p.row(row));
    ASSERT_EQ(text.find("nan"), std::string::npos) << "row " << row << " after key " << key_no;
    ASSERT_EQ(text.find("inf"), std::string::npos) << "row " << row << " after key " << key_no;
  }
}

TEST(RandomSession, InvariantsHoldAfterEveryKey) {
  const char* seed_env = std::getenv("QTH_SEED");
  // QTH_SEED=7 gives seed 7; text that does not begin with a number gives 0.
  const unsigned seed =
      seed_env ? static_cast<unsigned>(std::strtoul(seed_env, nullptr, 10)) : 20261222u;
  const std::uint64_t total = 100000;
  SCOPED_TRACE("seed " + std::to_string(seed) + " (replay with QTH_SEED)");

  TempDir dir;
  for (const char* f : {"relais.dat", "digi.dat", "kanal.txt"})
    std::filesystem::copy_file(std::string(QTH_SOURCE_DIR) + "/data/" + f, dir.file(f));

  static const std::uint8_t kScans[] = {kF1,        kF2,     kF3,       kF4,    kF5,      kUp,
                                        kDown,      kLeft,   kRight,    kPgUp,  kPgDn,    kCtrlLeft,
                                        kCtrlRight, kCtrlUp, kCtrlDown, kAltUp, kAltDown, 71,
                                        79,         82,      83,        64,     133};
  static const char kUseful[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 \r\b";
  // The standard fixes the output of mt19937, and plain % keeps the key choice independent of a
  // library's distributions, so a seed replays the same session.
  std::mt19937 rng(seed);
  std::uint64_t consumed = 0;
  auto source = [&](std::uint8_t& first, std::uint8_t& scan) {
    // False means no more keys; the console then throws OutOfKeys, caught below.
    if (consumed >= total) return false;
    ++consumed;
    // 0 to 3 is a typed character, 4 to 7 an extended key, 8 and 9 an arbitrary byte.
    const unsigned kind = rng() % 10;
    if (kind < 4) {
      first = static_cast<std::uint8_t>(kUseful[rng() % (sizeof kUseful - 1)]);
    } else if (kind < 8) {
      first = 0;
      scan = kScans[rng() % std::size(kScans)];
    } else {
      // Gives 1 to 255: a first byte of 0 would announce a scan code, and scan is not set here.
      first = static_cast<std::uint8_t>(1 + rng() % 255);
    }
    return true;
  };

  int runs = 0;
  while (consumed < total) {
    Program p(dir.path);
    p.con.set_key_source(source);
    ++runs;
    try {
      p.start();
      for (;;) {
        p.app.bb = ein(p.app);
        const bool go_on = act(p.app);
        const App& a = p.app;
        ASSERT_TRUE(a.cspa >= 1 && a.cspa <= 3) << "key " << consumed;
        ASSERT_TRUE(a.czei >= 1 && a.czei <= 4) << "key " << consumed;
        ASSERT_TRUE(a.cloc == 1 || a.cloc == 2) << "key " << consumed;
        ASSERT_TRUE(valid_locator(a.eloc)) << a.eloc << " after key " << consumed;
        ASSERT_TRUE(valid_locator(a.floc)) << a.floc << " after key " << consumed;
        if (go_on) {
          // rr is the position in the station list and ausw the kind of search, so both are zero
          // or neither is.
          ASSERT_EQ(a.rr == 0, a.ausw == 0) << "key " << consumed;
        }
        expect_no_bad_numbers(p, consumed);
        for (unsigned w : p.con.waits()) {
          ASSERT_TRUE(w == 100 || w == 5000) << w << " ms, key " << consumed;
        }
        // Without this the next round would check the old waits again.
        p.con.reset_counters();
        if (!go_on) {
          shutdown(p.app);
          break;
        }
      }
    } catch (const OutOfKeys&) {
      break;  // the last key press wanted more keys than were left
    }
  }
  EXPECT_GE(consumed, total);
  EXPECT_GT(runs, 1);  // ESC ended the program at least once, and it started again
}

}  // namespace
}  // namespace qth::testing

// F6 and F7 on the full screen started with a rotator: the own beam heading
// of row 23 (F6) or the long path (F7) sent through rotctld while the keys
// go on, the progress and the outcome at the message place; without a
// rotator, or without a heading on the row, the keys stay refused.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "rotator_fixture.h"
#include "test_support.h"
#include "tui/rotator_keys.h"

namespace qth::testing {
namespace {

using namespace std::chrono_literals;

rotator::Timeouts quick() {
  rotator::Timeouts t;
  t.connect = 1s;
  t.answer = 400ms;
  t.movement = 1500ms;
  t.standstill = 600ms;
  t.poll = 100ms;
  return t;
}

// A program on the test console whose rotator's server is at `where`
// (nothing: none), started; the screen of each message's beeps is kept.
struct RotatorProgram : Program {
  explicit RotatorProgram(const std::string& where, rotator::Timeouts t = quick()) {
    if (!where.empty()) {
      std::string error;
      app.rotator_address = rotator::parse_address(where, error);
    }
    app.rotator_timeouts = t;
    con.keep_screen_at_wait();
    start();
    con.reset_counters();
  }
  // The message place: row 24 from column 40 to the end.
  std::string message() const { return row(24, 40, 41); }
  // The message place while the last message beeped; its colours.
  std::string beeped() const {
    return con.screen_at_wait() ? con.screen_at_wait()->utf8(24, 40, 41) : "(no message)";
  }
  std::string beeped_colours(int n) const {
    std::string out;
    for (int k = 0; k < n && con.screen_at_wait(); ++k)
      out.push_back("0123456789abcdef"[con.screen_at_wait()->at(40 + k, 24).colour]);
    return out;
  }
  void press(std::uint8_t scan) {
    con.ext(scan);
    run_keys();
  }
};

// A rotator that stands where it was sent at once: "p" answers the last
// "P". Its range is min..max.
FakeRotctld::Script instant(double min_az, double max_az, int set_delay_ms = 0) {
  auto az = std::make_shared<std::string>("0");
  return [=](const std::string& line) {
    if (line.starts_with("P ")) {
      *az = line.substr(2, line.find(' ', 2) - 2);
      return Reply{"RPRT 0\n", set_delay_ms};
    }
    if (line == "p") return Reply{*az + "\n0.0\n"};
    return standard_reply(line, min_az, max_az);
  };
}

const std::string kBlank41(41, ' ');

TEST(RotatorKeys, RefusedWithoutRotatorOrHeading) {
  FakeRotctld server(instant(-180, 180));
  struct Case {
    const char* name;
    bool rotator;
    const char* foreign;  // typed before the key
    std::uint8_t scan;
  };
  const Case cases[] = {
      {"F6 without a rotator", false, "", kF6},
      {"F7 without a rotator", false, "", kF7},
      {"F6 with equal locators", true, "jo61qm", kF6},
      {"F7 with equal locators", true, "jo61qm", kF7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RotatorProgram p(c.rotator ? server.address() : "");
    p.con.type(c.foreign);
    p.run_keys();
    const int x = p.cursor_x(), y = p.cursor_y();
    p.con.reset_counters();
    p.press(c.scan);
    EXPECT_EQ(p.beeped(), pad("Falsche Eingabe!", 41));
    EXPECT_EQ(p.con.bells(), 8);
    EXPECT_EQ(p.con.total_wait(), 1600u);
    EXPECT_EQ(p.message(), kBlank41);
    EXPECT_EQ(p.cursor_x(), x);
    EXPECT_EQ(p.cursor_y(), y);
  }
  EXPECT_TRUE(server.lines().empty());
}

TEST(RotatorKeys, F6TurnsTheDummyRotatorWhileTheKeysGoOn) {
  Rotctld server;
  ASSERT_TRUE(server.running()) << "rotctld (libhamlib-utils) is needed";
  RotatorProgram p(server.address(), rotator::Timeouts{});
  p.con.type("jp90mm");
  p.run_keys();
  ASSERT_EQ(p.row(23, 23, 12), "      17.1 °");
  p.press(kF6);
  // The dummy turns 6 degrees a second: under way after half a second,
  // the position in white.
  EXPECT_FALSE(p.con.run_background(500ms));
  const std::string progress = p.message();
  EXPECT_TRUE(progress.starts_with("Rotor bei ")) << progress;
  EXPECT_NE(progress.find(", Ziel 17.1°"), std::string::npos) << progress;
  EXPECT_EQ(p.colours(24, 40, 11),
            "cccccccccc"
            "f");
  // Keys keep working meanwhile: a second decimal for the figures (the
  // rotator keeps its target); the outcome leaves the cursor there.
  p.press(kPgUp);
  EXPECT_EQ(p.row(23, 23, 12), "     17.06 °");
  const int x = p.cursor_x(), y = p.cursor_y();
  EXPECT_EQ(p.con.bells(), 0);
  ASSERT_TRUE(p.con.run_background(15s));
  EXPECT_EQ(p.con.bells(), 8);
  const std::string outcome = p.beeped();
  EXPECT_TRUE(outcome.starts_with("Ziel 17.1°: Rotor steht bei 1")) << outcome;
  EXPECT_EQ(p.beeped_colours(11),
            "ccccc"
            "fffff"
            "c");
  EXPECT_EQ(p.message(), kBlank41);
  EXPECT_EQ(p.cursor_x(), x);
  EXPECT_EQ(p.cursor_y(), y);
  EXPECT_EQ(p.con.screen().colour(), kWhite);
  EXPECT_NEAR(rotctld_azimuth(server.port()), 17.1, rotator::kReachedWithin);
}

TEST(RotatorKeys, RangeLongPathAndANewKeyUnderWay) {
  // JO61QM to JN59NM: 216.4 degrees, which a -180..180 rotator knows as
  // -143.6; the long path is 36.4.
  FakeRotctld server(instant(-180, 180));
  RotatorProgram p(server.address());
  p.press(kF6);
  ASSERT_TRUE(p.con.run_background(3s));
  EXPECT_EQ(p.beeped(), pad("Ziel -143.6°: Rotor steht bei -143.6°", 41));
  p.con.reset_counters();
  p.press(kF7);
  ASSERT_TRUE(p.con.run_background(3s));
  EXPECT_EQ(p.beeped(), pad("Ziel 36.4°: Rotor steht bei 36.4°", 41));
  EXPECT_EQ(server.lines(), (std::vector<std::string>{"\\dump_state", "p", "P -143.6 0", "p",
                                                      "\\dump_state", "p", "P 36.4 0", "p"}));

  // F7 while the rotator has not yet answered F6's "P": the new target is
  // sent once it has, and one outcome is shown, for the last key.
  FakeRotctld slow(instant(-180, 180, 300));
  RotatorProgram q(slow.address());
  q.press(kF6);
  EXPECT_FALSE(q.con.run_background(150ms));
  q.press(kF7);
  ASSERT_TRUE(q.con.run_background(3s));
  EXPECT_EQ(q.con.bells(), 8);
  EXPECT_EQ(q.beeped(), pad("Ziel 36.4°: Rotor steht bei 36.4°", 41));
  EXPECT_FALSE(slow.overlapped());
  EXPECT_EQ(slow.lines(),
            (std::vector<std::string>{"\\dump_state", "p", "P -143.6 0", "p", "P 36.4 0", "p"}));
}

TEST(RotatorKeys, FailuresAtTheMessagePlace) {
  struct Case {
    const char* name;
    FakeRotctld::Script script;
    const char* text;  // the message
  };
  const auto at_p = [](Reply reply) {
    return [reply](const std::string& line) {
      return line == "p" ? reply : standard_reply(line, -180, 180);
    };
  };
  const Case cases[] = {
      {"refusal",
       [](const std::string& line) {
         return line.starts_with("P ") ? Reply{"RPRT -9\n"} : standard_reply(line, -180, 180);
       },
       "Ziel -143.6°: Befehl abgelehnt!"},
      {"silence", [](const std::string&) { return Reply{}; }, "Ziel 216.4°: keine Antwort!"},
      {"garbage", [](const std::string&) { return Reply{"\x01hello\n"}; },
       "Ziel 216.4°: unverständliche Antwort!"},
      {"early close",
       [](const std::string&) {
         return Reply{"", 0, true};
       },
       "Ziel 216.4°: Verbindung beendet!"},
      {"endless line",
       [](const std::string&) {
         return Reply{std::string(4096, 'x'), 0, false, true};
       },
       "Ziel 216.4°: unverständliche Antwort!"},
      {"outside the range", [](const std::string& line) { return standard_reply(line, 0, 180); },
       "Ziel 216.4°: außerhalb des Drehbereichs!"},
      {"stopped elsewhere", at_p(Reply{"100.00\n0.00\n"}), "Ziel -143.6°: steht still bei 100.0°!"},
      {"position refused", at_p(Reply{"RPRT -5\n"}), "Ziel 216.4°: Zeitüberschreitung!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeRotctld server(c.script);
    RotatorProgram p(server.address());
    const int x = p.cursor_x(), y = p.cursor_y();
    const auto start = std::chrono::steady_clock::now();
    p.press(kF6);
    ASSERT_TRUE(p.con.run_background(3s));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_EQ(p.beeped(), pad(c.text, 41));
    EXPECT_EQ(p.con.bells(), 8);
    EXPECT_EQ(p.message(), kBlank41);
    EXPECT_EQ(p.cursor_x(), x);
    EXPECT_EQ(p.cursor_y(), y);
  }
  // Nothing listens: the target is the heading, as no range came.
  const int port = free_port();
  RotatorProgram p("127.0.0.1:" + std::to_string(port));
  p.press(kF6);
  ASSERT_TRUE(p.con.run_background(3s));
  EXPECT_EQ(p.beeped(), pad("Ziel 216.4°: keine Verbindung!", 41));
  EXPECT_EQ(p.beeped_colours(13),
            "ccccc"
            "ffffff"
            "cc");
}

}  // namespace
}  // namespace qth::testing

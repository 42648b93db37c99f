// The rotator client: the protocol's texts as tables, then whole turns
// against Hamlib's rotctld with its dummy rotator and against a fake server
// for the faults (refusal, silence, garbage, early close, endless line).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>

#include "rotator/connection.h"
#include "rotator/protocol.h"
#include "rotator/turn.h"
#include "rotator_fixture.h"

namespace qth::testing {
namespace {

using namespace std::chrono_literals;
using rotator::Failure;
using Kind = rotator::Failure::Kind;

// Feeds the buffer by hand in chunks cut at awkward places, as a socket may deliver them, and then
// drives it past its length limit.
TEST(RotatorProtocol, LinesAreSplitAndBounded) {
  rotator::LineBuffer b;
  ASSERT_TRUE(b.add("RPRT 0\n12.5"));
  // The number begun by the first chunk is finished here: "12.5" and "0\r\n" must come out as the
  // one line "12.50", with the carriage return dropped along with the line feed.
  ASSERT_TRUE(b.add("0\r\n0.00\n"));
  std::string line;
  std::vector<std::string> got;
  while (b.next(line)) got.push_back(line);
  EXPECT_EQ(got, (std::vector<std::string>{"RPRT 0", "12.50", "0.00"}));
  // The last chunk ended in a line feed, so nothing may be left over as the start of a further
  // line.
  EXPECT_FALSE(b.partial());

  // A line of kMaxLine bytes passes; one byte more spoils the buffer,
  // whether the line has its end or not.
  const std::string longest(rotator::LineBuffer::kMaxLine, 'x');
  rotator::LineBuffer fits;
  ASSERT_TRUE(fits.add(longest + "\n"));
  ASSERT_TRUE(fits.next(line));
  EXPECT_EQ(line, longest);
  for (const std::string& tail : {std::string("x\n"), std::string("xx")}) {
    rotator::LineBuffer spoilt;
    spoilt.add(longest + tail);
    EXPECT_FALSE(spoilt.next(line));
    EXPECT_TRUE(spoilt.overlong()) << tail;
  }
  rotator::LineBuffer endless;
  // The loop leaves as soon as add() refuses more. The 1000 rounds, 100,000 bytes in all, are just
  // a stop for the test itself should the limit not hold.
  for (int i = 0; i < 1000 && endless.add(std::string(100, 'y')); ++i) {
  }
  EXPECT_TRUE(endless.overlong());
}

TEST(RotatorProtocol, ReportsAndNumbers) {
  EXPECT_EQ(rotator::report("RPRT 0"), 0);
  EXPECT_EQ(rotator::report("RPRT -9"), -9);
  // A report has to match to the letter: a code above zero, a trailing character, lower case, a
  // leading space or a missing "RPRT" each make the line something other than a report.
  for (const char* no : {"RPRT", "RPRT 1", "RPRT -1x", "rprt 0", " RPRT 0", "0"})
    EXPECT_FALSE(rotator::report(no)) << no;
  EXPECT_EQ(rotator::number("216.40"), 216.4);
  EXPECT_EQ(rotator::number("-90.000000"), -90);
  // The whole text must be one finite decimal number. "1e999" overflows a double, "12 " has a
  // character left over, and "1,5" uses a comma for the decimal point.
  for (const char* no : {"", "nan", "inf", "1e999", "12 ", "0x10", "1,5", "RPRT 0"})
    EXPECT_FALSE(rotator::number(no)) << no;
}

// Hands the text to the report line by line, without the line feeds, and returns the status of the
// last line given. The text must end in a line feed: otherwise find() returns npos, npos + 1 wraps
// to 0, and the text would be fed again from its start.
rotator::StateReport::Status feed(rotator::StateReport& r, const std::string& text) {
  auto status = rotator::StateReport::Status::kMore;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    status = r.add(text.substr(start, end - start));
    start = end + 1;
    // The first verdict ends the feeding, so a report that is done or faulty gets no further
    // lines.
    if (status != rotator::StateReport::Status::kMore) break;
  }
  return status;
}

TEST(RotatorProtocol, RangeReport) {
  using S = rotator::StateReport::Status;
  struct Case {
    const char* name;
    std::string text;
    S status;
    rotator::Range range;
    const char* fault;
  };
  const Case cases[] = {
      {"Hamlib 4 (rotctld 4.5)", FakeRotctld::state(-180, 450), S::kDone, {-180, 450}, ""},
      {"protocol 0", "0\n1\n0.000000\n360.000000\n0.000000\n90.000000\n", S::kDone, {0, 360}, ""},
      {"an unknown key is passed over",
       "1\n1\nmin_az=-180\nfoo=bar\nmax_az=180\ndone\n",
       S::kDone,
       {-180, 180},
       ""},
      {"refused", "RPRT -11\n", S::kFaulty, {}, "nicht verfügbar"},
      {"no max_az", "1\n1\nmin_az=0\ndone\n", S::kFaulty, {}, "keinen Drehbereich"},
      {"min above max", "1\n1\nmin_az=90\nmax_az=-90\ndone\n", S::kFaulty, {}, "unmöglichen"},
      {"zero in the south",
       "1\n1\nmin_az=0\nmax_az=360\nsouth_zero=1\ndone\n",
       S::kFaulty,
       {},
       "south_zero"},
      {"a word for the range", "1\n1\nmin_az=left\n", S::kFaulty, {}, "unbekannte Antwort"},
      {"no version", "hello\n", S::kFaulty, {}, "unbekannte Antwort"},
  };
  for (const Case& c : cases) {
    rotator::StateReport r;
    EXPECT_EQ(feed(r, c.text), c.status) << c.name;
    // A faulty report has no range worth comparing, so the range is checked for finished ones
    // alone.
    if (c.status == S::kDone) {
      EXPECT_EQ(r.range(), c.range) << c.name;
    }
    EXPECT_NE(r.fault().find(c.fault), std::string::npos) << c.name << ": " << r.fault();
  }
  rotator::StateReport endless;
  std::string lines = "1\n1\n";
  // Each line is well formed and would be passed over as an unknown key, but "done" does not come.
  // The report has to give up by itself within these 300 lines instead of asking for more without
  // end.
  for (int i = 0; i < 300; ++i) lines += "key=value\n";
  EXPECT_EQ(feed(endless, lines), S::kFaulty);
}

// The azimuth sent is the heading shifted by whole turns of 360 degrees until it lies within
// min..max, both ends included. If several fit, the one nearest the present position wins.
TEST(RotatorProtocol, AzimuthWithinTheRange) {
  struct Case {
    double heading, min, max, present;
    std::optional<double> az;
  };
  // For example, heading 30 in 0..450 fits as 30 and as 390. From 350 these are 320 and 40 degrees
  // away, so 390 is taken; from 0 it is 30. Heading 270 in 0..180 fits neither as 270 nor as -90,
  // so there is no azimuth.
  const Case cases[] = {
      {270, -180, 180, 0, -90},  // the range of -C min_az=-180,max_az=180
      {90, -180, 180, 0, 90},
      {180, -180, 180, -170, -180},  // both ends fit: the nearer
      {180, -180, 180, 170, 180},
      {270, 0, 360, 0, 270},
      {0, 0, 360, 350, 360},
      {0, 0, 360, 10, 0},
      {30, 0, 450, 0, 30},  // twice in range: nearer the present position
      {30, 0, 450, 350, 390},
      {270, -180, 450, 0, -90},  // the dummy's own range
      {270, -180, 450, 200, 270},
      {450 - 360, 0, 450, 440, 450},  // the end of the range counts
      {270, 0, 180, 0, std::nullopt},
      {359.5, -180, 180, 0, -0.5},
  };
  for (const Case& c : cases) {
    const auto az = rotator::azimuth_for(c.heading, {c.min, c.max}, c.present);
    ASSERT_EQ(az.has_value(), c.az.has_value()) << c.heading << " in " << c.min << ".." << c.max;
    if (az) {
      EXPECT_NEAR(*az, *c.az, 1e-9) << c.heading << " in " << c.min << ".." << c.max;
    }
  }
}

TEST(RotatorProtocol, HamlibErrorsInGerman) {
  EXPECT_EQ(rotator::hamlib_error_text(-1), "ungültiger Parameter");
  EXPECT_EQ(rotator::hamlib_error_text(-5), "Zeitüberschreitung");
  EXPECT_EQ(rotator::hamlib_error_text(-9), "Befehl abgelehnt");
  EXPECT_EQ(rotator::hamlib_error_text(-20), "nicht eingeschaltet");
  // A code without a German text of its own falls back to its number, shown without the sign.
  EXPECT_EQ(rotator::hamlib_error_text(-21), "Hamlib-Fehler 21");
}

TEST(RotatorAddress, Forms) {
  struct Case {
    const char* text;
    const char* host;
    const char* port;
  };
  // Without a port, 4533 is filled in. Brackets separate an IPv6 address from its port and are not
  // part of the host; a bare "::1" is read as an address as a whole, not as a host with port 1.
  const Case good[] = {
      {"localhost:4533", "localhost", "4533"},    {"rotor.example", "rotor.example", "4533"},
      {"10.0.0.7:4535", "10.0.0.7", "4535"},      {"[::1]:4533", "::1", "4533"},
      {"[fe80::1%eth0]", "fe80::1%eth0", "4533"}, {"::1", "::1", "4533"},
  };
  for (const Case& c : good) {
    std::string error;
    const auto a = rotator::parse_address(c.text, error);
    ASSERT_TRUE(a) << c.text << ": " << error;
    EXPECT_EQ(a->host, c.host);
    EXPECT_EQ(a->port, c.port);
  }
  std::string error;
  // text() puts the brackets back round an IPv6 host, as without them the port would run into the
  // address.
  EXPECT_EQ(rotator::parse_address("[::1]:4533", error)->text(), "[::1]:4533");
  // Ports must be whole numbers from 1 to 65535, brackets must be closed and hold an IPv6 address,
  // and blanks or control characters spoil a host.
  for (const char* bad : {"", ":4533", "host:", "host:0", "host:65536", "host:45x", "[::1",
                          "[::1]4533", "[host]:4533", "a b:1", "fe80::1:4533:x", "ho\x1bst:1"}) {
    std::string error;
    EXPECT_FALSE(rotator::parse_address(bad, error)) << bad;
    EXPECT_NE(error.find("Rotor-Adresse"), std::string::npos) << bad;
    // The message must not repeat the escape byte of the input raw, since a terminal would act on
    // it.
    EXPECT_EQ(error.find('\x1b'), std::string::npos);
  }
}

// The text must be a valid address: the result is dereferenced without a check, so a bad one would
// be undefined behaviour, not a failed test.
rotator::Address address(const std::string& text) {
  std::string error;
  return *rotator::parse_address(text, error);
}

// Limits short enough for the fault tests but with room where it is needed: an answer may take 400
// ms, more than the 300 ms one fake server delays its reply, and standstill spans several polls,
// so that one repeated position does not yet count as stopped.
rotator::Timeouts quick() {
  rotator::Timeouts t;
  t.connect = 2s;
  t.answer = 400ms;
  t.movement = 30s;
  t.standstill = 600ms;
  t.poll = 100ms;
  return t;
}

// A whole turn, waiting with poll() between the steps.
std::unique_ptr<rotator::Turn> turn(const std::string& where, double heading, bool wait,
                                    rotator::Timeouts t = quick()) {
  // The -1 passed to run() below stands for no stop descriptor, so the turn can end only by
  // finishing, done or failed.
  auto r = std::make_unique<rotator::Turn>(address(where), heading, wait, t, rotator::Clock::now());
  EXPECT_TRUE(rotator::run(*r, -1));
  return r;
}

TEST(RotatorTurn, DummyRotatorTurnsToTheHeading) {
  Rotctld server;
  ASSERT_TRUE(server.running()) << "rotctld (libhamlib-utils) is needed";
  // The dummy stands at 0 and turns 6 degrees a second: 15 degrees are
  // reached in about 2.5 s, and the turn ends standing there.
  const auto start = rotator::Clock::now();
  auto r = turn(server.address(), 15, true);
  EXPECT_EQ(r->stage(), rotator::Stage::kDone) << r->failure_text();
  // Both values are optional and are dereferenced below, so the test must stop here if one is
  // missing.
  ASSERT_TRUE(r->target() && r->position());
  EXPECT_NEAR(*r->target(), 15, 1e-9);
  EXPECT_NEAR(r->position()->az, 15, rotator::kReachedWithin);
  // Guards against a turn that reports success without waiting for the movement; the bound lies
  // well below the expected 2.5 s to leave room for the tolerance.
  EXPECT_GT(rotator::Clock::now() - start, 1500ms);
  EXPECT_NEAR(rotctld_azimuth(server.port()), 15, rotator::kReachedWithin);
  EXPECT_EQ(r->range(), (rotator::Range{-180, 450}));

  // Twice within -180..450: 350 is sent as -10, nearer the rotator at 15.
  auto back = turn(server.address(), 350, false);
  EXPECT_EQ(back->stage(), rotator::Stage::kDone) << back->failure_text();
  // From about 15 degrees, 350 is some 335 degrees away and -10 only some 25.
  EXPECT_NEAR(*back->target(), -10, 1e-9);
}

TEST(RotatorTurn, HalfRangeRotatorGetsTheNegativeAzimuth) {
  Rotctld server({"-C", "min_az=-180,max_az=180"});
  ASSERT_TRUE(server.running()) << "rotctld (libhamlib-utils) is needed";
  auto r = turn(server.address(), 270, false);
  EXPECT_EQ(r->stage(), rotator::Stage::kDone) << r->failure_text();
  EXPECT_EQ(r->range(), (rotator::Range{-180, 180}));
  EXPECT_NEAR(*r->target(), -90, 1e-9);
  // What the same rotctld says to 270 itself: the refusal, in German.
  FakeRotctld refusing([](const std::string& line) {
    // This server reports the range 0..360, so 270 passes the client's own check and is really
    // sent; the refusal then comes from the server, not from the range.
    if (line.starts_with("P ")) return Reply{"RPRT -1\n"};
    return standard_reply(line, 0, 360);
  });
  auto refused = turn(refusing.address(), 270, true);
  EXPECT_EQ(refused->failure().kind, Kind::kRefused);
  EXPECT_EQ(refused->failure_text(),
            "der Rotor lehnt die Position 270.0° ab: ungültiger Parameter (RPRT -1)");
}

TEST(RotatorTurn, ServerFaultsEndTheTurnWithTheirMessage) {
  struct Case {
    const char* name;
    FakeRotctld::Script script;
    Kind kind;
    const char* text;  // part of the message
  };
  // Answers everything but "p" in the standard way, so that the range is read without trouble and
  // the fault strikes at the position. The reply is captured by value because the script outlives
  // this call.
  const auto after_range = [](Reply at_p) {
    return [at_p](const std::string& line) { return line == "p" ? at_p : standard_reply(line); };
  };
  // Counts the "p" lines of the "too slow" case, which captures it by reference. Its position
  // grows by 2 degrees with each poll: it is moving, so it does not count as stopped, but at a
  // poll every 100 ms it gets nowhere near 270 within 1.5 s.
  int polls = 0;
  const Case cases[] = {
      {"refusal of P",
       [](const std::string& line) {
         return line.starts_with("P ") ? Reply{"RPRT -9\n"} : standard_reply(line);
       },
       Kind::kRefused, "Befehl abgelehnt (RPRT -9)"},
      {"silence", [](const std::string&) { return Reply{}; }, Kind::kSilent,
       "keine Antwort vom Rotor-Server"},
      {"silence after half a position", after_range(Reply{"10.00\n"}), Kind::kSilent,
       "keine Antwort"},
      {"garbage", [](const std::string&) { return Reply{"\x01\x02hello\n"}; }, Kind::kGarbage,
       "\"\\x01\\x02hello\""},
      {"a word for the position", after_range(Reply{"north\n0.00\n"}), Kind::kGarbage, "\"north\""},
      {"RPRT 0 for the position", after_range(Reply{"RPRT 0\n"}), Kind::kGarbage, "RPRT 0"},
      {"position refused", after_range(Reply{"RPRT -5\n"}), Kind::kNoPosition,
       "Zeitüberschreitung (RPRT -5)"},
      {"early close",
       [](const std::string&) {
         return Reply{"", 0, true};
       },
       Kind::kClosed, "hat die Verbindung beendet"},
      {"close within the range",
       [](const std::string&) {
         // The connection ends after min_az, before max_az and "done": half a range must not be
         // taken for a whole one.
         return Reply{"1\n1\nmin_az=0\n", 0, true};
       },
       Kind::kClosed, "beendet"},
      {"endless line",
       [](const std::string&) {
         // No line feed comes within 4096 characters, so the verdict has to fall on the length
         // alone.
         return Reply{std::string(4096, 'x'), 0, false, true};
       },
       Kind::kOverlong, "länger als 256 Zeichen"},
      {"heading outside the range",
       [](const std::string& line) { return standard_reply(line, 0, 180); }, Kind::kOutOfRange,
       "die Richtung 270.0° liegt außerhalb des Drehbereichs 0.0° bis 180.0° des Rotors"},
      {"stopped elsewhere",
       [](const std::string& line) {
         // The position stays at 100, and the 600 ms of standstill run out before the 1.5 s for
         // the movement, so the turn ends as stopped and not as too slow.
         return line == "p" ? Reply{"100.00\n0.00\n"} : standard_reply(line);
       },
       Kind::kStoppedShort, "der Rotor bleibt bei 100.0° stehen statt bei 270.0°"},
      {"too slow",
       [&polls](const std::string& line) {
         if (line != "p") return standard_reply(line);
         return Reply{std::to_string(++polls * 2) + ".00\n0.00\n"};
       },
       Kind::kNotReached, "der Rotor steht nach 1.5 s bei"},
  };
  for (const Case& c : cases) {
    FakeRotctld server(c.script);
    rotator::Timeouts t = quick();
    // The 30 s of quick() would outlast the 3 s allowed for each case below; this value also
    // appears in the "too slow" message.
    t.movement = 1500ms;
    const auto start = rotator::Clock::now();
    auto r = turn(server.address(), 270, true, t);
    EXPECT_EQ(r->stage(), rotator::Stage::kFailed) << c.name;
    EXPECT_EQ(r->failure().kind, c.kind) << c.name << ": " << r->failure_text();
    EXPECT_NE(r->failure_text().find(c.text), std::string::npos)
        << c.name << ": " << r->failure_text();
    EXPECT_LT(rotator::Clock::now() - start, 3s) << c.name;
  }
}

TEST(RotatorTurn, WhenTheTimeIsUpTheRotatorIsAskedOnceMore) {
  // Polled rarely, the rotator arrives unseen before the movement's time
  // is up: one last look then finds it there, and a late look at one
  // still under way reports where it stands now.
  for (const bool arrives : {true, false}) {
    auto polls = std::make_shared<int>(0);
    FakeRotctld server([polls, arrives](const std::string& line) {
      if (line != "p") return standard_reply(line, 0, 360);
      // The first "p" comes before the "P" and the second right after it; both find the rotator at
      // 0. The third is the last look, the only one that can tell the two cases apart.
      return Reply{++*polls <= 2 ? "0.00\n0.00\n" : arrives ? "270.00\n0.00\n" : "20.00\n0.00\n"};
    });
    rotator::Timeouts t = quick();
    // The next regular poll would be due long after the 300 ms for the movement, and the
    // standstill time of 600 ms is longer too, so the movement's limit is what ends the waiting.
    t.poll = 10s;
    t.movement = 300ms;
    auto r = turn(server.address(), 270, true, t);
    // The five lines are "\\dump_state", "p", "P", "p" and the last "p"; a sixth would mean more
    // than one extra look.
    EXPECT_EQ(server.lines().size(), 5u) << arrives;
    if (arrives) {
      EXPECT_EQ(r->stage(), rotator::Stage::kDone) << r->failure_text();
    } else {
      // The 20.0° comes from the last look; the position known before it was 0.
      EXPECT_EQ(r->failure_text(), "der Rotor steht nach 0.3 s bei 20.0° statt bei 270.0°");
    }
  }
}

TEST(RotatorTurn, NoServer) {
  const int port = free_port();
  auto r = turn("127.0.0.1:" + std::to_string(port), 10, true);
  EXPECT_EQ(r->failure().kind, Kind::kConnect);
  EXPECT_EQ(r->failure_text(), "keine Verbindung zum Rotor-Server 127.0.0.1:" +
                                   std::to_string(port) + ": Verbindung abgelehnt");
  // "localhost" is looked up in a thread; its addresses are tried in turn.
  auto named = turn("localhost:" + std::to_string(port), 10, true);
  EXPECT_EQ(named->failure().kind, Kind::kConnect) << named->failure_text();
  // The top-level domain "invalid" is reserved and does not resolve, so the look-up itself fails;
  // this counts as a failed connection as well.
  auto unknown = turn("no-such-host.invalid:4533", 10, true);
  EXPECT_EQ(unknown->failure().kind, Kind::kConnect) << unknown->failure_text();

  // A connection that never completes: a listener whose queue is full
  // drops the next connection's handshake.
  const int jammed = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0, so the system picks a free one at bind(); getsockname() then writes it into
  // the same structure, which the address text and the filler's connect() both use.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(jammed, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(jammed, 0), 0);
  socklen_t len = sizeof a;
  ::getsockname(jammed, reinterpret_cast<sockaddr*>(&a), &len);
  const std::string where = "127.0.0.1:" + std::to_string(ntohs(a.sin_port));
  // Nothing ever calls accept(), so this connection keeps the listener's only queue place taken
  // and the turn's own attempt gets neither a connection nor a refusal.
  const int filler = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(::connect(filler, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  rotator::Timeouts t = quick();
  t.connect = 300ms;
  const auto start = rotator::Clock::now();
  auto hanging = turn(where, 10, true, t);
  // Running out of time is a kind of its own, apart from the kConnect of a refused connection.
  EXPECT_EQ(hanging->failure().kind, Kind::kConnectTime) << hanging->failure_text();
  EXPECT_EQ(hanging->failure_text(),
            "keine Verbindung zum Rotor-Server " + where + " innerhalb von 0.3 s");
  EXPECT_LT(rotator::Clock::now() - start, 1s);
  ::close(filler);
  ::close(jammed);
}

TEST(RotatorTurn, NewHeadingWaitsForTheAnswerUnderWay) {
  // rotctld queues a "P" sent before the last one is answered: a new
  // heading goes out only after the answer, from a fresh position.
  FakeRotctld server([](const std::string& line) {
    // The delay keeps the first "P" unanswered long enough for the new heading to arrive in
    // between, yet stays below the 400 ms after which the turn would call the server silent.
    if (line.starts_with("P ")) return Reply{"RPRT 0\n", 300};
    return standard_reply(line);
  });
  rotator::Turn r(address(server.address()), 90, false, quick(), rotator::Clock::now());
  // Steps the turn by hand, as run() would not return before the end. At kSetting the "P" for 90
  // is under way; the check for finished() keeps a failed turn from looping here for ever.
  while (!r.finished() && r.stage() != rotator::Stage::kSetting) {
    r.step(rotator::Clock::now());
    std::this_thread::sleep_for(5ms);
  }
  r.retarget(20, rotator::Clock::now());
  ASSERT_TRUE(rotator::run(r, -1));
  EXPECT_EQ(r.stage(), rotator::Stage::kDone) << r.failure_text();
  EXPECT_NEAR(*r.target(), 20, 1e-9);
  EXPECT_FALSE(server.overlapped());
  // The range is not asked for again, but a "p" stands between the two "P" lines: the choice of
  // azimuth depends on the present position, which the first command may have changed.
  EXPECT_EQ(server.lines(),
            (std::vector<std::string>{"\\dump_state", "p", "P 90 0", "p", "P 20 0", "p"}));
}

TEST(RotatorTurn, StopDescriptorEndsTheWait) {
  FakeRotctld silent([](const std::string&) { return Reply{}; });
  int stop[2];
  ASSERT_EQ(::pipe(stop), 0);
  rotator::Timeouts t = quick();
  // Far longer than the 2 s allowed below, so that the server's silence cannot be what ends the
  // wait.
  t.answer = 10s;
  rotator::Turn r(address(silent.address()), 10, true, t, rotator::Clock::now());
  // The byte makes the read end of the pipe readable while run() is already waiting on it together
  // with the connection.
  std::thread signal([&] {
    std::this_thread::sleep_for(100ms);
    [[maybe_unused]] const ssize_t n = ::write(stop[1], "x", 1);
  });
  const auto start = rotator::Clock::now();
  EXPECT_FALSE(rotator::run(r, stop[0]));
  EXPECT_LT(rotator::Clock::now() - start, 2s);
  // Being stopped is not an outcome: run() returns false and leaves the turn neither done nor
  // failed.
  EXPECT_FALSE(r.finished());
  // The thread must be joined before the pipe is closed, since it writes to it, and before it goes
  // out of scope, as destroying a joinable thread ends the program.
  signal.join();
  ::close(stop[0]);
  ::close(stop[1]);
}

}  // namespace
}  // namespace qth::testing

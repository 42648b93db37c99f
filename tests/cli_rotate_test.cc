// qthcalc --rotate: the heading the full screen shows, sent to Hamlib's
// dummy rotator through rotctld and read back; the range's choice of the
// azimuth; failures with exit status 1 and their German message; wrong
// usage with 2.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/options.h"
#include "cli_test_support.h"
#include "rotator_fixture.h"

namespace qth::testing {
namespace {

Outcome cli(const std::vector<std::string>& args) { return run_cli(args); }

// QTHCALC_ROTATOR for the time of a test.
struct Environment {
  explicit Environment(const std::string& value) { ::setenv("QTHCALC_ROTATOR", value.c_str(), 1); }
  ~Environment() { ::unsetenv("QTHCALC_ROTATOR"); }
};

TEST(RotateCommand, WrongUsage) {
  const std::vector<std::vector<std::string>> cases = {
      {"--rotate"},
      {"--rotate", "JO61QM", "JN59NM", "FN31PR"},
      {"--long-path", "JN59NM"},
      {"--no-wait", "JN59NM"},
      {"--timeout", "30", "JN59NM"},
      {"--rotator", "localhost:4533", "JN59NM"},
      {"--rotator", "localhost:4533", "-d", "2"},
      {"--rotator", "localhost:4533", "--format", "csv"},
      {"--rotator", "localhost:0"},
      {"--rotate", "--timeout", "0", "JN59NM"},
      {"--rotate", "--timeout", "abc", "JN59NM"},
      {"--rotate", "--timeout", "3601", "JN59NM"},
      {"--rotate", "--timeout", "10", "--no-wait", "JN59NM"},
      {"--rotate", "--rotator", "localhost:0", "JN59NM"},
      {"--rotate", "--rotator", "[::1", "JN59NM"},
      {"--rotate", "--wgs84", "JN59NM"},
      {"--rotate", "--find", "x"},
      {"--rotate", "JO61QZ"},
  };
  for (const auto& args : cases) {
    const Outcome r = cli(args);
    EXPECT_EQ(r.status, 2) << args[0] << " " << args.back() << ": " << r.err;
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("Aufruf:"), std::string::npos) << r.err;
  }
  Environment bad("rotor:99999");
  const Outcome r = cli({"--rotate", "JN59NM"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("QTHCALC_ROTATOR: Rotor-Adresse \"rotor:99999\""), std::string::npos)
      << r.err;
}

TEST(RotateCommand, RotatorAloneIsTheFullScreen) {
  const cli::Parsed p = cli::parse_options({"--rotator", "[::1]:4534"});
  ASSERT_TRUE(p.error.empty()) << p.error;
  EXPECT_EQ(p.options.command, cli::Command::kScreen);
  ASSERT_TRUE(p.options.rotator);
  EXPECT_EQ(p.options.rotator->text(), "[::1]:4534");
}

TEST(RotateCommand, TurnsTheDummyRotatorToTheShownHeading) {
  Rotctld server;
  ASSERT_TRUE(server.running()) << "rotctld (libhamlib-utils) is needed";
  // The long path first, the opposite direction of JO61QM to KP20: 211.2,
  // which the range -180..450 holds twice; -148.8 lies nearer the rotator
  // at 0. The address from the environment.
  {
    Environment env(server.address());
    const Outcome lp =
        cli({"--rotate", "--long-path", "--no-wait", "--format", "csv", "JO61QM", "KP20"});
    ASSERT_EQ(lp.status, 0) << lp.err;
    EXPECT_EQ(lp.out.substr(0, lp.out.find("\r\n")),
              "from,to,path,heading_deg,target_deg,azimuth_deg,elevation_deg,status,error");
    EXPECT_NE(lp.out.find("\r\nJO61QM,KP20,long,211.178"), std::string::npos) << lp.out;
    EXPECT_NE(lp.out.find(",-148.8,"), std::string::npos) << lp.out;
    EXPECT_NE(lp.out.find(",acknowledged,\r\n"), std::string::npos) << lp.out;
  }
  // The short path, 31.2 degrees on the screen with one decimal; the dummy
  // is there in about 5 s, and says so when asked.
  const Outcome r = cli({"--rotate", "--rotator", server.address(), "JO61QM", "KP20"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.rfind("      ROTOR-STELLUNG:")),
            "eigene BEAM-RICHTUNG:       31.2 °\n          ROTOR-ZIEL:       31.2 °\n");
  EXPECT_NEAR(rotctld_azimuth(server.port()), 31.2, 2.0);
}

TEST(RotateCommand, HalfRangeRotatorIsSentTheNegativeAzimuth) {
  Rotctld server({"-C", "min_az=-180,max_az=180"});
  ASSERT_TRUE(server.running()) << "rotctld (libhamlib-utils) is needed";
  // JO61QM to FN31PR: 296.7 degrees, which this rotator only knows as
  // -63.3; rotctld itself refuses 296.7.
  const Outcome r = cli({"--rotate", "--no-wait", "--format", "json", "--rotator", server.address(),
                         "JO61QM", "FN31PR"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"path\": \"short\", \"heading_deg\": 296.686"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\"target_deg\": -63.3, \"azimuth_deg\": "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"status\": \"acknowledged\", \"error\": null}"), std::string::npos)
      << r.out;
}

TEST(RotateCommand, FailuresExitWithOneAndTheirReason) {
  FakeRotctld refusing([](const std::string& line) {
    return line.starts_with("P ") ? Reply{"RPRT -20\n"} : standard_reply(line);
  });
  const Outcome r = cli({"--rotate", "--rotator", refusing.address(), "JO61QM", "KP20"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "qthcalc: der Rotor lehnt die Position 31.2° ab: nicht eingeschaltet (RPRT -20)\n");
  // The figures known so far are printed all the same.
  EXPECT_EQ(r.out,
            "eigene BEAM-RICHTUNG:       31.2 °\n          ROTOR-ZIEL:       31.2 °\n"
            "      ROTOR-STELLUNG:        0.0 °\n");
  const Outcome csv =
      cli({"--rotate", "--format", "csv", "--rotator", refusing.address(), "JO61QM", "KP20"});
  EXPECT_NE(csv.out.find(",31.2,0,0,failed,der Rotor lehnt die Position 31.2° ab"),
            std::string::npos)
      << csv.out;

  // Stopped elsewhere, after the time given with --timeout.
  FakeRotctld stuck([](const std::string& line) {
    return line == "p" ? Reply{"12.00\n0.00\n"} : standard_reply(line);
  });
  const Outcome late =
      cli({"--rotate", "--timeout", "1", "--rotator", stuck.address(), "JO61QM", "KP20"});
  EXPECT_EQ(late.status, 1);
  EXPECT_EQ(late.err, "qthcalc: der Rotor steht nach 1 s bei 12.0° statt bei 31.2°\n");
  EXPECT_NE(late.out.find("      ROTOR-STELLUNG:       12.0 °\n"), std::string::npos) << late.out;

  // Equal locators have no heading: nothing is sent.
  const Outcome same = cli({"--rotate", "--rotator", refusing.address(), "JO61QM", "JO61QM"});
  EXPECT_EQ(same.status, 1);
  EXPECT_EQ(same.err,
            "qthcalc: Gleiche Locators nicht möglich!! Keine Beam-Richtung für den Rotor.\n");
}

}  // namespace
}  // namespace qth::testing

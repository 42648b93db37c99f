// --format chirp: the memories of CHIRP's generic CSV file from a search,
// and --limit and --first, the options that go with it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/chirp.h"
#include "cli/command_line.h"
#include "cli_test_support.h"
#include "import/frequency.h"
#include "search_fixture.h"

namespace qth::testing {
namespace {

// Runs the command line in this process against a directory of small station and channel files,
// and compares status, standard output and standard error with fixed text. Two tests call the
// conversion functions directly: duplex and offset from a pair of frequencies, and the mode from a
// record's field. The others build a ChirpFixture, whose constructor writes the lists, and pass
// its directory through this helper, so that the same conversions are seen again in whole CSV
// rows. Every test has its own fixture and may change or delete the files in it.
Outcome cli(const std::vector<std::string>& args, const std::string& dir) {
  return run_cli(args, dir);
}

TEST(Chirp, DuplexAndOffsetFromTheChannelsFrequencies) {
  struct Case {
    // For "-" and "+" the offset is the distance between the two frequencies, for "split" it is
    // the transmit frequency itself.
    const char *rx, *tx, *duplex, *offset;
  };
  // The sign follows the input: 431.05 lies 7.6 MHz below 438.65, hence "-" and 7.600000. The pair
  // 439 and 449 is exactly 10 MHz apart and still a shift; one hertz more makes it "split".
  const Case cases[] = {
      {"438.6500", "431.0500", "-", "7.600000"},  // exact: no float in between
      {"145.6000", "145.0000", "-", "0.600000"},
      {"145.6000", "146.2000", "+", "0.600000"},
      {"29.6800", "29.5800", "-", "0.100000"},
      {"51.8500", "51.2500", "-", "0.600000"},
      {"439.0000", "449.0000", "+", "10.000000"},          // 10 MHz still a shift
      {"438.0000", "448.000001", "split", "448.000001"},   // beyond 10 MHz
      {"1298.2500", "1270.2500", "split", "1270.250000"},  // the 23 cm shift of 28 MHz
      {"145.6500", "435.0000", "split", "435.000000"},     // cross band
      {"144.1000", "143.9000", "split", "143.900000"},     // the input outside the band
      {"27.0650", "27.1650", "split", "27.165000"},        // no amateur band
      {"433.6250", "433.6250", "", "0.000000"},            // simplex
      {"144.8", "144,8000", "", "0.000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rx) + " " + c.tx);
    const auto rx = importer::parse_mhz(c.rx), tx = importer::parse_mhz(c.tx);
    // Must stop the test here, because both results are dereferenced in the next step. The last
    // case also needs the decimal comma to be accepted.
    ASSERT_TRUE(rx && tx);
    const cli::chirp::Duplex d = cli::chirp::duplex(*rx, *tx);
    EXPECT_EQ(d.duplex, c.duplex);
    EXPECT_EQ(cli::chirp::mhz(d.offset), c.offset);
  }
  // Short input is padded to six decimals.
  EXPECT_EQ(cli::chirp::mhz(*importer::parse_mhz("1297.5")), "1297.500000");
}

TEST(Chirp, ModesCHIRPHasAndFMForTheRest) {
  // The fields are three characters wide as in a station record, so short modes carry a trailing
  // blank. Case is ignored, and a blank or unknown field falls back to FM.
  const std::pair<const char*, const char*> cases[] = {
      {"FM ", "FM"}, {"fm ", "FM"}, {"NFM", "NFM"}, {"WFM", "WFM"}, {"AM ", "AM"},  {"USB", "USB"},
      {"CW ", "CW"}, {"DV ", "DV"}, {"D-S", "DV"},  {"DST", "DV"},  {"dmr", "DMR"}, {"P25", "P25"},
      {"C4F", "FM"}, {"YSF", "FM"}, {"AFS", "FM"},  {"FSK", "FM"},  {"   ", "FM"},  {"RPT", "FM"},
  };
  for (const auto& [field, mode] : cases) EXPECT_EQ(cli::chirp::mode(field), mode) << field;
}

// Stations around the own locator JO61QM (of the start settings), nearest
// first: a 70 cm repeater, one whose channel kanal.txt lacks, one whose
// channel has no number as its frequency, a D-STAR repeater and a 2 m one.
struct ChirpFixture : SearchFixture {
  ChirpFixture() {
    // The place is stored in code page 437, so "Großenhain" also tests the conversion back on
    // output.
    const auto record = [](const char* loc, const char* place, const char* call,
                           const char* channel, const char* mode) {
      return station_record::make({loc, cp437(place), call, channel, "RPT", mode, "", "", ""}) +
             "\r\n";
    };
    write("relais.dat", kHeader + record("JO61RM", "Nah", "QQ0NAH", "RU692", "C4F") +
                            record("JO61SM", "Ohne Kanal", "QQ0OHN", "XX1", "FM") +
                            record("JO61TM", "Kaputt", "QQ0KAP", "KAP", "FM") +
                            record("JO61UM", "Großenhain", "QQ0DST", "RU698", "D-S") +
                            record("JO61VM", "Weiter", "QQ0WEI", "RV48", "FM"));
    write("kanal.txt", kHeader + channel_line("RU692", "438.6500", "431.0500") +
                           channel_line("KAP", "abc", "431.0500") +
                           channel_line("RU698", "438.7250", "431.1250") +
                           channel_line("RV48", "145.6000", "145.0000"));
  }
};

TEST(Chirp, MemoriesInTheSearchesOrderWithoutGapsForLeftOutStations) {
  ChirpFixture f;
  // Five stations lie within 50 km and two have no usable frequencies, so numbering from 7 must
  // give 7, 8 and 9.
  const Outcome r =
      cli({"--near", "50", "--format", "chirp", "--first", "7", "-d", "0"}, f.dir.path);
  // Left-out stations make the status 1 although the remaining memories are written.
  EXPECT_EQ(r.status, 1);
  const std::vector<std::string> rows = lines(r.out);
  // Stops the test on a wrong count, since the rows are indexed below.
  ASSERT_EQ(rows.size(), 4u) << r.out;
  EXPECT_EQ(rows[0],
            "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
            "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE");
  // C4F has become FM, and the comment is quoted because it contains commas.
  EXPECT_EQ(rows[1],
            "7,QQ0NAH,438.650000,-,7.600000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,,"
            "\"Nah, JO61RM, 6 km, 90°\",,,,");
  // Directly follows memory 7, although two left-out stations lie between them in the search's
  // order.
  EXPECT_EQ(rows[2],
            "8,QQ0DST,438.725000,-,7.600000,,88.5,88.5,023,NN,023,Tone->Tone,DV,5.00,,,"
            "\"Großenhain, JO61UM, 23 km, 90°\",,,,");
  // The 40 characters end inside the second tone field; mode and comment of this row are not
  // compared.
  EXPECT_EQ(rows[3].substr(0, 40), "9,QQ0WEI,145.600000,-,0.600000,,88.5,88.");
  EXPECT_NE(r.err.find("Station QQ0OHN (Ohne Kanal) ausgelassen: keine Frequenzen, Kanal \"XX1\" "
                       "fehlt in " +
                       f.dir.file("kanal.txt")),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find(f.dir.file("kanal.txt") +
                       ":3: Frequenz \"abc\" von Kanal \"KAP\" ist keine Zahl – Station QQ0KAP "
                       "(Kaputt) ausgelassen"),
            std::string::npos)
      << r.err;

  // Without kanal.txt every station is left out, each with the reason.
  std::remove(f.dir.file("kanal.txt").c_str());
  // The search text matches all five call signs, so the single line of output is the CSV header.
  const Outcome none = cli({"--find", "QQ0", "--format", "chirp"}, f.dir.path);
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(lines(none.out).size(), 1u);
  EXPECT_NE(none.err.find("Station QQ0WEI (Weiter) ausgelassen: keine Frequenzen, " +
                          f.dir.file("kanal.txt") + ": nicht vorhanden"),
            std::string::npos)
      << none.err;
}

TEST(Chirp, LimitKeepsTheNearestInEveryFormat) {
  ChirpFixture f;
  struct Case {
    const char* format;
    const char* limit;
    std::size_t lines;  // of the output
    const char* last;   // in the last line
  };
  // The limit counts stations before those without frequencies are dropped. With chirp and 4, the
  // nearest four are QQ0NAH, QQ0OHN, QQ0KAP and QQ0DST; two of them survive, which with the header
  // gives 3 lines. A limit of 99 exceeds the five stations and simply keeps them all.
  const Case cases[] = {
      {"text", "2", 3, "QQ0OHN"},  {"csv", "2", 3, "QQ0OHN"},    {"json", "2", 4, "QQ0OHN"},
      {"chirp", "4", 3, "QQ0DST"}, {"chirp", "99", 4, "QQ0WEI"}, {"csv", "1", 2, "QQ0NAH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + c.limit);
    const Outcome r = cli({"--near", "100", "--limit", c.limit, "--format", c.format}, f.dir.path);
    const std::vector<std::string> rows = lines(r.out);
    ASSERT_EQ(rows.size(), c.lines) << r.out;
    // JSON ends with the line of the closing bracket.
    const std::string& last = rows[rows.size() - (std::string(c.format) == "json" ? 2 : 1)];
    EXPECT_NE(last.find(c.last), std::string::npos) << last;
  }
}

TEST(Chirp, UsageErrors) {
  ChirpFixture f;
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // The radius after --near may be missing, and "-1" is taken as the value of --limit, not as an
  // option. 1234567890 is above the upper bound, and format names are case-sensitive.
  const Case cases[] = {
      {{"--near", "--limit", "0"}, "--limit \"0\": erlaubt sind 1 bis 999999999"},
      {{"--near", "--limit", "-1"}, "--limit \"-1\""},
      {{"--near", "--limit", "2x"}, "--limit \"2x\""},
      {{"--near", "--limit", "1234567890"}, "--limit \"1234567890\""},
      {{"--find", "QQ0", "--limit", "2"}, "--limit gilt nur mit --near"},
      {{"--near", "--first", "2"}, "--first gilt nur mit --format chirp"},
      {{"--near", "--format", "chirp", "--first", "10000"}, "--first \"10000\": erlaubt sind 0"},
      {{"--format", "chirp", "JN59NM"}, "--format chirp gilt nur mit --near und --find"},
      {{"--pairs", "--format", "chirp"}, "--format chirp gilt nur"},
      {{"--near", "--wgs84", "--format", "chirp"}, "--wgs84 gilt nicht mit --format chirp"},
      {{"--near", "--format", "CHIRP"}, "erlaubt sind text, csv, json und chirp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const Outcome r = cli(c.args, f.dir.path);
    // Wrong usage is 2, distinct from the 1 for left-out stations, and nothing may reach standard
    // output.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace qth::testing

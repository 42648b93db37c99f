// --points: the contest points of one pair and of --pairs, in text, CSV and
// JSON; the worked values, no points with a note where a position does not
// score, and the same points whatever circumference is set.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli_test_support.h"

namespace qth::testing {
namespace {

Outcome cli(const std::vector<std::string>& args, const std::string& input = "") {
  return run_cli(args, kNoProgramDir, input);
}

// The last two fields of a CSV line without quotes.
std::string last_fields(const std::string& line) {
  const std::size_t last = line.rfind(',');
  return line.substr(line.rfind(',', last - 1) + 1);
}

TEST(PointsCommand, OnePairGetsALineAfterItsRows) {
  const Outcome plain = cli({"JO61QM", "JN62QS"});
  const Outcome with = cli({"--points", "JO61QM", "JN62QS"});
  ASSERT_EQ(with.status, 0) << with.err;
  EXPECT_EQ(with.out, plain.out + "          QSO-PUNKTE:        974\n");
  // The circumference changes the distance, never the points.
  const Outcome other = cli({"--points", "-u", "39940", "JO61QM", "JN62QS"});
  EXPECT_NE(lines(other.out)[0], lines(with.out)[0]);
  EXPECT_EQ(lines(other.out).back(), lines(with.out).back());
  // A pair the rule gives a note still scores: the same square is 1 point.
  EXPECT_EQ(lines(cli({"--points", "JO61QM", "jo61qm"}).out).back(),
            "          QSO-PUNKTE:          1");
  const struct {
    const char *a, *b, *line;
  } notes[] = {
      {"JO61", "JN62QS", "          QSO-PUNKTE: JO61 hat nur 4 Zeichen: keine Punkte"},
      {"JO61QM", "42.77,13.375",
       "          QSO-PUNKTE: 42.77,13.375 ist kein Locator mit 6, 8 oder 10 Zeichen: keine "
       "Punkte"},
  };
  for (const auto& n : notes) {
    SCOPED_TRACE(n.b);
    const Outcome r = cli({"--points", n.a, n.b});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(lines(r.out).back(), n.line);
  }
}

TEST(PointsCommand, PairsInEveryFormatWithTheWorkedValues) {
  // The worked values of the rule, an 8- and a 10-character locator, and
  // positions that do not score.
  const std::string input =
      "JO55WW JO65FR\nJO61QM JN58TD\nJO31LK,JN47NX\nJN58TD IO91WM\nJO61QM JO61QM\n"
      "JO61QM52 JN62QS00AA\nJO61 JN58TD\n51.52,13.375 JN58TD\n";
  const Outcome text = cli({"--pairs", "--points"}, input);
  ASSERT_EQ(text.status, 0) << text.err;
  const std::vector<std::string> endings = {"  QSO-Punkte: 44",
                                            "  QSO-Punkte: 396",
                                            "  QSO-Punkte: 415",
                                            "  QSO-Punkte: 922",
                                            "  QSO-Punkte: 1",
                                            "  QSO-Punkte: 974",
                                            "  JO61 hat nur 4 Zeichen: keine Punkte",
                                            "  51.52,13.375 ist kein Locator mit 6, 8 oder 10 "
                                            "Zeichen: keine Punkte"};
  const std::vector<std::string> rows = lines(text.out);
  const std::vector<std::string> plain = lines(cli({"--pairs"}, input).out);
  ASSERT_EQ(rows.size(), endings.size());
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], plain[i] + endings[i]);

  std::vector<std::string> csv = lines(cli({"--pairs", "--points", "--format", "csv"}, input).out);
  // Each row ends with the rest of its input line, empty here.
  for (std::string& line : csv) line.erase(line.rfind(','));
  ASSERT_EQ(csv.size(), 1 + endings.size());
  EXPECT_EQ(last_fields(csv[0]), "points,points_note");
  const std::vector<std::string> fields = {
      "44,",
      "396,",
      "415,",
      "922,",
      "1,",
      "974,",
      ",JO61 hat nur 4 Zeichen: keine Punkte",
      ",51.52,13.375 ist kein Locator mit 6, 8 oder 10 Zeichen: keine Punkte"};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(last_fields(csv[1 + i]), fields[i]);
  EXPECT_TRUE(csv[7].ends_with(",," + fields[6].substr(1)));
  EXPECT_TRUE(csv[8].ends_with(",,\"" + fields[7].substr(1) + "\"")) << csv[8];

  const std::string json = cli({"--pairs", "--points", "--format", "json"}, input).out;
  EXPECT_NE(json.find("\"points\": 44, \"points_note\": null, \"rest\": \"\"}"), std::string::npos);
  EXPECT_NE(json.find("\"points\": null, \"points_note\": \"JO61 hat nur 4 Zeichen: keine "
                      "Punkte\", \"rest\": \"\"}"),
            std::string::npos)
      << json;
  // Without --points the keys stay as they were.
  EXPECT_EQ(cli({"--pairs", "--format", "json"}, input).out.find("points"), std::string::npos);
}

TEST(PointsCommand, OnlyForDistancesAndPairs) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--points", "--near", "20"}, {"--points", "--find", "x"}, {"--points", "--check"}}) {
    const Outcome r = cli(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("qthcalc: --points gilt nur für Entfernungen und --pairs\n", 0), 0u);
  }
}

}  // namespace
}  // namespace qth::testing

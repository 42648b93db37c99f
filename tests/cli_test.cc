// The command line: its figures are the full screen's, its station lists
// the stepped searches', and its usage errors and file faults are told
// apart by the exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli_test_support.h"
#include "core/position.h"
#include "core/settings.h"
#include "search_fixture.h"
#include "tui/codes.h"

namespace qth::testing {
namespace {

Outcome cli(const std::vector<std::string>& args, const std::string& dir = kNoProgramDir,
            const std::string& input = "") {
  return run_cli(args, dir, input);
}

// The same in a locale of another character set.
Outcome cli_in(const std::string& charset, const std::vector<std::string>& args,
               const std::string& dir = kNoProgramDir, const std::string& input = "") {
  return run_cli(args, dir, input, nullptr, charset);
}

std::string trimmed(std::string s) {
  // For a string of blanks alone the search returns npos; adding 1 wraps to 0 and the whole string
  // is erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// Rows 22 to 25 of the full screen for two locators, trailing blanks cut,
// row 25 only when it shows the long path: what `qthcalc A B` prints.
std::vector<std::string> screen_rows(const char* own, const char* foreign, int stelle,
                                     float U = 40029.0f) {
  Program p;
  p.start();
  // Both locators must be six characters, since seven bytes with the NUL are what the field holds.
  // The fields are set after start() has drawn its own values, and act() then brings the rows up
  // to date.
  std::strcpy(p.app.eloc, own);
  std::strcpy(p.app.floc, foreign);
  p.app.stelle = static_cast<std::int8_t>(stelle);
  p.app.U = U;
  p.app.cspa = 1;
  p.app.bb = kLocators;
  act(p.app);
  std::vector<std::string> rows;
  for (int y = 22; y <= 25; ++y) rows.push_back(trimmed(p.row(y)));
  if (rows[3].empty()) rows.pop_back();
  return rows;
}

TEST(CommandLine, PairsGiveTheFullScreensRows) {
  struct Case {
    const char* own;
    const char* foreign;
    int decimals;
  };
  // The two worked examples; across the 180 degree meridian; near a pole;
  // nearly antipodal; a long path just beyond 1000 km and a short one;
  // headings whose last digit hangs on the rounding of their final step.
  const Case cases[] = {
      {"JO61QM", "JN59NM", 1}, {"JO61QM", "FN31PR", 1}, {"JO61QM", "FN31PR", 3},
      {"RO95XA", "AO05AA", 2}, {"JR99XX", "AR09AX", 0}, {"JO61QM", "BE48VL", 2},
      {"JO61QM", "KO01AA", 1}, {"JO61QM", "JO61QN", 3}, {"PI44ME", "DE62IC", 1},
      {"QC30IA", "OJ24HF", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.own) + " " + c.foreign);
    const Outcome r = cli({"-d", std::to_string(c.decimals), c.own, c.foreign});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lines(r.out), screen_rows(c.own, c.foreign, c.decimals));
  }
  // The own locator and the circumference come from qthcalc.cfg.
  TempDir dir;
  Program saver(dir.path);
  saver.start();
  std::strcpy(saver.app.eloc, "IO91WM");
  saver.app.U = 40070.0f;
  saver.app.stelle = 2;
  shutdown(saver.app);
  const Outcome r = cli({"FN31PR"}, dir.path);
  EXPECT_EQ(lines(r.out), screen_rows("IO91WM", "FN31PR", 2, 40070.0f));
  EXPECT_EQ(lines(cli({"-u", "39950", "-d", "0", "FN31PR"}, dir.path).out),
            screen_rows("IO91WM", "FN31PR", 0, 39950.0f));
}

TEST(CommandLine, EqualAndAlmostEqualPositionsAreReportedAsOnTheScreen) {
  // Case does not count when locators are compared, so these two are the same place.
  EXPECT_EQ(cli({"JO61QM", "jo61qm"}).out, "Gleiche Locators nicht möglich!!\n");
  // 13 O / 51 N against 13.0001 O / 51.00001 N: within the ratios.
  EXPECT_EQ(cli({"51,13", "51.00001,13.0001"}).out, "FAST gleiche Gradzahlen nicht möglich!!\n");
  // Mirrored across the prime meridian: far apart.
  EXPECT_NE(cli({"51N,13O", "51N,13W"}).out.find("ENTFERNUNG"), std::string::npos);
}

TEST(CommandLine, OperandsKeepTheirOrderWhateverTheirSign) {
  // A negative first position is the own one: the same figures as the
  // written order with the options elsewhere, and the reverse of the other
  // order.
  const std::string forward = cli({"--format", "csv", "-33.9,18.4", "JO61QM"}).out;
  EXPECT_NE(forward.find("\r\n\"-33.9,18.4\",JO61QM,"), std::string::npos) << forward;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-33.9,18.4", "--format", "csv", "JO61QM"},
        {"-33.9,18.4", "JO61QM", "--format=csv"},
        {"--format", "csv", "--", "-33.9,18.4", "JO61QM"}})
    EXPECT_EQ(cli(args).out, forward) << args[0] << " " << args[1] << " " << args[2];
  EXPECT_NE(cli({"--format", "csv", "JO61QM", "-33.9,18.4"}).out, forward);
  EXPECT_NE(cli({"-d", "1", "-33.9,-18.4", "-12.5,-40.25"}).out.find("ENTFERNUNG"),
            std::string::npos);
}

TEST(Positions, LocatorsOfEveryLengthAndDecimalDegrees) {
  struct Case {
    const char* text;
    bool ok;
    long double lon, lat;
  };
  const Position jo61qm = locator_centre("JO61QM");
  const Case cases[] = {
      {"JO61", true, 13.0L, 51.5L},
      {"jo61qm", true, jo61qm.lon, jo61qm.lat},  // the screen's own centre
      // JO61QM's south-west corner is 13.333.../51.5; then the centre of
      // the tenths 5 and 2 of the sub-square, and of the 24ths K and X
      // of that.
      {"JO61QM52", true, 12.0L + 16 / 12.0L + 5.5L / 120, 51.5L + 2.5L / 240},
      {"JO61QM52KX", true, 12.0L + 16 / 12.0L + 5 / 120.0L + 10.5L / 2880,
       51.5L + 2 / 240.0L + 23.5L / 5760},
      // A field's centre; twelve characters: the tenths 3 and 8 of KX.
      {"JO", true, 10.0L, 55.0L},
      {"JO61QM52KX38", true, 12.0L + 16 / 12.0L + 5 / 120.0L + 10 / 2880.0L + 3.5L / 28800,
       51.5L + 2 / 240.0L + 23 / 5760.0L + 8.5L / 57600},
      {"51.5208,13.375", true, 13.375L, 51.5208L},
      {"13.375O,51.5208N", true, 13.375L, 51.5208L},
      {"S33.9, E18.4", true, 18.4L, -33.9L},
      {"-33.9,-18.4", true, -18.4L, -33.9L},
      // Degrees, minutes and seconds, with marks or colons.
      {"51\u00b031'15\"N,13\u00b022'30''O", true, 13.375L, 51.5L + 125 / 6000.0L},
      {"51:31:15,13:22:30.5", true, 13.375L + 0.5L / 3600, 51.5L + 125 / 6000.0L},
      {"-33:52,151\u00b012'", true, 151.2L, -33.0L - 52 / 60.0L},
      {"51\u00b060'0\"N,13O", false, 0, 0},
      {"51\u00b031.5'15\"N,13O", false, 0, 0},
      {"-51\u00b030'S,13", false, 0, 0},
      {"51:,13", false, 0, 0},
      {"J", false, 0, 0},
      {"JO6", false, 0, 0},
      {"JS", false, 0, 0},
      {"JO61QM52KX3", false, 0, 0},
      {"JO61QM52KX3A", false, 0, 0},
      {"JO61QM52KX38AA", false, 0, 0},
      {"JO61Q", false, 0, 0},
      {"JS61QM", false, 0, 0},
      {"JO61QZ", false, 0, 0},
      {"91,13", false, 0, 0},
      {"51,181", false, 0, 0},
      {"51N,13N", false, 0, 0},
      {"-51S,13", false, 0, 0},
      {"51,13,5", false, 0, 0},
      {"abc,def", false, 0, 0},
  };
  for (const Case& c : cases) {
    const auto p = parse_position(c.text);
    ASSERT_EQ(p.has_value(), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_NEAR(static_cast<double>(p->degrees.lon), static_cast<double>(c.lon), 1e-12) << c.text;
    EXPECT_NEAR(static_cast<double>(p->degrees.lat), static_cast<double>(c.lat), 1e-12) << c.text;
  }
  // A six-character locator is the screen's centre to the bit.
  EXPECT_EQ(parse_position("JO61QM")->degrees.lat, jo61qm.lat);
}

// The quick reading of six capitals gives what parse_position gives, and
// leaves everything else alone.
TEST(Positions, CapitalLocatorsReadQuicklyAsParsePositionReadsThem) {
  struct Case {
    const char* text;
    bool quick;
  };
  const Case cases[] = {
      {"JO61QM", true},   {"AA00AA", true},  {"RR99XX", true},    {"KN00MA", true},
      {"jo61qm", false},  {"JO61Qm", false}, {" JO61QM", false},  {"JO61QM ", false},
      {"JO61QM5", false}, {"JO61Q", false},  {"JS61QM", false},   {"JO61QZ", false},
      {"JO6AQM", false},  {"51,13", false},  {"JO61QM52", false}, {"", false},
  };
  for (const Case& c : cases) {
    NamedPosition into{{1.5L, 2.5L}, "KEPT", "kept"};
    ASSERT_EQ(parse_capital_locator(c.text, into), c.quick) << c.text;
    if (!c.quick) {
      EXPECT_EQ(into.degrees.lon, 1.5L) << c.text;
      EXPECT_EQ(into.locator, "KEPT") << c.text;
      EXPECT_EQ(into.text, "kept") << c.text;
      continue;
    }
    const auto p = parse_position(c.text);
    ASSERT_TRUE(p) << c.text;
    EXPECT_EQ(into.degrees.lon, p->degrees.lon) << c.text;
    EXPECT_EQ(into.degrees.lat, p->degrees.lat) << c.text;
    EXPECT_EQ(into.locator, p->locator) << c.text;
    EXPECT_EQ(into.text, p->text) << c.text;
    // Over the six characters of a line before, as a worker reads them.
    NamedPosition again{{1.5L, 2.5L}, "XXXXXX", "xxxxxx"};
    ASSERT_TRUE(parse_capital_locator(c.text, again)) << c.text;
    EXPECT_EQ(again.locator, p->locator) << c.text;
    EXPECT_EQ(again.text, p->text) << c.text;
  }
}

// In a Turkish 8-bit locale the library makes 'i' a capital outside ASCII;
// a locator in small letters must read there as anywhere. Where the locale is not installed it is
// made from the system's sources; without those the case is skipped.
TEST(Positions, SmallLettersReadAsInEveryLocale) {
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  TempDir dir;
  const char* name = "tr_TR.ISO-8859-9";
  if (std::setlocale(LC_CTYPE, name) == nullptr) {
    const std::string make =
        "localedef -i tr_TR -f ISO-8859-9 '" + dir.path + "/" + name + "' >/dev/null 2>&1";
    if (std::system(make.c_str()) == 0) {
      ::setenv("LOCPATH", dir.path.c_str(), 1);
      std::setlocale(LC_CTYPE, name);
      ::unsetenv("LOCPATH");
    }
  }
  if (std::string(std::setlocale(LC_CTYPE, nullptr)) != name)
    GTEST_SKIP() << "no Turkish 8-bit locale here";
  const bool library_folds_apart = std::toupper('i') != 'I';
  const auto small = parse_position("jo61qi");
  const auto mixed = parse_position("Ji61Qi");
  std::setlocale(LC_CTYPE, before.c_str());
  EXPECT_TRUE(library_folds_apart);
  ASSERT_TRUE(small);
  ASSERT_TRUE(mixed);
  const auto capital = parse_position("JO61QI");
  EXPECT_EQ(small->degrees.lat, capital->degrees.lat);
  EXPECT_EQ(small->degrees.lon, capital->degrees.lon);
  EXPECT_EQ(small->locator, "JO61QI");
  EXPECT_EQ(mixed->locator, "JI61QI");
}

TEST(CommandLine, FinerLocatorsUseTheSameFormulaOnTheirCentre) {
  // The centres 13.3786458 O 51.5124132 N and 11.0918403 O 49.5042535 N;
  // the figures worked out apart from the program with
  // tests/great_circle_reference.py: 275.666602 km (148.599322 nautical
  // miles of 1.8551 km), headings 216.800027 and 35.034895 degrees.
  EXPECT_EQ(cli({"-d", "3", "JO61QM52KX", "JN59NM11AA"}).out,
            "          ENTFERNUNG:    275.667 Km oder    148.599 nautische Seemeilen\n"
            "eigene BEAM-RICHTUNG:    216.800 °\n"
            "fremde BEAM-RICHTUNG:     35.035 °\n");
}

TEST(CommandLine, NoFiguresFromAnOwnLocatorTakenUnnoticed) {
  // Without qthcalc.cfg: the start value, and one line on stderr that says
  // so; with two positions, nothing to say.
  const Outcome start = cli({"JN59NM"});
  EXPECT_EQ(start.status, 0);
  EXPECT_EQ(start.err,
            "qthcalc: eigener Locator JO61QM, der Startwert: "
            "/nonexistent-qthcalc-dir/qthcalc.cfg: nicht vorhanden\n");
  EXPECT_EQ(cli({"JO61QM", "JN59NM"}).err, "");

  // A qthcalc.cfg whose own locator is no locator (damaged bytes) is
  // refused, naming the file, where the command would compute from it;
  // a sound one is used without a word.
  TempDir dir;
  const auto save = [&dir](const char* eloc) {
    Settings s = start_settings();
    std::memcpy(s.eloc, eloc, 7);
    const SettingsImage image = settings_image(s);
    std::ofstream(dir.file("qthcalc.cfg"), std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
  };
  save("IO91WM");
  Outcome r = cli({"--format", "json", "FN31PR"}, dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("\"from\": \"IO91WM\""), std::string::npos) << r.out;
  save(
      "J\xc3\x28"
      "1Q\x01");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--format", "json", "FN31PR"},
        {"--near", "50"},
        {"--find", "Dresden"},
        {"--rotate", "--no-wait", "FN31PR"}}) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    r = cli(args, dir.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "qthcalc: " + dir.file("qthcalc.cfg") +
                  ": der eigene Locator \"J\\xc3(1Q\\x01\" ist keiner (beschädigte Datei)\n");
  }
  r = cli({"JO61QM", "FN31PR"}, dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

// The stations the full screen's search shows one by one (F4 or F1, then
// Return until the end), as their locators.
std::vector<std::string> stepped(SearchFixture& f, bool radius, const std::string& text) {
  f.p.start();
  f.p.con.ext(radius ? kF4 : kF1);
  if (!radius) f.p.con.type(text);
  std::vector<std::string> found;
  for (;;) {
    // The first Return starts the search and each later one asks for the next hit. Any return code
    // other than a hit ends the loop, so the end of the list needs no special case.
    f.p.con.key(kReturn);
    const std::uint8_t code = f.p.run_keys();
    if (code != (radius ? kRadiusHit : kTextHit)) break;
    // The hit's locator is taken from the foreign locator field, six bytes without the NUL.
    found.push_back(std::string(f.p.app.floc, 6));
  }
  return found;
}

// Splits at every comma and knows nothing of quotes, so a quoted field that contains a comma comes
// out as two. Row 0, the heading, is left out.
std::vector<std::string> column(const std::string& csv, std::size_t index) {
  std::vector<std::string> out;
  const std::vector<std::string> rows = lines(csv);
  for (std::size_t i = 1; i < rows.size(); ++i) {
    std::vector<std::string> fields;
    std::string field;
    // The extra comma closes the last field, so an empty one at the end of the row is kept as
    // well.
    for (char c : rows[i] + ",") {
      if (c == ',') {
        fields.push_back(field);
        field.clear();
      } else {
        field.push_back(c);
      }
    }
    // A row with too few fields throws here and fails the test instead of reading past the end.
    out.push_back(fields.at(index));
  }
  return out;
}

TEST(CommandLine, NearAndFindGiveTheStationsOfTheSteppedSearches) {
  const std::string data = std::string(QTH_SOURCE_DIR) + "/data/";
  const auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // The samples, and a list with records the radius search passes over (no
  // upper-case locator) and a last record without its line end.
  const std::string skipping =
      kHeader + station("JO61UB", "Dresden", "QQ0DRS", "RV58") +
      station("jo61ub", "klein geschrieben", "QQ0KLE", "RV58") +
      station("JO61 B", "Luecke", "QQ0LUE", "RV58") +
      station("JN58TD", "Muenchen", "QQ0MUC", "RV58") +
      station("JO61QM", "am eigenen Ort", "QQ0EIG", "RV58") +
      station("JO61TC", "Dresden Sued", "QQ0DRN", "RV58").substr(0, station_record::kSize);
  for (const std::string& list : {read(data + "relais.dat"), skipping}) {
    for (const bool radius : {true, false}) {
      SCOPED_TRACE(std::string(radius ? "radius" : "text") +
                   (list == skipping ? " on the skipping list" : " on the samples"));
      SearchFixture f;
      f.write("relais.dat", list);
      f.write("kanal.txt", read(data + "kanal.txt"));
      std::vector<std::string> want = stepped(f, radius, "dres");
      const Outcome r = radius ? cli({"--near", "--format", "csv"}, f.dir.path)
                               : cli({"--find", "dres", "--format", "csv"}, f.dir.path);
      ASSERT_EQ(r.status, 0) << r.err;
      std::vector<std::string> got = column(r.out, 2);
      if (radius) {
        // Nearest first: the same set in another order.
        std::sort(want.begin(), want.end());
        std::sort(got.begin(), got.end());
      }
      EXPECT_EQ(got, want);
      EXPECT_FALSE(want.empty());
    }
  }
}

TEST(CommandLine, NearSortsNearestFirstWithTheChannelsFrequencies) {
  SearchFixture f;
  f.write("relais.dat", kHeader + station("JO61UB", "Weiter", "QQ0WEI", "AB12") +
                            station("JO61RM", "Nah", "QQ0NAH", "AB12") +
                            station("JO61RM", "Gleich nah", "QQ0GLE", "XX9"));
  f.write("kanal.txt", kHeader + channel_line("AB12", "430.1250", "437.7250"));
  const Outcome r = cli({"--near", "100", "--format", "csv"}, f.dir.path);
  const std::vector<std::string> rows = lines(r.out);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], "distance_km,heading_own_deg,locator,place,call,channel,rx_mhz,tx_mhz,record");
  EXPECT_EQ(column(r.out, 3), (std::vector<std::string>{"Nah", "Gleich nah", "Weiter"}));
  EXPECT_EQ(column(r.out, 6), (std::vector<std::string>{"430.1250", "", "430.1250"}));
  EXPECT_EQ(column(r.out, 7), (std::vector<std::string>{"437.7250", "", "437.7250"}));
}

TEST(CommandLine, ExitStatusAndMessages) {
  SearchFixture f;
  f.write("relais.dat",
          kHeader + station("JO61UB", "Dresden", "QQ0DRS", "RV58") +
              station("JO61UB", "zu lang", "QQ0LAN", "RV58").substr(0, station_record::kSize) +
              "x\r\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;  // a part of stderr
  };
  const Case cases[] = {
      {{"--help"}, 0, ""},
      {{"-V"}, 0, ""},
      {{}, 2, "keine Position"},
      {{"XY"}, 2, "\"XY\" ist keine Position"},
      {{"JO61QM", "JN59NM", "FN31PR"}, 2, "mehr als zwei"},
      {{"-d", "4", "JN59NM"}, 2, "Nachkommastellen \"4\""},
      {{"-u", "40100", "JN59NM"}, 2, "Erdumfang"},
      {{"--format", "xml", "JN59NM"}, 2, "Format \"xml\""},
      {{"--near", "--find", "x"}, 2, "nur ein Befehl"},
      {{"--near", "abc"}, 2, "Umkreis \"abc\""},
      {{"--fix", "JN59NM"}, 2, "--fix gilt nur mit --check"},
      {{"--colour"}, 2, "unbekannte Option \"--colour\""},
      {{"-u"}, 2, "fehlt der Wert"},
      {{"--find", "Dresden", "--digi"}, 1, "digi.dat\" nicht vorhanden"},
      {{"--find", "Dresden"}, 1, "relais.dat:3: Zeilen-Ende-Return-Fehler"},
      {{"--find", "Dresden\x1b[2J"}, 2, "\\e[2J"},
  };
  for (const Case& c : cases) {
    std::string args;
    for (const auto& a : c.args) args += a + " ";
    SCOPED_TRACE(args);
    const Outcome r = cli(c.args, f.dir.path);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    if (c.status == 2) {
      EXPECT_NE(r.err.find("qthcalc --help"), std::string::npos);
    }
  }
}

TEST(CommandLine, PairsGoOnAfterAFaultyLine) {
  const Outcome r = cli({"--pairs", "--format", "csv"}, "/nonexistent-qthcalc-dir",
                        "JO61QM JN59NM\n\nJO61QM,FN31PR\nJO61 XX\n51.5,13.3,50.1,8.6\r\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "qthcalc: Zeile 4: kein Paar von Positionen: \"JO61 XX\"\n");
  const std::vector<std::string> rows = lines(r.out);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(column(r.out, 0), (std::vector<std::string>{"1", "3", "5"}));  // the input's lines
  EXPECT_EQ(column(r.out, 1), (std::vector<std::string>{"JO61QM", "JO61QM", "\"51.5"}));
  // A long log is shared out among workers: still one line each, in order,
  // and the faulty line named by its number.
  std::string log, want;
  const char* const kFrom[] = {"JO61QM", "IO91WM", "FN31PR"};
  for (int i = 0; i < 3000; ++i) {
    log += std::string(kFrom[i % 3]) + " JN59NM\n";
    if (i == 2100) log += "kaputt\n";
  }
  const Outcome many = cli({"--pairs", "--format", "csv"}, "/nonexistent-qthcalc-dir", log);
  EXPECT_EQ(many.err, "qthcalc: Zeile 2102: kein Paar von Positionen: \"kaputt\"\n");
  const std::vector<std::string> number = column(many.out, 0), from = column(many.out, 1);
  ASSERT_EQ(from.size(), 3000u);
  for (int i = 0; i < 3000; ++i) {
    ASSERT_EQ(from[static_cast<std::size_t>(i)], kFrom[i % 3]) << i;
    ASSERT_EQ(number[static_cast<std::size_t>(i)], std::to_string(i + (i > 2100 ? 2 : 1))) << i;
  }
  const Outcome text = cli({"--pairs"}, "/nonexistent-qthcalc-dir", "JO61QM JN59NM\n");
  EXPECT_EQ(text.out, "JO61QM     JN59NM         273.4 Km      147.4 sm     216.4 °      34.7 °\n");
}

// The rows of a CSV text (RFC 4180: quoted fields, CR LF) by their header's keys.
std::vector<std::map<std::string, std::string>> records(const std::string& csv) {
  std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
  bool quoted = false;
  for (std::size_t i = 0; i < csv.size(); ++i) {
    const char c = csv[i];
    if (quoted && c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') {
      rows.back().back() += c;
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == ',') {
      rows.back().emplace_back();
    } else if (!quoted && c == '\n') {
      rows.emplace_back(1);
    } else if (quoted || c != '\r') {
      rows.back().back() += c;
    }
  }
  if (rows.back() == std::vector<std::string>(1)) rows.pop_back();
  std::vector<std::map<std::string, std::string>> out;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    std::map<std::string, std::string> m;
    for (std::size_t k = 0; k < rows[0].size() && k < rows[r].size(); ++k)
      m[rows[0][k]] = rows[r][k];
    out.push_back(m);
  }
  return out;
}

TEST(CommandLine, MachineFormatsGiveWhatTheFiguresCanClaim) {
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> want;  // some of the first row's fields
  };
  const Case cases[] = {
      // Positions to 1e-7 degrees, distances to 1 m, headings to 1e-6
      // degrees, without binary tails; the long path's headings beside.
      {{"JO61QM", "FN31PR"},
       {{"from_lat", "51.5208333"},
        {"to_lon", "-72.7083333"},
        {"distance_km", "6275.873"},
        {"long_path_km", "33753.127"},
        {"heading_own_deg", "296.686707"},
        {"long_path_heading_own_deg", "116.686707"},
        {"long_path_heading_foreign_deg", "228.153828"},
        {"note_code", ""}}},
      {{"JO61QM", "JN59NM"}, {{"long_path_km", ""}, {"long_path_heading_own_deg", ""}}},
      // No negative zero.
      {{"--", "-0,13", "JN59NM"}, {{"from_lat", "0"}, {"from_lon", "13"}}},
      {{"--wgs84", "0,0", "0,-180"}, {{"wgs84_heading_own_deg", "0"}}},
      // WGS84 between the exact positions: towards the pole at 0 O, not at
      // the mended 0.000001 O.
      {{"--wgs84", "51,13", "90,0"}, {{"wgs84_heading_foreign_deg", "167"}}},
      // A note with its code.
      {{"JO61QM", "jo61qm"},
       {{"note", "Gleiche Locators nicht möglich!!"},
        {"note_code", "equal_locators"},
        {"distance_km", ""}}},
      {{"51,13", "51.00001,13.0001"}, {{"note_code", "almost_equal"}}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--format", "csv"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(c.args.back());
    const Outcome r = cli(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = records(r.out);
    ASSERT_EQ(rows.size(), 1u) << r.out;
    for (const auto& [key, value] : c.want) {
      const auto field = rows[0].find(key);
      if (field == rows[0].end())
        ADD_FAILURE() << "no " << key;
      else
        EXPECT_EQ(field->second, value) << key;
    }
  }
  // The text rows keep the screen's rounding, without a negative zero.
  EXPECT_EQ(lines(cli({"--wgs84", "-d", "3", "0,0", "0,-180"}).out).at(5),
            "eigene WGS84-RICHTG.:      0.000 °");
}

TEST(CommandLine, PairsReadLogLinesAndCarryTheirRest) {
  // A byte-order mark, comments, semicolons, a blank after the comma of a
  // position; what follows the two positions goes through unchanged (an
  // empty field too), and every row names its input line.
  const std::string log =
      "\xEF\xBB\xBFJO61QM JN59NM DL1ABC 0042\n"
      "# Kontest 2026\n"
      "   # eingerueckt\n"
      "JO61QM;JN59NM;;42\n"
      "51.5, 13.4 50, 10\n"
      "N51.5 E13.4\tJN59NM, 599, \"ok\"  \r\n"
      "JO61QM,FN31PR,M\xfcller\n";
  const Outcome r = cli({"--pairs", "--format", "csv"}, "/nonexistent-qthcalc-dir", log);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  struct Row {
    const char *line, *from, *to, *rest;
  };
  const Row want[] = {{"1", "JO61QM", "JN59NM", "DL1ABC 0042"},
                      {"4", "JO61QM", "JN59NM", ";42"},
                      {"5", "51.5,13.4", "50,10", ""},
                      {"6", "N51.5,E13.4", "JN59NM", "599, \"ok\""},
                      {"7", "JO61QM", "FN31PR", "M\xef\xbf\xbdller"}};  // in UTF-8 whatever came
  const auto rows = records(r.out);
  ASSERT_EQ(rows.size(), std::size(want)) << r.out;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].at("line"), want[i].line);
    EXPECT_EQ(rows[i].at("from"), want[i].from);
    EXPECT_EQ(rows[i].at("to"), want[i].to);
    EXPECT_EQ(rows[i].at("rest"), want[i].rest);
  }
  // The figures are those of the two positions as arguments.
  const auto single = records(cli({"--format", "csv", "51.5,13.4", "50,10"}).out);
  ASSERT_EQ(single.size(), 1u);
  EXPECT_EQ(rows[2].at("distance_km"), single[0].at("distance_km"));
  EXPECT_EQ(
      cli({"--pairs"}, "/nonexistent-qthcalc-dir", "JO61QM JN59NM DL1ABC 0042\n").out,
      "JO61QM     JN59NM         273.4 Km      147.4 sm     216.4 °      34.7 °  DL1ABC 0042\n");

  // A faulty line is shown up to 80 characters; of a line beyond 4096 bytes
  // no more is kept, and the lines after it go on.
  const std::string x(200, 'x');
  const std::string y(1 << 20, 'y');
  const Outcome bad = cli({"--pairs", "--format", "csv"}, "/nonexistent-qthcalc-dir",
                          x + "\nJO61QM JN59NM " + y + "\nJO61QM JN59NM\n");
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err, "qthcalc: Zeile 1: kein Paar von Positionen: \"" + x.substr(0, 80) +
                         "…\"\nqthcalc: Zeile 2: länger als 4096 Bytes: \"JO61QM JN59NM " +
                         y.substr(0, 66) + "…\"\n");
  ASSERT_EQ(records(bad.out).size(), 1u);
  EXPECT_EQ(records(bad.out)[0].at("line"), "3");
}

TEST(CommandLine, ConvertGivesEveryFormBothWays) {
  struct Case {
    const char* position;
    const char *lat, *lon, *lat_dms, *lon_dms, *loc6, *loc8, *loc10;
  };
  // A locator is known to its own length, not finer: its centre lies on
  // the corner of four finer squares. Decimal degrees give every length,
  // an edge belonging to the square north and east of it, also where the
  // decimal text is just short of it in binary (14.025 is 3/120 past 14).
  const Case cases[] = {
      {"JO61QM52KX", "51.5124132", "13.3786458", "51°30'44.688''N", "13°22'43.125''O", "JO61QM",
       "JO61QM52", "JO61QM52KX"},
      {"jo61qm", "51.5208333", "13.375", "51°31'15''N", "13°22'30''O", "JO61QM", "", ""},
      {"JO61", "51.5", "13", "51°30'0''N", "13°0'0''O", "", "", ""},
      {"51.5,14.025", "51.5", "14.025", "51°30'0''N", "14°1'30''O", "JO71AM", "JO71AM30",
       "JO71AM30AA"},
      {"-33:52:04.1,151:12:30", "-33.8678056", "151.2083333", "33°52'4.1''S", "151°12'30''O",
       "QF56OD", "QF56OD51", "QF56OD51AR"},
      {"90,180", "90", "180", "90°0'0''N", "180°0'0''O", "RR99XX", "RR99XX99", "RR99XX99XX"},
      {"-90,-180", "-90", "-180", "90°0'0''S", "180°0'0''W", "AA00AA", "AA00AA00", "AA00AA00AA"},
  };
  std::vector<std::string> args = {"--convert", "--format", "csv", "--"};
  for (const Case& c : cases) args.push_back(c.position);
  const Outcome r = cli(args);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto rows = records(r.out);
  ASSERT_EQ(rows.size(), std::size(cases));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.position);
    EXPECT_EQ(rows[i].at("lat_deg"), c.lat);
    EXPECT_EQ(rows[i].at("lon_deg"), c.lon);
    EXPECT_EQ(rows[i].at("lat_dms"), c.lat_dms);
    EXPECT_EQ(rows[i].at("lon_dms"), c.lon_dms);
    EXPECT_EQ(rows[i].at("locator_6"), c.loc6);
    EXPECT_EQ(rows[i].at("locator_8"), c.loc8);
    EXPECT_EQ(rows[i].at("locator_10"), c.loc10);
    // And back: the forms name the same place.
    if (*c.loc10 != 0) {
      const auto back = records(
          cli({"--convert", "--format", "csv", std::string(c.lat_dms) + "," + c.lon_dms}).out);
      ASSERT_EQ(back.size(), 1u);
      EXPECT_EQ(back[0].at("locator_10"), c.loc10);
    }
  }
  // Below a thousandth of a second south and west: no side and no "-0" in
  // the figures, though the point lies in the squares south-west.
  const auto tiny =
      records(cli({"--convert", "--format", "csv", "--", "-0.0000000001,-0.0000000001"}).out);
  ASSERT_EQ(tiny.size(), 1u);
  EXPECT_EQ(tiny[0].at("lat_deg"), "0");
  EXPECT_EQ(tiny[0].at("lat_dms"), "0°0'0''N");
  EXPECT_EQ(tiny[0].at("lon_dms"), "0°0'0''O");
  EXPECT_EQ(tiny[0].at("locator_10"), "II99XX99XX");
  EXPECT_EQ(cli({"--convert", "JO61QM52"}).out,
            "JO61QM52\n"
            "  Grad:    51.5104167, 13.3791667\n"
            "  GMS:     51°30'37.5''N, 13°22'45''O\n"
            "  Locator: JO61QM, JO61QM52\n");
  EXPECT_NE(cli({"--convert", "--format", "json", "JO61"}).out.find("\"locator_6\": null"),
            std::string::npos);
  const Outcome bad = cli({"--convert", "JO61QM", "XY"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(cli({"--convert"}).status, 2);
}

TEST(CommandLine, OutsideTextInTheLocalesCharacters) {
  // Messages show an argument's characters as the locale has them, and
  // escape what could act on the terminal or is no character there.
  struct Case {
    const char* charset;
    std::string arg, shown;
  };
  const Case cases[] = {
      {"UTF-8", "M\xc3\xbcller", "M\xc3\xbcller"},
      {"ISO-8859-1", "M\xfcller", "M\xfcller"},
      {"UTF-8", "M\xfcller", "M\\xfcller"},  // no UTF-8
      {"UTF-8",
       "x\xc2\x9b"
       "2J",
       "x\\xc2\\x9b2J"},  // C1: a terminal's CSI
      {"ISO-8859-1",
       "x\x9b"
       "2J\x1b",
       "x\\xc2\\x9b2J\\e"},                           // the control named in UTF-8
      {"ANSI_X3.4-1968", "M\xc3\xbcller", "M?ller"},  // as UTF-8, shown in ASCII
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.charset) + " " + c.arg);
    const Outcome r = cli_in(c.charset, {"JO61QM", c.arg});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(lines(r.err).at(0), "qthcalc: \"" + c.shown +
                                      "\" ist keine Position (Locator wie "
                                      "JO61QM oder Grad wie 51.52,13.375)");
  }

  EXPECT_EQ(lines(cli_in("ISO-8859-1", {"--format", "m\xfcll", "JO61"}).err).at(0),
            "qthcalc: Format \"m\xfcll\": erlaubt sind text, csv, json und chirp");

  // Paths too, whichever command names them.
  for (const char* command : {"--check", "--edi"}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(cli({command, "/nonexistent-qthcalc-dir/M\xc3\xbcll"}).err,
              "qthcalc: /nonexistent-qthcalc-dir/M\xc3\xbcll: nicht vorhanden\n");
  }

  // --find reads its text in the locale's character set and refuses what
  // is none (an overlong '/', a lead byte without its continuation).
  SearchFixture f;
  f.write("relais.dat", kHeader + station("JO62PA", "München A/B", "QQ0MUE", "RV58") +
                            station("JO61SG", "Großenhain", "QQ0GRH", "RV58") +
                            station("JO61MN", "Torgau", "QQ0TOR", "RV58"));
  const Outcome latin =
      cli_in("ISO-8859-1", {"--find", "m\xfcnchen", "--format", "csv"}, f.dir.path);
  EXPECT_EQ(latin.status, 0) << latin.err;
  EXPECT_EQ(column(latin.out, 4), std::vector<std::string>{"QQ0MUE"});
  EXPECT_EQ(column(cli({"--find", "m\xc3\xbcnchen", "--format", "csv"}, f.dir.path).out, 4),
            std::vector<std::string>{"QQ0MUE"});
  for (const std::string bad : {"\xc0\xaf", "M\xc3(nchen"}) {
    const Outcome r = cli({"--find", bad}, f.dir.path);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("ist kein Text im Zeichensatz UTF-8"), std::string::npos) << r.err;
  }

  // Under the C locale the text columns stay in place, whatever "ß"
  // becomes there.
  for (const char* charset : {"UTF-8", "ANSI_X3.4-1968", "ISO-8859-1"}) {
    SCOPED_TRACE(charset);
    const std::vector<std::string> rows = lines(cli_in(charset, {"--near", "100"}, f.dir.path).out);
    ASSERT_EQ(rows.size(), 4u);
    const auto at = [&](std::size_t row, const char* text) {
      std::size_t chars = 0;
      const std::string& r = rows[row];
      const std::size_t end = r.find(text);
      for (std::size_t i = 0; i < end && i < r.size(); ++i)
        if ((static_cast<unsigned char>(r[i]) & 0xC0) != 0x80 || std::string(charset) != "UTF-8")
          ++chars;
      return chars;
    };
    EXPECT_EQ(at(1, "QQ0"), at(0, "Call"));
    EXPECT_EQ(at(2, "QQ0"), at(0, "Call"));
    EXPECT_EQ(at(3, "QQ0"), at(0, "Call"));
  }
  const std::vector<std::string> pairs =
      lines(cli_in("ANSI_X3.4-1968", {"--pairs"}, "/nonexistent-qthcalc-dir",
                   "51\u00b0N,13\u00b0O JN59NM\nJO61QM JN59NM\n")
                .out);
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0].find(" Km"), pairs[1].find(" Km"));
}

// An output that takes `room` bytes, then fails every write.
class FullOutput : public std::streambuf {
 public:
  explicit FullOutput(std::size_t room) : room_(room) {}
  std::string taken;

 protected:
  int_type overflow(int_type c) override {
    if (taken.size() >= room_ || traits_type::eq_int_type(c, traits_type::eof()))
      return traits_type::eof();
    taken.push_back(traits_type::to_char_type(c));
    return c;
  }

 private:
  std::size_t room_;
};

// An input that gives `text`, then fails to read.
class BrokenInput : public std::streambuf {
 public:
  explicit BrokenInput(std::string text) : text_(std::move(text)) {}

 protected:
  int_type underflow() override {
    if (given_) throw std::runtime_error("read failed");
    given_ = true;
    setg(text_.data(), text_.data(), text_.data() + text_.size());
    return traits_type::to_int_type(text_[0]);
  }

 private:
  std::string text_;
  bool given_ = false;
};

TEST(CommandLine, AFailedWriteEndsTheCommandAndAReadErrorIsAFailure) {
  std::string log;
  for (int i = 0; i < 100000; ++i) log += "JO61QM JN59NM\n";
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--pairs"},
                                               {"--pairs", "--format", "json"},
                                               {"JO61QM", "JN59NM"},
                                               {"--help"}}) {
    SCOPED_TRACE(args.back());
    std::istringstream in(log);
    FullOutput full(100);
    std::ostream out(&full);
    std::ostringstream err;
    EXPECT_EQ(cli::run(args, "/nonexistent-qthcalc-dir", {in, out, err}), 1);
    EXPECT_EQ(err.str(), "qthcalc: Standardausgabe: Schreibfehler\n");
    // --pairs stopped reading at the batch that failed.
    if (args[0] == "--pairs") {
      EXPECT_LT(in.tellg(), static_cast<std::streamoff>(log.size() / 2));
    }
  }
  BrokenInput broken("JO61QM JN59NM\n");
  std::istream in(&broken);
  std::ostringstream out, err;
  EXPECT_EQ(cli::run({"--pairs", "--format", "csv"}, "/nonexistent-qthcalc-dir", {in, out, err}),
            1);
  EXPECT_EQ(err.str(), "qthcalc: Standardeingabe: Lesefehler\n");
  EXPECT_EQ(lines(out.str()).size(), 2u);  // the header and the line that was read
}

}  // namespace
}  // namespace qth::testing

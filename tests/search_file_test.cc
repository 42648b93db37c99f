// Station list files as both searches read them: the header rule, the line
// ends, the last record, a missing file, and bytes that must stay glyphs.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "search_fixture.h"
#include "tui/codes.h"

namespace qth::testing {
namespace {

// Only kNear matches the text "dresden" and lies within the default radius, so one pair of records
// serves both searches: a hit must be kNear, whichever search ran.
const std::string kFar = station("JN58TD", "Muenchen", "QQ0MUC", "AB12");  // outside 150 km
const std::string kNear = station("JO61UB", "Dresden", "QQ0DRS", "AB12");  // inside

struct FileCase {
  const char* name;
  std::optional<std::string> relais;  // nullopt: no file
  // kTextHit stands for a hit in either search; the radius run expects kRadiusHit in its place.
  std::uint8_t result;
  // An empty row6 turns the screen check off. An empty row5 beside a filled row6 demands a blank
  // row 5, as for the missing file.
  std::string row5, row6;  // the message of a fault, from column 1
  // nullptr marks the cases where the two searches leave different locators; the test then picks
  // the value by search.
  const char* floc;        // afterwards
};

std::vector<FileCase> file_cases() {
  const std::string fault = "       Fehler der Auslese-Datei !!!";
  const std::string no_data = "       Es sind keine Daten gespeichert !";
  const std::string line_end = "       Zeilen-Ende-Return-Fehler !!";
  // One byte too many puts "x" where the CR of the line end is expected. The good record after it
  // must not be reached.
  std::string long_line = kNear.substr(0, station_record::kSize) + "x\r\n";
  std::string unended = kNear.substr(0, station_record::kSize);
  // "TX:" as the very last bytes is a fault, but a single CR after it already makes a valid, empty
  // list. In the same way a record may lack its whole line end, while one that ends in CR alone is
  // a fault.
  return {
      {"no file", std::nullopt, kEnd, "", "            Datei \"relais.dat\" nicht vorhanden!!!",
       "JN59NM"},
      {"no TX: in the file", "Liste ohne Kopf\r\n" + kFar + kNear, kEnd, fault, no_data, "JN59NM"},
      {"TX: as the last three bytes", std::string("Liste TX:"), kEnd, fault, no_data, "JN59NM"},
      {"a line of 74 characters", kHeader + long_line + kNear, kEnd, fault, line_end, nullptr},
      {"a line end of CR alone at the end", kHeader + unended + "\r", kEnd, fault, line_end,
       nullptr},
      {"nothing after the header", kHeader, kLocators, "", "", "JN59NM"},
      {"a header without its line end", std::string("Liste TX:\r"), kLocators, "", "", "JN59NM"},
      // The last record counts without its line end; a shorter one does not.
      {"the last record without line end", kHeader + kFar + unended, kTextHit, "", "", "JO61UB"},
      {"a shorter remainder", kHeader + kFar + unended.substr(0, station_record::kSize - 1),
       kLocators, "", "", "JN59NM"},
  };
}

TEST(StationFile, BothSearchesReadTheFileAlike) {
  for (const bool radius : {false, true}) {
    for (const auto& c : file_cases()) {
      SCOPED_TRACE(std::string(radius ? "radius search: " : "text search: ") + c.name);
      SearchFixture f;
      if (c.relais) f.write("relais.dat", *c.relais);
      f.p.start();
      // Drops what the start counted, so that waits() holds only the pauses of the search.
      f.p.con.reset_counters();
      if (radius) {
        f.p.con.ext(kF4);
      } else {
        f.p.con.ext(kF1);
        f.p.con.type("dresden");
      }
      f.p.con.key(kReturn);
      const std::uint8_t got = f.p.ein_only();
      const std::uint8_t want =
          c.result == kTextHit && radius ? std::uint8_t{kRadiusHit} : c.result;
      EXPECT_EQ(got, want);
      // The round brackets matter: they build a list of 0 or 1 entries of 5000, where braces would
      // build a list of two numbers. A hit does not pause; every other result pauses once for
      // 5000.
      EXPECT_EQ(f.p.con.waits(),
                std::vector<unsigned>(want == kTextHit || want == kRadiusHit ? 0 : 1, 5000));
      if (!c.row6.empty()) {
        EXPECT_EQ(f.p.row(5), pad(c.row5, 80));
        EXPECT_EQ(f.p.row(6), pad(c.row6, 80));
        EXPECT_EQ(f.p.app.ausw, 0);
      }
      // A record that failed still went into floc in the radius search.
      const char* floc = c.floc ? c.floc : radius ? "JO61UB" : "JN59NM";
      EXPECT_EQ(std::string(f.p.app.floc), floc);
    }
  }
}

// At first only relais.dat exists, and it holds a station that both searches would find. A
// digipeater search that opened the wrong file would therefore report a hit instead of the missing
// digi.dat.
TEST(StationFile, DigipeatersComeFromDigiDat) {
  for (const std::uint8_t key : {kF2, kF5}) {
    SCOPED_TRACE(key == kF2 ? "F2" : "F5");
    SearchFixture f;
    f.write("relais.dat", kHeader + kNear);
    f.p.start();
    f.p.con.ext(key);
    if (key == kF2) f.p.con.type("dresden");
    f.p.con.key(kReturn);
    EXPECT_EQ(f.p.ein_only(), kEnd);
    EXPECT_EQ(f.p.row(6), pad("            Datei \"digi.dat\" nicht vorhanden!!!", 80));

    // The same program is started again, so the earlier failure must not keep the new file from
    // being found.
    f.write("digi.dat", kHeader + kFar + kNear);
    f.p.start();
    f.p.con.ext(key);
    if (key == kF2) f.p.con.type("dresden");
    f.p.con.key(kReturn);
    EXPECT_EQ(f.p.run_keys(), key == kF2 ? kTextHit : kRadiusHit);
    EXPECT_EQ(std::string(f.p.app.floc), "JO61UB");
    const std::string title = key == kF2 ? f.p.row(16, 34, 12) : f.p.row(16, 15, 50);
    EXPECT_EQ(title,
              key == kF2 ? " DIGI-SUCHE " : " 150KM-UMKREIS-DIGI-SUCHE VOM EIGENEN LOCATOR AUS ");
  }
}

// The second record repeats the text of the first under another locator and is one character too
// long. It would match "dresden" too, so only its line end can stop the text search.
TEST(StationFile, AFaultAfterAHitKeepsTheStationFound) {
  const std::string file = kHeader + kNear + "QQ99XX" +
                           std::string(field(kNear, station_record::kAfterLocator)) + "x\r\n";
  for (const bool radius : {false, true}) {
    SCOPED_TRACE(radius ? "radius search" : "text search");
    SearchFixture f;
    f.write("relais.dat", file);
    f.p.start();
    f.p.con.ext(radius ? kF4 : kF1);
    if (!radius) f.p.con.type("dresden");
    f.p.con.key(kReturn);
    ASSERT_EQ(f.p.run_keys(), radius ? kRadiusHit : kTextHit);
    f.p.con.key(kReturn);
    EXPECT_EQ(f.p.run_keys(), kEnd);
    EXPECT_EQ(f.p.row(6), pad("       Zeilen-Ende-Return-Fehler !!", 80));
    // The text search keeps its hit; the radius search the record it tested.
    EXPECT_EQ(std::string(f.p.app.floc), radius ? "QQ99XX" : "JO61UB");
  }
}

// A scan can take long (a large list, a slow file system): every step first
// brings "the search at work" to the terminal, with the cursor hidden.
TEST(StationFile, EveryStepShowsTheSearchAtWorkBeforeItScans) {
  for (const bool radius : {false, true}) {
    SCOPED_TRACE(radius ? "radius search" : "text search");
    SearchFixture f;
    // Two equal stations inside the radius give both steps a hit: the first Return starts the
    // search, the second continues it.
    f.write("relais.dat", kHeader + kNear + kNear);
    f.p.start();
    f.p.con.ext(radius ? kF4 : kF1);
    if (!radius) f.p.con.type("Dresden");
    // The later step shows the text as the first one folded it.
    const char* at_work[] = {"ES DAUERT ETWAS, ES SUCHT NACH ==> Dresden",
                             "ES DAUERT ETWAS, ES SUCHT NACH ==> dresden"};
    for (int step = 0; step < 2; ++step) {
      SCOPED_TRACE(step);
      f.p.con.key(kReturn);
      ASSERT_EQ(f.p.run_keys(), radius ? kRadiusHit : kTextHit);
      ASSERT_EQ(f.p.con.presents(), step + 1);
      // The picture sent to the terminal during the step. The current screen is no use here, since
      // the hit has been drawn over it by now.
      const Screen& s = f.p.con.presented();
      EXPECT_EQ(cp437_to_utf8(s.text(17, 5, 75)),
                pad(radius ? "ES DAUERT ETWAS. ES SUCHT IM 150 KM UMKREIS ! " : at_work[step], 75));
      EXPECT_FALSE(s.cursor_visible());
      EXPECT_EQ(cp437_to_utf8(s.text(18)), "╚" + doubles(78) + "╝");
    }
  }
}

TEST(StationFile, RecordBytesAreShownAsGlyphs) {
  SearchFixture f;
  std::string rec = kNear;
  static const char kWild[] = "\x1b[31m\x07\r\n\t\x08\x00\x9b";
  // The length comes from the array because the bytes contain a NUL, at which a plain C string
  // would end. The 1 taken off is the literal's own terminator.
  const std::string wild(kWild, sizeof kWild - 1);
  // Overwriting in place keeps the record length. Byte 20 of the record appears in column 21, and
  // the CR LF among these bytes must not end the record, whose end is set by its size.
  std::memcpy(rec.data() + 20, wild.data(), wild.size());
  f.write("relais.dat", kHeader + rec);
  f.p.start();
  f.p.con.ext(kF1);
  f.p.con.type("dresden");
  f.p.con.key(kReturn);
  ASSERT_EQ(f.p.run_keys(), kTextHit);
  EXPECT_EQ(f.p.row(17, 21, 12), "←[31m•♪◙○◘ ¢");
  EXPECT_EQ(f.p.row(17, 7, 14), " Dresden      ");
  EXPECT_EQ(f.p.row(17, 37, 6), "QQ0DRS");  // nothing shifted
  // Had the CR LF or the backspace acted on the terminal, the frame below the station text would
  // be damaged.
  EXPECT_EQ(f.p.row(18, 1, 1), "╠");
}

}  // namespace
}  // namespace qth::testing

// Text search over the station list files: the input of the search text,
// matching, stepping with Return, F3, the end of the file and file faults.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "search_fixture.h"
#include "tui/codes.h"

namespace qth::testing {
namespace {

const std::string kPrompt = "Zu suchenden Text eingeben (min. 2Zeich.) ==> ";

std::string relais() {
  return kHeader + station("JO62QM", "Musterstadt Sendeturm", "QQ0ABC", "AB12") +
         station("JO51XA", "Riesa Wasserturm", "QQ0RIE", "R3X") +
         station("JO61UA", "Dresden Fernsehturm", "QQ0DRS", "ab12") +
         station("JO61VB", "Dresden Nord", "QX0DN", "R7") +
         station("JN59NM", "Nürnberg", "QQ0NUE", "AB14");
}

std::string kanal() {
  return kHeader + channel_line("AB12", "430.1250", "437.7250") +
         channel_line("R3X", "145.0875", "145.6875");
}

// A started program with the sample relais.dat, digi.dat and kanal.txt.
struct TextSearch : SearchFixture {
  explicit TextSearch(const std::string& relais_dat = relais()) {
    write("relais.dat", relais_dat);
    write("digi.dat", kHeader + station("JO61QL", "Digi Riesa", "QX0RI-1", "PR1"));
    write("kanal.txt", kanal());
    p.start();
    p.con.reset_counters();
  }
};

struct InputCase {
  const char* name;
  std::function<void(TestConsole&)> keys;
  std::string echo;  // what row 17 shows from column 51
  int cursor_x;
  int bells;
};

// The keys are scripted up to a point inside the input; the test looks at
// the screen where the program wants the next key.
TEST(TextSearchInput, AcceptsLettersDigitsBlankAndRepairsTheEcho) {
  const InputCase cases[] = {
      {"letters, digits and blank, case kept", [](TestConsole& c) { c.type("Ab 9z"); }, "Ab 9z", 56,
       0},
      {"backspace removes the last character",
       [](TestConsole& c) {
         c.type("abc");
         c.key(kBackspace);
       },
       "ab", 53, 0},
      {"backspace with nothing typed", [](TestConsole& c) { c.key(kBackspace); }, "", 51, 0},
      {"backspace down to nothing and once more",
       [](TestConsole& c) {
         c.type("a");
         c.key(kBackspace);
         c.key(kBackspace);
       },
       "", 51, 0},
      {"a refused key is blanked again", [](TestConsole& c) { c.type("ab!"); }, "ab", 53, 8},
      {"a control byte is blanked again", [](TestConsole& c) { c.type("a\x07"); }, "a", 52, 8},
      {"Return after one character", [](TestConsole& c) { c.type("a\r"); }, "a", 52, 8},
      {"Return with nothing typed", [](TestConsole& c) { c.key(kReturn); }, "", 51, 8},
      // A function key: the zero byte is refused, and so is F1's scan code ';'.
      {"a function key",
       [](TestConsole& c) {
         c.type("a");
         c.ext(kF1);
       },
       "a", 52, 16},
      // A cursor key: the zero byte is refused, Up's scan code is an "H".
      {"a cursor key",
       [](TestConsole& c) {
         c.type("a");
         c.ext(kUp);
       },
       "aH", 53, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextSearch t;
    t.p.con.ext(kF1);
    c.keys(t.p.con);
    EXPECT_THROW(t.p.run_keys(), OutOfKeys);
    EXPECT_EQ(t.p.row(17, 5, 46), kPrompt);
    EXPECT_EQ(t.p.row(17, 51, 29), pad(c.echo, 29));
    EXPECT_EQ(t.p.colours(17, 51, static_cast<int>(c.echo.size())),
              std::string(c.echo.size(), 'f'));
    EXPECT_EQ(t.p.cursor_x(), c.cursor_x);
    EXPECT_EQ(t.p.cursor_y(), 17);
    EXPECT_TRUE(t.p.con.screen().cursor_visible());
    EXPECT_EQ(t.p.con.bells(), c.bells);
    EXPECT_EQ(std::string(t.p.app.sucht), c.echo);
    EXPECT_EQ(t.p.app.rr, 0);
  }
}

TEST(TextSearchInput, TheTwentiethCharacterStartsTheSearch) {
  TextSearch t(kHeader + station("JO62QM", "Abcdefghijklmnopqrstuvwxyz", "QQ0ABC", "AB12"));
  t.p.con.ext(kF1);
  t.p.con.type("abcdefghijklmnopqrst");  // no Return
  EXPECT_EQ(t.p.run_keys(), kTextHit);
  EXPECT_EQ(t.p.con.keys_left(), 0u);
  EXPECT_EQ(t.floc(), "JO62QM");
}

TEST(TextSearch, MatchesAnywhereInTheRecordWhateverTheCase) {
  const struct {
    const char* text;
    const char* floc;  // the first record found
  } cases[] = {
      {"jo61", "JO61UA"},     // the locator column, typed in small letters
      {"DRESDEN", "JO61UA"},  // capitals against mixed case
      {"dresden", "JO61UA"}, {"sendeturm", "JO62QM"}, {"QX0", "JO61VB"},  // the call column
      {"AB14", "JN59NM"},  // the channel column of the last record
      {"1 1", "JO62QM"},   // across columns, blanks included
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TextSearch t;
    EXPECT_EQ(t.text_search(c.text), kTextHit);
    EXPECT_EQ(t.floc(), c.floc);
    EXPECT_EQ(std::string(t.p.app.merkloc), "JN59NM");
  }
}

TEST(TextSearch, AHitShowsTheStationAsTheForeignOne) {
  TextSearch t;
  ASSERT_EQ(t.text_search("Fernseh"), kTextHit);
  App& a = t.p.app;
  EXPECT_EQ(t.p.row(14, 22, 6), "JO61UA");
  EXPECT_EQ(std::string(a.sucht), "fernseh");  // folded by the search
  EXPECT_EQ(t.p.row(16, 32, 14), " RELAIS-SUCHE ");
  EXPECT_EQ(t.p.row(17, 7, 67),
            pad(" Dresden Fernsehturm          QQ0DRS    ab12   FM  C4F QX1AB  S01 1", 67));
  EXPECT_EQ(t.p.row(18, 1, 25), "╠═══   QTH (vollständig) ");
  EXPECT_EQ(t.p.row(19, 8, 46), shown_channel("AB12", "430.1250", "437.7250"));
  EXPECT_FALSE(t.p.con.screen().cursor_visible());
  // The search stands on the hit's line end, the file still open.
  ASSERT_GT(a.rr, 0);
  const std::string file = relais();
  EXPECT_EQ(file[static_cast<std::size_t>(a.rr)], '\n');
  EXPECT_EQ(file.substr(static_cast<std::size_t>(a.rr) + 1 - station_record::kLineSize, 6),
            "JO61UA");
  EXPECT_TRUE(a.station.is_open());
  EXPECT_EQ(a.ausw, 1);
}

TEST(TextSearch, ReturnFindsTheNextHitAndTheEndRestoresTheForeignLocator) {
  TextSearch t;
  ASSERT_EQ(t.text_search("DRESDEN"), kTextHit);
  EXPECT_EQ(t.floc(), "JO61UA");
  EXPECT_EQ(t.key(kReturn), kTextHit);
  EXPECT_EQ(t.floc(), "JO61VB");
  EXPECT_EQ(t.p.row(19, 8, 53), kNoFrequency);
  t.p.con.reset_counters();

  EXPECT_EQ(t.key(kReturn), kLocators);
  App& a = t.p.app;
  EXPECT_EQ(t.p.con.waits(), std::vector<unsigned>{5000});
  EXPECT_EQ(t.floc(), "JN59NM");
  EXPECT_EQ(t.p.row(14, 22, 6), "JN59NM");
  EXPECT_EQ(a.rr, 0);
  EXPECT_EQ(a.ausw, 0);
  EXPECT_FALSE(a.station.is_open());
  EXPECT_TRUE(t.p.con.screen().cursor_visible());
  EXPECT_EQ(t.p.cursor_x(), 22);
  EXPECT_EQ(t.p.cursor_y(), 14);
  EXPECT_EQ(t.p.row(17, 5, 65), kNormalText);
  EXPECT_EQ(t.p.row(16, 30, 24), doubles(24));
}

TEST(TextSearch, TheEndOfTheFileShowsItsMessageForFiveSeconds) {
  TextSearch t;
  t.p.con.ext(kF1);
  t.p.con.type("zz");
  t.p.con.key(kReturn);
  EXPECT_EQ(t.p.ein_only(), kLocators);
  // Before the main loop redraws the panel: the end message.
  EXPECT_EQ(t.p.row(17, 5, 65), kEndText);
  EXPECT_EQ(t.p.con.waits(), std::vector<unsigned>{5000});
  EXPECT_EQ(t.floc(), "JN59NM");
  EXPECT_EQ(t.p.cursor_x(), 22);
  EXPECT_EQ(t.p.cursor_y(), 14);
}

TEST(TextSearch, F3AfterSeveralHitsRestoresTheForeignLocator) {
  TextSearch t;
  std::strcpy(t.p.app.floc, "KN08AA");
  ASSERT_EQ(t.text_search("o6"), kTextHit);  // every JO6 locator
  ASSERT_EQ(t.key(kReturn), kTextHit);
  ASSERT_EQ(t.key(kReturn), kTextHit);
  EXPECT_EQ(t.floc(), "JO61VB");
  t.p.con.reset_counters();

  EXPECT_EQ(t.key(kF3), kLocators);
  App& a = t.p.app;
  EXPECT_EQ(t.floc(), "KN08AA");
  EXPECT_EQ(t.p.row(14, 22, 6), "KN08AA");
  EXPECT_TRUE(t.p.con.waits().empty());
  EXPECT_EQ(a.rr, 0);
  EXPECT_EQ(a.ausw, 0);
  EXPECT_FALSE(a.station.is_open());
  EXPECT_TRUE(t.p.con.screen().cursor_visible());
  // Title erased, border line, no channel box.
  EXPECT_EQ(t.p.row(16, 30, 24), doubles(24));
  EXPECT_EQ(t.p.row(17, 5, 65), kNormalText);
  EXPECT_EQ(t.p.row(18), "╚" + doubles(78) + "╝");
  EXPECT_EQ(t.p.row(19), std::string(80, ' '));
}

}  // namespace
}  // namespace qth::testing

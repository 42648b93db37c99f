// The station panel: every state drawn on an empty screen and read back as
// rows 16-20, text and colours, and the channel lookup in "kanal.txt".
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/utf8.h"
#include "search_fixture.h"
#include "tui/channel_box.h"
#include "tui/codes.h"
#include "tui/panel.h"

namespace qth::testing {
namespace {

// An expected screen row: light grey blanks with coloured pieces on top.
struct Row {
  // One glyph per column, each a UTF-8 string of its own, because a box character takes three
  // bytes and could not be indexed in a plain string.
  std::vector<std::string> cells = std::vector<std::string>(80, " ");
  // One hex digit per column, the text-mode colour number: '7' light grey, 'e' yellow, 'f' white.
  std::string colours = std::string(80, '7');

  // Columns count from 1, and the text must end by column 80. Later pieces overwrite earlier ones,
  // and the returned reference lets calls be chained.
  Row& put(int x, char colour, std::string_view utf8) {
    // x moves by one column per glyph while utf8::next moves i by the bytes of that glyph. For "╚"
    // at column 1, i goes from 0 to 3, the three bytes land in cells[0], and x becomes 2.
    for (std::size_t i = 0; i < utf8.size(); ++x) {
      const std::size_t start = i;
      utf8::next(utf8, i);
      cells[x - 1] = std::string(utf8.substr(start, i - start));
      colours[x - 1] = colour;
    }
    return *this;
  }
  std::string text() const {
    std::string s;
    for (const auto& c : cells) s += c;
    return s;
  }
};

const std::string kBlanks80(80, ' ');
// The station text after the locator; its channel "ab12" finds AB12 in the table.
const std::string kOrt(field(station("", "Musterstadt Sendeturm", "QQ0ABC", "ab12"),
                             station_record::kAfterLocator));

// Between the corners the row stays light grey blank, because the test starts from an empty screen
// and these states redraw just the two ends.
Row closed_corners() { return Row().put(1, 'e', "╚").put(80, 'e', "╝"); }
// Its text equals that of an untouched row; only the colours, 'e' instead of '7', prove that the
// state cleared the row.
Row yellow_blanks() { return Row().put(1, 'e', kBlanks80); }
// The pieces join without a gap: 21 + 10 + 6 + 4 + 31 = 72 columns, from 5 to 76. That is the
// stretch which the plain border covers again after a search.
Row labels() {
  return Row()
      .put(5, 'c', "   QTH (vollständig) ")
      .put(26, 'e', doubles(10))
      .put(36, 'c', " Call ")
      .put(42, 'e', doubles(4))
      .put(46, 'c', " Kanal  Art Mod Verant Dis S   ");
}

// Rows 18-20 of a found channel: the frame opened into the box.
std::vector<Row> channel_box(const Row& row18) {
  // Works on a copy, since the caller's row may already carry the labels; only its two ends change
  // into junctions.
  Row r18 = row18;
  r18.put(1, 'e', "╠").put(80, 'e', "╣");
  Row r19 = Row().put(1, 'e', "║" + std::string(78, ' ') + "║");
  // Name, RX and TX begin in columns 8, 26 and 46 (8 + 18, then + 20). The captions in row 20
  // start one column earlier, each with a blank, so their letters stand under the values.
  r19.put(8, 'f', shown_channel("AB12", "430.1250", "437.7250"));
  Row r20;
  r20.put(1, 'e', "╚═════")
      .put(7, 'c', " Kanal ")
      .put(14, 'e', doubles(11))
      .put(25, 'c', " RX in MHz ")
      .put(36, 'e', doubles(9))
      .put(45, 'c', " TX in MHz ")
      .put(56, 'e', doubles(24) + "╝");
  return {r18, r19, r20};
}

struct PanelCase {
  const char* name;
  // Runs on a fresh App before the state is drawn and supplies the fields which that state reads.
  std::function<void(App&)> setup;
  std::uint8_t state;
  std::vector<Row> rows;  // rows 16 to 20
  // The text colour left set after drawing; later output without a colour of its own would take it
  // over, so it is checked as well.
  std::uint8_t colour_after = kWhite;
};

std::vector<PanelCase> panel_cases() {
  std::vector<PanelCase> cases;
  auto none = [](App&) {};
  // ausw selects the title: 1 relais and 2 digi for the text search, 4 relais and 5 digi for the
  // radius search. The inner lambda captures by value because it is called long after the
  // parameters of the outer one are gone.
  auto with = [](std::uint8_t ausw, long double umk = 150) {
    return [=](App& a) {
      a.ausw = ausw;
      a.umk = umk;
      std::strcpy(a.sucht, "musterstadt");
      std::memcpy(a.ort, kOrt.data(), kOrt.size());
    };
  };
  // Wide enough for both titles of the text search: columns 30 to 53 cover " RELAIS-SUCHE " from
  // 32 and " DIGI-SUCHE " from 34, which both end at 45.
  const Row erased_text_title = Row().put(30, 'e', doubles(24));
  const Row border = closed_corners().put(5, 'e', doubles(72));

  // The seven blanks after the 65 columns of text are part of the expectation: they wipe the rest
  // of a longer message up to column 76 and show as white in the colour check.
  cases.push_back({"1 normal entry",
                   none,
                   1,
                   {erased_text_title, Row().put(5, 'f', kNormalText + "       "), closed_corners(),
                    yellow_blanks(), yellow_blanks()}});
  cases.push_back({"2 message line cleared",
                   none,
                   2,
                   {Row(), Row().put(5, 'f', std::string(75, ' ')), Row(), Row(), Row()}});
  {
    // An empty row 18 shows that state 3 sets the two junctions but leaves the labels to states 4
    // and 9.
    auto box = channel_box(Row());
    cases.push_back({"3 station text and channel box",
                     with(1),
                     3,
                     {Row(), Row().put(5, 'a', "  ").put(7, 'f', kOrt), box[0], box[1], box[2]}});
  }
  cases.push_back({"4 relais title and labels",
                   with(1),
                   4,
                   {Row().put(32, 'b', " RELAIS-SUCHE "), Row(), labels(), Row(), Row()},
                   kLightRed});
  cases.push_back({"4 digi title",
                   with(2),
                   4,
                   {Row().put(34, 'b', " DIGI-SUCHE "), Row(), labels(), Row(), Row()},
                   kLightRed});
  // The radius title belongs to state 9, so state 4 must leave row 16 alone here.
  cases.push_back({"4 no title in a radius search",
                   with(4),
                   4,
                   {Row(), Row(), labels(), Row(), Row()},
                   kLightRed});
  cases.push_back({"5 border after a text search",
                   none,
                   5,
                   {erased_text_title, Row(), border, yellow_blanks(), yellow_blanks()}});
  cases.push_back(
      {"6 text prompt",
       with(2),
       6,
       {Row().put(34, 'b', " DIGI-SUCHE "),
        Row().put(5, 'a', "Zu suchenden Text eingeben (min. 2Zeich.) ==> "), Row(), Row(), Row()}});
  cases.push_back({"7 end of a text search",
                   none,
                   7,
                   {erased_text_title, Row().put(5, 'f', kEndText), closed_corners(),
                    yellow_blanks(), yellow_blanks()}});
  // The fixed text is 35 columns wide, so the searched text, taken from sucht, follows in column
  // 40.
  cases.push_back(
      {"8 text search running",
       with(1),
       8,
       {Row().put(32, 'b', " RELAIS-SUCHE "),
        Row().put(5, 'f', "ES DAUERT ETWAS, ES SUCHT NACH ==> ").put(40, 'c', "musterstadt"),
        border, yellow_blanks(), yellow_blanks()}});
  {
    auto box = channel_box(labels());
    cases.push_back({"9 radius title, labels, station, box",
                     with(4),
                     9,
                     {Row().put(13, 'b', " 150KM-UMKREIS-RELAIS-SUCHE VOM EIGENEN LOCATOR AUS "),
                      Row().put(5, 'a', "  ").put(7, 'f', kOrt), box[0], box[1], box[2]}});
    // The radius fills three columns, right-aligned, hence two blanks before 10. The title starts
    // two columns further right than the relais one, being two letters shorter, and both end in
    // column 64.
    cases.push_back({"9 digi title with a two-digit radius",
                     with(5, 10),
                     9,
                     {Row().put(15, 'b', "  10KM-UMKREIS-DIGI-SUCHE VOM EIGENEN LOCATOR AUS "),
                      Row().put(5, 'a', "  ").put(7, 'f', kOrt), box[0], box[1], box[2]}});
  }
  // 57 columns from 12 to 68 cover the radius titles of either list and of the prompt, which start
  // between 13 and 16.
  cases.push_back({"10 end of a radius search",
                   none,
                   10,
                   {Row().put(12, 'e', doubles(57)), Row().put(5, 'f', kEndText), border,
                    yellow_blanks(), yellow_blanks()}});
  // 155 differs from the default of 150, so the number shown must come from umk.
  cases.push_back({"11 radius search running",
                   with(4, 155),
                   11,
                   {Row(), Row().put(5, 'f', "ES DAUERT ETWAS. ES SUCHT IM 155 KM UMKREIS ! "),
                    border, yellow_blanks(), yellow_blanks()}});
  // The title holds no number, as the radius still changes at this point; it stands in row 17 from
  // column 68, where each key press can redraw it.
  cases.push_back({"12 radius prompt",
                   with(4, 250),
                   12,
                   {Row().put(14, 'b', " KM-UMKREIS-RELAIS-SUCHE VOM EIGENEN LOCATOR AUS "),
                    Row()
                        .put(5, 'a', "Ändern mit ↑↓ // Suchbeginn mit Return // ")
                        .put(47, 'c', "fuer den UMKREIS von ")
                        .put(68, 'f', "250 KM"),
                    border, yellow_blanks(), yellow_blanks()}});
  cases.push_back({"12 digi prompt, radius three wide",
                   with(5, 10),
                   12,
                   {Row().put(16, 'b', " KM-UMKREIS-DIGI-SUCHE VOM EIGENEN LOCATOR AUS "),
                    Row()
                        .put(5, 'a', "Ändern mit ↑↓ // Suchbeginn mit Return // ")
                        .put(47, 'c', "fuer den UMKREIS von ")
                        .put(68, 'f', " 10 KM"),
                    border, yellow_blanks(), yellow_blanks()}});
  // A number past the last state must change neither the screen nor the colour, which stays at the
  // light grey of the start.
  cases.push_back(
      {"13 draws nothing", with(1), 13, {Row(), Row(), Row(), Row(), Row()}, kLightGrey});
  return cases;
}

TEST(StationPanel, EveryStateAsDrawn) {
  for (const auto& c : panel_cases()) {
    SCOPED_TRACE(c.name);
    SearchFixture f;
    // The neighbours AB10 and AB14 have frequencies of their own, so a hit on the wrong line shows
    // up in row 19.
    f.write("kanal.txt", kHeader + channel_line("AB10", "430.1000", "437.7000") +
                             channel_line("AB12", "430.1250", "437.7250") +
                             channel_line("AB14", "430.1500", "437.7500"));
    c.setup(f.app());
    // stanz is called without starting the program. The screen is therefore still empty, and each
    // cell that differs from a grey blank was drawn by this state.
    stanz(f.app(), c.state);
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(f.p.row(16 + k), c.rows[k].text()) << "row " << 16 + k;
      EXPECT_EQ(f.p.colours(16 + k), c.rows[k].colours) << "colours of row " << 16 + k;
    }
    EXPECT_EQ(f.p.con.screen().colour(), c.colour_after);
  }
}

// The channel column of a record ("     " = blank) against a table.
struct ChannelCase {
  const char* name;
  std::string channel;  // record bytes 46-50
  std::string table;    // everything after the header
  std::string shown;    // row 19 from column 8, 46 characters; empty: no frequency
};

TEST(ChannelLookup, FindsTheFirstLineHoldingTheChannelName) {
  // Each name begins with the one before it. Only a comparison over all five characters, blanks
  // included, tells "R3X  " from "R3   " and "R3XA ".
  const std::string r3 = channel_line("R3", "145.0750", "145.6750");
  const std::string r3x = channel_line("R3X", "145.0875", "145.6875");
  const std::string r3xa = channel_line("R3XA", "145.1000", "145.7000");
  // No five blanks in a row within its shown columns.
  const std::string packed = channel_line("RV48-RV63-RU692-XY", "145.6000    145.0000", "145.0000");
  const ChannelCase cases[] = {
      {"a three-character name with its blanks", "R3X  ", r3xa + r3 + r3x,
       shown_channel("R3X", "145.0875", "145.6875")},
      {"a longer name that starts with it is no match", "R3X  ", r3xa, ""},
      {"small letters in record and table", "r3x  ", channel_line("r3x", "145.0875", "145.6875"),
       shown_channel("R3X", "145.0875", "145.6875")},
      {"a blank channel finds five blanks in a row", "     ", packed + r3xa,
       shown_channel("R3XA", "145.1000", "145.7000")},
      {"the last line with its line end", "R3X  ", r3 + r3x,
       shown_channel("R3X", "145.0875", "145.6875")},
      {"the last line without its line end", "R3X  ", r3 + r3x.substr(0, qth::channel_line::kSize),
       shown_channel("R3X", "145.0875", "145.6875")},
      {"a shorter remainder is no line", "R3X  ", r3 + r3x.substr(0, qth::channel_line::kSize - 1),
       ""},
      // The name would match across columns 44-48; only 0-45 are looked at.
      {"the unshown columns are not looked at", "QX1  ",
       channel_line("R1", "145.0250", "145.62QX").substr(0, qth::channel_line::kShown.width) +
           "1  \r\n",
       ""},
      {"the channel in no line", "R7   ", r3 + r3x, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SearchFixture f;
    f.write("kanal.txt", kHeader + c.table);
    f.put_channel(c.channel);
    kan(f.app());
    // Both outcomes draw a box in rows 18 to 20, but only a found channel puts captions into the
    // bottom line; without a frequency it stays a plain border.
    if (c.shown.empty()) {
      EXPECT_EQ(f.p.row(19, 8, 53), kNoFrequency);
      EXPECT_EQ(f.p.row(20), "╚" + doubles(78) + "╝");
    } else {
      // 46 columns are the name in 18, RX in 20 and the eight characters of TX.
      EXPECT_EQ(f.p.row(19, 8, 46), c.shown);
      EXPECT_EQ(f.p.colours(19, 8, 46), std::string(46, 'f'));
      EXPECT_EQ(f.p.row(20, 8, 5), "Kanal");
    }
    EXPECT_EQ(f.p.con.screen().colour(), kWhite);
  }
}

// The table without "TX:" does hold a line for R3X, so it fails on the missing header and not on
// the search for the name.
TEST(ChannelLookup, FaultyOrMissingTableShowsTheNoFrequencyBox) {
  const struct {
    const char* name;
    const char* bytes;  // null: no file
    bool directory;
  } cases[] = {
      {"no table", nullptr, false},
      {"no TX: before the end", "Kanal RX\r\nR3X               145.0875            145.6875   \r\n",
       false},
      {"TX: as the last three bytes", "Kanal RX TX:", false},
      {"nothing after the header", "Kanal RX TX:\r\n", false},
      {"a directory of that name", nullptr, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SearchFixture f;
    if (c.bytes) f.write("kanal.txt", c.bytes);
    if (c.directory) std::filesystem::create_directory(f.dir.file("kanal.txt"));
    f.put_channel("R3X  ");
    kan(f.app());
    EXPECT_EQ(f.p.row(18, 1, 1), "╠");
    EXPECT_EQ(f.p.row(18, 80, 1), "╣");
    // One frame character, six blanks, 72 columns of padded text and the second frame character
    // make up the 80 columns.
    EXPECT_EQ(f.p.row(19), "║      " + pad(kNoFrequency, 72) + "║");
    // Only the 53 characters of the message are white; the blanks up to the frame are yellow, so
    // the padding must not be drawn together with the text.
    EXPECT_EQ(f.p.colours(19),
              "e" + std::string(6, 'e') + std::string(53, 'f') + std::string(19, 'e') + "e");
    EXPECT_EQ(f.p.row(20), "╚" + doubles(78) + "╝");
  }
}

TEST(ChannelLookup, BytesFromTheTableAreGlyphs) {
  SearchFixture f;
  // An escape sequence, a bell and a line break inside the shown columns.
  std::string line = "R3X  \x1b[2J\x07\r\n";
  // Filling up to the full line size keeps this a valid line: its end is found by length, and the
  // CR LF inside the shown columns counts as content.
  line.resize(qth::channel_line::kSize, ' ');
  f.write("kanal.txt", kHeader + line + "\r\n");
  f.put_channel("R3X  ");
  kan(f.app());
  EXPECT_EQ(f.p.row(19, 8, 46), pad("R3X  ←[2J•♪◙", 46));
  EXPECT_EQ(f.p.row(20, 8, 5), "Kanal");  // nothing moved: the box is where it belongs
}

}  // namespace
}  // namespace qth::testing

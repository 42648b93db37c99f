// Checking and repairing station lists and channel tables: the faults of
// bad files with their line numbers, the shipped samples, and what the
// repair changes and keeps.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/cp437.h"
#include "core/station_record.h"
#include "import/import.h"
#include "import/layout.h"
#include "import_test_support.h"

namespace qth::importer {
namespace {

using testing::all_text;
using testing::lines_of;
using testing::read_sample;
using testing::table_line;

// A record with its locator and channel (bytes as given), then CR LF.
std::string rec(std::string_view loc, std::string_view channel,
                std::string_view place = "Riesa Wasserturm") {
  // The record is 73 bytes long, 75 with CR LF. Tests cut it at 73 to put another line end behind
  // it, and earlier to get a line that is too short.
  return station_record::make({.locator = loc,
                               .place = place,
                               .call = "QQ0RIE",
                               .channel = channel,
                               .kind = "RPT",
                               .mode = "FM",
                               .op = "",
                               .district = "",
                               .status = ""}) +
         "\r\n";
}

// The record without its line end, or cut to n bytes.
std::string cut(const std::string& s, std::size_t n) { return s.substr(0, n); }

const std::string kTitle(kStationTitle);
const std::string kHead = "Relaisliste\r\n" + kTitle;  // "TX:" on line 2
const std::string kTableHead = "Kanaltabelle\r\n" + std::string(kTableTitle);
const std::string kTable = kTableHead + table_line("RV48", "145.6000", "145.0000") +
                           table_line("RU692", "438.6500", "431.0500");
const std::string kGood = rec("JO61PH", "RV48");

// One station list with the outcome of its check and of its repair. The check tests and the repair
// tests share these rows, so a new row has to hold for both.
struct ListCase {
  const char* name;
  std::string list;
  // One entry for each fault, in the order reported: a line with two faults appears twice. 0 marks
  // the fault of a channel table without header, which belongs to no line of the list.
  std::vector<std::size_t> fault_lines;
  // False where the repair would have to invent something, such as a missing locator or a channel,
  // or where the fault lies in the table.
  bool fixable;  // the repair removes every fault
  // Rows that leave this out are checked against kTable; nullopt means that no table is given and
  // channels go unchecked.
  std::optional<std::string> table = kTable;
};

std::string blank_lines(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "\r\n";
  return s;
}

// Both ends are included: range(4, 40) has 37 entries, one for each line of blank_lines(37) after
// kHead and one record.
std::vector<std::size_t> range(std::size_t first, std::size_t last) {
  std::vector<std::size_t> v;
  for (std::size_t i = first; i <= last; ++i) v.push_back(i);
  return v;
}

const std::vector<ListCase>& list_cases() {
  // Built on the first call and kept, so the references and the views into its strings stay valid
  // throughout the tests. The 37 blank lines make 74 bytes, enough to fill a 73-byte record, and
  // are therefore faults; two blank lines and an end-of-file byte are not. In the row with {3, 3}
  // the line has 75 bytes and also holds UTF-8, which gives two faults. Literals are split after a
  // hex escape where the next letter, such as the e of "en", would otherwise be read as another
  // hex digit.
  static const std::vector<ListCase> cases = {
      {"no \"TX:\" at all", "Loc QTH Call\r\n" + kGood, {1}, true},
      {"\"TX:\" as the last bytes", "Relaisliste\r\nLoc TX:", {2}, true},
      {"text after \"TX:\"", "Loc TX: alt\r\n" + kGood, {1}, true},
      {"a line of 72 characters", kHead + kGood + cut(kGood, 72) + "\r\n" + kGood, {4}, true},
      {"a line of 74 characters", kHead + kGood + cut(kGood, 73) + "X\r\n", {4}, true},
      {"LF without CR", kHead + cut(kGood, 73) + "\n" + kGood, {3}, true},
      {"LF line ends throughout",
       "Loc TX:\n" + cut(kGood, 73) + "\n" + cut(kGood, 73) + "\n",
       {1, 2, 3},
       true},
      {"an empty line between records", kHead + kGood + "\r\n" + kGood, {4}, true},
      {"a lower-case locator", kHead + rec("jo61ph", "RV48"), {3}, true},
      {"no locator", kHead + kGood + rec("JO6APH", "RV48") + rec("      ", "RV48"), {4, 5}, false},
      {"a channel the table lacks", kHead + kGood + rec("JO61PH", "RV99"), {4}, false},
      {"a blank channel", kHead + rec("JO61PH", ""), {3}, false},
      {"a channel in small letters is found", kHead + rec("JO61PH", "rv48"), {}, true},
      {"a channel table without header", kHead + kGood, {0}, false, std::string("RV48 145.6")},
      {"no table given: channels unchecked", kHead + rec("JO61PH", "RV99"), {}, true, std::nullopt},
      {"UTF-8 in the place",
       kHead +
           cut(rec("JO61PH", "RV48",
                   "Mei\xC3\x9F"
                   "en"),
               73) +
           "\r\n",
       {3},
       true},
      {"UTF-8 that also makes the line too long",
       kHead + cut(rec("JO61PH", "RV48", "M\xC3\xBChle Gro\xC3\x9F"), 73) + "\xC3\xA4\r\n",
       {3, 3},
       true},
      {"the last record without CR LF is read", kHead + kGood + cut(kGood, 73), {}, true},
      {"a short last line without CR LF is lost", kHead + kGood + cut(kGood, 60), {4}, true},
      {"the last line ends in CR", kHead + cut(kGood, 74), {3}, true},
      {"blank lines and an end-of-file byte at the end", kHead + kGood + "\r\n\r\n\x1a", {}, true},
      {"blank lines longer than a record are read as one", kHead + kGood + blank_lines(37),
       range(4, 40), true},
      {"CR line ends throughout",
       "Loc TX:\r" + cut(kGood, 73) + "\r" + cut(kGood, 73) + "\r",
       {1, 2, 3},
       true},
      {"one CR line end among CR LF", kHead + cut(kGood, 73) + "\r" + kGood, {3}, true},
      {"\"TX:\" inside the first record of a list without header",
       rec("JO61PH", "RV48", "Relais TX: 145.6") + kGood + kGood,
       {1},
       true},
  };
  return cases;
}

TEST(StationListCheck, FindsEveryFaultOnItsLine) {
  for (const ListCase& c : list_cases()) {
    SCOPED_TRACE(c.name);
    // The view points into the row's own string, so no copy of the table is made for the check.
    const CheckResult r = check_station_list(
        c.list, c.table ? std::optional<std::string_view>(*c.table) : std::nullopt);
    // The comparison includes the order, so the faults have to come sorted by line.
    EXPECT_EQ(lines_of(r.faults), c.fault_lines) << all_text(r.faults);
    EXPECT_EQ(r.ok(), c.fault_lines.empty());
  }
}

TEST(StationListCheck, TheFaultsSayWhatIsWrong) {
  const std::string list = kHead + cut(kGood, 72) + "\n" + rec("jo61ph", "RV99") +
                           cut(rec("JO61PH", "RV48", "M\xC3\xBChle"), 73) + "\r\n" +
                           rec("JO61PH", "");
  const CheckResult r = check_station_list(list, kTable);
  // Stops the test here if the count differs, since the lines below index up to faults[5].
  ASSERT_EQ(r.faults.size(), 6u) << all_text(r.faults);
  EXPECT_EQ(r.faults[0].text, "Die Zeile hat 72 Zeichen, 73 erwartet (ohne CR LF)");
  EXPECT_EQ(r.faults[1].text, "Zeilenende LF ohne CR");
  EXPECT_EQ(r.faults[2].text,
            "Kein Locator in Großbuchstaben am Zeilenanfang („jo61ph“) – die "
            "Umkreissuche übergeht die Zeile");
  EXPECT_EQ(r.faults[3].text,
            "Kanal „RV99“ steht nicht in kanal.txt – die Anzeige meldet „Es "
            "war keine Frequenz-Angabe für den Kanal zu finden!“");
  // The locator takes columns 1 to 6 and the place starts in column 8, so the second letter of the
  // place is in column 9. The two bytes C3 and BC are shown as the two CP437 characters they stand
  // for.
  EXPECT_EQ(r.faults[4].text, "UTF-8-Zeichen „ü“ (C3 BC) in Spalte 9 erscheint als „├╝“");
  EXPECT_EQ(r.faults[5].text,
            "Kein Kanal eingetragen – die Anzeige zeigt die Frequenzen aus kanal.txt Zeile 3");
}

TEST(StationListCheck, NoFaultQuotesAControlByte) {
  // The locator and the channel both carry an escape character, and both are quoted in messages
  // when they are wrong. The second line is 72 bytes long, so its length is a fault too.
  const std::string list = kHead + rec("\x1b[2J\x07", "\x1b]0;x") + cut(kGood, 70) + "\x1b\x9b\r\n";
  const CheckResult r = check_station_list(list, kTable);
  // Without a fault the loop below would check nothing and pass.
  ASSERT_FALSE(r.ok());
  // The bytes must be unsigned: the messages contain UTF-8, whose bytes from 0x80 up would be
  // negative in a signed char and fail the comparison with 0x20.
  for (const Message& m : r.faults)
    for (unsigned char b : m.text) EXPECT_TRUE(b >= 0x20 && b != 0x7F) << m.text;
}

TEST(ChannelTableCheck, FindsEveryFaultOnItsLine) {
  // "V40" is contained in "RV40", so a line for RV40 standing first catches the lookup of V40.
  // With V40 first, both are found, which is why only one order is a fault.
  const std::string rv40 = table_line("RV40", "145.5000", "144.9000");
  const std::string v40 = table_line("V40", "145.5000", "145.5000");
  // A table line has 49 bytes without CR LF. A last line of 49 bytes, or of 49 and a CR, passes
  // here, while the station list counts a final CR as a fault. After a line of the wrong length
  // only that line is reported, even though V40 would be shadowed further down.
  const struct {
    const char* name;
    std::string table;
    std::vector<std::size_t> fault_lines;
  } cases[] = {
      {"no \"TX:\" at all", table_line("RV48", "145.6000", "145.0000"), {1}},
      {"\"TX:\" as the last bytes", "Kanal TX:", {1}},
      {"a line of 48 characters", kTable + cut(v40, 48) + "\r\n", {5}},
      {"LF without CR", kTableHead + cut(v40, 49) + "\n" + rv40, {3}},
      {"a name shadowed by an earlier line", kTableHead + rv40 + v40, {4}},
      {"the same names in the other order", kTableHead + v40 + rv40, {}},
      {"a channel twice", kTable + table_line("rv48", "145.6000", "145.0000"), {5}},
      {"after a misaligned line no lookup is judged",
       kTableHead + cut(rv40, 48) + "\r\n" + v40,
       {3}},
      {"the last line without CR LF", kTable + cut(v40, 49), {}},
      {"the last line ends in CR", kTable + cut(v40, 50), {}},
      {"a short last line", kTable + cut(v40, 30), {5}},
      {"UTF-8 in a name",
       kTableHead +
           cut(table_line("Z\xC3\xB6"
                          "1",
                          "145.6000", "145.0000"),
               49) +
           "\r\n",
       {3}},
      {"blank lines at the end", kTable + "\r\n\r\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CheckResult r = check_channel_table(c.table);
    EXPECT_EQ(lines_of(r.faults), c.fault_lines) << all_text(r.faults);
  }
}

TEST(SampleFiles, PassTheCheckAndTheRepairKeepsThem) {
  const std::string kanal = read_sample("kanal.txt");
  // An empty result would make the checks below say nothing about the shipped table.
  ASSERT_FALSE(kanal.empty());
  for (const char* name : {"relais.dat", "digi.dat"}) {
    SCOPED_TRACE(name);
    const std::string list = read_sample(name);
    ASSERT_FALSE(list.empty());
    const CheckResult r = check_station_list(list, kanal);
    EXPECT_TRUE(r.ok()) << all_text(r.faults);
    // The samples must come back byte for byte and with no change noted, so a repair that tidies
    // harmless details fails here.
    const FixResult f = fix_station_list(list);
    EXPECT_EQ(f.bytes, list);
    EXPECT_TRUE(f.changes.empty()) << all_text(f.changes);
  }
  // The second call belongs to the failure message and runs only if the check fails.
  EXPECT_TRUE(check_channel_table(kanal).ok()) << all_text(check_channel_table(kanal).faults);
  EXPECT_EQ(fix_channel_table(kanal).bytes, kanal);
}

TEST(StationListFix, RepairsEveryFixableFaultAndKeepsWhatWorks) {
  for (const ListCase& c : list_cases()) {
    SCOPED_TRACE(c.name);
    // The repair gets the list alone, without the channel table, so it cannot correct a channel;
    // such rows are marked as not fixable.
    const FixResult f = fix_station_list(c.list);
    const std::optional<std::string_view> table =
        c.table ? std::optional<std::string_view>(*c.table) : std::nullopt;
    const CheckResult after = check_station_list(f.bytes, table);
    // Rows that are not fixable may keep their faults, but they still have to pass the two checks
    // at the end of the loop.
    if (c.fixable) {
      EXPECT_TRUE(after.ok()) << all_text(after.faults);
    }
    // A list without faults must not be touched: the channel "rv48" keeps its small letters, and a
    // last record without CR LF stays without it.
    if (c.fault_lines.empty()) {
      EXPECT_EQ(f.bytes, c.list);
    }
    // A second repair finds nothing left to do, and no record is lost.
    EXPECT_EQ(fix_station_list(f.bytes).bytes, f.bytes);
    EXPECT_TRUE(f.complete()) << f.records_in << " in, " << f.records_out << " out";
  }
}

// Each list holds four records; the copy must hold all four.
TEST(StationListFix, KeepsEveryRecord) {
  // The place puts "TX:" inside the first record. A repair that took everything up to "TX:" for
  // the header would lose this record.
  const std::string tx_record = rec("JO61PH", "RV48", "Relais TX: 145.6");
  const std::string four = kGood + kGood + kGood + kGood;
  std::string cr_only = "Loc TX:\r" + four;
  // Each pass deletes the LF of one CR LF pair, four in all. The loop ends because what follows
  // each remaining CR is a record or the end of the string.
  for (std::size_t at; (at = cr_only.find("\r\n")) != std::string::npos;) cr_only.erase(at + 1, 1);
  const struct {
    const char* name;
    std::string list;
    std::string fixed;
  } cases[] = {
      {"CR line ends", cr_only, "Loc TX:\r\n" + four},
      {"\"TX:\" in the first record, no header", tx_record + kGood + kGood + kGood,
       kTitle + tx_record + kGood + kGood + kGood},
      {"a record right after \"TX:\"", "Loc TX:" + four, "Loc TX:\r\n" + four},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FixResult f = fix_station_list(c.list);
    EXPECT_EQ(f.bytes, c.fixed) << all_text(f.changes);
    // Both counts are checked against the number itself: if the input were read as three records,
    // three in and three out would still agree.
    EXPECT_EQ(f.records_in, 4u);
    EXPECT_EQ(f.records_out, 4u);
    EXPECT_TRUE(check_station_list(f.bytes, kTable).ok())
        << all_text(check_station_list(f.bytes, kTable).faults);
  }
}

TEST(StationListFix, GivesTheCorrectedBytesAndNamesEachChangedLine) {
  const std::string good = cut(kGood, 73);
  // "Meißen" in CP437, and the same line with the ß as UTF-8: one byte longer.
  const std::string cp437_meissen = rec("JO61PH", "RV48",
                                        "Mei\xE1"
                                        "en");
  // Byte 10 is the ß, behind six bytes of locator, a blank and "Mei". The line grows to 74 bytes,
  // but the expected result is the CP437 line with all its columns in place, so the ß must be
  // counted as one column and not lead to a cut at the end.
  const std::string utf8_meissen = std::string(cp437_meissen).replace(10, 1, "\xC3\x9F");
  // change_lines counts the lines of the input, so a blank line that is removed is still named by
  // its old number, 4. Short lines are filled with blanks to 73 (40 + 33 in the last row) and the
  // surplus "XYZ" is dropped. In the title row without "TX:" the first line keeps its bare LF:
  // only the line that receives "TX:" is changed.
  const struct {
    const char* name;
    std::string list;
    std::string fixed;
    std::vector<std::size_t> change_lines;
  } cases[] = {
      {"LF line ends",
       "Loc TX:\n" + good + "\n" + good + "\n",
       "Loc TX:\r\n" + kGood + kGood,
       {1, 2, 3}},
      {"short and long lines",
       kHead + cut(kGood, 70) + "\r\n" + good + "XYZ\r\n" + kGood,
       kHead + cut(kGood, 70) + "   \r\n" + kGood + kGood,
       {3, 4}},
      {"UTF-8 keeps the columns", kHead + utf8_meissen, kHead + cp437_meissen, {3}},
      {"a lower-case locator", kHead + rec("jo61Ph", "RV48"), kHead + kGood, {3}},
      {"a blank line goes", kHead + kGood + "   \r\n" + kGood, kHead + kGood + kGood, {4}},
      {"no header before a record", kGood, kTitle + kGood, {1}},
      {"a title line without \"TX:\"",
       "Relais\nLoc QTH\r\n" + kGood,
       "Relais\nLoc QTH TX:\r\n" + kGood,
       {2}},
      {"text after \"TX:\"", "Loc TX: alt\r\n" + kGood, "Loc TX:\r\n" + kGood, {1}},
      {"\"TX:\" at the end", "Loc TX:", "Loc TX:\r\n", {1}},
      {"a short last line",
       kHead + cut(kGood, 40),
       kHead + cut(kGood, 40) + std::string(33, ' ') + "\r\n",
       {3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FixResult f = fix_station_list(c.list);
    EXPECT_EQ(f.bytes, c.fixed);
    EXPECT_EQ(lines_of(f.changes), c.change_lines) << all_text(f.changes);
  }
}

TEST(ChannelTableFix, RepairsLengthsAndLineEndsButLeavesDuplicates) {
  const std::string rv48 = table_line("RV48", "145.6000", "145.0000");
  const std::string table = "Kanal TX:\n" + cut(rv48, 49) + "\n" + cut(rv48, 46) + "\r\n" +
                            cut(table_line("RV50", "145.6250", "145.0250"), 49) + "  \r\n";
  const FixResult f = fix_channel_table(table);
  EXPECT_EQ(f.bytes, "Kanal TX:\r\n" + rv48 + rv48 + table_line("RV50", "145.6250", "145.0250"));
  // The extra parentheses keep the macro from splitting its arguments at the commas in the braces.
  EXPECT_EQ(lines_of(f.changes), (std::vector<std::size_t>{1, 2, 3, 4}));
  EXPECT_EQ(lines_of(check_channel_table(f.bytes).faults), std::vector<std::size_t>{3});

  // With no "TX:" anywhere, the title goes in front and the first channel line stays whole.
  const std::string headless = rv48;
  EXPECT_EQ(fix_channel_table(headless).bytes, std::string(kTableTitle) + rv48);
}

}  // namespace
}  // namespace qth::importer

// The check and the mend of a list in windows against those of the whole
// file: the same faults on the same lines, the same copy, the same changes
// and counts, whatever the windows' size and wherever their ends fall.
#include "cli/list_windows.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/station_record.h"
#include "import/import.h"
#include "import/layout.h"
#include "import_test_support.h"
#include "test_support.h"

namespace qth::cli {
namespace {

using importer::Message;
using testing::table_line;

// Returns the record without a line end, so that random_list can cut it short or lengthen it
// first. Locator and channel are passed on as given, which is how a lower-case locator or an
// unlisted channel gets into a list.
std::string rec(std::string_view loc, std::string_view channel) {
  return station_record::make({.locator = loc,
                               .place = "Riesa",
                               .call = "QQ0RIE",
                               .channel = channel,
                               .kind = "RPT",
                               .mode = "FM",
                               .op = "",
                               .district = "",
                               .status = ""});
}

// A list of n lines drawn from kinds a person's editing leaves: good
// records, faulty ones, every line end, blank lines and runs of them.
std::string random_list(std::mt19937& rng, int n, int head) {
  // CR LF holds three of the five places, so about 60 percent of the drawn lines end with it and a
  // fifth each with a lone LF or a lone CR.
  const char* const kEnds[] = {"\r\n", "\r\n", "\r\n", "\n", "\r"};
  std::string s;
  switch (head) {
    case 0: s = std::string(importer::kStationTitle); break;
    case 1: s = "Relaisliste\r\nLoc QTH TX:\n"; break;
    case 2: s = rec("JO61PH", "RV48") + " TX:\r\n"; break;  // "TX:" inside a record
    case 3: break;                                          // no header
  }
  for (int i = 0; i < n; ++i) {
    std::string line;
    // Values 7 and 8 fall to default, so about two drawn lines in nine are plain good records.
    switch (rng() % 9) {
      case 0: line = rec("jo61ph", "RV48"); break;
      case 1: line = rec("JO61PH", "RU692").substr(0, 60); break;
      case 2: line = rec("JO61PH", "RV48") + "xx"; break;
      case 3: line = rec("JO61PH", "NOPE"); break;
      case 4:
        // The literal is split because a hex escape takes in every hex digit that follows: written
        // in one piece, the 8 would become part of \xBC.
        line = rec("JO61PH",
                   "R\xC3\xBC"
                   "8");
        break;  // UTF-8 by mistake
      case 5: line = std::string(rng() % 3, ' '); break;
      case 6: line = std::string(80, ' '); break;
      default: line = rec("JO61PH", "RV48"); break;
    }
    s += line + kEnds[rng() % 5];
  }
  // The three additions are drawn independently: a record without a line end may follow the blank
  // lines, and the byte 0x1A may come straight after that record.
  if (rng() % 2) s += "\r\n \r\n";  // blank lines at the end
  if (rng() % 3 == 0) s += rec("JO62AA", "RV48");
  if (rng() % 4 == 0) s += "\x1a";
  return s;
}

// Messages stand in the order the callbacks got them, so comparing the vectors checks the order
// too.
struct Outcome {
  std::vector<Message> faults, changes;
  bool fine = false;
  std::string copy;
  Mended mended;
};

// Check and mend share one open ReadFile, so the mend must get back to the start of the file after
// the check has read it.
Outcome windowed(const std::string& path, bool table, std::optional<std::string_view> channels,
                 std::size_t size) {
  Outcome r;
  ReadFile f;
  EXPECT_TRUE(f.open(path));
  r.fine = check_in_windows(
      f, table, channels, [&](const Message& m) { r.faults.push_back(m); }, size);
  r.mended = mend_in_windows(
      f, table, [&](std::string_view b) { r.copy += b; },
      [&](const Message& m) { r.changes.push_back(m); }, size);
  return r;
}

TEST(ListWindows, CheckAndMendAsOfTheWholeFile) {
  testing::TempDir dir;
  const std::string path = dir.file("relais.dat");
  const std::string channels = std::string(importer::kTableTitle) +
                               table_line("RV48", "145.6000", "145.0000") +
                               table_line("RU692", "438.6500", "431.0500");
  // The fixed seed gives the same 60 lists in every run, so a failing round can be repeated; round
  // % 4 gives each header form 15 of them.
  std::mt19937 rng(22);
  for (int round = 0; round < 60; ++round) {
    const std::string list = random_list(rng, 1 + static_cast<int>(rng() % 40), round % 4);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before windowed opens it.
    std::ofstream(path, std::ios::binary) << list;
    const importer::CheckResult whole = importer::check_station_list(list, channels);
    const importer::FixResult fixed = importer::fix_station_list(list);
    // The sizes run from 1, shorter than any record, to 1 << 20, far more than the longest list
    // drawn here.
    for (const std::size_t size : {1, 75, 160, 700, 1 << 20}) {
      SCOPED_TRACE("round " + std::to_string(round) + ", windows of " + std::to_string(size));
      const Outcome r = windowed(path, false, channels, size);
      EXPECT_EQ(r.faults, whole.faults);
      EXPECT_EQ(r.fine, whole.ok());
      EXPECT_TRUE(r.mended.whole);
      EXPECT_EQ(r.copy, fixed.bytes);
      EXPECT_EQ(r.changes, fixed.changes);
      EXPECT_EQ(r.mended.any_change, !fixed.changes.empty());
      EXPECT_EQ(r.mended.records_in, fixed.records_in);
      EXPECT_EQ(r.mended.records_out, fixed.records_out);
    }
  }
}

TEST(ListWindows, EmptyFilesAndTablesAreReadWhole) {
  testing::TempDir dir;
  const std::string path = dir.file("f");
  // Two names that differ only in case, then a line too short for its fields that ends in a lone
  // LF.
  const std::string table = std::string(importer::kTableTitle) +
                            table_line("RV48", "145.6000", "145.0000") +
                            table_line("rv48", "145.6000", "145.0000") + "short\n";
  for (const auto& [bytes, is_table] :
       {std::pair<std::string, bool>{"", false}, {"", true}, {table, true}}) {
    std::ofstream(path, std::ios::binary) << bytes;
    const Outcome r = windowed(path, is_table, std::nullopt, 1);
    const importer::CheckResult whole = is_table
                                            ? importer::check_channel_table(bytes)
                                            : importer::check_station_list(bytes, std::nullopt);
    // Even the empty inputs must count as not fine.
    EXPECT_FALSE(whole.ok());
    EXPECT_EQ(r.faults, whole.faults);
    EXPECT_EQ(
        r.copy,
        (is_table ? importer::fix_channel_table(bytes) : importer::fix_station_list(bytes)).bytes);
  }
}

}  // namespace
}  // namespace qth::cli

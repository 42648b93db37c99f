// Imported lists in the program: the text and the radius search find the
// imported stations and show the frequencies of their channels, those the
// channel table had and those the import added.
#include <gtest/gtest.h>

#include <string>

#include "import/import.h"
#include "import_test_support.h"
#include "search_fixture.h"

namespace qth::testing {
namespace {

// Far away first, so that the radius search has to pass it over.
const std::string kCsv =
    "Rufzeichen;Ort;Breite;Länge;Ausgabe;Eingabe;Betriebsart\r\n"
    "QQ0MUC;München;48,137;11,575;438,7500;431,1500;DMR\r\n"
    "QQ0MEI;Meißen Burgberg;51,163;13,472;145,6500;145,0500;FM\r\n"
    "QQ0RIE;Riesa Wasserturm;51,307;13,293;145,6875;145,0875;FM\r\n";

// A started program with the imported relais.dat and kanal.txt.
struct Imported : SearchFixture {
  importer::ImportResult result;
  Imported() {
    result = importer::import_csv(kCsv, {}, read_sample("kanal.txt"));
    write("relais.dat", result.station_list);
    write("digi.dat", kHeader);
    write("kanal.txt", result.channel_table);
    p.start();
    p.con.reset_counters();
  }
  // The station row from column 7: the record from its seventh byte.
  std::string station_row() const { return p.row(17, 7, 67); }
  std::string channel_row() const { return p.row(19, 8, 46); }
};

std::string shown(std::string_view place, std::string_view call, std::string_view channel,
                  std::string_view mod) {
  return " " + pad(place, 28) + " " + pad(call, 9) + " " + pad(channel, 5) + "  RPT " +
         pad(mod, 3) + std::string(13, ' ');
}

TEST(ImportedList, TheTextSearchFindsAStationWithAChannelTheTableHad) {
  Imported t;
  ASSERT_TRUE(t.result.messages.empty());
  ASSERT_EQ(t.result.counts.channels_added, 1u);
  ASSERT_EQ(t.text_search("burgberg"), kTextHit);
  EXPECT_EQ(std::string(t.p.app.floc), "JO61RD");
  EXPECT_EQ(t.station_row(), shown("Meißen Burgberg", "QQ0MEI", "RV52", "FM"));
  EXPECT_EQ(t.channel_row(), shown_channel("RV52", "145.6500", "145.0500"));
}

TEST(ImportedList, TheTextSearchShowsTheFrequenciesOfAnAddedChannel) {
  Imported t;
  ASSERT_EQ(t.text_search("Wasserturm"), kTextHit);
  EXPECT_EQ(std::string(t.p.app.floc), "JO61PH");
  EXPECT_EQ(t.station_row(), shown("Riesa Wasserturm", "QQ0RIE", "RV55", "FM"));
  EXPECT_EQ(t.channel_row(), shown_channel("RV55", "145.6875", "145.0875"));
}

TEST(ImportedList, TheRadiusSearchFindsTheStationsNearTheOwnLocator) {
  Imported t;
  ASSERT_EQ(std::string(t.p.app.eloc), "JO61QM");
  t.p.con.ext(kF4);
  t.p.con.key(kReturn);  // the radius as it is, 145 km
  ASSERT_EQ(t.p.run_keys(), kRadiusHit);
  EXPECT_EQ(std::string(t.p.app.floc), "JO61RD");
  EXPECT_EQ(t.channel_row(), shown_channel("RV52", "145.6500", "145.0500"));

  t.p.con.key(kReturn);
  ASSERT_EQ(t.p.run_keys(), kRadiusHit);
  EXPECT_EQ(std::string(t.p.app.floc), "JO61PH");
  EXPECT_EQ(t.station_row(), shown("Riesa Wasserturm", "QQ0RIE", "RV55", "FM"));
  EXPECT_EQ(t.channel_row(), shown_channel("RV55", "145.6875", "145.0875"));

  // München lies outside: the end of the file comes next.
  t.p.con.key(kReturn);
  EXPECT_EQ(t.p.run_keys(), kLocators);
}

TEST(ImportedList, MunichIsFoundByTextWithItsUmlautAndChannel) {
  Imported t;
  ASSERT_EQ(t.text_search("nchen"), kTextHit);
  EXPECT_EQ(t.station_row(), shown("München", "QQ0MUC", "RU700", "DMR"));
  EXPECT_EQ(t.channel_row(), shown_channel("RU700", "438.7500", "431.1500"));
}

}  // namespace
}  // namespace qth::testing

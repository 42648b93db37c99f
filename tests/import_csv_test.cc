// The CSV import: records and channel table lines byte for byte from CSV
// fixtures, the channel names, the channel table updates and their
// conflicts, the column names, and the text conversion to CP437.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/cp437.h"
#include "core/station_list.h"
#include "core/station_record.h"
#include "import/import.h"
#include "import/layout.h"
#include "import/text.h"
#include "import_test_support.h"

namespace qth::importer {
namespace {

using testing::all_text;
using testing::channel_at;
using testing::lines_of;
using testing::table_line;

// A record with its fields in place (texts in UTF-8, each fitting its
// field), then CR LF.
std::string rec(std::string_view loc, std::string_view place, std::string_view call,
                std::string_view channel, std::string_view art = "RPT", std::string_view mod = "") {
  // Converts before measuring, because the field widths count CP437 bytes: "ß" is two bytes in
  // UTF-8 but one in the record. The check does not stop the test, so a fixture text that is too
  // long shows up as its own failure, next to the record mismatch it may cause.
  auto bytes = [](std::string_view utf8, qth::Field f) {
    std::string b = cp437(utf8);
    EXPECT_LE(b.size(), f.width) << utf8;
    return b;
  };
  const std::string l = bytes(loc, station_record::kLocator),
                    p = bytes(place, station_record::kPlace),
                    c = bytes(call, station_record::kCall),
                    k = bytes(channel, station_record::kChannel),
                    a = bytes(art, station_record::kKind), m = bytes(mod, station_record::kMode);
  // Operator, district and status stay empty, so the comparisons also prove that the import leaves
  // these three fields blank. A fixture that fills one of them needs another parameter here.
  return station_record::make({.locator = l,
                               .place = p,
                               .call = c,
                               .channel = k,
                               .kind = a,
                               .mode = m,
                               .op = "",
                               .district = "",
                               .status = ""}) +
         "\r\n";
}

// These three strings depend on their order: kNewTable and kExisting are built from kTitle during
// static initialization, which follows the order of definition within a source file. kTitle is a
// std::string copy so that it can be joined with + to literals.
const std::string kTitle(kTableTitle);
const std::string kNewTable = "Kanaltabelle\r\n" + kTitle;
const std::string kExisting = "Kanaltabelle: eigene\r\n" + kTitle +
                              table_line("RV48", "145.6000", "145.0000") +
                              table_line("RU692", "438.6500", "431.0500");

// The records after the header.
std::string records_of(const ImportResult& r) {
  // The marker text keeps a list without a header apart from a list whose header is followed by no
  // records. The second case gives an empty string, which is what tests of refused rows expect.
  const auto start = search::header_end(r.station_list);
  return start ? r.station_list.substr(*start) : "(no header)";
}

// One fixture: the input of a run and the complete output expected from it. The texts are compared
// whole, so a record or table line too many fails just like a missing one.
struct CsvCase {
  const char* name;
  std::string csv;
  std::vector<ColumnMapping> columns;
  std::string existing;  // kanal.txt before
  // Built with rec() in the order of the CSV rows. A row that is refused has no record here, but a
  // reported row can still have one: QQ0E with the broken locator "JO61Q" is placed by its
  // latitude and longitude instead.
  std::string records;   // expected, after the header
  // Holds the existing lines first and the added ones after them. A channel used by several rows
  // appears once: three rows on 145.6 MHz give a single V48 line.
  std::string table;     // expected kanal.txt
  std::vector<std::size_t> message_lines;
};

// Shared by the two tests that loop over the fixtures. The vector is a local static, so it is
// built at the first call, when kNewTable and kExisting are already initialized, and the reference
// stays valid for the rest of the run.
const std::vector<CsvCase>& csv_cases() {
  // The channel names can be checked by hand in 12.5 kHz steps: 438.65 MHz is 8.65 MHz above 430,
  // 8650 / 12.5 = 692, hence U692, or RU692 when the input differs. An empty TX cell means
  // simplex, but a repeater list with neither a TX nor an offset or duplex column is refused, as
  // the input is then unknown. A signed offset is added to the output: 1298.25 - 28 = 1270.25.
  // With Duplex "split" the Offset column is the input frequency itself.
  static const std::vector<CsvCase> cases = {
      {"commas with a quoted comma and doubled quotes",
       "Call,QTH,Locator,RX,TX,Mode\r\n"
       "QQ0ABC,\"Riesa, \"\"Wasserturm\"\"\",JO61PH,145.6000,145.0000,FM\r\n",
       {},
       "",
       rec("JO61PH", "Riesa, \"Wasserturm\"", "QQ0ABC", "RV48", "RPT", "FM"),
       kNewTable + table_line("RV48", "145.6000", "145.0000"),
       {}},
      {"semicolons, decimal commas, lat/lon, a line break inside quotes",
       "Rufzeichen;Ort;Breite;Länge;Ausgabe;Eingabe;Betriebsart\n"
       "QQ0DRS;\"Dresden;\r\nFernsehturm\";51,036;13,839;438,6500;431,0500;C4FM\n"
       "QQ0BZN;Bautzen;51.181 N;14.424 O;145,625;145,025;FM\n",
       {},
       "",
       rec("JO61WA", "Dresden; Fernsehturm", "QQ0DRS", "RU692", "RPT", "YSF") +
           rec("JO71FE", "Bautzen", "QQ0BZN", "RV50", "RPT", "FM"),
       kNewTable + table_line("RU692", "438.6500", "431.0500") +
           table_line("RV50", "145.6250", "145.0250"),
       {}},
      {"Latin-1 with umlauts and a Windows dash",
       "Call;Ort;Locator;Frequenz;TX\n"
       "QQ0GRH;Gro\xDF"
       "enhain M\xFChle \x96 \xC4\xD6\xDC\xE4\xF6;JO61SG;145.7000;\n",
       {},
       "",
       rec("JO61SG", "Großenhain Mühle - ÄÖÜäö", "QQ0GRH", "V56"),
       kNewTable + table_line("V56", "145.7000", "145.7000"),
       {}},
      {"UTF-8 with BOM, a lower-case locator and letters CP437 lacks",
       "\xEF\xBB\xBFLocator,Name,Callsign,Output,Duplex\n"
       "jo61qm,Łeba Šumava é ß,QQ0ABC,438.6500,off\n",
       {},
       "",
       rec("JO61QM", "Leba Sumava é ß", "QQ0ABC", "U692"),
       kNewTable + table_line("U692", "438.6500", "438.6500"),
       {}},
      {"a byte order mark before Windows-1252 text",
       "\xEF\xBB\xBFLocator;Ort;RX;TX\nJO71EE;G\xF6rlitz;145.6;\n",
       {},
       "",
       rec("JO71EE", "Görlitz", "", "V48"),
       kNewTable + table_line("V48", "145.6000", "145.6000"),
       {}},
      {"UTF-8 and Windows-1252 rows in one file, each read by its own",
       "Locator;Ort;RX;TX\n"
       "JO71EE;Görlitz;145.6;\n"
       "JO61UB;Gro\xDF"
       "enhain;145.6;\n"
       "JO61WA;Dresden;145.6;\n",
       {},
       "",
       rec("JO71EE", "Görlitz", "", "V48") + rec("JO61UB", "Großenhain", "", "V48") +
           rec("JO61WA", "Dresden", "", "V48"),
       kNewTable + table_line("V48", "145.6000", "145.6000"),
       {3}},
      {"rows without a usable position are reported and left out",
       "Call,Locator,Lat,Lon,RX,TX\n"
       "QQ0A,JO61,,,145.6000,145.0000\n"
       "QQ0B,,,,145.6000,145.0000\n"
       "QQ0C,XX99,,,145.6000,145.0000\n"
       "QQ0D,,91.5,13.2,145.6000,145.0000\n"
       "QQ0E,JO61Q,51.1,13.7,145.6000,145.0000\n"
       ",,,,,\n"
       "QQ0F,,51.1,abc,145.6000,145.0000\n",
       {},
       "",
       rec("JO61LL", "", "QQ0A", "RV48") + rec("JO61UC", "", "QQ0E", "RV48"),
       kNewTable + table_line("RV48", "145.6000", "145.0000"),
       {3, 4, 5, 6, 8}},
      {"radio programming export: Duplex and Offset, memory numbers, user columns",
       "Location,Name,Frequency,Duplex,Offset,Tone,Mode,Comment\r\n"
       "0,Meissen,145.650000,-,0.600000,Tone,FM,JO61RD\r\n"
       "1,Bautzen,438.700000,-,7.600000,,FM,JO71CE\r\n"
       "2,Anruf,145.500000,,0.600000,,FM,JO61QM\r\n"
       "3,Split,430.675000,split,431.275000,,FM,JO61QM\r\n"
       "4,Oben,29.680000,-,0.100000,,FM,JO61QM\r\n",
       {{"Comment", Field::kLocator}},
       "",
       rec("JO61RD", "Meissen", "", "RV52", "RPT", "FM") +
           rec("JO71CE", "Bautzen", "", "RU696", "RPT", "FM") +
           rec("JO61QM", "Anruf", "", "V40", "RPT", "FM") +
           rec("JO61QM", "Split", "", "RU54", "RPT", "FM") +
           rec("JO61QM", "Oben", "", "29680", "RPT", "FM"),
       kNewTable + table_line("RV52", "145.6500", "145.0500") +
           table_line("RU696", "438.7000", "431.1000") + table_line("V40", "145.5000", "145.5000") +
           table_line("RU54", "430.6750", "431.2750") + table_line("29680", "29.6800", "29.5800"),
       {}},
      {"an unsigned offset without Duplex is refused, a signed one is added",
       "Call,Locator,RX,Ablage\n"
       "QQ0A,JO61QM,145.7250,0.6\n"
       "QQ0B,JO61QM,1298.2500,-28\n",
       {},
       "",
       rec("JO61QM", "", "QQ0B", "98250"),
       kNewTable + table_line("98250", "1298.2500", "1270.250"),
       {2}},
      {"rows without a channel or with an unreadable output are left out",
       "Call;Locator;Kanal;RX;TX\n"
       "QQ0A;JO61QM;;145.6000;\n"
       "QQ0B;JO61QM;;;\n"
       "QQ0C;JO61QM;;145.6.0;\n"
       "QQ0D;JO61QM;RV48;145,6x;\n"
       "QQ0E;JO61QM;RV48;;\n",
       {},
       "",
       rec("JO61QM", "", "QQ0A", "V48") + rec("JO61QM", "", "QQ0E", "RV48"),
       kNewTable + table_line("V48", "145.6000", "145.6000"),
       {3, 4, 5, 6}},
      {"a repeater directory's export: its input column, nearest city, Lat and Long",
       "Frequency,Input Freq,Offset,Uplink Tone,Nearest City,Landmark,State,Country,Lat,Long,"
       "Callsign,Use\n"
       "438.65000,431.05000,-7.6 MHz,67.0,Dresden,Fernsehturm,Sachsen,Germany,51.0362,13.8398,"
       "QQ0DRS,OPEN\n"
       "145.72500,145.12500,-0.6 MHz,,Riesa,,Sachsen,Germany,51.3078,13.2933,QQ0RIE,OPEN\n",
       {},
       "",
       rec("JO61WA", "Dresden", "QQ0DRS", "RU692") + rec("JO61PH", "Riesa", "QQ0RIE", "RV58"),
       kNewTable + table_line("RU692", "438.6500", "431.0500") +
           table_line("RV58", "145.7250", "145.1250"),
       {}},
      {"a D-STAR repeater list: Dup with DUP+ and DUP-, an unsigned offset",
       "Group No,Group Name,Name,Sub Name,Repeater Call Sign,Gateway Call Sign,Frequency,Dup,"
       "Offset,TONE,Repeater Tone,Position,Latitude,Longitude\n"
       "1,Sachsen,Dresden,DL,QQ0DRS B,QQ0DRS G,430.100000,DUP+,7.600000,OFF,88.5Hz,Exact,"
       "51.036200,13.839800\n"
       "1,Sachsen,Riesa,DL,QQ0RIE B,,439.150000,DUP-,7.600000,OFF,88.5Hz,Exact,51.307800,"
       "13.293300\n",
       {},
       "",
       rec("JO61WA", "Dresden", "QQ0DRS B", "RU8") + rec("JO61PH", "Riesa", "QQ0RIE B", "RU732"),
       kNewTable + table_line("RU8", "430.1000", "437.7000") +
           table_line("RU732", "439.1500", "431.5500"),
       {}},
      {"a repeater whose input cannot be determined is refused",
       "Call;Locator;RX\n"
       "QQ0A;JO61QM;145.6000\n",
       {},
       "",
       "",
       kNewTable,
       {2}},
      {"a header's unit is honoured",
       "Call;Locator;Frequenz (kHz);Ablage kHz\n"
       "QQ0A;JO61QM;438650;-7600\n"
       "QQ0B;JO61QM;145,6 MHz;-600\n",
       {},
       "",
       rec("JO61QM", "", "QQ0A", "RU692") + rec("JO61QM", "", "QQ0B", "RV48"),
       kNewTable + table_line("RU692", "438.6500", "431.0500") +
           table_line("RV48", "145.6000", "145.0000"),
       {}},
      {"a frequency in no amateur band in its unit is refused, not guessed",
       "Call;Locator;RX;TX\n"
       "QQ0A;JO61QM;438650;431050\n"
       "QQ0B;JO61QM;438.650;431050 kHz\n"
       "QQ0C;JO61QM;145.6;100.0\n"
       "QQ0D;JO61QM;145.6;145.0.0\n",
       {},
       "",
       rec("JO61QM", "", "QQ0B", "RU692"),
       kNewTable + table_line("RU692", "438.6500", "431.0500"),
       {2, 4, 5}},
      {"the existing table: known channel kept, a clash reported, a new one appended",
       "Call;Locator;Kanal;RX;TX\n"
       "QQ0A;JO61QM;;145.6000;145.0000\n"
       "QQ0B;JO61QM;ru692;438.6500;430.6500\n"
       "QQ0C;JO61QM;;145.6500;145.0500\n"
       "QQ0D;JO61QM;RV48;;\n",
       {},
       kExisting,
       rec("JO61QM", "", "QQ0A", "RV48") + rec("JO61QM", "", "QQ0B", "RU692") +
           rec("JO61QM", "", "QQ0C", "RV52") + rec("JO61QM", "", "QQ0D", "RV48"),
       kExisting + table_line("RV52", "145.6500", "145.0500"),
       {3}},
  };
  return cases;
}

// Passes the bytes straight to import_csv and checks list, table and messages separately, so one
// broken fixture shows its differences together. SCOPED_TRACE puts the fixture's name into the
// failure output, which otherwise would not tell which pass of the loop failed.
TEST(CsvImport, FixturesGiveTheirRecordsAndTableLinesByteForByte) {
  for (const CsvCase& c : csv_cases()) {
    SCOPED_TRACE(c.name);
    ImportOptions options;
    options.columns = c.columns;
    const ImportResult r = import_csv(c.csv, options, c.existing);
    EXPECT_EQ(records_of(r), c.records);
    EXPECT_EQ(r.channel_table, c.table);
    // Compares line numbers, not wording, so message texts can change without touching the
    // fixtures. The full texts are printed when the lines differ.
    EXPECT_EQ(lines_of(r.messages), c.message_lines) << all_text(r.messages);
  }
}

// Covers two promises: the same input gives the same output, messages included, and a table that
// came out of an import can go into the next one without growing.
TEST(CsvImport, ImportingAgainChangesNothing) {
  for (const CsvCase& c : csv_cases()) {
    SCOPED_TRACE(c.name);
    ImportOptions options;
    options.columns = c.columns;
    const ImportResult first = import_csv(c.csv, options, c.existing);
    const ImportResult again = import_csv(c.csv, options, c.existing);
    EXPECT_EQ(again.station_list, first.station_list);
    EXPECT_EQ(again.channel_table, first.channel_table);
    EXPECT_EQ(again.messages, first.messages);
    // Feeds the first run's table back in. The names made up in the first run must now be
    // recognized as existing entries; otherwise lines would be appended again or records would get
    // other channel names. Messages are not compared for this run.
    const ImportResult on_top = import_csv(c.csv, options, first.channel_table);
    EXPECT_EQ(on_top.channel_table, first.channel_table);
    EXPECT_EQ(on_top.station_list, first.station_list);
    EXPECT_EQ(on_top.counts.channels_added, 0u);
  }
}

// Uses the digipeater kind, which accepts a row with RX alone: 144.8000 becomes the simplex
// channel 44800. The same columns in a repeater list would be refused for lack of an input
// frequency.
TEST(CsvImport, TheListStartsWithItsHeaderAndCountsItsRows) {
  ImportOptions digi;
  digi.kind = ListKind::kDigipeaters;
  const ImportResult r =
      import_csv("Call,Locator,RX\nQX0A-1,JO61QM,144.8000\nQX0B-1,,144.8000\n\n,,\n", digi, "");
  // Takes the first line with its CR LF. The expected text goes through cp437() because the list
  // is stored in that code page, where "ü" is a single byte.
  EXPECT_EQ(r.station_list.substr(0, r.station_list.find("\r\n") + 2),
            cp437("Digipeaterliste: aus CSV übernommen\r\n"));
  EXPECT_EQ(records_of(r), rec("JO61QM", "", "QX0A-1", "44800", "DIG"));
  // Two of the four lines after the header count as rows: the blank line and the ",," line are
  // passed over without entering any counter. QX0B-1 has no position and is the skipped one, so
  // rows equals records plus skipped here.
  EXPECT_EQ(r.counts.rows, 2u);
  EXPECT_EQ(r.counts.records, 1u);
  EXPECT_EQ(r.counts.skipped, 1u);
  EXPECT_EQ(r.counts.channels_added, 1u);
  EXPECT_FALSE(r.latin1);
}

TEST(CsvImport, ReportsWhatItCannotUse) {
  const struct {
    const char* name;
    std::string csv;
    std::size_t line;
    std::string text;  // part of the message
    // The default lets the cases without a column mapping leave this member out.
    std::vector<ColumnMapping> columns = {};
  } cases[] = {
      {"no position column", "Call,Ort\nQQ0A,Riesa\n", 1, "Keine Spalte für Locator"},
      {"no position column, as in a radio programming export",
       "Location,Name,Frequency,Duplex,Offset,Comment\n1,Riesa,145.6,-,0.6,JO61PH\n", 1,
       "Eine Spalte „Locator“ anfügen, oder eine vorhandene mit --columns zuordnen"},
      {"an unreadable output", "Call,Locator,RX\nQQ0A,JO61QM,145.6.0\n", 2, "„145.6.0“ unlesbar"},
      {"an unknown duplex", "Locator,Frequency,Duplex,Offset\nJO61QM,145.6,x,0.6\n", 2,
       "Duplex-Angabe „x“ unbekannt"},
      {"neither channel nor frequency", "Call,Locator\nQQ0A,JO61QM\n", 2,
       "weder Kanal noch Ausgabefrequenz"},
      {"a channel cut to five characters", "Locator,Kanal,RX,TX\nJO61QM,RV48XY,145.6,\n", 2,
       "„RV48XY“ auf 5 Zeichen gekürzt"},
      {"a quote that never closes", "Call,Locator\nQQ0A,JO61QM\nQQ0B,\"JO61\nQQ0C,JO61QM\n", 3,
       "Anführungszeichen"},
      {"a mapped column missing in the header",
       "Call,Locator\nQQ0A,JO61QM\n",
       1,
       "„Relais“ aus der Spaltenzuordnung fehlt",
       {{"Relais", Field::kCall}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ImportOptions options;
    options.columns = c.columns;
    const ImportResult r = import_csv(c.csv, options, "");
    bool found = false;
    for (const Message& m : r.messages)
      found = found || (m.line == c.line && m.text.find(c.text) != std::string::npos);
    EXPECT_TRUE(found) << all_text(r.messages);
  }
}

// The import reads more forms than the command line (a decimal comma, a
// degree sign) and fewer (a letter of the column's own axis, no sign beside
// a letter, a digit on each side of the point).
TEST(CsvImport, ReadsTheCoordinateFormsOfSpreadsheets) {
  // Signs and letters are two ways to give the hemisphere and exclude each other, so "-51.1 S" is
  // refused. "O" is accepted for east, as in German. By hand, 51.1 / 13.7 is JO61UC: within square
  // JO61 the longitude remainder 1.7 degrees times 12 is 20.4, letter U, and the latitude
  // remainder 0.1 times 24 is 2.4, letter C.
  const struct {
    const char* lat;
    const char* lon;
    const char* locator;  // nullptr: the row is left out as unreadable
  } cases[] = {
      {"51.1", "13.7", "JO61UC"},      {"51,1", "13,7", "JO61UC"},
      {"51.1N", "13.7E", "JO61UC"},    {"N 51.1", "O 13.7", "JO61UC"},
      {"51,1° N", "13,7°O", "JO61UC"}, {"S 33.9", "18.4e", "JF96EC"},
      {"-33.9", "w 18.4", "IF06TC"},   {".5", "13.7", nullptr},
      {"51.", "13.7", nullptr},        {"+51.1N", "13.7", nullptr},
      {"-51.1 S", "13.7", nullptr},    {"51.1E", "13.7", nullptr},
      {"51.1", "13.7N", nullptr},      {"51.1N°", "13.7", nullptr},
      {"°51.1", "13.7", nullptr},      {"5 1.1", "13.7", nullptr},
      {"51.1\v", "13.7", nullptr},     {"1e1", "13.7", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lat + std::string(" / ") + c.lon);
    // The semicolon as separator leaves the decimal comma free for the values, and the quotes keep
    // the odd bytes of some cases inside their field. TX is empty, so the channel is V48.
    const ImportResult r = import_csv(
        "Call;Lat;Lon;RX;TX\nQQ0A;\"" + std::string(c.lat) + "\";\"" + c.lon + "\";145.6;\n", {},
        "");
    if (c.locator) {
      EXPECT_EQ(records_of(r), rec(c.locator, "", "QQ0A", "V48")) << all_text(r.messages);
    } else {
      // An unreadable coordinate costs the whole row and gives exactly one message, although the
      // other coordinate may be fine. The size is asserted because the next line indexes the
      // messages.
      EXPECT_EQ(records_of(r), "");
      ASSERT_EQ(r.messages.size(), 1u);
      EXPECT_NE(r.messages[0].text.find("unlesbar"), std::string::npos) << r.messages[0].text;
    }
  }
}

// libcsv keeps a field open past its closing quote until the next byte:
// only a quote still open at the end counts.
TEST(CsvImport, AQuotedLastFieldWithoutLineEndIsComplete) {
  // The input stops right after the closing quote, so the last row has to be finished at the end
  // of the data. TX stands before RX here, which also shows that cells are assigned by header name
  // and not by position.
  const ImportResult r = import_csv("Call,Locator,TX,RX\nQQ0A,\"JO61QM\",,\"145.6\"", {}, "");
  EXPECT_EQ(records_of(r), rec("JO61QM", "", "QQ0A", "V48"));
  EXPECT_TRUE(r.messages.empty()) << all_text(r.messages);
}

// The Mod field holds three characters: the modes lists spell longer get
// the abbreviations a reader knows; another long one is cut and reported.
TEST(CsvImport, ModesGetAbbreviationsAReaderKnows) {
  // Known modes are found regardless of case and replaced without a message, even where letters
  // are lost, as in APRS to APR. A mode not in that set keeps its spelling: "Am" stays as it is,
  // while "FM/DMR" is cut to "FM/" and reported.
  const struct {
    const char* mode;
    const char* field;
    bool reported;
  } cases[] = {
      {"FM", "FM", false},      {"C4FM", "YSF", false},  {"Fusion", "YSF", false},
      {"D-STAR", "DV", false},  {"dstar", "DV", false},  {"DMR", "DMR", false},
      {"NXDN", "NXD", false},   {"TETRA", "TET", false}, {"APCO-25", "P25", false},
      {"Packet", "PKT", false}, {"APRS", "APR", false},  {"dmr", "DMR", false},
      {"Am", "Am", false},      {"FM/DMR", "FM/", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    const ImportResult r =
        import_csv("Locator;RX;TX;Mode\nJO61QM;145.6;;" + std::string(c.mode) + "\n", {}, "");
    // Locator, channel and mode are the filled fields here besides the kind; place and call sign
    // have no column in this CSV and must come out blank without a message.
    EXPECT_EQ(records_of(r), rec("JO61QM", "", "", "V48", "RPT", c.field));
    EXPECT_EQ(r.messages.size(), c.reported ? 1u : 0u) << all_text(r.messages);
  }
}

TEST(CsvImport, ControlBytesInFieldsBecomeBlanks) {
  // The literal is split after \x01 because a hex escape takes in as many hex digits as follow,
  // and "0A" would become part of it. In the place, the tab and the escape byte turn into blanks
  // while the printable rest "[31mc" stays; the final DEL byte leaves nothing visible in the
  // expected record.
  const ImportResult r = import_csv(
      "Call,Locator,RX,TX,Ort\nQQ\x01"
      "0A,JO61QM,145.6,,\"a\tb\x1b[31mc\x7f\"\n",
      {}, "");
  EXPECT_EQ(records_of(r), rec("JO61QM", "a b [31mc", "QQ 0A", "V48"));
}

// Runs one frequency pair at a time through the import and checks the name in the record and in
// the table line, which must agree because the name is the key for looking up the frequencies.
TEST(CsvImport, ChannelNamesFollowTheIaruDesignatorsElseTheKilohertz) {
  // Names count 12.5 kHz steps from 145 MHz (V) and 430 MHz (U), with R in front when TX differs
  // from RX: 145.7250 gives 725 / 12.5 = 58, RV58. The upper ends 146 and 440 are already outside.
  // Elsewhere, and off the raster, the name is the last five digits of the kilohertz: 1298250
  // gives 98250, and 1840 is filled up to 01840. These names carry no R, even for a pair such as
  // 29.6800 / 29.5800.
  const struct {
    const char* rx;
    const char* tx;
    const char* name;
    const char* table_tx;  // as the table line holds it
  } cases[] = {
      {"145.6000", "145.0000", "RV48", "145.0000"},
      {"145.7250", "145.1250", "RV58", "145.1250"},
      {"145.0000", "144.4000", "RV0", "144.4000"},
      {"145.9875", "145.3875", "RV79", "145.3875"},
      {"145.5000", "", "V40", "145.5000"},
      {"145.5000", "145.5000", "V40", "145.5000"},
      {"438.6500", "431.0500", "RU692", "431.0500"},
      {"430.0000", "", "U0", "430.0000"},
      {"439.9875", "432.3875", "RU799", "432.3875"},
      {"433.5000", "", "U280", "433.5000"},
      {"144.8000", "", "44800", "144.8000"},
      {"146.0000", "", "46000", "146.0000"},
      {"440.0000", "", "40000", "440.0000"},
      {"145.60625", "", "45606", "145.6063"},
      {"29.6800", "29.5800", "29680", "29.5800"},
      {"1.8400", "", "01840", "1.8400"},
      {"1298.2500", "1270.2500", "98250", "1270.250"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rx + std::string("/") + c.tx);
    const ImportResult r = import_csv(
        "Locator,RX,TX\nJO61QM," + std::string(c.rx) + "," + std::string(c.tx) + "\n", {}, "");
    // Offset 46 and width 5 are the channel field of the first record, so these literals must
    // follow any change to the record layout. If no record came out, substr throws and the test
    // fails there.
    EXPECT_EQ(records_of(r).substr(46, 5), fit(c.name, 5));
    // The table holds four decimals, so 145.60625 is expected rounded to 145.6063. The std::string
    // on one side makes this a comparison of contents rather than of pointers.
    const std::string rx = c.rx == std::string("145.60625") ? "145.6063" : c.rx;
    EXPECT_EQ(r.channel_table, kNewTable + table_line(c.name, rx, c.table_tx));
    EXPECT_TRUE(r.messages.empty()) << all_text(r.messages);
  }
}

// Two ways to arrive at a taken name. 144.8002 MHz is 144800.2 kHz and shortens to 44800 just like
// 144.8000; 145.6 with input 144.9 becomes RV48 because the name depends on the output and not on
// the size of the shift. The first row with a name keeps it.
TEST(CsvImport, ANameThatCannotBeMadeDistinctIsReported) {
  const ImportResult r = import_csv(
      "Locator,RX,TX\nJO61QM,144.8000,\nJO61QM,144.8002,\nJO61QM,145.6,145.0\nJO61QM,145.6,144.9\n",
      {}, "");
  EXPECT_EQ(r.channel_table, kNewTable + table_line("44800", "144.8000", "144.8000") +
                                 table_line("RV48", "145.6000", "145.0000"));
  // Rows 3 and 5 are the later ones of each pair. The counter below counts both as conflicts,
  // though they came from different naming rules.
  EXPECT_EQ(lines_of(r.messages), (std::vector<std::size_t>{3, 5}));
  EXPECT_NE(r.messages[0].text.find("nicht eindeutig"), std::string::npos);
  EXPECT_NE(r.messages[1].text.find("RX 145.6000 / TX 144.9000"), std::string::npos);
  EXPECT_EQ(r.counts.channel_conflicts, 2u);
}

// The CSV gives RV48 a different input than the table does. The user's own line wins and the table
// stays byte for byte the same.
TEST(CsvImport, AClashNamesBothFrequencyPairsAndKeepsTheExistingLine) {
  const ImportResult r =
      import_csv("Locator,Kanal,RX,TX\nJO61QM,RV48,145.6000,144.9000\n", {}, kExisting);
  EXPECT_EQ(r.channel_table, kExisting);
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.messages[0].line, 2u);
  const std::string& t = r.messages[0].text;
  // This is the line in the channel table, while the message's own line number, 2, refers to the
  // CSV. The user needs both places and both frequency pairs to decide which one is right.
  EXPECT_NE(t.find("Zeile 3"), std::string::npos) << t;
  EXPECT_NE(t.find("RX 145.6000 / TX 145.0000"), std::string::npos) << t;
  EXPECT_NE(t.find("RX 145.6000 / TX 144.9000"), std::string::npos) << t;
}

// "V40  " is found inside a line "RV40  ...": the lookup would show the
// repeater's frequencies for the simplex channel.
TEST(CsvImport, NewLinesAreNeverShadowedByEarlierOnes) {
  // The CSV brings the repeater first and the simplex channel second, yet V40 must be written
  // before RV40. Keeping the order of the rows would let the search for "V40  " stop inside the
  // RV40 line.
  const std::string csv = "Locator,RX,TX\nJO61QM,145.5000,144.9000\nJO61QM,145.5000,\n";
  const ImportResult r = import_csv(csv, {}, "");
  EXPECT_EQ(r.channel_table, kNewTable + table_line("V40", "145.5000", "145.5000") +
                                 table_line("RV40", "145.5000", "144.9000"));
  EXPECT_TRUE(r.messages.empty()) << all_text(r.messages);
  // Searches with the name filled up to five characters. The five bytes at the place found must be
  // the key itself, for both channels.
  for (const char* key : {"RV40 ", "V40  "}) {
    const auto at = channel_at(r.channel_table, key);
    ASSERT_TRUE(at.has_value()) << key;
    EXPECT_EQ(r.channel_table.substr(*at, 5), key);
  }

  // A line already in the table that holds the key cannot be moved.
  const std::string existing = kNewTable + table_line("RV40", "145.5000", "144.9000");
  // Here RV40 already stands in the table and a new line can only go after it, where the search
  // would never reach it. The channel is therefore not added at all, and the message says that it
  // is hidden.
  const ImportResult onto = import_csv("Locator,RX,TX\nJO61QM,145.5000,\n", {}, existing);
  EXPECT_EQ(onto.channel_table, existing);
  ASSERT_EQ(onto.messages.size(), 1u);
  EXPECT_NE(onto.messages[0].text.find("verdeckt"), std::string::npos);
}

// Appends the same RV48 line to tables in different states of repair. A table line is 51 bytes, 49
// of text plus CR LF, so cutting at 49 drops the line end and cutting at 50 leaves a lone CR.
// Either must be completed first, or the new line would start off the block boundary. Completing a
// table gives one message; a missing table and an end-of-file byte give none.
TEST(CsvImport, TheExistingTableIsKeptAndCompletedWhereNeeded) {
  const std::string added = table_line("RV48", "145.6000", "145.0000");
  const std::string line = table_line("RV50", "145.6250", "145.0250");
  const struct {
    const char* name;
    std::string existing;
    std::string table;
    std::size_t messages;
  } cases[] = {
      {"none", "", kNewTable + added, 0},
      {"no header", line, kTitle + line + added, 1},
      {"\"TX:\" at the end", "Kanal TX:", "Kanal TX:\r\n" + added, 1},
      {"last line without line end", kTitle + line.substr(0, 49), kTitle + line + added, 1},
      {"last line ends in CR", kTitle + line.substr(0, 50), kTitle + line + added, 1},
      {"an end-of-file byte stays last", kTitle + line + "\x1a", kTitle + line + added + "\x1a", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ImportResult r = import_csv("Locator,RX,TX\nJO61QM,145.6,145.0\n", {}, c.existing);
    EXPECT_EQ(r.channel_table, c.table);
    EXPECT_EQ(r.messages.size(), c.messages) << all_text(r.messages);
    // Confirms that the program's own lookup finds the new line at its start, so the repaired
    // table is usable and not merely equal to a fixture. The end-of-file byte, if there is one,
    // comes after the line and takes one more off the offset.
    EXPECT_EQ(channel_at(r.channel_table, "RV48 "),
              r.channel_table.size() - added.size() - (c.table.back() == '\x1a' ? 1 : 0));
  }
}

// The last line lacks its CR LF, which would be completed if a channel had to be appended. As RV48
// is already known, the file stays untouched, defect included.
TEST(CsvImport, NothingToAddLeavesTheTableAsItWas) {
  const std::string existing = kTitle + table_line("RV48", "145.6000", "145.0000").substr(0, 49);
  const ImportResult r = import_csv("Locator,RX,TX\nJO61QM,145.6,145.0\n", {}, existing);
  EXPECT_EQ(r.channel_table, existing);
  EXPECT_EQ(r.counts.channels_known, 1u);
}

// RV48 is present as text but unreachable for the lookup: with LF alone a line has 50 bytes, so
// each further line slips one byte against the 51-byte blocks. Appending it again would duplicate
// an entry and still not cure the table, so it is left alone and reported.
TEST(CsvImport, AChannelOnlyInAMisalignedTableIsNotAddedAgain) {
  // LF line ends: the program reads the table in 51-byte blocks and finds nothing.
  const std::string existing = "Kanal TX:\n" +
                               table_line("RV50", "145.6250", "145.0250").substr(0, 49) + "\n" +
                               table_line("RV48", "145.6000", "145.0000").substr(0, 49) + "\n";
  const ImportResult r = import_csv("Locator,RX,TX\nJO61QM,145.6,145.0\n", {}, existing);
  EXPECT_EQ(r.channel_table, existing);
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_NE(r.messages[0].text.find("nicht gefunden"), std::string::npos);
}

// Upper and lower case, hyphens, blanks and a unit in brackets make no difference to the match,
// nor does an umlaut in capitals. "Name" serves as the place in other fixtures, but here the QTH
// column supplies the place and "Name" is ignored.
TEST(CsvImport, HeaderNamesAreFoundWhateverTheirSpelling) {
  const ImportResult r = import_csv(
      "QTH-Locator;CALL SIGN;Frequency (MHz);Input [MHz];LÄNGE;breite;QTH (vollständig);Mod;"
      "Name;Sysop;Tone\n"
      "JO61QM;QQ0A;145.6;145.0;13.7;51.1;Riesa;FM;Memo;QX1AB;88.5\n",
      {}, "");
  std::vector<Field> fields;
  for (const ColumnUse& c : r.columns) fields.push_back(c.field);
  // The uses are listed in column order and include the ignored columns, so an index into them is
  // also the column's position in the CSV.
  EXPECT_EQ(fields,
            (std::vector<Field>{Field::kLocator, Field::kCall, Field::kOutput, Field::kInput,
                                Field::kLongitude, Field::kLatitude, Field::kPlace, Field::kMode,
                                Field::kIgnore, Field::kVerant, Field::kIgnore}));
  // The reported name keeps the header's own spelling, not the simplified form used for matching,
  // so the user can recognize the column.
  EXPECT_EQ(r.columns[6].name, "QTH (vollständig)");
}

// "Relais" takes over the call sign although the CSV also has a "Call" column, whose ZZ9 must not
// reach the record. "Name" is switched off, so "Memo 1" is dropped.
TEST(CsvImport, AColumnsMappingOverridesTheKnownNames) {
  ImportOptions options;
  // Built with the parser of the command line option, so this also covers blanks around "=" and
  // the German field name "ort".
  options.columns = parse_column_mappings("Name=ignore, Relais = call,Standort=ort").mappings;
  const ImportResult r =
      import_csv("Name,Relais,Standort,Locator,Call,RX,TX\nMemo 1,QQ0A,Riesa,JO61QM,ZZ9,145.6,\n",
                 options, "");
  EXPECT_EQ(records_of(r), rec("JO61QM", "Riesa", "QQ0A", "V48"));
}

// The same row is written with different separators and has to give the same record. The place
// contains a comma in each case, so a wrongly chosen comma would split it. In the "sep=" case the
// real header is the second line.
TEST(CsvImport, TheSeparatorComesFromTheHeaderRow) {
  const struct {
    const char* name;
    std::string csv;
  } cases[] = {
      {"more semicolons", "Call;Ort, Land;Locator;RX;TX\nQQ0A;Riesa, DE;JO61QM;145.6;\n"},
      {"a quoted semicolon does not count",
       "Call,\"Ort;Land\",Locator,RX,TX\nQQ0A,\"Riesa, DE\",JO61QM,145.6,\n"},
      {"a sep= line", "sep=;\nCall;Ort, Land;Locator;RX;TX\nQQ0A;Riesa, DE;JO61QM;145.6;\n"},
      {"tabs", "Call\tOrt, Land\tLocator\tRX\tTX\nQQ0A\tRiesa, DE\tJO61QM\t145.6\t\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ImportOptions options;
    // Both spellings of the place column are mapped, though each CSV has just one of them. The
    // missing one is worth a message in itself, so this test compares records and leaves the
    // messages alone.
    options.columns = {{"Ort, Land", Field::kPlace}, {"Ort;Land", Field::kPlace}};
    const ImportResult r = import_csv(c.csv, options, "");
    EXPECT_EQ(records_of(r), rec("JO61QM", "Riesa, DE", "QQ0A", "V48"));
  }
}

// Blanks around a name go, those inside it stay. The empty entry between two commas is skipped
// without an error, and "-" means ignore.
TEST(ColumnMappings, ParsesPairsAndNamesWhatIsWrong) {
  const ColumnMappings ok = parse_column_mappings(" Rel. Name = place ,Lat=breite,,Tone=- ");
  ASSERT_TRUE(ok.error.empty()) << ok.error;
  ASSERT_EQ(ok.mappings.size(), 3u);
  EXPECT_EQ(ok.mappings[0].column, "Rel. Name");
  EXPECT_EQ(ok.mappings[0].field, Field::kPlace);
  EXPECT_EQ(ok.mappings[1].field, Field::kLatitude);
  EXPECT_EQ(ok.mappings[2].field, Field::kIgnore);

  // No "=", no column name, and an unknown field. A failed parse returns no mappings at all, so a
  // caller cannot go on with half of the list.
  for (const char* bad : {"Name", "=call", "Name=frequenzband"}) {
    SCOPED_TRACE(bad);
    const ColumnMappings m = parse_column_mappings(bad);
    EXPECT_FALSE(m.error.empty());
    EXPECT_TRUE(m.mappings.empty());
  }
  // The error lists the accepted field names, so a typing mistake can be corrected without looking
  // them up.
  EXPECT_NE(parse_column_mappings("Name=xyz").error.find("locator, lat, lon"), std::string::npos);
}

// One character can become several bytes or none: "€" gives EUR and "Œ" gives OE, while a soft
// hyphen and a zero-width space vanish. A base letter with a combining accent is joined first, so
// u plus diaeresis becomes 0x81; where CP437 has no such letter, the accent is dropped. CR LF
// together give one blank, not two.
TEST(TextToCp437, MapsUmlautsExactlyTransliteratesTheRestAndNeverWritesControlBytes) {
  const struct {
    const char* utf8;
    std::string cp437;
  } cases[] = {
      {"äöüÄÖÜß", "\x84\x94\x81\x8E\x99\x9A\xE1"},
      {"é ñ Ç å", "\x82 \xA4 \x80 \x86"},
      {"ł Š Ž ő Ș Œ þ", "l S Z o S OE th"},
      {"Mu\xCC\x88nchen e\xCC\x81 s\xCC\x8C", "M\x81nchen \x82 s"},  // combining accents
      {"a\tb\r\nc\x01\x7f", "a b c  "},
      {"\xC2\x85|\xC2\xA0|\xE2\x80\x83|\xC2\xAD|\xE2\x80\x8B", " | | ||"},  // C1, blanks, invisible
      {"„Gipfel“ – 5 €…", "\"Gipfel\" - 5 EUR..."},
      {"☺ ⌂ § 中", "? ? ? ?"},  // CP437 glyphs of control bytes are not written
      {"° ± ² µ ½", "\xF8 \xF1 \xFD \xE6 \xAB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(to_cp437(c.utf8), c.cp437);
  }
}

// The choice between the encodings covers the whole string handed in, and latin1 tells the caller
// which one was used. A byte order mark is removed and does not count as text. The bytes 80 to 9F
// are read as Windows-1252, so 0x80 is the euro sign; 0x81 has no character there and becomes the
// control character U+0081.
TEST(TextToCp437, ReadsLatin1WhenTheBytesAreNoUtf8) {
  const struct {
    std::string bytes;
    std::string utf8;
    bool latin1;
  } cases[] = {
      {"M\xC3\xBChle", "Mühle", false},
      {"\xEF\xBB\xBFM\xC3\xBChle", "Mühle", false},
      {"M\xFChle", "Mühle", true},
      {"\xC3\xBC and \xFC", "Ã¼ and ü", true},  // one bad byte makes the whole file Latin-1
      {"\x80\x81\x9F", "€\xC2\x81Ÿ", true},     // Windows-1252, an unassigned byte as C1
      {"\xED\xA0\x80", "í\xC2\xA0€", true},     // a surrogate is no UTF-8
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    const DecodedInput d = decode_input(c.bytes);
    EXPECT_EQ(d.utf8, c.utf8);
    EXPECT_EQ(d.latin1, c.latin1);
  }
}

}  // namespace
}  // namespace qth::importer

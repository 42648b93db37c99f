// Importing repeater and digipeater lists from CSV, and checking and
// repairing the station lists ("relais.dat", "digi.dat") and the channel
// table ("kanal.txt"). Pure functions on file bytes: the caller reads the
// files, shows the messages and writes the results.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qth::importer {

// A finding about one line of an input file: its 1-based line number (0
// for the file as a whole) and a German text in UTF-8 without control
// characters, quoting file contents only as printable glyphs.
struct Message {
  std::size_t line = 0;
  std::string text;
  // About the channel table the import extends, not the CSV (line 0).
  bool about_table = false;
  bool operator==(const Message&) const = default;
};
// "Zeile 7: text", or the text alone for line 0.
std::string format_message(const Message& m);

enum class ListKind { kRepeaters, kDigipeaters };  // "relais.dat", "digi.dat"

// What a CSV column holds.
enum class Field {
  kIgnore,     // nothing: the column is not used
  kLocator,    // Maidenhead locator, 4, 6 or more characters
  kLatitude,   // decimal degrees, north positive
  kLongitude,  // decimal degrees, east positive
  kPlace,      // record columns 7-34
  kCall,       // 36-44
  kOutput,     // the station's output, the user's receive frequency, MHz
  kInput,      // the station's input, the user's transmit frequency, MHz
  kDuplex,     // "+", "-" (also "DUP+", "DUP-"), "split" or "off", with kOffset
  kOffset,     // MHz; with "split" the input frequency itself
  kChannel,    // 46-50, the key into the channel table
  kMode,       // "Mod", 57-59
  kArt,        // 53-55; without it "RPT" or "DIG" by the list
  kVerant,     // 61-66
  kDis,        // 68-70
  kStatus,     // "S", 72
};
// The name --columns takes for a field: "locator", "lat", "lon", "place",
// "call", "output", "input", "duplex", "offset", "channel", "mode", "art",
// "verant", "dis", "s", "ignore".
std::string_view field_name(Field f);
// The field as a message names it ("Ausgabefrequenz (RX)").
std::string_view field_label(Field f);

// A user's mapping of a column name (compared as header names are) to a field.
struct ColumnMapping {
  std::string column;
  Field field = Field::kIgnore;
};
// Reads "Name=place,Relais=call" as given to --columns. A field may also
// be given by any header name the import knows for it ("ort", "rx", ...).
// error is empty on success, else a German text saying what is wrong.
struct ColumnMappings {
  std::vector<ColumnMapping> mappings;
  std::string error;
};
ColumnMappings parse_column_mappings(std::string_view text);

struct ImportOptions {
  ListKind kind = ListKind::kRepeaters;
  std::vector<ColumnMapping> columns;  // override and extend the known header names
};

struct ImportCounts {
  std::size_t rows = 0;               // data rows, blank rows not counted
  std::size_t records = 0;            // records written
  std::size_t skipped = 0;            // rows left out
  std::size_t channels_added = 0;     // lines appended to the channel table
  std::size_t channels_known = 0;     // channels the table already held with these frequencies
  std::size_t channel_conflicts = 0;  // rows whose channel shows other frequencies
};

// How a header column was used.
struct ColumnUse {
  std::string name;  // as in the CSV, printable
  Field field = Field::kIgnore;
  int unit = 6;  // of a frequency or offset: 10^unit Hz, as the header names it
};

// "MHz", "kHz", "Hz" or "GHz": the name of a ColumnUse's unit.
std::string_view unit_name(int exponent);

struct ImportResult {
  std::string station_list;       // the complete new "relais.dat" or "digi.dat"
  std::string channel_table;      // the complete new "kanal.txt"
  std::vector<Message> messages;  // by CSV line; line 0: about the files as a whole
  ImportCounts counts;
  std::vector<ColumnUse> columns;  // every column of the header row, in its order
  std::size_t header_line = 1;     // the CSV line of the header row
  bool latin1 = false;             // a line of the CSV was not UTF-8 and was read as Windows-1252
  // The CSV cannot be read into rows (a quote that never closes): the
  // caller writes nothing. station_list and channel_table are then empty.
  bool refused = false;
};

// Turns the bytes of a CSV file into a station list, one record per data
// row in row order, and adds the channels of its stations to the channel
// table (the bytes of the existing "kanal.txt"; empty when there is none).
//
// The CSV: RFC 4180 (quoted fields may hold separators, line breaks and
// doubled quotes), CR LF or LF, the first row the header. A quote that is
// never closed would make the rest of the file one field: the file is
// refused, reported on the line where that quote opens. The separator is
// the comma, the semicolon or the tab, whichever the header row holds most
// of outside quotes (a first line "sep=;" sets it). Valid UTF-8, with or
// without BOM, is read as UTF-8; anything else line by line, a line of
// valid UTF-8 as UTF-8 and any other as Windows-1252, and in a file that
// mixes the two each Windows-1252 line is reported.
//
// Header names are compared without case, blanks, '-', '_', '.', '/' and
// a trailing unit in brackets, so "QTH-Locator", "Frequency (MHz)" and
// "QTH (vollständig)" are known. Where several columns name one field, the
// user's mapping wins, then the closer name: for the place Ort, QTH,
// City or Standort before Location before Name, and a place column holding
// nothing but whole numbers (the memory number of radio programming
// exports) is passed over; for the output RX, Output or Ausgabe before
// Frequency. Of equal names the leftmost column counts.
//
// Position: the locator when it is usable, else latitude and longitude
// (decimal degrees, '.' or ',', an optional N/S/E/W/O letter). A locator
// is upper-cased; of 6 or more characters the first six are used, one of
// four characters means its square's centre sub-square "LL" (JO61 ->
// JO61LL), anything else is unusable. A row with no usable position is
// reported and left out.
//
// Frequencies: RX/TX are the user's receive and transmit frequencies, so
// RX is the station's output. They are read in MHz, or in the unit the
// column's header names ("Frequenz (kHz)", "Offset kHz") or the value
// carries ("438650 kHz"); a frequency that lies in no amateur band so
// read, or that cannot be read, is reported and its row left out, as is a
// row whose input cannot be determined. The input comes from the input column, else
// from Duplex and Offset ("+"/"-": output plus/minus the offset, "split":
// the offset is the input, "off" or empty: none); without a Duplex column
// a signed Offset is added to the output, and an unsigned one other than
// 0 is refused, as is a repeater in a file without an input, Duplex or
// Offset column: its direction would be a guess. No input (an empty input,
// Duplex or Offset) means simplex: the channel table gets the output as TX
// as well.
//
// Channel: the channel column, upper-cased and cut to five characters.
// A row with neither a channel nor an output frequency, or with an output
// that cannot be read, is reported and left out: no record gets a blank
// channel, which would show the first table line holding five blanks.
// Without one the name comes from the output frequency: on the 12.5 kHz
// raster the IARU Region 1 designators, "RV<n>" (repeater) or "V<n>"
// (simplex) for 145.000 + n * 0.0125 MHz below 146 MHz, "RU<n>" or "U<n>"
// for 430.000 + n * 0.0125 MHz below 440 MHz; any other output the last
// five digits of its frequency in kHz (144.800 -> "44800"), and two
// frequencies of one list that come out alike are reported. A channel
// the table already holds with the same frequencies is not added again;
// one it holds with other frequencies, or that an earlier line would
// answer in the program's lookup, is reported and the table is left as it
// is. New lines are appended in the order of first use, a line moved
// before a new line that would otherwise shadow it.
//
// Texts go to CP437, umlauts and ß exactly, other letters CP437 lacks
// transliterated (ł -> l, Š -> S), control characters as blanks, '?' for
// the rest, and are cut or padded to their columns; "Art" is "RPT" or
// "DIG" unless a column gives it. Output depends only on the inputs, and
// importing again onto the channel table this wrote leaves it unchanged.
ImportResult import_csv(std::string_view csv, const ImportOptions& options,
                        std::string_view channel_table);

// The faults of a file, in file order; ok() when it works in every search.
struct CheckResult {
  std::vector<Message> faults;
  bool ok() const { return faults.empty(); }
};

// Checks a station list as the searches read it: the "TX:" header (not
// inside a record), every line 73 characters and CR LF (a last line may
// lack its CR LF; a CR alone ends a line, LF alone too), an
// upper-case locator in the first six bytes, no UTF-8 sequence in the
// text, and, given the channel table, that every channel (bytes 46-50)
// finds its line by the program's lookup. A blank channel is a fault too:
// it would show the first table line that holds five blanks.
CheckResult check_station_list(std::string_view list,
                               std::optional<std::string_view> channel_table);

// Checks a channel table: the "TX:" header, every line 49 characters and
// CR LF (a last line may lack its CR LF), no UTF-8 sequence, and no line
// whose name an earlier line answers in the lookup.
CheckResult check_channel_table(std::string_view table);

// What a file to check holds, judged by its lines (head: its beginning,
// of any length; a cut last line does not count): a channel table when
// more lines read as channel lines (a frequency in the RX columns) than as
// station records (a locator in the first six bytes, in any case), a
// station list when fewer, nullopt when neither is more.
enum class FileKind { kStationList, kChannelTable };
std::optional<FileKind> kind_by_content(std::string_view head);

// A corrected copy of a file and what was changed, by line of the input.
struct FixResult {
  std::string bytes;
  std::vector<Message> changes;
  // The lines that hold data (a record's locator, a channel's frequency,
  // in any case) in the file and in the copy, read the same way: a file
  // without a header counts every line, else the lines after it.
  std::size_t records_in = 0, records_out = 0;
  // Whether the copy keeps every record; a copy that does not is no repair.
  bool complete() const { return records_out >= records_in; }
};

// Repairs what can be repaired without guessing: the header gets its
// "TX:" and CR LF (a file whose only "TX:" stands inside a record gets a
// header line), line ends become CR LF (also CR alone, each CR a line
// end), UTF-8 sequences become CP437 where CP437 has the character, blank
// lines go, lines are padded or cut to their length, and a lower-case
// locator is upper-cased. Lines without a fault are kept byte for byte.
FixResult fix_station_list(std::string_view list);
FixResult fix_channel_table(std::string_view table);

}  // namespace qth::importer

/*
 * Converts a CSV text into a station list and an updated channel table. After decoding, row
 * reading and column choice, station_record_of() makes a record from each usable row and registers
 * the row's channel with the ChannelUpdate on the way. finish() turns those registrations into the
 * new table, so it must come after the last row. The steps share one message vector, which is
 * sorted at the end.
 */
#include <algorithm>

#include "core/cp437.h"
#include "import/channel_update.h"
#include "import/columns.h"
#include "import/csv_rows.h"
#include "import/csv_station.h"
#include "import/import.h"
#include "import/layout.h"
#include "import/text.h"

namespace qth::importer {

std::string format_message(const Message& m) {
  return m.line == 0 ? m.text : "Zeile " + std::to_string(m.line) + ": " + m.text;
}

ImportResult import_csv(std::string_view csv, const ImportOptions& options,
                        std::string_view channel_table) {
  ImportResult result;
  std::vector<Message>& messages = result.messages;
  const DecodedInput input = decode_input(csv);
  result.latin1 = input.latin1;
  for (const std::size_t line : input.mixed_1252_lines)
    messages.push_back({line,
                        "Zeile in Windows-1252 in einer Datei mit UTF-8-Zeilen – als "
                        "Windows-1252 gelesen; bitte die Schreibung prüfen"});
  const CsvRows data = read_csv_rows(input.utf8);
  if (data.open_quote) {
    messages.push_back({*data.open_quote,
                        "Ein Anführungszeichen wird bis zum Dateiende nicht geschlossen – die "
                        "Datei wird nicht übernommen"});
    // Returns before either output text is started.
    result.refused = true;
    return result;
  }

  // Keeps references to result's messages and counts, so both change while rows are processed.
  ChannelUpdate table(channel_table, messages, result.counts);
  const std::string kind = options.kind == ListKind::kRepeaters ? "Relaisliste" : "Digipeaterliste";
  result.station_list = cp437(kind + ": aus CSV übernommen\r\n") + std::string(kStationTitle);
  if (data.rows.empty()) {
    messages.push_back({0, "Die CSV-Datei enthält keine Kopfzeile"});
    // Called even without rows, so that the result still carries a channel table.
    result.channel_table = table.finish();
    return result;
  }

  const CsvRow& header = data.rows.front();
  const Columns cols(data.rows, options.columns, messages);
  result.header_line = header.line;
  for (std::size_t i = 0; i < header.fields.size(); ++i) {
    const Field f = cols.field_of(i).value_or(Field::kIgnore);
    // For an unused column the unit is just the MHz default and says nothing about its contents.
    result.columns.push_back({printable(trim_field(header.fields[i]), 60), f, cols.unit(f)});
  }
  const bool has_position =
      cols.has(Field::kLocator) || (cols.has(Field::kLatitude) && cols.has(Field::kLongitude));
  if (!has_position)
    messages.push_back({header.line,
                        "Keine Spalte für Locator oder Breite und Länge gefunden – keine "
                        "Zeile übernommen. Eine Spalte „Locator“ anfügen, oder eine "
                        "vorhandene mit --columns zuordnen (etwa --columns "
                        "\"Comment=locator\", wo der Kommentar den Locator hält)"});

  for (std::size_t r = 1; r < data.rows.size(); ++r) {
    const CsvRow& row = data.rows[r];
    // Rows of blank fields count neither as rows nor as skipped.
    if (std::all_of(row.fields.begin(), row.fields.end(),
                    [](const std::string& f) { return trim_field(f).empty(); }))
      continue;
    ++result.counts.rows;
    // Without position columns each remaining row is counted as skipped and registers no channel.
    const auto record =
        has_position ? station_record_of(row, cols, options.kind, table, messages) : std::nullopt;
    if (!record) {
      ++result.counts.skipped;
      continue;
    }
    result.station_list += *record + "\r\n";
    ++result.counts.records;
  }
  result.channel_table = table.finish();
  // finish() reports on earlier rows after later ones were read, hence the sort; being stable, it
  // keeps messages of one line in the order they arose.
  std::stable_sort(messages.begin(), messages.end(),
                   [](const Message& a, const Message& b) { return a.line < b.line; });
  return result;
}

}  // namespace qth::importer

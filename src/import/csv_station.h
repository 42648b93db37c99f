// One CSV data row made a station record: its position from the locator
// or from latitude and longitude, its frequencies and channel, and the
// record's text fields.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "import/channel_update.h"
#include "import/columns.h"
#include "import/csv_rows.h"
#include "import/import.h"

namespace qth::importer {

// The record of a data row (73 bytes, no line end), as import_csv
// describes it; nullopt when the row has no usable position or no channel
// (neither a channel nor a readable output frequency). What the row
// cannot use goes to messages on the row's line; its channel goes to table
// with the frequencies, or as expected there when it has none.
std::optional<std::string> station_record_of(const CsvRow& row, const Columns& cols, ListKind kind,
                                             ChannelUpdate& table, std::vector<Message>& messages);

}  // namespace qth::importer

// The plain record reader the block scan replaced: one record and its line
// end at a time. The record-by-record twins of the search steps read with
// it.
#pragma once

#include <cstdint>

#include "core/read_file.h"
#include "core/station_record.h"

namespace qth::testing {

enum class RecordRead { kRecord, kEnd, kBadLineEnd };

// Reads the record at the current position into rec and sets next_line to
// the offset where the following line starts. A record of 73 characters
// that ends the file counts as complete; a shorter remainder is the end.
RecordRead read_record(ReadFile& f, char (&rec)[station_record::kSize], std::uint64_t& next_line);

}  // namespace qth::testing

#include "testing/record_reader.h"

namespace qth::testing {

RecordRead read_record(ReadFile& f, char (&rec)[station_record::kSize], std::uint64_t& next_line) {
  if (f.read(rec, sizeof rec) < sizeof rec) return RecordRead::kEnd;
  if (!f.at_end()) {
    char line_end[2] = {};
    // Only the LF is tested: a record of 74 characters puts its last one there.
    if (f.read(line_end, 2) < 2 || line_end[1] != '\n') return RecordRead::kBadLineEnd;
  }
  next_line = f.tell();
  return RecordRead::kRecord;
}

}  // namespace qth::testing

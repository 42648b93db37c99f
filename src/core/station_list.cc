#include "core/station_list.h"

namespace qth::search {

bool skip_header(ReadFile& f, const std::function<void()>& check_stop) {
  int oldest = f.get(), middle = f.get(), newest = f.get();
  for (std::uint32_t n = 0; !(newest == ':' && oldest == 'T' && middle == 'X'); ++n) {
    if (check_stop && n % 65536 == 65535) check_stop();
    oldest = middle;
    middle = newest;
    newest = f.get();
    if (newest < 0 || f.at_end()) return false;
  }
  f.get();  // the CR LF that ends the header line
  f.get();
  return true;
}

RecordRead read_record(ReadFile& f, char (&rec)[kRecordSize], std::uint64_t& next_line) {
  if (f.read(rec, kRecordSize) < kRecordSize) return RecordRead::kEnd;
  if (!f.at_end()) {
    char line_end[2] = {};
    // Only the LF is tested: a record of 74 characters puts its last one there.
    if (f.read(line_end, 2) < 2 || line_end[1] != '\n') return RecordRead::kBadLineEnd;
  }
  next_line = f.tell();
  return RecordRead::kRecord;
}

}  // namespace qth::search

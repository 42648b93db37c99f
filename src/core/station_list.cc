#include "core/station_list.h"

namespace qth::search {

std::optional<std::size_t> header_end(std::string_view bytes) {
  ByteSource source(bytes);
  if (!skip_header(source)) return std::nullopt;
  return source.tell();
}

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

}  // namespace qth::search

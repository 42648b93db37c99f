/*
 * Folds the record and the search text in place, then looks for the text as a substring; an empty
 * text matches every record.
 */
#include "testing/text_match.h"

#include <cstring>
#include <string_view>

#include "core/record_match.h"
#include "core/station_record.h"

namespace qth::testing {

std::uint8_t such(tui::App& a) {
  search::lower_case(a.sort, a.sort, station_record::kSize);
  // The bound leaves out the array's last byte, so a missing terminator cannot carry the scan past
  // the end.
  const std::size_t n = strnlen(a.sucht, sizeof a.sucht - 1);
  search::lower_case(a.sucht, a.sucht, n);
  const std::string_view text(a.sucht, n);
  return std::string_view(a.sort, station_record::kSize).find(text) != std::string_view::npos;
}

}  // namespace qth::testing

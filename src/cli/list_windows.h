// The check and the mend of a big station list in windows of whole lines,
// so that they need memory for one window only, whatever the size of the
// list, and find what the check and the mend of the whole file find.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/read_file.h"
#include "import/import.h"

namespace qth::cli {

// A text file read in windows of whole lines. Lines end as the lists'
// rules have them: with LF, CR LF or a CR alone. A window ends after a LF
// that ends a line holding more than blanks (so that no window ends in what
// would read as the blank end of a file). The first window holds the
// file's first "TX:" and the rest of its line. A window grows beyond size
// only as far as these rules ask; a file without such a place is one
// window.
class LineWindows {
 public:
  static constexpr std::size_t kSize = std::size_t{1} << 20;

  // f: open, read from its current position on.
  explicit LineWindows(ReadFile& f, std::size_t size = kSize) : f_(f), size_(size) {}

  // The next window into window; false at the end of the file or after a
  // read error, which f's status then tells. first_line: the number (from
  // 1) of its first line in the file.
  bool next(std::string& window, std::size_t& first_line);

 private:
  ReadFile& f_;
  std::size_t size_;
  std::string carry_;  // read beyond the last window's end
  std::size_t line_ = 1;
  bool first_ = true, end_ = false;
};

// The check of a station list (with the channel table beside it, if it
// could be read) or of a channel table, read from f's start on. A list is
// taken in windows, each after the first behind the standard header and
// numbered on from the one before; a table (small, and its lines judged
// against each other) whole. The faults go to fault in the order of the
// lines; true when there is none. A failed read ends the check early (f's
// status tells).
bool check_in_windows(ReadFile& f, bool table, std::optional<std::string_view> channel_table,
                      const std::function<void(const importer::Message&)>& fault,
                      std::size_t window = LineWindows::kSize);

// The mend of the same, read from f's start on: the copy's bytes go to
// write in order, what was changed to change.
struct Mended {
  std::size_t records_in = 0, records_out = 0;  // as in importer::FixResult
  bool any_change = false;
  // False when a window's mend did not keep the header it was given, so
  // that the copy cannot be put together from the windows.
  bool whole = true;
};
Mended mend_in_windows(ReadFile& f, bool table, const std::function<void(std::string_view)>& write,
                       const std::function<void(const importer::Message&)>& change,
                       std::size_t window = LineWindows::kSize);

}  // namespace qth::cli

/*
 * Finds channels by name in the table and divides a file into lines. The channel lookup steps
 * through the table in fixed-size blocks from the end of the header, whereas the line functions
 * look at the line breaks themselves and share one rule for what ends a line, so their numbers
 * agree on files with mixed line ends.
 */
#include "import/layout.h"

#include <algorithm>

#include "core/channel_line.h"
#include "core/channel_table.h"
#include "core/station_list.h"

namespace qth::importer {

std::string upper_ascii(std::string_view s) {
  std::string out(s);
  upper_case(out.data(), out.size());
  return out;
}

std::map<std::string, std::size_t> find_channels(std::string_view table,
                                                 const std::set<std::string>& keys) {
  std::map<std::string, std::size_t> found;
  const auto start = search::header_end(table);
  if (!start || keys.empty()) return found;
  for (std::size_t at = *start; at < table.size(); at += channel_line::kBlockSize) {
    if (table.size() - at < channel_line::kSize) break;
    const std::string shown = upper_ascii(field(table.substr(at), channel_line::kShown));
    // A key may start at any byte of the shown field, so every five-byte window is tried, as upper
    // case.
    for (std::size_t i = 0; i + channel_line::kKeySize <= shown.size(); ++i) {
      const std::string key = shown.substr(i, channel_line::kKeySize);
      // emplace keeps an offset already stored, so the earliest line holding a key wins.
      if (keys.contains(key)) found.emplace(key, at);
    }
    if (found.size() == keys.size()) break;
  }
  return found;
}

namespace {

// Whether file[i] is the last byte of a line end: an LF, or a CR without
// an LF after it.
bool ends_line(std::string_view file, std::size_t i) {
  // The CR of a CR LF does not count, so the pair ends one line, not two.
  return file[i] == '\n' || (file[i] == '\r' && (i + 1 == file.size() || file[i + 1] != '\n'));
}

}  // namespace

LineNumbers::LineNumbers(std::string_view file) {
  for (std::size_t i = 0; i < file.size(); ++i)
    if (ends_line(file, i)) ends_.push_back(i);
}

std::size_t LineNumbers::at(std::size_t offset) const {
  return 1 + static_cast<std::size_t>(std::lower_bound(ends_.begin(), ends_.end(), offset) -
                                      ends_.begin());
}

std::size_t line_at(std::string_view file, std::size_t offset) {
  std::size_t line = 1;
  for (std::size_t i = 0; i < std::min(offset, file.size()); ++i) line += ends_line(file, i);
  return line;
}

LineSpan line_around(std::string_view file, std::size_t offset) {
  // Without a line break after offset, end and next both stay at the file's size, which
  // split_lines sees as kNone.
  LineSpan s{0, file.size(), file.size()};
  for (std::size_t i = std::min(offset, file.size()); i > 0; --i)
    if (ends_line(file, i - 1)) {
      s.begin = i;
      break;
    }
  const std::size_t brk = file.find_first_of("\r\n", std::min(offset, file.size()));
  if (brk == std::string_view::npos) return s;
  s.end = brk;
  s.next = brk + (file.substr(brk, 2) == "\r\n" ? 2 : 1);
  return s;
}

// begin must be the start of a line. The texts are views into file, which has to outlive them. A
// line break at the very end adds no empty last line.
std::vector<TextLine> split_lines(std::string_view file, std::size_t begin,
                                  std::size_t first_number) {
  std::vector<TextLine> lines;
  std::size_t number = first_number;
  while (begin < file.size()) {
    const LineSpan s = line_around(file, begin);
    const std::string_view end = file.substr(s.end, s.next - s.end);
    const LineEnd kind = end == "\r\n" ? LineEnd::kCrLf
                         : end == "\n" ? LineEnd::kLf
                         : end == "\r" ? LineEnd::kCr
                                       : LineEnd::kNone;
    lines.push_back({number++, begin, file.substr(begin, s.end - begin), kind});
    begin = s.next;
  }
  return lines;
}

}  // namespace qth::importer

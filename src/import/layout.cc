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
    for (std::size_t i = 0; i + channel_line::kKeySize <= shown.size(); ++i) {
      const std::string key = shown.substr(i, channel_line::kKeySize);
      if (keys.contains(key)) found.emplace(key, at);
    }
    if (found.size() == keys.size()) break;
  }
  return found;
}

LineNumbers::LineNumbers(std::string_view file) {
  for (std::size_t i = 0; i < file.size(); ++i)
    if (file[i] == '\n') line_feeds_.push_back(i);
}

std::size_t LineNumbers::at(std::size_t offset) const {
  return 1 +
         static_cast<std::size_t>(std::lower_bound(line_feeds_.begin(), line_feeds_.end(), offset) -
                                  line_feeds_.begin());
}

std::size_t line_at(std::string_view file, std::size_t offset) {
  const std::string_view before = file.substr(0, std::min(offset, file.size()));
  return 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
}

std::vector<TextLine> split_lines(std::string_view file, std::size_t begin,
                                  std::size_t first_number) {
  std::vector<TextLine> lines;
  std::size_t number = first_number;
  while (begin < file.size()) {
    const std::size_t lf = file.find('\n', begin);
    if (lf == std::string_view::npos) {
      std::string_view text = file.substr(begin);
      const bool cr = text.back() == '\r';
      if (cr) text.remove_suffix(1);
      lines.push_back({number, begin, text, cr ? LineEnd::kCr : LineEnd::kNone});
      break;
    }
    std::string_view text = file.substr(begin, lf - begin);
    const bool cr = !text.empty() && text.back() == '\r';
    if (cr) text.remove_suffix(1);
    lines.push_back({number++, begin, text, cr ? LineEnd::kCrLf : LineEnd::kLf});
    begin = lf + 1;
  }
  return lines;
}

}  // namespace qth::importer

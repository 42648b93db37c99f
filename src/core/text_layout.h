// A fixed-width field of a text line: where it starts and how wide it is.
// The station lists and the channel table are laid out in such fields.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace qth {

struct Field {
  std::size_t offset;
  std::size_t width;
  constexpr std::size_t end() const { return offset + width; }
  // The same field in a copy of the line that starts where outer starts.
  constexpr Field within(Field outer) const { return {offset - outer.offset, width}; }
};

// The field's bytes in line; shorter, or empty, where the line ends first.
constexpr std::string_view field(std::string_view line, Field f) {
  if (f.offset >= line.size()) return {};
  return line.substr(f.offset, std::min(f.width, line.size() - f.offset));
}

// Writes value into the field of line (at least f.end() bytes long), cut to
// the field's width and padded with blanks.
inline void put_field(std::string& line, Field f, std::string_view value) {
  const std::size_t n = std::min(value.size(), f.width);
  line.replace(f.offset, n, value.data(), n);
  line.replace(f.offset + n, f.width - n, f.width - n, ' ');
}

}  // namespace qth

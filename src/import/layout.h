// What the import adds to the core's file layouts (core/station_record.h,
// core/channel_line.h) and rules (core/station_list.h, core/channel_table.h):
// the title lines it writes, the channel lookup for many names in one pass,
// and the lines of a file as a person edits them.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/cp437.h"

namespace qth::importer {

// The column title lines the files start with (CP437, CR LF included).
inline constexpr std::string_view kStationTitle =
    "Loc    QTH (vollständig)            Call      Kanal  Art Mod Verant Dis S TX:\r\n"_cp;
inline constexpr std::string_view kTableTitle = "Kanal             RX in MHz           TX:\r\n";

// The core's find_channel (core/channel_table.h) for many keys in one pass
// over the table: the line offset of every key that finds one. The keys are
// given upper-cased, five bytes each.
std::map<std::string, std::size_t> find_channels(std::string_view table,
                                                 const std::set<std::string>& keys);

// a-z to A-Z; every other byte stays.
std::string upper_ascii(std::string_view s);

// Lines end in CR LF, LF, or a CR without LF (as old Macintosh editors save
// text, or a line of such an editor in a file of CR LF lines). A line break
// is never a byte of a line: neither file the program reads holds one.

// The 1-based line that holds offset.
std::size_t line_at(std::string_view file, std::size_t offset);

// The line that holds offset: where it begins, where its line end starts
// (the file's size for none) and where the next line begins.
struct LineSpan {
  std::size_t begin, end, next;
};
LineSpan line_around(std::string_view file, std::size_t offset);

// line_at for many offsets of one file.
class LineNumbers {
 public:
  explicit LineNumbers(std::string_view file);
  std::size_t at(std::size_t offset) const;

 private:
  std::vector<std::size_t> ends_;  // the last byte of each line end
};

// A line of a file as a person sees it: its bytes without the line end,
// and how it ends.
enum class LineEnd { kCrLf, kLf, kCr, kNone };  // kNone: only the last line
struct TextLine {
  std::size_t number;  // 1-based, counted over the whole file
  std::size_t begin;   // offset of the first byte
  std::string_view text;
  LineEnd end;
};
// The lines from offset begin (the start of line first_number) to the end.
std::vector<TextLine> split_lines(std::string_view file, std::size_t begin,
                                  std::size_t first_number);

}  // namespace qth::importer

// The layout of the station lists and the channel table, and the rules by
// which the program reads them: where the header ends, which bytes are a
// locator, and which table line a channel name finds.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/cp437.h"

namespace qth::importer {

inline constexpr std::size_t kRecordSize = 73;     // a station record without CR LF
inline constexpr std::size_t kTableLineSize = 49;  // a channel table line without CR LF
inline constexpr std::size_t kTableBlock = 51;     // the table is read in blocks of this size
inline constexpr std::size_t kTableShown = 46;     // the part of a table line that is searched
inline constexpr std::size_t kChannelAt = 46;      // the channel column of a record
inline constexpr std::size_t kChannelSize = 5;

// The column title lines the files start with (CP437, CR LF included).
inline constexpr std::string_view kStationTitle =
    "Loc    QTH (vollständig)            Call      Kanal  Art Mod Verant Dis S TX:\r\n"_cp;
inline constexpr std::string_view kTableTitle = "Kanal             RX in MHz           TX:\r\n";

// Where the program starts reading records: two bytes after the first
// "TX:". nullopt when it refuses the file: no "TX:", or a "TX:" after the
// first three bytes that ends the file. (The program's own header rule.)
std::optional<std::size_t> data_start(std::string_view file);

// The offset of the table block whose first 46 bytes hold the five-byte
// key, case-folded for a-z, as the program looks channels up (its own
// lookup): blocks of 51 bytes from data_start, a last one of at least 49
// bytes included.
std::optional<std::size_t> find_channel(std::string_view table, std::string_view key);

// find_channel for many keys in one pass over the table: the block offset
// of every key that finds one. The keys are given upper-cased.
std::map<std::string, std::size_t> find_channels(std::string_view table,
                                                 const std::set<std::string>& keys);

// a-z to A-Z; every other byte stays.
std::string upper_ascii(std::string_view s);

// The 1-based line (counted by LF) that holds offset.
std::size_t line_at(std::string_view file, std::size_t offset);

// line_at for many offsets of one file.
class LineNumbers {
 public:
  explicit LineNumbers(std::string_view file);
  std::size_t at(std::size_t offset) const;

 private:
  std::vector<std::size_t> line_feeds_;
};

// A line of a file as a person sees it: its bytes without the line end,
// and how it ends.
enum class LineEnd { kCrLf, kLf, kCr, kNone };  // kCr, kNone: only the last line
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

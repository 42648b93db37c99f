// The channel table "kanal.txt": a header like the station lists', then
// 51-byte blocks of 49 characters and CR LF, each a channel name and its
// receive and transmit frequencies.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/channel_line.h"
#include "core/read_file.h"

namespace qth {

// The first line of the table whose first 46 characters hold the channel
// name (five characters, blanks included) anywhere, with a-z compared as
// A-Z: those 46 characters, upper-cased. The last line counts with or
// without its line end; a shorter remainder is no line. Nullopt when no
// line holds the name or the table has no header. check_stop runs now and
// then on a long table.
std::optional<std::string> find_channel(ReadFile& table, std::string_view name,
                                        const std::function<void()>& check_stop = {});

// The same lookup in a table held in memory; with the offset of the line.
struct ChannelLine {
  std::size_t offset;
  std::string line;
};
std::optional<ChannelLine> find_channel(std::string_view table, std::string_view name);

// a-z upper-cased in place; nothing else changes.
void upper_case(char* s, std::size_t n);

}  // namespace qth

/*
 * Finds a channel's line by substring search, with one template serving both files and tables in
 * memory. The header is skipped first, then fixed-size blocks are read in order until one matches.
 * Both sides are upper-cased before comparing, so the returned text is upper-cased too.
 */
#include "core/channel_table.h"

#include <cstdint>

#include "core/station_list.h"

namespace qth {

void upper_case(char* s, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (s[i] >= 'a' && s[i] <= 'z') s[i] = static_cast<char>(s[i] - 'a' + 'A');
}

namespace {

template <typename Source>
std::optional<ChannelLine> lookup(Source& f, std::string_view name,
                                  const std::function<void()>& check_stop) {
  // Longer names are cut to five characters; an empty name matches the first full line.
  std::string wanted(name.substr(0, channel_line::kKeySize));
  upper_case(wanted.data(), wanted.size());
  if (!search::skip_header(f, check_stop)) return std::nullopt;
  char block[channel_line::kBlockSize];
  for (std::uint32_t n = 0; !f.at_end(); ++n) {
    if (check_stop && n % 1024 == 1023) check_stop();
    const auto offset = static_cast<std::size_t>(f.tell());
    // 49 bytes suffice for a last line without CR LF; the two bytes then left unset lie beyond the
    // 46 searched.
    if (f.read(block, sizeof block) < channel_line::kSize) return std::nullopt;
    upper_case(block + channel_line::kShown.offset, channel_line::kShown.width);
    const std::string_view shown = field({block, sizeof block}, channel_line::kShown);
    if (shown.find(wanted) != std::string_view::npos)
      return ChannelLine{offset, std::string(shown)};
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> find_channel(ReadFile& f, std::string_view name,
                                        const std::function<void()>& check_stop) {
  std::optional<ChannelLine> found = lookup(f, name, check_stop);
  if (!found) return std::nullopt;
  return std::move(found->line);
}

std::optional<ChannelLine> find_channel(std::string_view table, std::string_view name) {
  search::ByteSource source(table);
  return lookup(source, name, {});
}

}  // namespace qth

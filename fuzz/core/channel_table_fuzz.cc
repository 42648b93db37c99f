// Fuzzes the channel lookup in a table held in memory: arbitrary bytes as
// "kanal.txt" and as the station record whose channel field names the
// channel, checked against a plain model of the table layout.
//
// Input: a byte n, then n % 68 bytes of the record after its locator (the
// rest of it NUL), then the table.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/channel_table.h"
#include "core/station_record.h"
#include "core/text_layout.h"
#include "testing/fuzz_support.h"

namespace {

using qth::fuzz::require;

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// The first line that holds the name, cut to 46 characters and upper-cased,
// with its offset; nullopt when none does. The header ends two bytes after
// the first "TX:" (no data when a "TX:" after the first three bytes ends
// the file); then come 51-byte blocks, of which a last one of at least 49
// bytes still counts.
std::optional<qth::ChannelLine> model_lookup(std::string_view s, const std::string& name) {
  const std::size_t n = s.size();
  std::size_t j = 2;
  for (;; ++j) {
    if (j >= n) return std::nullopt;
    if (j > 2 && j + 1 == n) return std::nullopt;
    if (s[j] == ':' && s[j - 1] == 'X' && s[j - 2] == 'T') break;
  }
  for (std::size_t pos = std::min(j + 3, n); pos < n && n - pos >= 49; pos += 51) {
    std::string line = upper(s.substr(pos, 46));
    if (line.find(name) != std::string::npos) return qth::ChannelLine{pos, std::move(line)};
  }
  return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace record = qth::station_record;
  const char* bytes = reinterpret_cast<const char*>(data);
  const std::size_t text_size =
      size == 0 ? 0 : std::min<std::size_t>(data[0] % (record::kAfterLocator.width + 1), size - 1);
  const std::size_t table_at = size == 0 ? 0 : 1 + text_size;
  const std::string_view table(bytes + table_at, size - table_at);

  std::string station(record::kSize, '\0');
  station.replace(0, record::kLocator.width, "JO61QM");
  station.replace(record::kAfterLocator.offset, text_size, bytes + 1, text_size);
  const std::string_view name = qth::field(station, record::kChannel);

  const std::optional<qth::ChannelLine> got = qth::find_channel(table, name);
  const std::optional<qth::ChannelLine> want = model_lookup(table, upper(name));
  if (!want) {
    require(!got, "a channel was found that the table does not hold");
    return 0;
  }
  require(got.has_value(), "the channel the table holds was not found");
  require(got->offset == want->offset, "the line found is not the first holding the channel");
  require(got->line == want->line, "the line is not given upper-cased and cut to 46 characters");
  require(qth::find_channel(table, upper(name))->offset == got->offset,
          "the name's case changes what is found");
  return 0;
}

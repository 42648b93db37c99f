// Fuzzes the CSV import and the check and repair of the files it writes.
// Whatever the input: every record is 73 bytes and CR LF without a control
// byte, every added channel line 49 bytes and CR LF, the existing table is
// kept, a second import changes nothing, messages hold no control
// character, and a repaired file has no fault of layout left.
//
// Input: a flag byte (bit 0: digipeaters, bit 1: a column mapping), two
// bytes of the CSV length (little endian, taken modulo what follows), the
// CSV, then the existing channel table. The CSV bytes are also checked and
// repaired as a station list, the table bytes as a channel table.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "core/channel_line.h"
#include "core/channel_table.h"
#include "core/locator.h"
#include "core/station_list.h"
#include "core/station_record.h"
#include "import/import.h"
#include "import/layout.h"
#include "testing/fuzz_support.h"

namespace {

using namespace qth::importer;
using qth::fuzz::require;
using qth::search::header_end;
namespace station_record = qth::station_record;
namespace channel_line = qth::channel_line;

bool control(unsigned char b) { return b < 0x20 || b == 0x7F; }

// Whole lines of size bytes and CR LF, none with a control byte.
bool clean_lines(std::string_view bytes, std::size_t size) {
  if (bytes.size() % (size + 2) != 0) return false;
  for (std::size_t at = 0; at < bytes.size(); at += size + 2) {
    for (std::size_t i = 0; i < size; ++i)
      if (control(static_cast<unsigned char>(bytes[at + i]))) return false;
    if (bytes.substr(at + size, 2) != "\r\n") return false;
  }
  return true;
}

// UTF-8 text without C0, DEL or C1 (C2 80 to C2 9F) controls.
bool printable(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (control(b)) return false;
    if (b == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0)
      return false;
  }
  return true;
}

// Faults of the layout, which a repair must leave none of.
bool layout_fault(const Message& m) {
  for (std::string_view p : {"Die Zeile hat", "Leere Zeile", "Zeilenende", "Die letzte Zeile",
                             "Nach „TX:“", "„TX:“ steht", "Kein Kopf"})
    if (m.text.starts_with(p)) return true;
  return false;
}

void check_import(std::string_view csv, std::string_view existing, const ImportOptions& options) {
  const ImportResult r = import_csv(csv, options, existing);
  if (r.refused) {
    // A CSV that cannot be read into rows gives nothing to write, and says why.
    require(r.station_list.empty() && r.channel_table.empty(), "a refused import gave files");
    require(!r.messages.empty(), "a refused import says nothing");
    for (const Message& m : r.messages) require(printable(m.text), "a message holds a control");
    return;
  }

  const auto start = header_end(r.station_list);
  require(start.has_value(), "the station list has no header");
  require(clean_lines(std::string_view(r.station_list).substr(*start), station_record::kSize),
          "a record is not 73 bytes and CR LF without control bytes");
  require((r.station_list.size() - *start) / station_record::kLineSize == r.counts.records,
          "records and their count differ");
  for (std::size_t at = *start; at < r.station_list.size(); at += station_record::kLineSize)
    require(qth::valid_locator(
                qth::field(std::string_view(r.station_list).substr(at), station_record::kLocator)),
            "a record's locator");

  const std::string& table = r.channel_table;
  const std::size_t tail = !table.empty() && table.back() == '\x1a' ? 1 : 0;
  const std::size_t added = r.counts.channels_added * channel_line::kBlockSize;
  require(table.size() >= added + tail, "the table is shorter than its new lines");
  const std::size_t first_new = table.size() - tail - added;
  require(clean_lines(std::string_view(table).substr(first_new, added), channel_line::kSize),
          "an added channel line is not 49 bytes and CR LF without control bytes");
  require(header_end(table).has_value(), "the table has no header");
  const bool tidy = header_end(existing) && !existing.empty() && existing.back() == '\n';
  if (tidy) require(table.substr(0, existing.size()) == existing, "the existing table was changed");

  for (const Message& m : r.messages) require(printable(m.text), "a message holds a control");
  for (const ColumnUse& c : r.columns) require(printable(c.name), "a column name holds a control");

  // The one-pass lookup of many channels gives what the plain rule gives.
  std::set<std::string> keys;
  for (std::size_t at = *start; at < r.station_list.size(); at += station_record::kLineSize)
    keys.insert(upper_ascii(qth::field(r.station_list.substr(at), station_record::kChannel)));
  const auto hits = find_channels(table, keys);
  for (const std::string& key : keys) {
    const auto one = qth::find_channel(table, key);
    const auto many = hits.find(key);
    require(one ? many != hits.end() && many->second == one->offset : many == hits.end(),
            "find_channels and find_channel differ");
  }

  const ImportResult again = import_csv(csv, options, table);
  require(again.channel_table == table, "a second import changed the table");
  require(again.station_list == r.station_list, "a second import changed the list");
}

// Turning a line's UTF-8 into CP437 moves its columns where the line was
// laid out in bytes: it may then no longer hold its data, the count of
// records in and out differs, and the command writes no copy. Any other
// loss is a fault of the repair.
bool converted(const FixResult& fix) {
  for (const Message& m : fix.changes)
    if (m.text.find("UTF-8-Zeichen in CP437 umgewandelt") != std::string::npos) return true;
  return false;
}

void check_repair(std::string_view list, std::string_view table) {
  for (const Message& m : check_station_list(list, table).faults)
    require(printable(m.text), "a station list fault holds a control");
  for (const Message& m : check_channel_table(table).faults)
    require(printable(m.text), "a channel table fault holds a control");

  const FixResult list_fix = fix_station_list(list);
  for (const Message& m : check_station_list(list_fix.bytes, std::nullopt).faults)
    require(!layout_fault(m), "a repaired station list has a layout fault");
  require(fix_station_list(list_fix.bytes).bytes == list_fix.bytes,
          "a second repair of a station list changed it");
  require(list_fix.complete() || converted(list_fix), "a repair of a station list lost a record");
  for (const Message& m : list_fix.changes) require(printable(m.text), "a change holds a control");

  const FixResult table_fix = fix_channel_table(table);
  for (const Message& m : check_channel_table(table_fix.bytes).faults)
    require(!layout_fault(m), "a repaired channel table has a layout fault");
  require(fix_channel_table(table_fix.bytes).bytes == table_fix.bytes,
          "a second repair of a channel table changed it");
  require(table_fix.complete() || converted(table_fix), "a repair of a channel table lost a line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 3, size - 3);
  const std::size_t length = rest.empty() ? 0 : (data[1] | data[2] << 8) % (rest.size() + 1);
  const std::string_view csv = rest.substr(0, length), table = rest.substr(length);

  ImportOptions options;
  options.kind = data[0] & 1 ? ListKind::kDigipeaters : ListKind::kRepeaters;
  if (data[0] & 2) options.columns = parse_column_mappings("Comment=locator,Name=call").mappings;
  check_import(csv, table, options);
  check_repair(csv, table);
  return 0;
}

// --near and --find: the stations the radius search (F4/F5) and the text
// search (F1/F2) find, all at once, with their channels' frequencies.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/chirp.h"
#include "cli/commands.h"
#include "core/channel_line.h"
#include "core/channel_table.h"
#include "core/cp437.h"
#include "core/distance_table.h"
#include "core/great_circle.h"
#include "core/locator.h"
#include "core/pair_rule.h"
#include "core/printable.h"
#include "core/read_file.h"
#include "core/record_match.h"
#include "core/station_record.h"
#include "core/station_scan.h"
#include "core/utf8.h"
#include "core/wgs84.h"
#include "import/frequency.h"

namespace qth::cli {

namespace {

// A hit of the text search may lack a valid locator; then circle stays zeroed, heading and wgs84
// stay empty, and the output leaves these cells blank.
struct Station {
  search::Record record;
  bool located = false;  // the record starts with a valid locator
  GreatCircle circle{};
  std::optional<float> heading;  // none on the own locator
  std::optional<Geodesic> wgs84;
  std::optional<std::string> channel_line;  // from kanal.txt
};

std::string_view bytes_of(const search::Record& r) { return {r.data(), r.size()}; }

// Bytes of a list as text: trailing blanks dropped, CP437 as UTF-8.
std::string list_text(std::string_view bytes) {
  std::string s(bytes);
  s.erase(s.find_last_not_of(' ') + 1);
  return cp437_to_utf8(s);
}

std::string field_text(const search::Record& r, Field f) {
  return list_text(field(bytes_of(r), f));
}

// The record's fields the text output shows, each in a column of its width.
struct Column {
  const char* title;
  Field field;
};
constexpr Column kRecordColumns[] = {{"Loc", station_record::kLocator},
                                     {"QTH", station_record::kPlace},
                                     {"Call", station_record::kCall},
                                     {"Kanal", station_record::kChannel}};

std::string trimmed(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The receive and transmit frequency of a channel line, as they stand.
std::string frequency(const std::string& line, Field f) {
  return trimmed(cp437_to_utf8(std::string(field(line, f))));
}
std::string rx_of(const std::string& line) { return frequency(line, channel_line::kRx); }
std::string tx_of(const std::string& line) { return frequency(line, channel_line::kTx); }

// The line number (from 1) of the byte at offset, for messages.
std::size_t line_of(const std::string& path, std::uint64_t offset) {
  // Opens the file again by path, apart from the handle the scan uses, and counts the line feeds
  // before the offset: with lines of 75 bytes, offset 150 gives 3. A file that does not open gives
  // 0.
  ReadFile f;
  if (!f.open(path)) return 0;
  std::size_t lines = 1;
  char buf[1 << 16];
  while (offset > 0) {
    const std::size_t n =
        f.read(buf, static_cast<std::size_t>(std::min<std::uint64_t>(offset, sizeof buf)));
    if (n == 0) break;
    lines += static_cast<std::size_t>(std::count(buf, buf + n, '\n'));
    offset -= n;
  }
  return lines;
}

// A station found, as held until it is printed: where its record starts
// and, for --near, its distance (the order). The record is read again to be
// printed, so that memory grows by these few bytes a station only.
struct Hit {
  float distance = 0;
  std::uint64_t offset = 0;
};

// The channels' lines of kanal.txt, each name looked up once; a list of very
// many names is looked up again after a while rather than held.
class ChannelCache {
 public:
  explicit ChannelCache(std::string path) : path_(std::move(path)) {}
  std::optional<std::string> line(const std::string& name) {
    const auto known = lines_.find(name);
    if (known != lines_.end()) return known->second;
    if (lines_.size() >= kMost) lines_.clear();
    ReadFile table;
    std::optional<std::string> line;
    if (table.open(path_)) line = find_channel(table, name);
    lines_.emplace(name, line);
    return line;
  }

 private:
  static constexpr std::size_t kMost = 4096;
  std::string path_;
  std::map<std::string, std::optional<std::string>> lines_;
};

class StationFinder {
 public:
  // find_text: the text of --find, as UTF-8.
  StationFinder(Context& ctx, std::string find_text)
      : ctx_(ctx), find_text_(std::move(find_text)), channels_(ctx.path("kanal", "txt")) {
    std::memcpy(own_loc_, ctx.settings.eloc, 6);
    own_ = locator_centre(own_loc_);
  }

  // Finds the stations, nearest first for --near, else in file order, at
  // most limit of them; false (with the message given) when the list is
  // missing or faulty.
  bool collect(std::vector<Hit>& out, std::optional<std::size_t> limit) {
    const Options& o = ctx_.options;
    const char* name = o.digi ? "digi" : "relais";
    path_ = ctx_.path(name, "dat");
    if (const FileStatus opened = file_.open(path_); !opened) {
      if (opened.fault == FileFault::kMissing)
        ctx_.complain("Datei \"" + ctx_.shown(path_.empty() ? std::string(name) + ".dat" : path_) +
                      "\" nicht vorhanden");
      else
        ctx_.complain(ctx_.shown(path_) + ": " + fault_text(opened));
      return false;
    }
    const std::optional<std::uint64_t> start = search::records_start(file_);
    if (read_failed()) return false;
    if (!start) {
      ctx_.complain(ctx_.shown(path_) +
                    ": Fehler der Auslese-Datei: Es sind keine Daten gespeichert (kein \"TX:\")");
      return false;
    }
    if (o.command == Command::kFind) {
      needle_ = cp437(find_text_);
      search::lower_case(needle_.data(), needle_.data(), needle_.size());
    }
    std::vector<std::uint64_t> offsets;
    search::ScanStep end;
    if (o.command == Command::kNear) {
      table_.emplace(own_loc_, kPi);
      const search::RadiusTest test(*table_, ctx_.circumference(),
                                    o.radius.value_or(ctx_.settings.umk));
      end = search::radius_hits(file_, *start, test, offsets);
    } else {
      end = search::text_hits(file_, *start, needle_, offsets);
    }
    out.reserve(offsets.size());
    for (const std::uint64_t at : offsets) out.push_back({0, at});
    offsets = {};
    // A read error ends a scan as the end of the file would.
    if (read_failed()) return false;
    if (o.command == Command::kNear) {
      // The distances, reading the records in file order.
      for (Hit& h : out) {
        search::Record r;
        if (!fetch(h.offset, r, true)) return false;
        h.distance = distance(r);
      }
      std::sort(out.begin(), out.end(), [](const Hit& a, const Hit& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.offset < b.offset;
      });
    }
    if (limit && out.size() > *limit) {
      out.resize(*limit);
      out.shrink_to_fit();
    }
    if (end.outcome == search::ScanStep::Outcome::kLineEndFault) {
      ctx_.complain(ctx_.shown(path_) + ":" + std::to_string(line_of(path_, end.offset)) +
                    ": Zeilen-Ende-Return-Fehler (die Zeile hat nicht " +
                    std::to_string(station_record::kSize) + " Zeichen vor CR LF)");
      return false;
    }
    return true;
  }

  // The station of a hit, its record read again; nullopt (with the
  // message given) when the list no longer holds it there.
  std::optional<Station> station(const Hit& h) {
    search::Record r;
    const bool near = ctx_.options.command == Command::kNear;
    if (!fetch(h.offset, r, !near)) return std::nullopt;
    if (near ? !valid_locator({r.data(), station_record::kLocator.width}) ||
                   distance(r) != h.distance
             : search::first_match(r.data(), 1, needle_) != 0) {
      ctx_.complain(ctx_.shown(path_) + ": die Datei hat sich beim Lesen geändert");
      return std::nullopt;
    }
    return station(r);
  }

 private:
  // True, after the message, when a read of the list has failed.
  bool read_failed() {
    if (file_.status()) return false;
    ctx_.complain(ctx_.shown(path_) + ": " + fault_text(file_.status()));
    return true;
  }

  // The record at offset, read through the buffer when the records come
  // in file order; false (with the message given) when it cannot be read.
  bool fetch(std::uint64_t offset, search::Record& r, bool in_order) {
    std::size_t got = 0;
    if (in_order) {
      file_.seek(offset);
      got = file_.read(r.data(), r.size());
    } else {
      const ReadFile::ReadAt at = file_.read_at(r.data(), r.size(), offset);
      if (at.error != 0) file_.note_failure(at.error);
      got = at.bytes;
    }
    if (read_failed()) return false;
    if (got == r.size()) return true;
    ctx_.complain(ctx_.shown(path_) + ": die Datei hat sich beim Lesen geändert");
    return false;
  }

  float distance(const search::Record& r) const {
    char loc[station_record::kLocator.width + 1] = {};
    std::memcpy(loc, r.data(), station_record::kLocator.width);
    const Position p = locator_centre(loc);
    return great_circle(own_.lon, own_.lat, p.lon, p.lat, kPi, ctx_.circumference()).Ent;
  }

  Station station(const search::Record& r) {
    Station s;
    s.record = r;
    s.located = valid_locator({r.data(), station_record::kLocator.width});
    if (s.located) {
      char loc[station_record::kLocator.width + 1] = {};
      std::memcpy(loc, r.data(), station_record::kLocator.width);
      const Position p = locator_centre(loc);
      s.circle = great_circle(own_.lon, own_.lat, p.lon, p.lat, kPi, ctx_.circumference());
      if (!same_locator(own_loc_, loc))
        s.heading = beam_headings(s.circle.E, own_.lon, own_.lat, p.lon, p.lat, kPi).own;
      if (ctx_.options.wgs84) s.wgs84 = wgs84_geodesic(own_, p);
    }
    s.channel_line = channels_.line(std::string(field(bytes_of(r), station_record::kChannel)));
    return s;
  }

  Context& ctx_;
  std::string find_text_;
  char own_loc_[7] = {};
  Position own_{};
  std::string path_, needle_;
  ReadFile file_;
  std::optional<search::DistanceTable> table_;
  ChannelCache channels_;
};

// Output written as it is made, a piece at a time: text through the
// terminal's character set, or the rows of a table.
class Pieces {
 public:
  Pieces(Context& ctx, TableOut* table) : ctx_(ctx), table_(table) {}
  ~Pieces() { flush(); }
  std::string& buffer() { return out_; }
  void maybe_flush() {
    if (out_.size() >= kPiece) flush();
  }
  void flush() {
    if (out_.empty()) return;
    if (table_)
      table_->put(out_);
    else
      ctx_.print(out_);
    out_.clear();
  }

 private:
  static constexpr std::size_t kPiece = 1 << 16;
  Context& ctx_;
  TableOut* table_;
  std::string out_;
};

void add_row(RowWriter& rows, std::string& out, const std::vector<Value>& row) {
  rows.begin(out);
  for (const Value& v : row) rows.value(v);
  rows.end();
}

std::string text_row(const Station& s, int d, const std::string& charset) {
  char buf[128];
  std::string dist, heading;
  if (s.located) {
    std::snprintf(buf, sizeof buf, "%9.*f", d, static_cast<double>(s.circle.Ent));
    dist = buf;
  }
  if (s.heading) {
    std::snprintf(buf, sizeof buf, "%7.*f°", d, static_cast<double>(*s.heading));
    heading = buf;
  }
  std::snprintf(buf, sizeof buf, "%9s %8s  ", dist.c_str(), heading.c_str());
  std::string out = buf;
  for (const Column& c : kRecordColumns)
    out += padded(field_text(s.record, c.field), c.field.width, charset) + "  ";
  out += padded(s.channel_line ? rx_of(*s.channel_line) : "", 10, charset) + "  " +
         (s.channel_line ? tx_of(*s.channel_line) : "");
  if (s.wgs84) {
    std::snprintf(buf, sizeof buf, "  WGS84: %.*f km %.*f°", d, s.wgs84->distance_km, d,
                  s.wgs84->heading_own_deg);
    out += buf;
  }
  out.erase(out.find_last_not_of(' ') + 1);
  return out + "\n";
}

std::vector<Value> values(const Station& s, bool wgs84) {
  std::vector<Value> v = {
      s.located ? number(static_cast<double>(s.circle.Ent), kKmDecimals) : Value{},
      s.heading ? number(static_cast<double>(*s.heading), kHeadingDecimals) : Value{},
      text(field_text(s.record, station_record::kLocator)),
      text(field_text(s.record, station_record::kPlace)),
      text(field_text(s.record, station_record::kCall)),
      text(field_text(s.record, station_record::kChannel)),
      s.channel_line ? text(rx_of(*s.channel_line)) : Value{},
      s.channel_line ? text(tx_of(*s.channel_line)) : Value{},
      text(list_text(bytes_of(s.record)))};
  if (wgs84) {
    v.push_back(s.wgs84 ? number(s.wgs84->distance_km, kWgs84KmDecimals) : Value{});
    v.push_back(s.wgs84 && s.heading ? number(s.wgs84->heading_own_deg, kHeadingDecimals)
                                     : Value{});
  }
  return v;
}

// The first line of the channel table that holds the channel name, as it
// stands in the file (the lookup gives it upper-cased), and its number
// from 1; nullopt when the table cannot be read or lacks the name.
struct TableLine {
  std::size_t number;
  std::string bytes;
};
std::optional<TableLine> channel_line_in_file(const std::string& path, const std::string& name) {
  ReadFile f;
  if (!f.open(path)) return std::nullopt;
  std::string table;
  char buf[1 << 16];
  while (const std::size_t n = f.read(buf, sizeof buf)) table.append(buf, n);
  const std::optional<ChannelLine> hit = find_channel(table, name);
  if (!hit) return std::nullopt;
  const auto at = table.begin() + static_cast<std::ptrdiff_t>(hit->offset);
  return TableLine{1 + static_cast<std::size_t>(std::count(table.begin(), at, '\n')),
                   table.substr(hit->offset, channel_line::kSize)};
}

// Why a station's channel has no line: the table cannot be read, or it
// lacks the name.
std::string missing_channel(const Context& ctx, const std::string& name) {
  const std::string path = ctx.path("kanal", "txt");
  ReadFile table;
  if (const FileStatus opened = table.open(path); !opened)
    return ctx.shown(path.empty() ? "kanal.txt" : path) + ": " + fault_text(opened);
  return "Kanal \"" + list_text(name) + "\" fehlt in " + ctx.shown(path);
}

// The stations as the memories of CHIRP's generic CSV file, numbered from
// --first on. A station without both frequencies of its channel is left
// out, with a message, and the numbers go on without a gap. False when one
// was left out or the list changed while it was read.
bool write_chirp(Context& ctx, StationFinder& finder, const std::vector<Hit>& found) {
  RowWriter rows(Format::kCsv, chirp::keys());
  TableOut table(ctx.io.out, rows);
  Pieces out(ctx, &table);
  int location = ctx.options.first.value_or(1);
  const int d = ctx.decimals();
  bool all = true;
  for (const Hit& h : found) {
    const std::optional<Station> found_station = finder.station(h);
    if (!found_station) return false;
    const Station& s = *found_station;
    const std::string call = field_text(s.record, station_record::kCall),
                      place = field_text(s.record, station_record::kPlace);
    const std::string channel(field(bytes_of(s.record), station_record::kChannel));
    const std::string station = "Station " + call + " (" + place + ")";
    if (!s.channel_line) {
      ctx.complain(station + " ausgelassen: keine Frequenzen, " + missing_channel(ctx, channel));
      all = false;
      continue;
    }
    const std::string rx_text = rx_of(*s.channel_line), tx_text = tx_of(*s.channel_line);
    const std::optional<chirp::Hz> rx = importer::parse_mhz(rx_text),
                                   tx = importer::parse_mhz(tx_text);
    if (!rx || !tx) {
      // Named as the file has it; the file may have changed since the lookup.
      const std::string path = ctx.path("kanal", "txt");
      const std::optional<TableLine> in_file = channel_line_in_file(path, channel);
      const std::string line = in_file ? in_file->bytes : *s.channel_line;
      ctx.complain(ctx.shown(path) + ":" + (in_file ? std::to_string(in_file->number) + ":" : "") +
                   " Frequenz \"" + (rx ? tx_of(line) : rx_of(line)) + "\" von Kanal \"" +
                   list_text(channel) + "\" ist keine Zahl – " + station + " ausgelassen");
      all = false;
      continue;
    }
    std::string comment = place;
    const auto add = [&comment](const std::string& part) {
      if (!part.empty()) comment += (comment.empty() ? "" : ", ") + part;
    };
    add(field_text(s.record, station_record::kLocator));
    char buf[64];
    if (s.located) {
      std::snprintf(buf, sizeof buf, "%.*f km", d, static_cast<double>(s.circle.Ent));
      add(buf);
    }
    if (s.heading) {
      std::snprintf(buf, sizeof buf, "%.*f°", d, static_cast<double>(*s.heading));
      add(buf);
    }
    const chirp::Duplex dup = chirp::duplex(*rx, *tx);
    const std::string mode = chirp::mode(field(bytes_of(s.record), station_record::kMode));
    add_row(rows, out.buffer(),
            {text(std::to_string(location++)),
             text(call),
             text(chirp::mhz(*rx)),
             text(dup.duplex),
             text(chirp::mhz(dup.offset)),
             Value{},
             text(std::string(chirp::kToneFreq)),
             text(std::string(chirp::kToneFreq)),
             text(std::string(chirp::kDtcsCode)),
             text(std::string(chirp::kDtcsPolarity)),
             text(std::string(chirp::kDtcsCode)),
             text(std::string(chirp::kCrossMode)),
             text(mode),
             text(std::string(chirp::kTuningStep)),
             Value{},
             Value{},
             text(comment),
             Value{},
             Value{},
             Value{},
             Value{}});
    out.maybe_flush();
  }
  return all;
}

}  // namespace

int stations(Context& ctx) {
  const Options& o = ctx.options;
  std::string find_text;
  if (o.command == Command::kFind) {
    // The text in the locale's character set, as the lists are written:
    // CP437, and no control bytes.
    const auto refuse = [&ctx, &o](const std::string& why) {
      ctx.complain("der Suchtext \"" + ctx.shown(o.find_text) + "\" " + why);
      ctx.io.err << in_charset(kUsage, ctx.io.charset);
      return 2;
    };
    const std::optional<std::string> text = input_text(o.find_text, ctx.io.charset);
    if (!text) return refuse("ist kein Text im Zeichensatz " + ctx.io.charset);
    for (std::size_t i = 0; i < text->size();) {
      const char32_t c = utf8::next(*text, i);
      if (c < 0x20 || c == 0x7F || (unicode_to_cp437(c) == '?' && c != '?'))
        return refuse("enthält ein Zeichen, das die Listen nicht haben können");
    }
    find_text = *text;
  }
  if (!ctx.own_locator_usable()) return 1;
  std::vector<Hit> found;
  StationFinder finder(ctx, std::move(find_text));
  const bool complete = finder.collect(found, o.limit);
  if (!found.empty()) ctx.tell_start_locator();
  if (o.format == Format::kChirp) return write_chirp(ctx, finder, found) && complete ? 0 : 1;

  const int d = ctx.decimals();
  bool whole = complete;
  if (o.format == Format::kText) {
    Pieces out(ctx, nullptr);
    std::string& buf = out.buffer();
    if (!found.empty()) {
      char titles[64];
      std::snprintf(titles, sizeof titles, "%9s %8s  ", "Entf. km", "Richtung");
      buf += titles;
      for (const Column& c : kRecordColumns)
        buf += padded(c.title, c.field.width, ctx.io.charset) + "  ";
      buf += padded("RX MHz", 10, ctx.io.charset) + "  TX MHz\n";
    } else if (complete) {
      buf += "Keine Station gefunden.\n";
    }
    for (const Hit& h : found) {
      const std::optional<Station> s = finder.station(h);
      if (!s) {
        whole = false;
        break;
      }
      buf += text_row(*s, d, ctx.io.charset);
      out.maybe_flush();
    }
    return whole ? 0 : 1;
  }
  std::vector<std::string> keys = {"distance_km", "heading_own_deg", "locator", "place", "call",
                                   "channel",     "rx_mhz",          "tx_mhz",  "record"};
  if (o.wgs84) keys.insert(keys.end(), {"wgs84_distance_km", "wgs84_heading_own_deg"});
  RowWriter rows(o.format, keys);
  TableOut table(ctx.io.out, rows);
  {
    Pieces out(ctx, &table);
    for (const Hit& h : found) {
      const std::optional<Station> s = finder.station(h);
      if (!s) {
        whole = false;
        break;
      }
      add_row(rows, out.buffer(), values(*s, o.wgs84));
      out.maybe_flush();
    }
  }
  table.finish();
  return whole ? 0 : 1;
}

}  // namespace qth::cli

// Checking and repairing the station lists and the channel table, line by
// line as a person edits them, by the rules the program reads them with.
#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include "core/channel_line.h"
#include "core/locator.h"
#include "core/station_list.h"
#include "core/station_record.h"
#include "core/utf8.h"
#include "import/frequency.h"
#include "import/import.h"
#include "import/layout.h"
#include "import/text.h"

namespace qth::importer {

namespace {

// Checks or repairs station lists and channel tables as lines of fixed width, without touching the
// input. Both ways start at read_header, which finds "TX:" and where the data begin; split_lines
// then cuts the rest and counted_lines sets aside a short blank tail. The checks append to one
// list of faults, line by line, and look channels up by upper-cased, padded keys. The repair
// writes a header first, then copies or rebuilds the data lines, and counts data lines before and
// after. The kind passed along selects the line width and the test for a data line.
enum class Kind { kStations, kTable };

// The width without the line end. Checking, padding and cutting share this number, so a line the
// repair has fitted has the length the check expects.
std::size_t width_of(Kind k) {
  return k == Kind::kStations ? station_record::kSize : channel_line::kSize;
}

std::string number(std::size_t n) { return std::to_string(n); }

std::string_view trim_right(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// An empty string is blank too, and so is a lone 0x1A, the DOS end-of-file mark.
bool is_blank_line(std::string_view s) {
  return s.find_first_not_of(" \t\r\x1a") == std::string_view::npos;
}

// A locator in small letters counts, so such a station line is still taken for data and the repair
// can raise its letters. A table line must reach the kRx column before its frequency is parsed.
bool looks_like_data(std::string_view line, Kind kind) {
  if (kind == Kind::kStations) return valid_locator_any_case(field(line, station_record::kLocator));
  return line.size() > channel_line::kRx.offset &&
         parse_mhz(field(line, channel_line::kRx)).has_value();
}

// Where "TX:" stands and where the lines after the header begin.
struct Header {
  bool found = false;
  // The byte offset of the first "TX:". It is npos after a search that found nothing, so test
  // found before using it.
  std::size_t tx_at = 0;
  std::size_t line = 1;        // the line holding "TX:"
  bool refused = false;        // the program refuses the file
  bool crlf = false;           // "TX:" is followed by CR LF
  std::size_t data_begin = 0;  // the line after the header line
  // The line holding "TX:" is a record with text after "TX:" (a place
  // such as "Relais TX: 145.000"): the file has no header, and the program
  // takes everything up to there for one.
  bool in_record = false;
  // A view into the file passed to read_header, valid only as long as those bytes are.
  std::string_view after;  // the rest of the "TX:" line, line end not counted
};

Header read_header(std::string_view file, Kind kind) {
  Header h;
  h.tx_at = file.find("TX:");
  h.found = h.tx_at != std::string_view::npos;
  if (!h.found) return h;
  h.line = line_at(file, h.tx_at);
  h.refused = !search::header_end(file);
  // With "TX:" as the last three bytes, the substring starts exactly at the file's end and is
  // empty, so crlf stays false.
  h.crlf = file.substr(h.tx_at + 3, 2) == "\r\n";
  const LineSpan span = line_around(file, h.tx_at);
  h.data_begin = span.next;
  // For "Relais TX: 145.000" at offset 0, tx_at is 7 and span.end is 18, so the 8 characters "
  // 145.000" are kept.
  h.after = file.substr(h.tx_at + 3, span.end - h.tx_at - 3);
  // Both conditions are needed: a data line with nothing but blanks behind "TX:" still passes as
  // the header.
  h.in_record = looks_like_data(file.substr(span.begin, span.end - span.begin), kind) &&
                !is_blank_line(h.after);
  return h;
}

// The lines that hold data: every line of a file without a header, else
// the lines after it and a record that follows "TX:" on its line. What a
// repair writes must hold as many as the file it repairs.
std::size_t data_lines(std::string_view file, Kind kind) {
  const Header h = read_header(file, kind);
  const bool header = h.found && !h.in_record;
  std::size_t n = header && looks_like_data(h.after, kind) ? 1 : 0;
  // A file whose "TX:" lies inside a record is read from offset 0, like one without a header. The
  // line numbers are not used here, so counting from 1 does no harm.
  for (const TextLine& l : split_lines(file, header ? h.data_begin : 0, 1))
    n += looks_like_data(l.text, kind) ? 1 : 0;
  return n;
}

// Blank lines at the end that together are shorter than one line: the
// program reads them as the end of the file. Returns how many lines count.
std::size_t counted_lines(const std::vector<TextLine>& lines, std::string_view file,
                          std::size_t width) {
  std::size_t n = lines.size();
  while (n > 0 && is_blank_line(lines[n - 1].text)) --n;
  // The tail is measured in bytes with its line ends. For a width of 49, two empty CR LF lines
  // make 4 bytes and are left out, while one line of 49 blanks makes 51 and counts. The first test
  // also keeps lines[n] from being read when no blank tail exists.
  if (n == lines.size() || file.size() - lines[n].begin < width) return n;
  return lines.size();
}

// Whether a line's length and end are as the program needs them.
void check_shape(const TextLine& l, bool last, Kind kind, std::vector<Message>& faults) {
  const std::size_t width = width_of(kind);
  const std::size_t size = l.text.size();
  auto fault = [&](std::string t) { faults.push_back({l.number, std::move(t)}); };
  const std::string length =
      "Die Zeile hat " + number(size) + " Zeichen, " + number(width) + " erwartet (ohne CR LF)";
  // One line can get two faults, one for its length and one for its end, except where a case
  // reports only one of them.
  switch (l.end) {
    case LineEnd::kCrLf:
      if (size == 0)
        fault("Leere Zeile – jede Zeile braucht " + number(width) + " Zeichen");
      else if (size != width)
        fault(length);
      break;
    case LineEnd::kLf:
      if (size != width) fault(size == 0 ? "Leere Zeile" : length);
      fault("Zeilenende LF ohne CR");
      break;
    case LineEnd::kCr:
      // A table reads a last line of 49 characters and one more byte.
      if (last && kind == Kind::kTable && size == width) break;
      if (size != width) fault(length);
      fault(last ? "Die letzte Zeile endet mit CR ohne LF" : "Zeilenende CR ohne LF");
      break;
    case LineEnd::kNone:
      // A last line of full width needs no line end, and a lone 0x1A is accepted as the end mark.
      if (size == width || l.text == "\x1a") break;
      fault(size < width ? "Die letzte Zeile ohne Zeilenende hat nur " + number(size) +
                               " Zeichen, " + number(width) + " erwartet – sie wird nicht gelesen"
                         : length);
      break;
  }
}

// Transliterations count as well, so the euro sign passes as "EUR". An empty result means the
// character would vanish, as a soft hyphen does; its bytes are then left alone.
bool converts(char32_t c) {
  const auto m = cp437_of(c);
  return m && !m->empty();
}

// The sequence of two or more bytes at text[i] when it is well-formed
// UTF-8 of a character CP437 has: a text written in UTF-8 by mistake.
std::optional<utf8::CodePoint> convertible_at(std::string_view text, std::size_t i) {
  const auto c = utf8::decode(text.substr(i));
  // One-byte characters are plain ASCII and need no conversion, hence the minimum of two bytes.
  if (!c || c->size < 2 || !converts(c->value)) return std::nullopt;
  return c;
}

// Reports at most one fault per line: the first sequence in full, the others as a number. The
// bytes C3 A4, for example, are "ä" in UTF-8 but show as "├ñ" in CP437.
void check_utf8(const TextLine& l, std::vector<Message>& faults) {
  std::size_t count = 0, first_at = 0, first_len = 0;
  for (std::size_t i = 0; i < l.text.size(); ++i) {
    const auto c = convertible_at(l.text, i);
    if (!c) continue;
    if (count++ == 0) {
      first_at = i;
      first_len = c->size;
    }
    // Together with the loop's own step this moves to the byte after the sequence, so its
    // continuation bytes are not tested again.
    i += c->size - 1;
  }
  if (count == 0) return;
  const std::string_view seq = l.text.substr(first_at, first_len);
  std::string hex;
  for (char b : seq) {
    // Room for exactly a blank, two hex digits and the closing null. The cast below keeps bytes
    // from 0x80 up from being widened as negative numbers.
    char buf[4];
    std::snprintf(buf, sizeof buf, "%s%02X", hex.empty() ? "" : " ", static_cast<unsigned char>(b));
    hex += buf;
  }
  std::string text = "UTF-8-Zeichen " + quoted(seq) + " (" + hex + ") in Spalte " +
                     number(first_at + 1) + " erscheint als " + quoted_cp437(seq);
  if (count > 1) text += ", dazu " + number(count - 1) + " weitere in der Zeile";
  faults.push_back({l.number, text});
}

// The channel table as the records' channels find their lines in it.
struct ChannelLookup {
  std::map<std::string, std::size_t> hits;  // upper-cased key -> block offset
  LineNumbers lines;
};

// Must build the same key as check_record: the channel field at full width, in upper case.
// Otherwise a channel that was found would be reported as absent.
std::string channel_key(std::string_view line) {
  return upper_ascii(fit(field(line, station_record::kChannel), station_record::kChannel.width));
}

void check_record(const TextLine& l, const ChannelLookup* table, std::vector<Message>& faults) {
  // Padding first lets the fields of a short line be cut at their usual columns, with blanks where
  // text is lacking.
  const std::string rec = fit(l.text, station_record::kSize);
  auto fault = [&](std::string t) { faults.push_back({l.number, std::move(t)}); };
  if (!valid_locator(field(rec, station_record::kLocator)))
    fault("Kein Locator in Großbuchstaben am Zeilenanfang (" +
          quoted_cp437(field(rec, station_record::kLocator)) +
          ") – die Umkreissuche übergeht die Zeile");
  // Without a table only the locator is checked.
  if (table == nullptr) return;
  const std::string key(field(rec, station_record::kChannel));
  const auto hit = table->hits.find(upper_ascii(key));
  // Looked up even for a blank channel, because a table line with a blank key can match it and its
  // frequencies are then displayed.
  const bool found = hit != table->hits.end();
  if (key.find_first_not_of(' ') == std::string::npos)
    fault(found ? "Kein Kanal eingetragen – die Anzeige zeigt die Frequenzen aus kanal.txt Zeile " +
                      number(table->lines.at(hit->second))
                : "Kein Kanal eingetragen");
  else if (!found)
    fault("Kanal " + quoted_cp437(trim_right(key)) +
          " steht nicht in kanal.txt – die Anzeige meldet „Es war keine Frequenz-Angabe für den "
          "Kanal zu finden!“");
}

// A line's UTF-8 sequences as CP437, where CP437 has the character.
std::string convert_utf8(std::string_view text, std::size_t& converted) {
  // Bytes that start no convertible sequence are copied unchanged, which keeps genuine CP437
  // letters. The counter is added to, not reset, so the caller can total several passes.
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (const auto c = convertible_at(text, i)) {
      out += *cp437_of(c->value);
      i += c->size - 1;
      ++converted;
      continue;
    }
    out.push_back(text[i]);
  }
  return out;
}

LineEnd end_of(std::string_view line_end) {
  return line_end == "\r\n" ? LineEnd::kCrLf
         : line_end == "\n" ? LineEnd::kLf
         : line_end == "\r" ? LineEnd::kCr
                            : LineEnd::kNone;
}

FixResult fix(std::string_view file, Kind kind) {
  FixResult r;
  auto change = [&](std::size_t line, std::string t) { r.changes.push_back({line, std::move(t)}); };
  const std::size_t width = width_of(kind);
  const std::string_view title = kind == Kind::kStations ? kStationTitle : kTableTitle;
  const Header h = read_header(file, kind);
  std::vector<TextLine> lines;
  if (h.found && !h.in_record) {
    // Everything up to and including "TX:" is kept byte for byte, and CR LF is written whatever
    // followed it. The branches below only record what that changed and rescue a record standing
    // there.
    r.bytes = std::string(file.substr(0, h.tx_at + 3)) + "\r\n";
    const std::size_t after_end = h.tx_at + 3 + h.after.size();
    // The header line's own line end: empty at the end of the file, else the bytes between its
    // text and data_begin.
    const std::string_view end = file.substr(after_end, h.data_begin - after_end);
    lines = split_lines(file, h.data_begin, h.line + 1);
    if (looks_like_data(h.after, kind)) {
      // A record right after "TX:" gets a line of its own.
      lines.insert(lines.begin(), TextLine{h.line, h.tx_at + 3, h.after, end_of(end)});
      change(h.line, "Zeilenumbruch nach „TX:“ eingefügt");
    } else if (!h.after.empty()) {
      change(h.line, "Text nach „TX:“ entfernt: " + quoted_cp437(h.after));
    } else if (end.empty()) {
      change(h.line, "Zeilenende nach „TX:“ angefügt");
    } else if (end == "\n") {
      change(h.line, "CR nach „TX:“ ergänzt");
    } else if (end == "\r") {
      change(h.line, "LF nach „TX:“ ergänzt");
    }
  } else {
    lines = split_lines(file, 0, 1);
    std::size_t first = 0;
    while (first < lines.size() && !looks_like_data(lines[first].text, kind)) ++first;
    // Either the data start at once or no line looks like data. The standard title then goes in
    // front and the lines stay in the list.
    if (first == 0 || first == lines.size()) {
      r.bytes = title;
      change(1, "Kopfzeile mit „TX:“ eingefügt");
    } else {
      for (std::size_t i = 0; i + 1 < first; ++i)
        r.bytes += file.substr(lines[i].begin, lines[i + 1].begin - lines[i].begin);
      const std::string_view last = lines[first - 1].text;
      r.bytes += std::string(last) + (last.empty() || last.back() == ' ' ? "" : " ") + "TX:\r\n";
      change(lines[first - 1].number, "„TX:“ an die Kopfzeile angehängt");
      lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(first));
    }
  }

  const std::size_t counted = counted_lines(lines, file, width);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const TextLine& l = lines[i];
    const bool last = i + 1 == lines.size();
    // The line with its own line end, up to where the next one begins, so that copying it
    // reproduces the input exactly.
    const std::string_view original =
        file.substr(l.begin, (last ? file.size() : lines[i + 1].begin) - l.begin);
    // The blank tail and the end mark are copied as they are; padding them would turn them into
    // lines the program reads.
    if (i >= counted || (l.end == LineEnd::kNone && l.text == "\x1a")) {
      r.bytes += original;
      continue;
    }
    std::vector<std::string> what;
    std::size_t converted = 0, before = 0;
    std::string text(l.text);
    // A converted byte can complete a sequence with the byte before it.
    do {
      before = converted;
      // For the bytes C3 C3 A4 the first pass turns C3 A4 into 84. That leaves C3 84, which is
      // "Ä", and the second pass makes it 8E. The loop ends when a pass converts nothing.
      text = convert_utf8(text, converted);
    } while (converted != before);
    if (converted > 0) what.push_back(number(converted) + " UTF-8-Zeichen in CP437 umgewandelt");
    if (kind == Kind::kStations && !valid_locator(field(text, station_record::kLocator)) &&
        valid_locator_any_case(field(text, station_record::kLocator))) {
      // Rebuilding the line from the locator onward relies on the locator standing at the very
      // start; text before it would be lost.
      text = upper_ascii(field(text, station_record::kLocator)) +
             text.substr(station_record::kLocator.end());
      what.push_back("Locator in Großbuchstaben");
    }
    // Measured only after the conversion, which can shorten the line. A table line of 50 bytes
    // with one "ä" in UTF-8 comes to 49 and is neither padded nor cut.
    if (text.size() < width) {
      what.push_back("mit Leerzeichen von " + number(text.size()) + " auf " + number(width) +
                     " Zeichen aufgefüllt");
    } else if (text.size() > width) {
      what.push_back("auf " + number(width) + " Zeichen gekürzt, entfernt: " +
                     quoted_cp437(std::string_view(text).substr(width)));
    }
    text = fit(text, width);
    // A missing line end is no reason to rewrite a line, nor is a bare CR on the last line of a
    // table.
    const bool end_fine = l.end == LineEnd::kCrLf || l.end == LineEnd::kNone ||
                          (last && kind == Kind::kTable && l.end == LineEnd::kCr);
    if (what.empty() && end_fine) {
      r.bytes += original;
      continue;
    }
    // Reached only by lines that needed a repair. An empty line, padded just above, is dropped
    // here, while a blank line of full width with CR LF was already copied.
    if (is_blank_line(text)) {
      change(l.number, "Leere Zeile entfernt");
      continue;
    }
    if (l.end == LineEnd::kLf) what.push_back("CR vor LF ergänzt");
    if (l.end == LineEnd::kCr) what.push_back("LF nach CR ergänzt");
    // Applies only where something else in the line changed; a line lacking nothing but its end
    // was copied above.
    if (l.end == LineEnd::kNone) what.push_back("Zeilenende CR LF angefügt");
    r.bytes += text + "\r\n";
    std::string joined;
    for (const std::string& w : what) joined += (joined.empty() ? "" : "; ") + w;
    change(l.number, joined);
  }
  // Both counts use the same rule, so the caller can compare them and notice a lost record. No
  // comparison is made here.
  r.records_in = data_lines(file, kind);
  r.records_out = data_lines(r.bytes, kind);
  return r;
}

// The header faults; false when no line can be read at all.
bool check_header(const Header& h, Kind kind, std::vector<Message>& faults) {
  const std::string consequence = kind == Kind::kStations
                                      ? "das Programm meldet „Es sind keine Daten gespeichert !“"
                                      : "das Programm findet keinen Kanal";
  if (!h.found) {
    faults.push_back({1, "Kein Kopf mit „TX:“ – " + consequence});
    return false;
  }
  // Tested first because text after "TX:" also makes crlf false, and the more general fault would
  // hide the real cause. At most one header fault is reported.
  if (h.in_record)
    faults.push_back({h.line,
                      "„TX:“ steht mitten in einem Datensatz und die Datei hat keinen "
                      "Kopf – das Programm liest sie bis dahin als Kopf und die Zeilen "
                      "danach verschoben"});
  else if (h.refused)
    faults.push_back({h.line, "„TX:“ steht am Dateiende – " + consequence});
  else if (!h.crlf)
    faults.push_back({h.line,
                      "Nach „TX:“ folgt nicht CR LF – die Zeilen danach werden "
                      "verschoben gelesen"});
  // True even after a fault, so the lines are still checked one by one.
  return true;
}

}  // namespace

CheckResult check_station_list(std::string_view list,
                               std::optional<std::string_view> channel_table) {
  CheckResult r;
  const Header h = read_header(list, Kind::kStations);
  if (!check_header(h, Kind::kStations, r.faults)) return r;
  if (channel_table && !search::header_end(*channel_table)) {
    r.faults.push_back({0,
                        "kanal.txt hat keinen lesbaren Kopf mit „TX:“ – keine Station zeigt "
                        "eine Frequenz"});
    channel_table.reset();
  }
  const auto lines = split_lines(list, h.data_begin, h.line + 1);
  const std::size_t counted = counted_lines(lines, list, station_record::kSize);
  // Empty lines and the end mark have no fields to check; their shape is still examined below. A
  // line of blanks does count as a record.
  auto is_record = [](const TextLine& l) {
    return !l.text.empty() && !(l.end == LineEnd::kNone && l.text == "\x1a");
  };
  std::optional<ChannelLookup> lookup;
  if (channel_table) {
    // Gathering the keys first lets one search of the table serve the whole list, with repeated
    // channels held once.
    std::set<std::string> keys;
    for (std::size_t i = 0; i < counted; ++i)
      if (is_record(lines[i])) keys.insert(channel_key(lines[i].text));
    lookup.emplace(ChannelLookup{find_channels(*channel_table, keys), LineNumbers(*channel_table)});
  }
  for (std::size_t i = 0; i < counted; ++i) {
    const TextLine& l = lines[i];
    check_shape(l, i + 1 == lines.size(), Kind::kStations, r.faults);
    if (!is_record(l)) continue;
    check_utf8(l, r.faults);
    check_record(l, lookup ? &*lookup : nullptr, r.faults);
  }
  return r;
}

CheckResult check_channel_table(std::string_view table) {
  CheckResult r;
  const Header h = read_header(table, Kind::kTable);
  if (!check_header(h, Kind::kTable, r.faults)) return r;
  // While this is true, line starts agree with the blocks the lookup reads. It never becomes true
  // again, so duplicates are reported only up to the first misshapen line.
  bool aligned = !h.refused && h.crlf;
  const auto lines = split_lines(table, h.data_begin, h.line + 1);
  const std::size_t counted = counted_lines(lines, table, channel_line::kSize);
  std::set<std::string> keys;
  for (std::size_t i = 0; i < counted; ++i)
    keys.insert(upper_ascii(fit(lines[i].text, channel_line::kKeySize)));
  const auto hits = find_channels(table, keys);
  const LineNumbers numbers(table);
  for (std::size_t i = 0; i < counted; ++i) {
    const TextLine& l = lines[i];
    const std::size_t before = r.faults.size();
    check_shape(l, i + 1 == lines.size(), Kind::kTable, r.faults);
    if (r.faults.size() != before) aligned = false;
    check_utf8(l, r.faults);
    // Once a line is off its block, the lookup of every later one is too.
    const std::string key = fit(l.text, channel_line::kKeySize);
    if (!aligned || key.find_first_not_of(' ') == std::string::npos) continue;
    const auto hit = hits.find(upper_ascii(key));
    // A hit at this line's own offset means the line is the one found. Only a smaller offset shows
    // that an earlier line takes its place.
    if (hit == hits.end() || hit->second >= l.begin) continue;
    const std::string_view other = table.substr(hit->second, channel_line::kSize);
    const std::string where = "Zeile " + number(numbers.at(hit->second));
    const std::string_view other_name = field(other, channel_line::kName);
    // Equal names, ignoring case, are a repeated channel. Different names under the same key mean
    // that the earlier line hides this one.
    if (upper_ascii(other_name) == upper_ascii(fit(l.text, channel_line::kName.width)))
      r.faults.push_back({l.number, "Kanal " + quoted_cp437(trim_right(key)) + " steht schon in " +
                                        where + " – diese Zeile wird nie angezeigt"});
    else
      r.faults.push_back({l.number, "Kanal " + quoted_cp437(trim_right(key)) + " wird von " +
                                        where + " (" + quoted_cp437(trim_right(other_name)) +
                                        ") verdeckt – diese Zeile wird nie angezeigt"});
  }
  return r;
}

FixResult fix_station_list(std::string_view list) { return fix(list, Kind::kStations); }
FixResult fix_channel_table(std::string_view table) { return fix(table, Kind::kTable); }

std::optional<FileKind> kind_by_content(std::string_view head) {
  // Only whole lines: the head may end inside one.
  const std::size_t last = head.find_last_of("\r\n");
  // A head without any line break becomes empty, which gives no answer.
  head = last == std::string_view::npos ? std::string_view() : head.substr(0, last + 1);
  std::size_t records = 0, channels = 0;
  for (const TextLine& l : split_lines(head, 0, 1)) {
    records += looks_like_data(l.text, Kind::kStations);
    channels += looks_like_data(l.text, Kind::kTable);
  }
  // A tie gives no answer, including no data lines of either kind. One line may count for both.
  if (records == channels) return std::nullopt;
  return channels > records ? FileKind::kChannelTable : FileKind::kStationList;
}

}  // namespace qth::importer

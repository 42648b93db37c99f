#include <csv.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>

#include "core/cp437.h"
#include "core/locator.h"
#include "core/station_list.h"
#include "core/station_record.h"
#include "import/channel_update.h"
#include "import/columns.h"
#include "import/frequency.h"
#include "import/import.h"
#include "import/layout.h"
#include "import/text.h"

namespace qth::importer {

namespace {

struct CsvRow {
  std::size_t line;  // where the row starts
  std::vector<std::string> fields;
};

struct CsvData {
  std::vector<CsvRow> rows;
  std::optional<std::size_t> open_quote;  // the line of a row whose quote never closes
};

struct Collector {
  CsvData data;
  std::vector<std::string> fields;
  std::size_t row_line = 1;
  bool row_ended = false;
};

void on_field(void* bytes, std::size_t len, void* self) {
  auto& c = *static_cast<Collector*>(self);
  c.fields.emplace_back(static_cast<const char*>(bytes), len);
}

void on_row(int, void* self) {
  auto& c = *static_cast<Collector*>(self);
  c.data.rows.push_back({c.row_line, std::move(c.fields)});
  c.fields.clear();
  c.row_ended = true;
}

// libcsv's state of a field that has begun; with `quoted` set, an open quote.
constexpr int kFieldBegun = 2;

// Parses with libcsv, feeding one line at a time to learn the line each
// row starts on.
CsvData read_csv(std::string_view text, char delimiter, std::size_t first_line) {
  csv_parser p;
  Collector c;
  if (csv_init(&p, 0) != 0) return {};
  csv_set_delim(&p, static_cast<unsigned char>(delimiter));
  std::size_t line = first_line;
  bool at_row_start = true;
  for (std::size_t begin = 0; begin < text.size();) {
    std::size_t end = text.find_first_of("\r\n", begin);
    if (end == std::string_view::npos)
      end = text.size();
    else if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
      end += 2;
    else
      ++end;
    const std::string_view piece = text.substr(begin, end - begin);
    if (at_row_start) c.row_line = line;
    c.row_ended = false;
    csv_parse(&p, piece.data(), piece.size(), on_field, on_row, &c);
    at_row_start =
        c.row_ended || (at_row_start && piece.find_first_not_of("\r\n") == std::string_view::npos);
    ++line;
    begin = end;
  }
  if (p.pstate == kFieldBegun && p.quoted) c.data.open_quote = c.row_line;
  csv_fini(&p, on_field, on_row, &c);
  csv_free(&p);
  return std::move(c.data);
}

// The separator: ',' or ';', whichever the first row holds more of
// outside quotes; a comma when neither.
char detect_delimiter(std::string_view text) {
  std::size_t commas = 0, semicolons = 0;
  bool quoted = false;
  for (char ch : text) {
    if (ch == '"') quoted = !quoted;
    if (quoted) continue;
    if (ch == '\n' || ch == '\r') break;
    commas += ch == ',';
    semicolons += ch == ';';
  }
  return semicolons > commas ? ';' : ',';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

bool is_whole_number(std::string_view s) {
  s = trim(s);
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// The six locator characters of a text, or nullopt when unusable.
std::optional<std::array<char, 6>> parse_locator(std::string_view text) {
  const std::string s = upper_ascii(trim(text));
  if (s.size() != 4 && s.size() < 6) return std::nullopt;
  const std::string six = s.size() == 4 ? s + "LL" : s.substr(0, 6);
  if (!valid_locator(six)) return std::nullopt;
  std::array<char, 6> loc;
  std::copy(six.begin(), six.end(), loc.begin());
  return loc;
}

// Decimal degrees with an optional hemisphere letter before or after the
// number and an optional degree sign; nullopt when unreadable or out of
// range (reason says which).
std::optional<long double> parse_degrees(std::string_view text, bool latitude,
                                         std::string& reason) {
  std::string_view s = trim(text);
  const std::string_view letters = latitude ? "NnSs" : "EeWwOo";
  bool negate = false, hemisphere = false;
  auto take_letter = [&](char ch) {
    if (letters.find(ch) == std::string_view::npos) return false;
    negate = ch == 'S' || ch == 's' || ch == 'W' || ch == 'w';
    hemisphere = true;
    return true;
  };
  if (!s.empty() && take_letter(s.back()))
    s = trim(s.substr(0, s.size() - 1));
  else if (!s.empty() && take_letter(s.front()))
    s = trim(s.substr(1));
  if (s.ends_with("°")) s = trim(s.substr(0, s.size() - 2));
  std::string number(s);
  for (char& ch : number)
    if (ch == ',') ch = '.';
  const std::size_t digits_from = !number.empty() && (number[0] == '-' || number[0] == '+');
  const bool plain = number.size() > digits_from &&
                     number.find_first_not_of("0123456789.", digits_from) == std::string::npos &&
                     number.find('.') == number.rfind('.') && number[digits_from] != '.' &&
                     number.back() != '.';
  double value = 0;
  const char* first = number.data() + (number[0] == '+' ? 1 : 0);
  if (!plain || (hemisphere && digits_from == 1) ||
      std::from_chars(first, number.data() + number.size(), value).ec != std::errc()) {
    reason = (latitude ? "Breite " : "Länge ") + quoted(text) + " unlesbar";
    return std::nullopt;
  }
  if (negate) value = -value;
  const double limit = latitude ? 90 : 180;
  if (!std::isfinite(value) || std::fabs(value) > limit) {
    reason = (latitude ? "Breite " : "Länge ") + quoted(text) + " liegt nicht zwischen -" +
             std::to_string(static_cast<int>(limit)) + " und " +
             std::to_string(static_cast<int>(limit));
    return std::nullopt;
  }
  return value;
}

std::string lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The columns chosen for each field, decided from the header and, for the
// place, from the values.
class Columns {
 public:
  Columns(const std::vector<std::string>& header, const std::vector<CsvRow>& rows,
          const std::vector<ColumnMapping>& user, std::vector<Message>& messages) {
    struct Candidate {
      int rank;
      std::size_t index;
      bool by_user;
    };
    std::map<Field, std::vector<Candidate>> candidates;
    std::vector<bool> user_named(user.size(), false);
    for (std::size_t i = 0; i < header.size(); ++i) {
      const std::string name = normalize_column_name(header[i]);
      bool by_user = false;
      for (std::size_t u = 0; u < user.size(); ++u) {
        if (normalize_column_name(user[u].column) != name) continue;
        user_named[u] = true;
        if (!by_user) candidates[user[u].field].push_back({-1, i, true});
        by_user = true;
      }
      if (by_user) continue;
      if (const auto known = known_column(name))
        candidates[known->field].push_back({known->rank, i, false});
    }
    for (std::size_t u = 0; u < user.size(); ++u)
      if (!user_named[u])
        messages.push_back({1, "Die Spalte " + quoted(user[u].column) +
                                   " aus der Spaltenzuordnung fehlt in der Kopfzeile"});
    for (auto& [field, list] : candidates) {
      if (field == Field::kIgnore) continue;
      std::stable_sort(list.begin(), list.end(),
                       [](const Candidate& a, const Candidate& b) { return a.rank < b.rank; });
      for (const Candidate& c : list) {
        if (field == Field::kPlace && !c.by_user && only_numbers(rows, c.index)) continue;
        chosen_[field] = c.index;
        break;
      }
    }
  }

  bool has(Field f) const { return chosen_.contains(f); }
  std::string_view value(const CsvRow& row, Field f) const {
    const auto it = chosen_.find(f);
    if (it == chosen_.end() || it->second >= row.fields.size()) return {};
    return trim(row.fields[it->second]);
  }
  std::optional<Field> field_of(std::size_t index) const {
    for (const auto& [field, i] : chosen_)
      if (i == index) return field;
    return std::nullopt;
  }

 private:
  static bool only_numbers(const std::vector<CsvRow>& rows, std::size_t index) {
    bool any = false;
    for (std::size_t r = 1; r < rows.size(); ++r) {
      if (index >= rows[r].fields.size() || trim(rows[r].fields[index]).empty()) continue;
      if (!is_whole_number(rows[r].fields[index])) return false;
      any = true;
    }
    return any;
  }

  std::map<Field, std::size_t> chosen_;
};

// The station's input frequency by the input column, else Duplex and
// Offset; nullopt for simplex or when unreadable (reported).
std::optional<Hz> input_of(const Columns& cols, const CsvRow& row, Hz output,
                           std::vector<Message>& messages) {
  auto report = [&](std::string text) { messages.push_back({row.line, std::move(text)}); };
  std::optional<Hz> input;
  if (const std::string_view in = cols.value(row, Field::kInput); !in.empty()) {
    input = parse_mhz(in);
    if (!input) report("Eingabefrequenz " + quoted(in) + " unlesbar – als Simplex eingetragen");
    return input;
  }
  const std::string_view offset_text = cols.value(row, Field::kOffset);
  if (cols.has(Field::kDuplex)) {
    const std::string duplex = lower_ascii(cols.value(row, Field::kDuplex));
    if (duplex.empty() || duplex == "off" || duplex == "simplex" || duplex == "none")
      return std::nullopt;
    if (duplex == "+" || duplex == "-") {
      const auto offset = parse_offset_mhz(offset_text);
      if (!offset) {
        report("Duplex " + quoted(duplex) + " ohne lesbare Ablage " + quoted(offset_text) +
               " – als Simplex eingetragen");
        return std::nullopt;
      }
      const Hz size = offset->hz < 0 ? -offset->hz : offset->hz;
      input = duplex == "+" ? output + size : output - size;
    } else if (duplex == "split") {
      input = parse_mhz(offset_text);
      if (!input) {
        report("Duplex „split“ ohne lesbare Eingabefrequenz in Offset " + quoted(offset_text) +
               " – als Simplex eingetragen");
        return std::nullopt;
      }
    } else {
      report("Duplex-Angabe " + quoted(duplex) +
             " unbekannt (erwartet +, -, split oder off) – als Simplex eingetragen");
      return std::nullopt;
    }
  } else if (!offset_text.empty()) {
    const auto offset = parse_offset_mhz(offset_text);
    if (!offset) {
      report("Ablage " + quoted(offset_text) + " unlesbar – als Simplex eingetragen");
      return std::nullopt;
    }
    input = offset->signed_ ? output + offset->hz : output - offset->hz;
  }
  if (input && *input <= 0) {
    report("Die Ablage ergibt keine gültige Eingabefrequenz – als Simplex eingetragen");
    return std::nullopt;
  }
  return input;
}

}  // namespace

std::string format_message(const Message& m) {
  return m.line == 0 ? m.text : "Zeile " + std::to_string(m.line) + ": " + m.text;
}

ImportResult import_csv(std::string_view csv, const ImportOptions& options,
                        std::string_view channel_table) {
  ImportResult result;
  std::vector<Message>& messages = result.messages;
  const DecodedInput input = decode_input(csv);
  result.latin1 = input.latin1;
  std::string_view text = input.utf8;

  // A first line "sep=;" as spreadsheets write it names the separator.
  std::size_t first_line = 1;
  char delimiter = 0;
  if (text.size() >= 5 && lower_ascii(text.substr(0, 4)) == "sep=" &&
      std::string_view(",;\t|").find(text[4]) != std::string_view::npos &&
      (text.size() == 5 || text[5] == '\r' || text[5] == '\n')) {
    delimiter = text[4];
    const std::size_t lf = text.find('\n');
    text = lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
    first_line = 2;
  }
  if (delimiter == 0) delimiter = detect_delimiter(text);
  const CsvData data = read_csv(text, delimiter, first_line);
  if (data.open_quote)
    messages.push_back({*data.open_quote,
                        "Ein Anführungszeichen wird bis zum Dateiende nicht "
                        "geschlossen – der Rest der Datei ist ein Feld"});

  ChannelUpdate table(channel_table, messages, result.counts);
  const std::string kind = options.kind == ListKind::kRepeaters ? "Relaisliste" : "Digipeaterliste";
  result.station_list = kind + ": aus CSV übernommen\r\n";
  result.station_list = cp437(result.station_list) + std::string(kStationTitle);

  if (data.rows.empty()) {
    messages.push_back({0, "Die CSV-Datei enthält keine Kopfzeile"});
    result.channel_table = table.finish();
    return result;
  }
  const CsvRow& header = data.rows.front();
  const Columns cols(header.fields, data.rows, options.columns, messages);
  for (std::size_t i = 0; i < header.fields.size(); ++i)
    result.columns.push_back(
        {printable(trim(header.fields[i]), 60), cols.field_of(i).value_or(Field::kIgnore)});
  const bool has_position =
      cols.has(Field::kLocator) || (cols.has(Field::kLatitude) && cols.has(Field::kLongitude));
  if (!has_position)
    messages.push_back({header.line,
                        "Keine Spalte für Locator oder Breite und Länge gefunden – "
                        "keine Zeile übernommen"});

  const std::string art = options.kind == ListKind::kRepeaters ? "RPT" : "DIG";
  for (std::size_t r = 1; r < data.rows.size(); ++r) {
    const CsvRow& row = data.rows[r];
    bool blank = true;
    for (const std::string& f : row.fields) blank = blank && trim(f).empty();
    if (blank) continue;
    ++result.counts.rows;
    auto report = [&](std::string t) { messages.push_back({row.line, std::move(t)}); };
    if (!has_position) {
      ++result.counts.skipped;
      continue;
    }

    std::optional<std::array<char, 6>> loc;
    std::string why;
    const std::string_view loc_text = cols.value(row, Field::kLocator);
    if (!loc_text.empty()) {
      loc = parse_locator(loc_text);
      if (!loc) why = "Locator " + quoted(loc_text) + " unbrauchbar";
    }
    if (!loc && cols.has(Field::kLatitude) && cols.has(Field::kLongitude)) {
      const std::string_view lat_text = cols.value(row, Field::kLatitude);
      const std::string_view lon_text = cols.value(row, Field::kLongitude);
      if (!lat_text.empty() || !lon_text.empty()) {
        std::string reason;
        const auto lat = parse_degrees(lat_text, true, reason);
        const auto lon = lat ? parse_degrees(lon_text, false, reason) : std::nullopt;
        if (lat && lon) {
          loc = locator_of(*lon, *lat);
          if (!why.empty()) report(why + " – Position aus Breite und Länge");
          why.clear();
        } else {
          why += (why.empty() ? "" : ", ") + reason;
        }
      }
    }
    if (!loc) {
      report("keine Position (Locator oder Breite/Länge)" + (why.empty() ? "" : ": " + why) +
             " – Zeile ausgelassen");
      ++result.counts.skipped;
      continue;
    }

    std::optional<Hz> output;
    if (const std::string_view out = cols.value(row, Field::kOutput); !out.empty()) {
      output = parse_mhz(out);
      if (!output) report("Ausgabefrequenz " + quoted(out) + " unlesbar");
    }
    const std::optional<Hz> in = output ? input_of(cols, row, *output, messages) : std::nullopt;

    std::string channel = upper_ascii(to_cp437(cols.value(row, Field::kChannel)));
    const bool derived = channel.empty() && output;
    if (derived) channel = channel_designator(*output, in);
    constexpr std::size_t kKeySize = station_record::kChannel.width;
    if (channel.size() > kKeySize)
      report("Kanal " + quoted_cp437(channel) + " auf " + std::to_string(kKeySize) +
             " Zeichen gekürzt");
    const std::string key = fit(channel, kKeySize);
    if (channel.empty())
      report("weder Kanal noch Ausgabefrequenz – die Station zeigt keine eigene Frequenz");
    else if (output)
      table.use(key, *output, in.value_or(*output), derived, row.line);
    else
      table.expect(key, row.line);

    auto text_of = [&](Field f) { return to_cp437(cols.value(row, f)); };
    const std::string place = text_of(Field::kPlace), call = text_of(Field::kCall),
                      art_text = text_of(Field::kArt), mode = text_of(Field::kMode),
                      op = text_of(Field::kVerant), district = text_of(Field::kDis),
                      status = text_of(Field::kStatus);
    result.station_list +=
        station_record::make({.locator = std::string_view(loc->data(), 6),
                              .place = place,
                              .call = call,
                              .channel = key,
                              .kind = cols.value(row, Field::kArt).empty() ? art : art_text,
                              .mode = mode,
                              .op = op,
                              .district = district,
                              .status = status}) +
        "\r\n";
    ++result.counts.records;
  }
  result.channel_table = table.finish();
  std::stable_sort(messages.begin(), messages.end(),
                   [](const Message& a, const Message& b) { return a.line < b.line; });
  return result;
}

}  // namespace qth::importer

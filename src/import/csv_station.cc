#include "import/csv_station.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string_view>

#include "core/ascii.h"
#include "core/locator.h"
#include "core/position.h"
#include "core/station_record.h"
#include "import/frequency.h"
#include "import/layout.h"
#include "import/text.h"

namespace qth::importer {

namespace {

// Messages about one row.
struct Report {
  const CsvRow& row;
  std::vector<Message>& messages;
  void operator()(std::string text) const { messages.push_back({row.line, std::move(text)}); }
};

// The six locator characters of a text, or nullopt when unusable.
std::optional<std::array<char, 6>> parse_locator(std::string_view text) {
  const std::string s = upper_ascii(trim_field(text));
  if (s.size() != 4 && s.size() < 6) return std::nullopt;
  const std::string six = s.size() == 4 ? s + "LL" : s.substr(0, station_record::kLocator.width);
  if (!valid_locator(six)) return std::nullopt;
  std::array<char, 6> loc;
  std::copy(six.begin(), six.end(), loc.begin());
  return loc;
}

bool is_digit(std::string_view s, std::size_t i) {
  return i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]));
}

// Decimal degrees as a CSV column holds them, read by the core's parser of
// one coordinate. The import takes more than the command line: a decimal
// comma, and a degree sign after the number ("51,5°N"). It takes less: a
// letter must be one of the column's hemispheres and excludes any sign,
// the point needs a digit on either side, and only spaces and tabs are
// blanks. Nullopt when unreadable or out of range (reason says which).
std::optional<long double> parse_degrees(std::string_view text, bool latitude,
                                         std::string& reason) {
  std::string_view s = trim_field(text);
  const std::string_view letters = latitude ? "NnSs" : "EeWwOo";
  char letter = 0;
  if (!s.empty() && letters.find(s.back()) != std::string_view::npos) {
    letter = s.back();
    s = trim_field(s.substr(0, s.size() - 1));
  } else if (!s.empty() && letters.find(s.front()) != std::string_view::npos) {
    letter = s.front();
    s = trim_field(s.substr(1));
  }
  if (s.ends_with("°")) s = trim_field(s.substr(0, s.size() - 2));
  std::string number(s);
  std::replace(number.begin(), number.end(), ',', '.');
  const std::size_t point = number.find('.');
  const bool strict = number.find_first_of(" \t\r\n\v\f") == std::string::npos &&
                      (letter == 0 || number.find_first_of("+-") == std::string::npos) &&
                      (point == std::string::npos ||
                       (point > 0 && is_digit(number, point - 1) && is_digit(number, point + 1)));
  const auto read =
      strict ? parse_hemisphere_degrees(letter == 0 ? number : letter + number) : std::nullopt;
  // Positions are placed from doubles: a number too large for one is unreadable.
  const double value = read ? static_cast<double>(read->degrees) : 0;
  if (!read || (letter == 0) != (read->hemisphere == 0) || std::isinf(value)) {
    reason = (latitude ? "Breite " : "Länge ") + quoted(text) + " unlesbar";
    return std::nullopt;
  }
  const double limit = latitude ? 90 : 180;
  if (std::fabs(value) > limit) {
    reason = (latitude ? "Breite " : "Länge ") + quoted(text) + " liegt nicht zwischen -" +
             std::to_string(static_cast<int>(limit)) + " und " +
             std::to_string(static_cast<int>(limit));
    return std::nullopt;
  }
  return value;
}

// The row's sub-square: from the locator column when it is usable, else
// from latitude and longitude. Nullopt when neither gives one (reported).
std::optional<std::array<char, 6>> position_of(const CsvRow& row, const Columns& cols,
                                               const Report& report) {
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
  if (!loc)
    report("keine Position (Locator oder Breite/Länge)" + (why.empty() ? "" : ": " + why) +
           " – Zeile ausgelassen");
  return loc;
}

// A frequency of the row in the unit of its column; nullopt when it is
// unreadable or lies in no amateur band (reported: the row is left out,
// since a station with a wrong frequency is worse than none).
std::optional<Hz> frequency_of(std::string_view text, int unit, std::string_view what,
                               const Report& report) {
  const auto hz = parse_frequency(text, unit);
  if (!hz)
    report(std::string(what) + " " + quoted(text) + " unlesbar – Zeile ausgelassen");
  else if (!amateur_band(*hz))
    report(std::string(what) + " " + quoted(text) +
           " liegt in keinem Amateurfunkband (gelesen in " + std::string(unit_name(unit)) +
           ") – Zeile ausgelassen");
  else
    return hz;
  return std::nullopt;
}

// The station's input frequency (none: simplex) by the input column, else
// by Duplex and Offset.
struct Input {
  bool known = true;  // false: not to be determined (reported), the row is left out
  std::optional<Hz> hz;
};

// A Duplex value as compared: lower case, "dup+"/"dup-" (Icom's lists) as
// "+"/"-".
std::string duplex_value(std::string_view text) {
  std::string d = lower_ascii(text);
  if (d == "dup+" || d == "dup-") d.erase(0, 3);
  return d;
}

Input input_of(const CsvRow& row, const Columns& cols, ListKind kind, Hz output,
               const Report& report) {
  const Input unknown{false, std::nullopt};
  if (const std::string_view in = cols.value(row, Field::kInput); !in.empty()) {
    const auto hz = frequency_of(in, cols.unit(Field::kInput), "Eingabefrequenz", report);
    return hz ? Input{true, hz} : unknown;
  }
  const std::string_view offset_text = cols.value(row, Field::kOffset);
  const int offset_unit = cols.unit(Field::kOffset);
  std::optional<Hz> input;
  if (cols.has(Field::kDuplex)) {
    const std::string duplex = duplex_value(cols.value(row, Field::kDuplex));
    if (duplex.empty() || duplex == "off" || duplex == "simplex" || duplex == "none") return {};
    if (duplex == "+" || duplex == "-") {
      const auto offset = parse_offset(offset_text, offset_unit);
      if (!offset) {
        report("Duplex " + quoted(duplex) + " ohne lesbare Ablage " + quoted(offset_text) +
               " – Zeile ausgelassen");
        return unknown;
      }
      const Hz size = offset->hz < 0 ? -offset->hz : offset->hz;
      input = duplex == "+" ? output + size : output - size;
    } else if (duplex == "split") {
      const auto hz = frequency_of(offset_text, offset_unit,
                                   "Duplex „split“: Eingabefrequenz in Offset", report);
      return hz ? Input{true, hz} : unknown;
    } else {
      report("Duplex-Angabe " + quoted(duplex) +
             " unbekannt (erwartet +, -, split oder off) – Zeile ausgelassen");
      return unknown;
    }
  } else if (!offset_text.empty()) {
    const auto offset = parse_offset(offset_text, offset_unit);
    if (!offset) {
      report("Ablage " + quoted(offset_text) + " unlesbar – Zeile ausgelassen");
      return unknown;
    }
    if (!offset->signed_ && offset->hz != 0) {
      report("Ablage " + quoted(offset_text) +
             " ohne Vorzeichen und keine Duplex-Spalte – ob die Eingabe darüber oder darunter "
             "liegt, ist nicht zu bestimmen; Zeile ausgelassen (Ablage mit + oder - angeben)");
      return unknown;
    }
    input = output + offset->hz;
  } else if (kind == ListKind::kRepeaters && !cols.has(Field::kInput) &&
             !cols.has(Field::kOffset)) {
    report(
        "weder Eingabefrequenz noch Duplex oder Ablage – die Eingabe des Relais ist nicht zu "
        "bestimmen; Zeile ausgelassen");
    return unknown;
  }
  if (input && (*input <= 0 || !amateur_band(*input))) {
    report("Die Ablage " + quoted(offset_text) + " (gelesen in " +
           std::string(unit_name(offset_unit)) +
           ") ergibt keine Eingabefrequenz in einem Amateurfunkband – Zeile ausgelassen");
    return unknown;
  }
  return {true, input};
}

// The row's channel key (five bytes, upper case): the channel column, else
// named from the output frequency. Given to the table with the row's
// frequencies, or as expected there when the row has no output. Nullopt
// when the row gets no channel it can use (reported): a blank key would
// show the first table line that holds five blanks, another station's
// frequencies.
std::optional<std::string> channel_of(const CsvRow& row, const Columns& cols, ListKind kind,
                                      ChannelUpdate& table, const Report& report) {
  std::optional<Hz> output;
  if (const std::string_view out = cols.value(row, Field::kOutput); !out.empty()) {
    output = frequency_of(out, cols.unit(Field::kOutput), "Ausgabefrequenz", report);
    if (!output) return std::nullopt;
  }
  std::optional<Hz> in;
  if (output) {
    const Input input = input_of(row, cols, kind, *output, report);
    if (!input.known) return std::nullopt;
    in = input.hz;
  }

  std::string channel = upper_ascii(to_cp437(cols.value(row, Field::kChannel)));
  const bool derived = channel.empty() && output;
  if (derived) channel = channel_designator(*output, in);
  constexpr std::size_t kKeySize = station_record::kChannel.width;
  if (channel.size() > kKeySize)
    report("Kanal " + quoted_cp437(channel) + " auf " + std::to_string(kKeySize) +
           " Zeichen gekürzt");
  const std::string key = fit(channel, kKeySize);
  if (key.find_first_not_of(' ') == std::string::npos) {
    report(
        "weder Kanal noch Ausgabefrequenz – Zeile ausgelassen (ohne Kanal zeigte die Station "
        "die Frequenzen einer anderen)");
    return std::nullopt;
  }
  if (output)
    table.use(key, *output, in.value_or(*output), derived, row.line);
  else
    table.expect(key, row.line);
  return key;
}

// The three characters of the record's mode: the abbreviation a reader
// knows for a mode that lists spell longer (C4FM "YSF", D-STAR "DV",
// NXDN "NXD", ...), any other of up to three characters as it is
// written, a longer one cut (reported).
std::string mode_of(std::string_view text, const Report& report) {
  std::string key;
  for (char c : text)
    if (c != ' ' && c != '-' && c != '_' && c != '/' && c != '.') key.push_back(ascii_upper(c));
  struct Abbreviation {
    std::string_view mode, field;
  };
  // clang-format off
  static constexpr Abbreviation kModes[] = {
      {"C4FM", "YSF"}, {"FUSION", "YSF"}, {"SYSTEMFUSION", "YSF"}, {"YSF", "YSF"},
      {"DSTAR", "DV"}, {"DV", "DV"}, {"DMR", "DMR"}, {"MOTOTRBO", "DMR"},
      {"NXDN", "NXD"}, {"TETRA", "TET"}, {"P25", "P25"}, {"APCO25", "P25"},
      {"APCOP25", "P25"}, {"FMN", "NFM"}, {"NARROWFM", "NFM"}, {"PACKET", "PKT"},
      {"AX25", "PKT"}, {"APRS", "APR"},
  };
  // clang-format on
  for (const Abbreviation& a : kModes)
    if (key == a.mode) return std::string(a.field);
  std::string mode = to_cp437(text);
  if (mode.size() > station_record::kMode.width) {
    report("Betriebsart " + quoted(text) + " auf " +
           quoted_cp437(mode.substr(0, station_record::kMode.width)) + " gekürzt");
    mode.resize(station_record::kMode.width);
  }
  return mode;
}

}  // namespace

std::optional<std::string> station_record_of(const CsvRow& row, const Columns& cols, ListKind kind,
                                             ChannelUpdate& table, std::vector<Message>& messages) {
  const Report report{row, messages};
  const auto loc = position_of(row, cols, report);
  if (!loc) return std::nullopt;
  const auto key = channel_of(row, cols, kind, table, report);
  if (!key) return std::nullopt;

  auto text_of = [&](Field f) { return to_cp437(cols.value(row, f)); };
  const std::string place = text_of(Field::kPlace), call = text_of(Field::kCall),
                    art = text_of(Field::kArt),
                    mode = mode_of(cols.value(row, Field::kMode), report),
                    op = text_of(Field::kVerant), district = text_of(Field::kDis),
                    status = text_of(Field::kStatus);
  const std::string_view list_art = kind == ListKind::kRepeaters ? "RPT" : "DIG";
  return station_record::make({.locator = std::string_view(loc->data(), loc->size()),
                               .place = place,
                               .call = call,
                               .channel = *key,
                               .kind = cols.value(row, Field::kArt).empty() ? list_art : art,
                               .mode = mode,
                               .op = op,
                               .district = district,
                               .status = status});
}

}  // namespace qth::importer

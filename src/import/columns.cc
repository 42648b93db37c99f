/*
 * Decides which CSV column feeds which station field. Header names are normalized and looked up in
 * an alias table; the Columns constructor gathers the matching columns as candidates for each
 * field, orders them by rank and stores the winner's index together with the unit its header
 * names. value(), unit() and field_of() then read those two maps and never look at the header
 * again. parse_column_mappings() supplies the user's side of the choice from text such as
 * "Comment=locator", and the constructor lets it override the aliases.
 */
#include "import/columns.h"

#include <algorithm>
#include <array>

#include "import/frequency.h"
#include "import/text.h"

namespace qth::importer {

namespace {

// name has to be written in the form normalize_column_name() produces, because the lookup compares
// exactly: an entry with a capital, a blank or a hyphen would never match.
struct Alias {
  std::string_view name;
  Field field;
  // Separates clear names from vague ones. With both "Name" (2) and "City" (0) in a header, the
  // place comes from "City".
  int rank;
};

// clang-format off
constexpr Alias kAliases[] = {
    {"locator", Field::kLocator, 0}, {"qthlocator", Field::kLocator, 0},
    {"grid", Field::kLocator, 0}, {"gridsquare", Field::kLocator, 0},
    {"maidenhead", Field::kLocator, 0}, {"maidenheadlocator", Field::kLocator, 0},
    {"loc", Field::kLocator, 0}, {"wwl", Field::kLocator, 0},
    {"latitude", Field::kLatitude, 0}, {"lat", Field::kLatitude, 0},
    {"breite", Field::kLatitude, 0}, {"breitengrad", Field::kLatitude, 0},
    {"longitude", Field::kLongitude, 0}, {"lon", Field::kLongitude, 0},
    {"long", Field::kLongitude, 0}, {"lng", Field::kLongitude, 0},
    {"länge", Field::kLongitude, 0}, {"laenge", Field::kLongitude, 0},
    {"längengrad", Field::kLongitude, 0}, {"laengengrad", Field::kLongitude, 0},
    {"ort", Field::kPlace, 0}, {"qth", Field::kPlace, 0}, {"city", Field::kPlace, 0},
    {"standort", Field::kPlace, 0}, {"location", Field::kPlace, 1}, {"name", Field::kPlace, 2},
    {"nearestcity", Field::kPlace, 0},
    {"call", Field::kCall, 0}, {"callsign", Field::kCall, 0}, {"rufzeichen", Field::kCall, 0},
    {"repeatercallsign", Field::kCall, 0},
    {"rx", Field::kOutput, 0}, {"output", Field::kOutput, 0}, {"ausgabe", Field::kOutput, 0},
    {"rxfreq", Field::kOutput, 0}, {"rxfrequency", Field::kOutput, 0},
    {"outputfreq", Field::kOutput, 0}, {"outputfrequency", Field::kOutput, 0},
    {"ausgabefrequenz", Field::kOutput, 0}, {"downlink", Field::kOutput, 0},
    {"frequency", Field::kOutput, 1}, {"frequenz", Field::kOutput, 1},
    {"freq", Field::kOutput, 1},
    {"tx", Field::kInput, 0}, {"input", Field::kInput, 0}, {"eingabe", Field::kInput, 0},
    {"txfreq", Field::kInput, 0}, {"txfrequency", Field::kInput, 0},
    {"inputfreq", Field::kInput, 0}, {"inputfrequency", Field::kInput, 0},
    {"eingabefrequenz", Field::kInput, 0}, {"uplink", Field::kInput, 0},
    {"duplex", Field::kDuplex, 0}, {"dup", Field::kDuplex, 0},
    {"offset", Field::kOffset, 0}, {"ablage", Field::kOffset, 0}, {"shift", Field::kOffset, 0},
    {"channel", Field::kChannel, 0}, {"kanal", Field::kChannel, 0},
    {"mode", Field::kMode, 0}, {"mod", Field::kMode, 0}, {"betriebsart", Field::kMode, 0},
    {"art", Field::kArt, 0},
    {"verant", Field::kVerant, 0}, {"verantwortlich", Field::kVerant, 0},
    {"sysop", Field::kVerant, 0},
    {"dis", Field::kDis, 0}, {"s", Field::kStatus, 0},
};

// Indexed by the numeric value of Field, in both directions (field_by_name, field_name), so the
// order here must follow the enumerators.
constexpr std::array<std::string_view, 16> kFieldNames = {
    "ignore", "locator", "lat", "lon", "place", "call", "output", "input",
    "duplex", "offset", "channel", "mode", "art", "verant", "dis", "s",
};
// clang-format on

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Accepts the aliases as well as the short names, so "grid" in a mapping means the locator. An
// alias's rank is dropped, since a user's choice outranks the known names anyway.
std::optional<Field> field_by_name(std::string_view normalized) {
  for (std::size_t i = 0; i < kFieldNames.size(); ++i)
    if (kFieldNames[i] == normalized) return static_cast<Field>(i);
  if (normalized == "latitude") return Field::kLatitude;
  if (normalized == "longitude") return Field::kLongitude;
  if (auto known = known_column(normalized)) return known->field;
  return std::nullopt;
}

// Digits alone count: "-5", "1.5" and an empty field all fail.
bool is_whole_number(std::string_view s) {
  s = trim_field(s);
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// Whether the data rows hold nothing but whole numbers in the column, and
// at least one.
bool only_numbers(const std::vector<CsvRow>& rows, std::size_t index) {
  // Stays false when there are no data rows or the column is blank throughout, so such a column is
  // not ruled out as a place.
  bool any = false;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    if (index >= rows[r].fields.size() || trim_field(rows[r].fields[index]).empty()) continue;
    if (!is_whole_number(rows[r].fields[index])) return false;
    any = true;
  }
  return any;
}

}  // namespace

// The bracket or unit has to go first, while the separators that set off the last word are still
// there: "Output Freq (MHz)" becomes "outputfreq". A header that is nothing but a unit stays
// whole, since find_last_of() then gives npos.
std::string normalize_column_name(std::string_view utf8) {
  std::string_view s = trim(utf8);
  if (!s.empty() && (s.back() == ')' || s.back() == ']')) {
    const std::size_t open = s.rfind(s.back() == ')' ? '(' : '[');
    // open > 0 keeps a header that consists of the bracket alone from shrinking to an empty name.
    if (open != std::string_view::npos && open > 0) s = trim(s.substr(0, open));
  } else if (unit_of_header(s)) {
    // A unit as the last word: "Offset kHz".
    s = trim(s.substr(0, s.find_last_of(" \t_-")));
  }
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == ' ' || c == '\t' || c == '-' || c == '_' || c == '.' || c == '/') continue;
    if (c >= 'A' && c <= 'Z') {
      out.push_back(static_cast<char>(c - 'A' + 'a'));
    } else if (c == '\xC3' && i + 1 < s.size() &&
               (s[i + 1] == '\x84' || s[i + 1] == '\x96' || s[i + 1] == '\x9C')) {
      // Ä Ö Ü to ä ö ü: the same second byte with 0x20 set.
      out.push_back(c);
      out.push_back(static_cast<char>(s[i + 1] | 0x20));
      ++i;
    } else {
      // Other bytes pass unchanged, so capitals such as É are not folded and must match as
      // written.
      out.push_back(c);
    }
  }
  return out;
}

std::optional<KnownName> known_column(std::string_view normalized) {
  for (const Alias& a : kAliases)
    if (a.name == normalized) return KnownName{a.field, a.rank};
  return std::nullopt;
}

std::string_view field_name(Field f) { return kFieldNames[static_cast<std::size_t>(f)]; }

// The switch has no default, which lets a compiler warn when a new Field lacks a label. kIgnore
// leaves it for the text at the end.
std::string_view field_label(Field f) {
  switch (f) {
    case Field::kIgnore: break;
    case Field::kLocator: return "Locator";
    case Field::kLatitude: return "Breite";
    case Field::kLongitude: return "Länge";
    case Field::kPlace: return "Ort";
    case Field::kCall: return "Rufzeichen";
    case Field::kOutput: return "Ausgabefrequenz (RX)";
    case Field::kInput: return "Eingabefrequenz (TX)";
    case Field::kDuplex: return "Duplex";
    case Field::kOffset: return "Ablage";
    case Field::kChannel: return "Kanal";
    case Field::kMode: return "Betriebsart (Mod)";
    case Field::kArt: return "Art";
    case Field::kVerant: return "Verant";
    case Field::kDis: return "Dis";
    case Field::kStatus: return "S";
  }
  return "nicht verwendet";
}

// Stops at the first bad item with error set; mappings read before it remain in the result. Blank
// items, as from a trailing comma or an empty text, are skipped.
ColumnMappings parse_column_mappings(std::string_view text) {
  ColumnMappings result;
  std::size_t begin = 0;
  while (begin <= text.size()) {
    std::size_t end = text.find(',', begin);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view item = trim(text.substr(begin, end - begin));
    begin = end + 1;
    if (item.empty()) continue;
    // The first "=" splits the item, so a column whose name contains "=" or a comma cannot be
    // addressed here.
    const std::size_t eq = item.find('=');
    if (eq == std::string_view::npos) {
      result.error = "Spaltenangabe " + quoted(item) + " ohne „=“ (erwartet: Spalte=Feld)";
      return result;
    }
    const std::string_view column = trim(item.substr(0, eq));
    const std::string_view field = trim(item.substr(eq + 1));
    if (column.empty()) {
      result.error = "Spaltenangabe " + quoted(item) + " ohne Spaltennamen";
      return result;
    }
    // "-" must be tested before normalizing, which would drop the hyphen and leave an empty name.
    const auto f = field == "-" ? Field::kIgnore : field_by_name(normalize_column_name(field));
    if (!f) {
      std::string names;
      for (std::string_view n : kFieldNames) names += (names.empty() ? "" : ", ") + std::string(n);
      result.error = "unbekanntes Feld " + quoted(field) + " – möglich sind " + names;
      return result;
    }
    // The name is kept as typed; the Columns constructor normalizes it when it compares.
    result.mappings.push_back({std::string(column), *f});
  }
  return result;
}

// rows must not be empty, since the header is taken from rows.front().
Columns::Columns(const std::vector<CsvRow>& rows, const std::vector<ColumnMapping>& user,
                 std::vector<Message>& messages) {
  struct Candidate {
    int rank;
    std::size_t index;
    bool by_user;
  };
  const std::vector<std::string>& header = rows.front().fields;
  std::map<Field, std::vector<Candidate>> candidates;
  std::vector<bool> user_named(user.size(), false);
  for (std::size_t i = 0; i < header.size(); ++i) {
    const std::string name = normalize_column_name(header[i]);
    bool by_user = false;
    for (std::size_t u = 0; u < user.size(); ++u) {
      // Both sides are normalized, so the mapping "offset=offset" also finds a header "Offset
      // (kHz)".
      if (normalize_column_name(user[u].column) != name) continue;
      user_named[u] = true;
      // If several mappings name the same column, the first one decides its field. The later ones
      // still count as found and cause no message.
      if (!by_user) candidates[user[u].field].push_back({-1, i, true});
      by_user = true;
    }
    // A mapped column is not offered under its known name as well, so "Output=-" really takes it
    // out of use.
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
    // Candidates were added from left to right, so the sort must be stable for the leftmost to win
    // among equal ranks. The user's -1 comes before the aliases' 0.
    std::stable_sort(list.begin(), list.end(),
                     [](const Candidate& a, const Candidate& b) { return a.rank < b.rank; });
    for (const Candidate& c : list) {
      // Passing over goes on to the next candidate: if "Location" holds 1, 2, 3, a "Name" column
      // can still become the place. If none is left, the field has no column.
      if (field == Field::kPlace && !c.by_user && only_numbers(rows, c.index)) continue;
      chosen_[field] = c.index;
      // Read from the raw header, because normalizing strips the unit.
      if (const auto unit = unit_of_header(header[c.index])) units_[field] = *unit;
      break;
    }
  }
}

// The result points into row and is valid no longer than it. A row shorter than the header gives
// an empty value, just like a field without a column; has() tells the two apart.
std::string_view Columns::value(const CsvRow& row, Field f) const {
  const auto it = chosen_.find(f);
  if (it == chosen_.end() || it->second >= row.fields.size()) return {};
  return trim_field(row.fields[it->second]);
}

int Columns::unit(Field f) const {
  const auto it = units_.find(f);
  return it == units_.end() ? kMhzExponent : it->second;
}

// A column is a candidate for at most one field, so the first hit is the sole one. A column that
// lost to a better candidate gives nullopt.
std::optional<Field> Columns::field_of(std::size_t index) const {
  for (const auto& [field, i] : chosen_)
    if (i == index) return field;
  return std::nullopt;
}

}  // namespace qth::importer

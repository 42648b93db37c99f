/*
 * Turns frequency text into whole hertz and hertz back into MHz text or channel names, in integer
 * arithmetic throughout, so no binary fraction can make two equal frequencies differ. Frequencies
 * and offsets share one number reader, where a unit written in the value overrides the exponent
 * passed in; the two public parsers add only their own rules for sign and zero. No state is kept
 * between calls, and text that cannot be read comes back as nullopt.
 */
#include "import/frequency.h"

#include <cctype>
#include <cstdio>

#include "core/ascii.h"

namespace qth::importer {

namespace {

constexpr Hz kMHz = 1'000'000;

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The exponent of a unit name (any case), or -1.
int exponent_of(std::string_view unit) {
  std::string u;
  for (char c : unit) u.push_back(ascii_lower(c));
  if (u == "hz") return 0;
  if (u == "khz") return 3;
  if (u == "mhz") return 6;
  if (u == "ghz") return 9;
  return -1;
}

// A unit after the number ("145.6 MHz", "438650kHz"): taken off s, and its
// exponent in exponent.
void take_unit(std::string_view& s, int& exponent) {
  // Walks back over the trailing letters, so "438650kHz" splits at the k without needing a blank.
  std::size_t i = s.size();
  while (i > 0 && std::isalpha(static_cast<unsigned char>(s[i - 1]))) --i;
  const int e = exponent_of(s.substr(i));
  // With no letters, or letters that name no unit, s stays whole; the letters then stop the digit
  // loop and the number is refused.
  if (e < 0) return;
  exponent = e;
  s = trim(s.substr(0, i));
}

// Exclusive upper limit of a parsed value, which also keeps the 64-bit arithmetic in
// parse_magnitude from overflowing.
constexpr Hz kMaxHz = 1'000'000'000'000;

// An unsigned decimal number in the unit 10^exponent Hz, 0 allowed.
std::optional<Hz> parse_magnitude(std::string_view s, int exponent) {
  s = trim(s);
  take_unit(s, exponent);
  Hz scale = 1;
  for (int k = 0; k < exponent; ++k) scale *= 10;
  Hz whole = 0, fraction = 0;
  std::size_t i = 0, digits = 0;
  for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i, ++digits) {
    whole = whole * 10 + (s[i] - '0');
    // Checked after each digit: whole stays below 10^12, so the next multiplication by ten cannot
    // overflow however long the text is.
    if (whole >= kMaxHz) return std::nullopt;
  }
  // A digit must come before the decimal mark: ".5" is refused, while "145." passes.
  if (digits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == '.' || s[i] == ',')) {
    ++i;
    Hz unit = scale;
    bool round_up = false;
    for (int k = 0; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i, ++k) {
      // Each decimal is worth a tenth of the one before: in "145.6" MHz the 6 adds 6 * 100'000 Hz.
      // The first digit below one hertz only decides the rounding, and later ones are checked as
      // digits but add nothing.
      if (k < exponent) {
        unit /= 10;
        fraction += (s[i] - '0') * unit;
      } else if (k == exponent) {
        round_up = s[i] >= '5';
      }
    }
    if (round_up) ++fraction;
  }
  // Refuses leftover characters, such as a second decimal mark, and tests the limit by division,
  // because whole * scale could itself overflow before it was compared.
  if (i != s.size() || whole > (kMaxHz - 1 - fraction) / scale) return std::nullopt;
  return whole * scale + fraction;
}

}  // namespace

std::optional<int> unit_of_header(std::string_view name) {
  name = trim(name);
  if (!name.empty() && (name.back() == ')' || name.back() == ']')) {
    // Searches for the opening bracket of the same kind as the closing one, from the right, so the
    // last bracket pair counts.
    const std::size_t open = name.rfind(name.back() == ')' ? '(' : '[');
    if (open == std::string_view::npos) return std::nullopt;
    const int e = exponent_of(trim(name.substr(open + 1, name.size() - open - 2)));
    return e < 0 ? std::nullopt : std::optional<int>(e);
  }
  const std::size_t cut = name.find_last_of(" \t_-");
  // A name of a single word gives no unit, even if that word is "MHz".
  if (cut == std::string_view::npos) return std::nullopt;
  const int e = exponent_of(name.substr(cut + 1));
  return e < 0 ? std::nullopt : std::optional<int>(e);
}

std::optional<Hz> parse_frequency(std::string_view text, int exponent) {
  const auto hz = parse_magnitude(text, exponent);
  if (!hz || *hz <= 0) return std::nullopt;
  return hz;
}

std::optional<Offset> parse_offset(std::string_view text, int exponent) {
  text = trim(text);
  Offset o;
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    o.signed_ = true;
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  // The sign is already gone, so a second one, as in "+-0.6", is no digit and fails here. "-0.6"
  // in MHz becomes -600'000 with signed_ set.
  const auto hz = parse_magnitude(text, exponent);
  if (!hz) return std::nullopt;
  o.hz = negative ? -*hz : *hz;
  return o;
}

// Both limits of a band belong to it: 144 MHz and 148 MHz are inside.
bool amateur_band(Hz hz) {
  constexpr Hz kKHz = 1000;
  struct Band {
    Hz low, high;
  };
  // clang-format off
  static constexpr Band kBands[] = {
      {135'700, 137'800}, {472 * kKHz, 479 * kKHz}, {1'800 * kKHz, 2'000 * kKHz},
      {3'500 * kKHz, 4'000 * kKHz}, {5'250 * kKHz, 5'450 * kKHz}, {7'000 * kKHz, 7'300 * kKHz},
      {10'100 * kKHz, 10'150 * kKHz}, {14'000 * kKHz, 14'350 * kKHz},
      {18'068 * kKHz, 18'168 * kKHz}, {21'000 * kKHz, 21'450 * kKHz},
      {24'890 * kKHz, 24'990 * kKHz}, {28'000 * kKHz, 29'700 * kKHz},
      {50 * kMHz, 54 * kMHz}, {69'900 * kKHz, 70'500 * kKHz}, {144 * kMHz, 148 * kMHz},
      {219 * kMHz, 225 * kMHz}, {420 * kMHz, 450 * kMHz}, {902 * kMHz, 928 * kMHz},
      {1'240 * kMHz, 1'300 * kMHz}, {2'300 * kMHz, 2'450 * kMHz}, {3'300 * kMHz, 3'500 * kMHz},
      {5'650 * kMHz, 5'925 * kMHz}, {10'000 * kMHz, 10'500 * kMHz},
      {24'000 * kMHz, 24'250 * kMHz}, {47'000 * kMHz, 47'200 * kMHz},
      {76'000 * kMHz, 81'500 * kMHz}, {122'250 * kMHz, 123'000 * kMHz},
      {134'000 * kMHz, 149'000 * kMHz}, {241'000 * kMHz, 250'000 * kMHz},
  };
  // clang-format on
  for (const Band& b : kBands)
    if (hz >= b.low && hz <= b.high) return true;
  return false;
}

std::string_view unit_name(int exponent) {
  switch (exponent) {
    case 0: return "Hz";
    case 3: return "kHz";
    case 9: return "GHz";
    default: return "MHz";
  }
}

std::string format_mhz(Hz hz, std::size_t width) {
  std::string text;
  // Drops one decimal per round until the text fits. If even whole MHz are too wide, that text is
  // returned longer than width.
  for (int decimals = 4; decimals >= 0; --decimals) {
    Hz unit = 1;
    for (int k = decimals; k < 6; ++k) unit *= 10;
    // Rounds before splitting into MHz and decimals, so a carry reaches the MHz: 145'999'960 Hz
    // gives 1'460'000 units of 100 Hz, "146.0000".
    const Hz units = (hz + unit / 2) / unit;
    Hz per_mhz = 1;
    for (int k = 0; k < decimals; ++k) per_mhz *= 10;
    char buf[32];
    if (decimals > 0)
      std::snprintf(buf, sizeof buf, "%lld.%0*lld", static_cast<long long>(units / per_mhz),
                    decimals, static_cast<long long>(units % per_mhz));
    else
      std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(units));
    text = buf;
    if (text.size() <= width) break;
  }
  return text;
}

std::string channel_designator(Hz output, std::optional<Hz> input) {
  constexpr Hz kStep = 12'500;
  const bool simplex = !input || *input == output;
  struct Band {
    Hz first, end;
    const char* repeater;
    const char* simplex;
  };
  static constexpr Band kBands[] = {{145 * kMHz, 146 * kMHz, "RV", "V"},
                                    {430 * kMHz, 440 * kMHz, "RU", "U"}};
  for (const Band& b : kBands) {
    // An output inside a band but off the raster matches neither entry and gets the kHz name
    // below: 145.605 MHz leaves a remainder of 5'000 and becomes "45605". On the raster, 438.650
    // MHz is 8'650'000 / 12'500 = 692, "RU692" with a different input.
    if (output < b.first || output >= b.end || (output - b.first) % kStep != 0) continue;
    return (simplex ? b.simplex : b.repeater) + std::to_string((output - b.first) / kStep);
  }
  const Hz khz = (output + 500) / 1000;
  char buf[8];
  // Padded with zeros to five digits, the length of a channel key: 1200.500 MHz gives "00500".
  std::snprintf(buf, sizeof buf, "%05lld", static_cast<long long>(khz % 100'000));
  return buf;
}

}  // namespace qth::importer

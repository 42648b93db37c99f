/*
 * Reads MHz text into whole hertz and turns hertz back into table text or a channel name, in
 * integer arithmetic so that no binary fraction shifts a frequency. parse_mhz and parse_offset_mhz
 * share parse_magnitude, which takes no sign: the first refuses zero, the second strips the sign
 * beforehand. format_mhz and channel_designator work on plain hertz values, and no state is kept
 * between calls.
 */
#include "import/frequency.h"

#include <cctype>
#include <cstdio>

namespace qth::importer {

namespace {

constexpr Hz kMHz = 1'000'000;

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool ends_with_mhz(std::string_view s) {
  if (s.size() < 3) return false;
  const std::string_view tail = s.substr(s.size() - 3);
  return (tail[0] == 'M' || tail[0] == 'm') && (tail[1] == 'H' || tail[1] == 'h') &&
         (tail[2] == 'Z' || tail[2] == 'z');
}

// Unsigned decimal MHz, 0 allowed.
std::optional<Hz> parse_magnitude(std::string_view s) {
  s = trim(s);
  if (ends_with_mhz(s)) s = trim(s.substr(0, s.size() - 3));
  Hz whole = 0, fraction = 0;
  std::size_t i = 0, digits = 0;
  for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i, ++digits) {
    // The limit counts digits, leading zeros included, and keeps whole * kMHz far inside 64 bits.
    if (digits == 6) return std::nullopt;
    whole = whole * 10 + (s[i] - '0');
  }
  if (digits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == '.' || s[i] == ',')) {
    ++i;
    Hz scale = kMHz;
    bool round_up = false;
    for (std::size_t k = 0; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]));
         ++i, ++k) {
      // Six decimals reach the hertz: for "145.6" scale drops to 100,000 and the 6 adds 600,000.
      // The seventh digit rounds half up, later ones are read over.
      if (k < 6) {
        scale /= 10;
        fraction += (s[i] - '0') * scale;
      } else if (k == 6) {
        round_up = s[i] >= '5';
      }
    }
    if (round_up) ++fraction;
  }
  // Leftover text, such as a second decimal mark, makes the whole input unusable.
  if (i != s.size()) return std::nullopt;
  return whole * kMHz + fraction;
}

}  // namespace

std::optional<Hz> parse_mhz(std::string_view text) {
  const auto hz = parse_magnitude(text);
  if (!hz || *hz <= 0) return std::nullopt;
  return hz;
}

std::optional<Offset> parse_offset_mhz(std::string_view text) {
  text = trim(text);
  Offset o;
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    o.signed_ = true;
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  const auto hz = parse_magnitude(text);
  if (!hz) return std::nullopt;
  o.hz = negative ? -*hz : *hz;
  return o;
}

std::string format_mhz(Hz hz, std::size_t width) {
  std::string text;
  for (int decimals = 4; decimals >= 0; --decimals) {
    Hz unit = 1;
    for (int k = decimals; k < 6; ++k) unit *= 10;
    // 1297.5 MHz at width 8: four decimals give nine characters, so the next turn has unit 1000
    // and 1,297,500 units, written "1297.500". If even zero decimals are too wide, the longer text
    // is returned.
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
    // 145.6 MHz lies 600,000 Hz above its band start, 48 steps, hence "RV48" or "V48"; a frequency
    // off the raster falls through to the kHz name.
    if (output < b.first || output >= b.end || (output - b.first) % kStep != 0) continue;
    return (simplex ? b.simplex : b.repeater) + std::to_string((output - b.first) / kStep);
  }
  const Hz khz = (output + 500) / 1000;
  char buf[8];
  std::snprintf(buf, sizeof buf, "%05lld", static_cast<long long>(khz % 100'000));
  return buf;
}

}  // namespace qth::importer

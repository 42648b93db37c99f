#include "core/position.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace qth {

namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

std::optional<NamedPosition> parse_locator(std::string_view text) {
  const std::size_t n = text.size();
  if (n < 2 || n > 12 || n % 2 != 0) return std::nullopt;
  std::string loc;
  for (char c : text) loc.push_back(upper(c));
  // The sixth pair, digits again, is only for reading a position.
  for (std::size_t i = 0; i < n; ++i)
    if (i < 10 ? !locator_char_valid(i, loc[i]) : loc[i] < '0' || loc[i] > '9') return std::nullopt;

  Position p;
  if (n == 6) {
    p = locator_centre(loc.c_str());  // the full screen's own centre
  } else {
    // The south-west corner of the square, then the centre of the finest
    // division given.
    long double lon = -180.0L + 20 * (loc[0] - 'A');
    long double lat = -90.0L + 10 * (loc[1] - 'A');
    long double w = 20, h = 10;  // size of the square in degrees
    if (n >= 4) {
      w /= 10;
      h /= 10;
      lon += w * (loc[2] - '0');
      lat += h * (loc[3] - '0');
    }
    if (n >= 6) {
      w /= 24;
      h /= 24;
      lon += w * (loc[4] - 'A');
      lat += h * (loc[5] - 'A');
    }
    if (n >= 8) {
      w /= 10;
      h /= 10;
      lon += w * (loc[6] - '0');
      lat += h * (loc[7] - '0');
    }
    if (n >= 10) {
      w /= 24;
      h /= 24;
      lon += w * (loc[8] - 'A');
      lat += h * (loc[9] - 'A');
    }
    if (n >= 12) {
      w /= 10;
      h /= 10;
      lon += w * (loc[10] - '0');
      lat += h * (loc[11] - '0');
    }
    p = {lon + w / 2, lat + h / 2};
  }
  return NamedPosition{p, loc, std::string(text)};
}

bool latitude_letter(char c) { return c == 'N' || c == 'S'; }

std::optional<NamedPosition> parse_degree_pair(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos)
    return std::nullopt;
  std::optional<HemisphereDegrees> a = parse_hemisphere_degrees(text.substr(0, comma));
  std::optional<HemisphereDegrees> b = parse_hemisphere_degrees(text.substr(comma + 1));
  if (!a || !b) return std::nullopt;
  // Latitude first, unless the letters say otherwise.
  if ((a->hemisphere != 0 && !latitude_letter(a->hemisphere)) || latitude_letter(b->hemisphere))
    std::swap(a, b);
  if ((a->hemisphere != 0 && !latitude_letter(a->hemisphere)) ||
      (b->hemisphere != 0 && latitude_letter(b->hemisphere)))
    return std::nullopt;
  const long double lat = a->degrees, lon = b->degrees;
  if (!(std::fabs(lat) <= 90) || !(std::fabs(lon) <= 180)) return std::nullopt;
  return NamedPosition{{lon, lat}, "", std::string(text)};
}

}  // namespace

std::optional<HemisphereDegrees> parse_hemisphere_degrees(std::string_view s) {
  s = trimmed(s);
  char letter = 0;
  if (!s.empty() && std::isalpha(static_cast<unsigned char>(s.front()))) {
    letter = upper(s.front());
    s.remove_prefix(1);
  } else if (!s.empty() && std::isalpha(static_cast<unsigned char>(s.back()))) {
    letter = upper(s.back());
    s.remove_suffix(1);
  }
  if (letter == 'E') letter = 'O';
  if (letter != 0 && letter != 'N' && letter != 'S' && letter != 'O' && letter != 'W')
    return std::nullopt;
  s = trimmed(s);
  if (s.empty()) return std::nullopt;
  // A plain decimal number: digits, one point, an optional sign.
  std::size_t i = s.front() == '-' || s.front() == '+' ? 1 : 0;
  bool digits = false, point = false;
  for (std::size_t k = i; k < s.size(); ++k) {
    if (std::isdigit(static_cast<unsigned char>(s[k])))
      digits = true;
    else if (s[k] == '.' && !point)
      point = true;
    else
      return std::nullopt;
  }
  if (!digits) return std::nullopt;
  const std::string number(s);
  long double v = std::strtold(number.c_str(), nullptr);
  if (letter != 0 && s.front() == '-') return std::nullopt;  // "-51 S" says it twice
  if (letter == 'S' || letter == 'W') v = -v;
  return HemisphereDegrees{v, letter};
}

std::optional<NamedPosition> parse_position(std::string_view text) {
  text = trimmed(text);
  if (text.find(',') != std::string_view::npos) return parse_degree_pair(text);
  return parse_locator(text);
}

}  // namespace qth

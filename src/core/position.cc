#include "core/position.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "core/ascii.h"

namespace qth {

namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

std::optional<NamedPosition> parse_locator(std::string_view text) {
  const std::size_t n = text.size();
  if (n < 2 || n > 12 || n % 2 != 0) return std::nullopt;
  std::string loc(text);
  for (char& c : loc) c = ascii_upper(c);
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
  return NamedPosition{p, std::move(loc), std::string(text)};
}

bool latitude_letter(char c) { return c == 'N' || c == 'S'; }

// Degrees, minutes and seconds without sign or letter: D°M'S" (the
// seconds written " or '', the minutes and seconds may be left out, their
// last mark too) or D:M:S, D:M. Minutes and seconds below 60; only the
// last number may have decimals.
std::optional<long double> parse_dms(std::string_view s) {
  const bool colons = s.find(':') != std::string_view::npos;
  const auto take = [&s](std::string_view mark) {
    if (!s.starts_with(mark)) return false;
    s.remove_prefix(mark.size());
    return true;
  };
  long double value = 0, scale = 1;
  for (int part = 0; part < 3; ++part) {
    std::size_t n = 0;
    bool point = false;
    while (n < s.size() &&
           (std::isdigit(static_cast<unsigned char>(s[n])) || (s[n] == '.' && !point))) {
      point = point || s[n] == '.';
      ++n;
    }
    if (n == 0 || s[0] == '.' || s[n - 1] == '.') return std::nullopt;
    const long double v = std::strtold(std::string(s.substr(0, n)).c_str(), nullptr);
    if (part > 0 && v >= 60) return std::nullopt;
    value += v / scale;
    scale *= 60;
    s.remove_prefix(n);
    bool marked;
    if (colons)
      marked = part < 2 && take(":");
    else if (part == 0)
      marked = take("\u00b0");
    else if (part == 1)
      marked = take("'") || take("\u2032");
    else
      marked = take("\"") || take("''") || take("\u2033");
    if (s.empty()) {
      if (colons ? part == 0 : !marked && part == 0) return std::nullopt;
      return value;
    }
    if (!marked || point) return std::nullopt;
  }
  return std::nullopt;
}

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
    letter = ascii_upper(s.front());
    s.remove_prefix(1);
  } else if (!s.empty() && std::isalpha(static_cast<unsigned char>(s.back()))) {
    letter = ascii_upper(s.back());
    s.remove_suffix(1);
  }
  if (letter == 'E') letter = 'O';
  if (letter != 0 && letter != 'N' && letter != 'S' && letter != 'O' && letter != 'W')
    return std::nullopt;
  s = trimmed(s);
  if (s.empty()) return std::nullopt;
  if (s.find(':') != std::string_view::npos || s.find("\u00b0") != std::string_view::npos) {
    const bool minus = s.front() == '-';
    if (minus && letter != 0) return std::nullopt;
    std::optional<long double> v = parse_dms(minus ? s.substr(1) : s);
    if (!v) return std::nullopt;
    if (minus || letter == 'S' || letter == 'W') *v = -*v;
    return HemisphereDegrees{*v, letter};
  }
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

std::string locator_at(Position p, std::size_t chars) {
  // The divisions of each pair: fields, squares, sub-squares, tenths,
  // 24ths, tenths; finest cells of 1/28800 degree of longitude and 1/57600
  // of latitude.
  constexpr long long kBase[6] = {18, 10, 24, 10, 24, 10};
  constexpr long long kCells = 18LL * 10 * 24 * 10 * 24 * 10;
  const auto cell = [&](long double degrees, long double span) {
    const long double v = std::floor((degrees + span / 2) / span * kCells + 1e-6L);
    return v < 0 ? 0 : v >= kCells ? kCells - 1 : static_cast<long long>(v);
  };
  long long x = cell(p.lon, 360), y = cell(p.lat, 180);
  char digits[12];
  for (int pair = 5; pair >= 0; --pair) {
    const long long b = kBase[pair];
    const char first = b == 10 ? '0' : 'A';
    digits[2 * pair] = static_cast<char>(first + x % b);
    digits[2 * pair + 1] = static_cast<char>(first + y % b);
    x /= b;
    y /= b;
  }
  return std::string(digits, chars < 12 ? chars : 12);
}

std::string dms_text(long double degrees, bool longitude) {
  const long long ms = std::llround(std::fabs(degrees) * 3600000.0L);
  // What rounds to 0 has no side: 0°0'0''N, never S.
  const bool negative = degrees < 0 && ms != 0;
  const char hemisphere = longitude ? (negative ? 'W' : 'O') : (negative ? 'S' : 'N');
  char buf[48];
  const long long whole = ms % 60000 / 1000, thousandths = ms % 1000;
  int n =
      std::snprintf(buf, sizeof buf, "%lld\u00b0%lld'%lld", ms / 3600000, ms / 60000 % 60, whole);
  if (thousandths != 0) {
    char frac[8];
    std::snprintf(frac, sizeof frac, ".%03lld", thousandths);
    std::string f(frac);
    f.erase(f.find_last_not_of('0') + 1);
    n += std::snprintf(buf + n, sizeof buf - static_cast<std::size_t>(n), "%s", f.c_str());
  }
  std::snprintf(buf + n, sizeof buf - static_cast<std::size_t>(n), "''%c", hemisphere);
  return buf;
}

bool parse_capital_locator(std::string_view text, NamedPosition& into) {
  // Capitals and digits stay what they are, and nothing is trimmed: what
  // parse_locator makes of them.
  if (!valid_locator(text)) return false;
  into.degrees = locator_centre(text.data());
  // The strings of the line before usually hold six characters already, so
  // that the new ones are copied over theirs without a call.
  for (std::string* s : {&into.locator, &into.text}) {
    if (s->size() == text.size())
      std::memcpy(s->data(), text.data(), text.size());
    else
      s->assign(text);
  }
  return true;
}

std::optional<NamedPosition> parse_position(std::string_view text) {
  text = trimmed(text);
  if (text.find(',') != std::string_view::npos) return parse_degree_pair(text);
  return parse_locator(text);
}

}  // namespace qth

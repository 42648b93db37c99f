// Positions as a user writes them: a Maidenhead locator of 2 to 12
// characters (the centre of the square it names), or decimal degrees.
#pragma once

#include <cctype>
#include <optional>
#include <string>
#include <string_view>

#include "core/locator.h"

namespace qth {

// std::isspace for a byte of outside text; the printable ASCII characters,
// no space in any locale, are told without asking the locale.
inline bool is_space(char c) {
  const auto b = static_cast<unsigned char>(c);
  return (b < 0x21 || b > 0x7E) && std::isspace(b) != 0;
}

struct NamedPosition {
  Position degrees;  // east and north positive
  // The locator, upper-cased, when the position was given as one; empty
  // for decimal degrees.
  std::string locator;
  std::string text;  // as written, without surrounding blanks
};

// Parses one position:
// - a locator of 2, 4, 6, 8, 10 or 12 characters in any case ("JO",
//   "JO61", "jo61qm", "JO61QM52", "JO61QM52KX", "JO61QM52KX38"; the sixth
//   pair is digits, a tenth of the fifth's square each way, as Hamlib reads
//   it). A six-character locator gives exactly the sub-square centre the
//   full screen computes (locator_centre); the other lengths the exact
//   centre of their square.
// - decimal degrees "LAT,LON" ("51.5208,13.375", "-33.9,18.4"), or with
//   hemisphere letters before or after each number (N/S for the latitude,
//   O/E/W for the longitude), in which case the order is free
//   ("13.375O,51.5208N"). Latitudes within +-90, longitudes within +-180.
// Nullopt for anything else.
std::optional<NamedPosition> parse_position(std::string_view text);
// The same for the commonest text, six locator characters in capitals (no
// blanks around them), into `into`, whose strings keep their room; false,
// with `into` untouched, for any other text.
bool parse_capital_locator(std::string_view text, NamedPosition& into);

// One number of a decimal position, as parse_position reads each: a plain
// decimal number (digits and at most one point, at least one digit, an
// optional sign), or the number with a hemisphere letter before or after it
// (N or S, O, E or W, in either case; a '-' beside a letter is refused).
// Blanks around the number and the letter are allowed. S and W make the
// value negative. No range is checked. Nullopt for anything else.
struct HemisphereDegrees {
  long double degrees;
  char hemisphere;  // 'N', 'S', 'O' (for O and E) or 'W'; 0 when none is written
};
std::optional<HemisphereDegrees> parse_hemisphere_degrees(std::string_view text);

// The locator of chars characters (2, 4, ..., 12) of the square that holds
// p: the square whose west and south edges p lies on or beyond, the last
// one at 180 degrees east and at 90 degrees north. A point within 1e-6 of
// a twelve-character square's width below an edge counts as on it, so that
// a decimal text just short of an edge in binary is not put beside it.
std::string locator_at(Position p, std::size_t chars);

// Degrees, minutes and seconds of a latitude (N/S) or longitude (O/W), the
// seconds to 0.001 without trailing zeros, marked '' as on the screen:
// 51°31'15''N, 13°22'30.5''O.
std::string dms_text(long double degrees, bool longitude);

}  // namespace qth

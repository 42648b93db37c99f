// Positions as a user writes them: a Maidenhead locator of 4, 6, 8 or 10
// characters (the centre of the square it names), or decimal degrees.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/locator.h"

namespace qth {

struct NamedPosition {
  Position degrees;  // east and north positive
  // The locator, upper-cased, when the position was given as one; empty
  // for decimal degrees.
  std::string locator;
  std::string text;  // as written, without surrounding blanks
};

// Parses one position:
// - a locator of 4, 6, 8 or 10 characters in any case ("JO61", "jo61qm",
//   "JO61QM52", "JO61QM52KX"). A six-character locator gives exactly the
//   sub-square centre the full screen computes (locator_centre); the other
//   lengths the exact centre of their square.
// - decimal degrees "LAT,LON" ("51.5208,13.375", "-33.9,18.4"), or with
//   hemisphere letters before or after each number (N/S for the latitude,
//   O/E/W for the longitude), in which case the order is free
//   ("13.375O,51.5208N"). Latitudes within +-90, longitudes within +-180.
// Nullopt for anything else.
std::optional<NamedPosition> parse_position(std::string_view text);

}  // namespace qth

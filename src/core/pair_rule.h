// The pair rule: which pairs of positions (own, foreign) get no figures and
// why, the foreign position the figures are computed with, and the texts of
// the result rows. The full screen and the command line both decide with it
// and only render what it returns.
#pragma once

#include <string_view>

#include "core/great_circle.h"
#include "core/locator.h"
#include "core/position.h"

namespace qth {

// Why a pair gets no figures.
enum class PairNote { kNone, kEqualLocators, kAlmostEqual };

// The texts of the result rows, in UTF-8 (the full screen shows them in
// CP437). The three labels fill columns 1 to 21 of rows 22 to 24, their
// figures start at column 23; the long path row starts at column 12; a
// note is shown at column 40 of row 24 on the screen.
struct PairTexts {
  std::string_view equal_locators, almost_equal;
  std::string_view distance, own_heading, foreign_heading;
  std::string_view sea_miles_before;      // between the figure in km and the one in sea miles
  std::string_view long_path, swap_hint;  // before and after the long path's figure
};
inline constexpr PairTexts kPairTexts = {
    "Gleiche Locators nicht möglich!!",
    "FAST gleiche Gradzahlen nicht möglich!!",
    "          ENTFERNUNG:",
    "eigene BEAM-RICHTUNG:",
    "fremde BEAM-RICHTUNG:",
    " oder",
    "Long Path: ",
    " Hierbei eigene/fremde Beamri. vertauschen!",
};
// The message of a note; empty for kNone.
std::string_view note_text(PairNote note);
// The note's stable English code for machine formats: "equal_locators",
// "almost_equal"; empty for kNone.
std::string_view note_code(PairNote note);

// Two locators that name the same square: up to ten characters, the ASCII
// letters compared without case in every locale.
bool same_locator(const char* a, const char* b);
// The almost-equal test by the ratios own / foreign of the longitudes and
// the latitudes: both within 0.9999 to 1.0001, bounds included. Signed, so
// positions mirrored across the equator or the prime meridian are far
// apart.
bool almost_equal(long double lon_ratio, long double lat_ratio);

// Two positions given as locators: kEqualLocators for the same square,
// else kNone.
PairNote locator_note(const char* own, const char* foreign);

// What replaces an exact zero of the foreign longitude or latitude, so
// that the ratios exist.
inline constexpr long double kMendedZero = 0.000001L;
// Two positions given as coordinates: the foreign one with its exact zeros
// mended (the figures are then computed with the mended values too), the
// ratios own / mended foreign, and kAlmostEqual or kNone.
struct CoordinateCheck {
  Position foreign;
  long double lon_ratio, lat_ratio;
  PairNote note;
};
CoordinateCheck check_coordinates(const Position& own, const Position& foreign);

// The outcome for a pair: a note, or the figures (circle and headings,
// computed with foreign).
struct PairResult {
  PairNote note = PairNote::kNone;
  Position foreign{};  // as computed with: mended on the coordinate path
  GreatCircle circle{};
  BeamHeadings headings{};
};

// The rule for two named positions on circumference U: the locator test
// when both were given as locators, else the coordinate test. latitude_of
// gives the trigonometry of a latitude in degrees (a reference that stays
// valid for the call), so that a caller with many pairs can keep it.
template <typename LatitudeOf>
PairResult pair_result(const NamedPosition& own, const NamedPosition& foreign, float U,
                       LatitudeOf&& latitude_of) {
  PairResult r;
  if (!own.locator.empty() && !foreign.locator.empty()) {
    r.foreign = foreign.degrees;
    r.note = locator_note(own.locator.c_str(), foreign.locator.c_str());
  } else {
    const CoordinateCheck c = check_coordinates(own.degrees, foreign.degrees);
    r.foreign = c.foreign;
    r.note = c.note;
  }
  if (r.note != PairNote::kNone) return r;
  const Latitude& from = latitude_of(own.degrees.lat);
  const Latitude& to = latitude_of(r.foreign.lat);
  r.circle = great_circle(own.degrees.lon, from, r.foreign.lon, to, kPi, U);
  r.headings = beam_headings(r.circle.E, own.degrees.lon, from, r.foreign.lon, to, kPi);
  return r;
}

// The same, working every latitude out anew.
PairResult pair_result(const NamedPosition& own, const NamedPosition& foreign, float U);

}  // namespace qth

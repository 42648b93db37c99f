/*
 * Turns two positions into a filled Pair, and a Pair into one row of output. compute_pair stores
 * the pair rule's outcome first, because the WGS84 figures depend on its note; write_pair_fields
 * later reads what was stored and computes little itself. Rows are positional: the writer gets
 * values without keys, so pair_keys and write_pair_fields must agree in order and number under the
 * same wgs84 and points flags. A figure that is absent still takes its place as an empty field.
 */
#include "cli/pair_row.h"

#include <utility>

#include "core/contest_points.h"
#include "core/printable.h"

namespace qth::cli {

PairPoints pair_points(const NamedPosition& from, const NamedPosition& to) {
  const ContestScore score = contest_score(from.locator, to.locator);
  if (score.fault == ScoreFault::kNone) return {score.points, {}};
  // The first position that does not score is named.
  const NamedPosition& at = scoring_square(from.locator).fault != ScoreFault::kNone ? from : to;
  // The name can be raw user input, so its control characters are escaped before it goes into a
  // message.
  const std::string name = escape_controls(name_of(at));
  return {std::nullopt, score.fault == ScoreFault::kSquareOnly
                            ? name + " hat nur 4 Zeichen: keine Punkte"
                            : name + " ist kein Locator mit 6, 8 oder 10 Zeichen: keine Punkte"};
}

Pair compute_pair(NamedPosition from, NamedPosition to, float U, bool wgs84, bool points,
                  Memo& memo) {
  Pair p;
  p.from = std::move(from);
  p.to = std::move(to);
  compute_pair(p, U, wgs84, points, memo);
  return p;
}

void compute_pair(Pair& p, float U, bool wgs84, bool points, Memo& memo) {
  // Kept here for the pair: the memo's reference is valid until its next call.
  Latitude kept[2];
  int n = 0;
  // Two latitudes can share a memo slot: 51.50 and 51.51 give 3396 and 3396.24, both slot 3396, so
  // the second would overwrite the first. The copies alternate between two places, and a third
  // call would reuse the first.
  p.result = pair_result(p.from, p.to, U, [&](long double degrees) -> const Latitude& {
    return kept[n++ % 2] = memo.latitude(degrees);
  });
  // A caller may pass the same Pair again for new positions; without the reset, a pair with a note
  // would keep the previous one's figures.
  p.wgs84.reset();
  if (wgs84 && p.result.note == PairNote::kNone)
    p.wgs84 = wgs84_geodesic(p.from.degrees, p.to.degrees);
  p.points.reset();
  if (points) p.points = pair_points(p.from, p.to);
}

namespace {

// The heading the other way round, 0 to 360: the beam on the long path.
double reversed(float heading) {
  // A heading of 270 gives 450 and wraps to 90; exactly 180 gives 360 and becomes 0.
  const double h = static_cast<double>(heading) + 180.0;
  return h >= 360.0 ? h - 360.0 : h;
}

}  // namespace

std::vector<std::string> pair_keys(bool wgs84, bool points) {
  // These 15 keys match the fields written with or without a note.
  std::vector<std::string> keys = {"from",
                                   "to",
                                   "from_lat",
                                   "from_lon",
                                   "to_lat",
                                   "to_lon",
                                   "distance_km",
                                   "distance_nm",
                                   "long_path_km",
                                   "heading_own_deg",
                                   "heading_foreign_deg",
                                   "long_path_heading_own_deg",
                                   "long_path_heading_foreign_deg",
                                   "note",
                                   "note_code"};
  if (wgs84)
    keys.insert(keys.end(),
                {"wgs84_distance_km", "wgs84_heading_own_deg", "wgs84_heading_foreign_deg"});
  if (points) keys.insert(keys.end(), {"points", "points_note"});
  return keys;
}

void write_pair(RowWriter& w, std::string& out, const Pair& p, float U, bool wgs84, bool points,
                Memo& memo) {
  w.begin(out);
  write_pair_fields(w, p, U, wgs84, points, memo);
  w.end();
}

void write_pair_fields(RowWriter& w, const Pair& p, float U, bool wgs84, bool points, Memo& memo) {
  w.text(name_of(p.from));
  w.text(name_of(p.to));
  // The positions as given, not as the figures were computed with.
  w.number_text(memo.latitude_text(p.from));
  w.number_text(memo.longitude_text(p.from));
  w.number_text(memo.latitude_text(p.to));
  w.number_text(memo.longitude_text(p.to));
  const PairResult& r = p.result;
  if (r.note != PairNote::kNone) {
    // The seven empty fields stand for distance_km through long_path_heading_foreign_deg.
    for (int i = 0; i < 7; ++i) w.none();
    w.text(note_text(r.note));
    w.text(note_code(r.note));
  } else {
    const long double miles = r.circle.Ent / static_cast<long double>(kKmPerSeaMile);
    w.number(static_cast<double>(r.circle.Ent), kKmDecimals);
    w.number(static_cast<double>(miles), kSeaMilesDecimals);
    // One test decides the long path's length and both its headings, so they appear or stay empty
    // together.
    const bool long_path = has_long_path(r);
    if (long_path)
      w.number(static_cast<double>(long_path_km(r, U)), kKmDecimals);
    else
      w.none();
    w.number(static_cast<double>(r.headings.own), kHeadingDecimals);
    w.number(static_cast<double>(r.headings.foreign), kHeadingDecimals);
    if (long_path) {
      w.number(reversed(r.headings.own), kHeadingDecimals);
      w.number(reversed(r.headings.foreign), kHeadingDecimals);
    } else {
      w.none();
      w.none();
    }
    w.none();
    w.none();
  }
  if (wgs84 && p.wgs84) {
    w.number(p.wgs84->distance_km, kWgs84KmDecimals);
    w.number(p.wgs84->heading_own_deg, kHeadingDecimals);
    w.number(p.wgs84->heading_foreign_deg, kHeadingDecimals);
  } else if (wgs84) {
    // Reached when the pair has a note or was computed without WGS84 figures.
    for (int i = 0; i < 3; ++i) w.none();
  }
  if (points && p.points && p.points->points) {
    w.number_text(std::to_string(*p.points->points));
    w.none();
  } else if (points) {
    w.none();
    // The text is empty if the pair was computed without points.
    w.text(p.points ? p.points->note : std::string());
  }
}

}  // namespace qth::cli

#include "cli/pair_row.h"

#include <utility>

namespace qth::cli {

Pair compute_pair(NamedPosition from, NamedPosition to, float U, bool wgs84, Memo& memo) {
  Pair p;
  p.from = std::move(from);
  p.to = std::move(to);
  p.result = pair_result(p.from, p.to, U, [&memo](long double degrees) -> const Latitude& {
    return memo.latitude(degrees);
  });
  if (wgs84 && p.result.note == PairNote::kNone)
    p.wgs84 = wgs84_geodesic(p.from.degrees, p.result.foreign);
  return p;
}

std::vector<std::string> pair_keys(bool wgs84) {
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
                                   "note"};
  if (wgs84)
    keys.insert(keys.end(),
                {"wgs84_distance_km", "wgs84_heading_own_deg", "wgs84_heading_foreign_deg"});
  return keys;
}

void write_pair(RowWriter& w, std::string& out, const Pair& p, float U, bool wgs84, Memo& memo) {
  w.begin(out);
  w.text(name_of(p.from));
  w.text(name_of(p.to));
  // The positions as given, not as the figures were computed with.
  w.number_text(memo.text(p.from.degrees.lat));
  w.number_text(memo.text(p.from.degrees.lon));
  w.number_text(memo.text(p.to.degrees.lat));
  w.number_text(memo.text(p.to.degrees.lon));
  const PairResult& r = p.result;
  if (r.note != PairNote::kNone) {
    for (int i = 0; i < 5; ++i) w.none();
    w.text(note_text(r.note));
  } else {
    const long double miles = r.circle.Ent / static_cast<long double>(kKmPerSeaMile);
    w.number(r.circle.Ent);
    w.number(static_cast<double>(miles));
    if (has_long_path(r))
      w.number(static_cast<double>(long_path_km(r, U)));
    else
      w.none();
    w.number(r.headings.own);
    w.number(r.headings.foreign);
    w.none();
  }
  if (wgs84 && p.wgs84) {
    w.number(p.wgs84->distance_km);
    w.number(p.wgs84->heading_own_deg);
    w.number(p.wgs84->heading_foreign_deg);
  } else if (wgs84) {
    for (int i = 0; i < 3; ++i) w.none();
  }
  w.end();
}

}  // namespace qth::cli

// One pair of positions as the command line gives it: the pair rule's
// outcome with the WGS84 figures beside it, and its row in CSV or JSON.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "cli/output.h"
#include "core/great_circle.h"
#include "core/pair_rule.h"
#include "core/position.h"
#include "core/wgs84.h"

namespace qth::cli {

// The contest points of a pair (core/contest_points.h), or why it has none.
struct PairPoints {
  std::optional<int> points;
  std::string note;  // German, without points: which position does not score
};

struct Pair {
  NamedPosition from, to;
  PairResult result;                 // a note, or the figures
  std::optional<Geodesic> wgs84;     // asked for and no note: between the exact positions
  std::optional<PairPoints> points;  // asked for: whatever the note
};

// What a run works out once per latitude and per coordinate: the
// latitude's trigonometry, and the text of a coordinate in CSV and JSON.
// It holds at most kMost of each, so that an input of ever new positions
// takes no more memory than one that repeats them.
class Memo {
 public:
  // Forgets what it holds once it holds too much; the references it gave
  // are then no longer valid.
  void keep_bounded() {
    if (latitudes_.size() >= kMost) latitudes_.clear();
    if (texts_.size() >= kMost) texts_.clear();
  }
  const Latitude& latitude(long double degrees) {
    auto it = latitudes_.find(degrees);
    if (it == latitudes_.end()) it = latitudes_.emplace(degrees, qth::latitude(degrees, kPi)).first;
    return it->second;
  }
  const std::string& text(long double degrees) {
    auto it = texts_.find(degrees);
    if (it == texts_.end())
      it = texts_.emplace(degrees, fixed(static_cast<double>(degrees), kDegreesDecimals)).first;
    return it->second;
  }

 private:
  // A hash of an extended float by its bits (the standard one goes through
  // frexpl and is slow); equal values have equal bits here, as only the
  // padding beyond the ten value bytes could differ and it is not read.
  struct ExtendedHash {
    std::size_t operator()(long double v) const {
      std::uint64_t significand = 0;
      std::uint16_t top = 0;
      std::memcpy(&significand, &v, sizeof significand);
      std::memcpy(&top, reinterpret_cast<const char*>(&v) + sizeof significand, sizeof top);
      return std::hash<std::uint64_t>{}(significand * 0x9E3779B97F4A7C15ULL ^ top);
    }
  };
  static constexpr std::size_t kMost = 1 << 14;
  std::unordered_map<long double, Latitude, ExtendedHash> latitudes_;
  std::unordered_map<long double, std::string, ExtendedHash> texts_;
};

// The pair from the own position (from) to the foreign one (to) on
// circumference U, by the pair rule, with the WGS84 figures when wgs84 is
// set and the contest points when points is; the memo keeps what the next
// pairs can use again.
Pair compute_pair(NamedPosition from, NamedPosition to, float U, bool wgs84, bool points,
                  Memo& memo);

// The contest points between two positions: only locators of 6, 8 or 10
// characters score, on 111.2 km per degree whatever the circumference.
PairPoints pair_points(const NamedPosition& from, const NamedPosition& to);

// The position as the user named it: its locator, or its text.
inline const std::string& name_of(const NamedPosition& p) {
  return p.locator.empty() ? p.text : p.locator;
}

// Whether the figures include the long path, and its length.
inline bool has_long_path(const PairResult& r) { return long_path_shown(r.circle.Ent); }
inline long double long_path_km(const PairResult& r, float U) {
  return qth::long_path_km(U, r.circle.Ent);
}

// The keys of a pair's row, the WGS84 ones with wgs84, "points" and
// "points_note" with points.
std::vector<std::string> pair_keys(bool wgs84, bool points);
// A pair's row, in the order of pair_keys(wgs84, points), appended to out;
// writer holds those keys. The coordinates are the positions as given.
void write_pair(RowWriter& writer, std::string& out, const Pair& p, float U, bool wgs84,
                bool points, Memo& memo);
// The same fields within a row that writer has begun, for a row whose keys
// hold pair_keys(wgs84, points) among others.
void write_pair_fields(RowWriter& writer, const Pair& p, float U, bool wgs84, bool points,
                       Memo& memo);

}  // namespace qth::cli

// One pair of positions as the command line gives it: the pair rule's
// outcome with the WGS84 figures beside it, and its row in CSV or JSON.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/output.h"
#include "core/distance_table.h"
#include "core/great_circle.h"
#include "core/locator.h"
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
// Each is kept in a slot of a table of fixed size chosen by the value's
// place on the globe, in place of what the slot held: the latitudes and
// longitudes of the centres of six-character locators get a slot each,
// and an input of ever new positions takes no more memory than one that
// repeats them. A slot is taken only for the very value it holds.
class Memo {
 public:
  Memo()
      : latitudes_(kLatitudeSlots,
                   qth::latitude(std::numeric_limits<long double>::quiet_NaN(), kPi)),
        latitude_texts_(kLatitudeSlots),
        longitude_texts_(kLongitudeSlots) {}

  // Valid until the next call.
  const Latitude& latitude(long double degrees) {
    // A locator centre's latitude times 24 lies half way between integers.
    Latitude* s = slot(latitudes_, (static_cast<double>(degrees) + 90) * 24);
    if (s == nullptr) return scratch_ = qth::latitude(degrees, kPi);
    if (!same(s->degrees, degrees)) *s = qth::latitude(degrees, kPi);
    return *s;
  }
  // The text of a latitude, and of a longitude (or of any coordinate).
  // Valid until the next call.
  std::string_view latitude_text(long double degrees) {
    // A locator centre's latitude times 24 lies half way between integers.
    return text_in(slot(latitude_texts_, (static_cast<double>(degrees) + 90) * 24), degrees);
  }
  std::string_view longitude_text(long double degrees) {
    // So does a locator centre's longitude times 12.
    return text_in(slot(longitude_texts_, (static_cast<double>(degrees) + 180) * 12), degrees);
  }
  std::string text(long double degrees) { return std::string(longitude_text(degrees)); }
  // The same for a position's latitude and longitude; a valid six-character
  // locator finds its slots by its characters.
  std::string_view latitude_text(const NamedPosition& p) {
    return text_in(p.locator.size() == 6 && valid_locator(p.locator)
                       ? &latitude_texts_[search::DistanceTable::lat_index(p.locator.data())]
                       : slot(latitude_texts_, (static_cast<double>(p.degrees.lat) + 90) * 24),
                   p.degrees.lat);
  }
  std::string_view longitude_text(const NamedPosition& p) {
    return text_in(p.locator.size() == 6 && valid_locator(p.locator)
                       ? &longitude_texts_[search::DistanceTable::lon_index(p.locator.data())]
                       : slot(longitude_texts_, (static_cast<double>(p.degrees.lon) + 180) * 12),
                   p.degrees.lon);
  }

 private:
  static constexpr std::size_t kLatitudeSlots = 180 * 24 + 1, kLongitudeSlots = 360 * 12 + 1;
  // Kept small, so that more of the table stays in the processor's cache:
  // the text in place, its size 0 while the slot is free.
  struct TextSlot {
    long double key = 0;
    char text[15] = {};
    unsigned char size = 0;
  };
  // The slot at the whole part of index (in double, which is quick), or
  // none beyond the table.
  template <typename Slot>
  static Slot* slot(std::vector<Slot>& slots, double index) {
    if (!(index >= 0 && index < static_cast<double>(slots.size()))) return nullptr;
    return &slots[static_cast<std::size_t>(index)];
  }
  // The text of degrees from slot s, which is made to hold it; a text
  // too long for a slot, or one with no slot, is not kept.
  std::string_view text_in(TextSlot* s, const long double& degrees) {
    // The key's value bytes compared where they lie, with no load into the
    // floating-point unit.
    if (s != nullptr && s->size != 0 && std::memcmp(&s->key, &degrees, 10) == 0)
      return {s->text, s->size};
    scratch_text_.clear();
    append_fixed(scratch_text_, static_cast<double>(degrees), kDegreesDecimals);
    if (s != nullptr && scratch_text_.size() <= sizeof s->text) {
      s->key = degrees;
      s->size = static_cast<unsigned char>(scratch_text_.size());
      std::memcpy(s->text, scratch_text_.data(), scratch_text_.size());
    }
    return scratch_text_;
  }
  // Equal in all ten value bytes of an extended float (the padding beyond
  // them is not read): the same value, and 0 and -0 apart.
  static bool same(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

  // Each slot holds the latitude of the degrees it holds, at first those
  // of not a number, so that it needs no key and no mark of its own.
  std::vector<Latitude> latitudes_;
  std::vector<TextSlot> latitude_texts_, longitude_texts_;
  Latitude scratch_{};
  std::string scratch_text_;
};

// The pair from the own position (from) to the foreign one (to) on
// circumference U, by the pair rule, with the WGS84 figures when wgs84 is
// set and the contest points when points is; the memo keeps what the next
// pairs can use again.
Pair compute_pair(NamedPosition from, NamedPosition to, float U, bool wgs84, bool points,
                  Memo& memo);
// The same for the positions p holds, into p.
void compute_pair(Pair& p, float U, bool wgs84, bool points, Memo& memo);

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

// Distances from the own locator to many station locators, with the
// trigonometry of both positions taken from tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "core/record_match.h"

namespace qth::search {

// For one own locator: the cosine sum of the central angle to any valid
// locator, and from it the distance, with the terms and steps of
// great_circle. Its terms depend on the own locator and on either the three
// longitude or the three latitude characters of the other one, so they are
// tabled: 18 * 10 * 24 entries for each half. A search near the own
// locator needs the entries of a few squares only, so they are computed a
// square (24 entries) at a time, when asked for; what every search needs
// at once, the bounds of every square, is found from the first and the last
// entry of a square wherever each term is monotone in it.
class DistanceTable {
 public:
  static constexpr std::size_t kHalves = 18 * 10 * 24;
  static constexpr std::size_t kSquares = 18 * 10;  // field and square of one half

  // own: the six characters of the own locator, any bytes; pi as the
  // distance uses it. Computes the bounds of every square, and no more.
  DistanceTable(const char* own, float pi);

  // Table indices of a locator's longitude (characters 0, 2, 4) and
  // latitude (1, 3, 5); only for a valid upper-case locator.
  static std::size_t lon_index(const char* loc) {
    return lon_square(loc) * 24 + static_cast<std::size_t>(loc[4] - 'A');
  }
  static std::size_t lat_index(const char* loc) { return lon_index(loc + 1); }
  // The same for the square alone (characters 0, 2 and 1, 3): index / 24.
  static std::size_t lon_square(const char* loc) {
    return static_cast<std::size_t>(loc[0] - 'A') * 10 + static_cast<std::size_t>(loc[2] - '0');
  }
  static std::size_t lat_square(const char* loc) { return lon_square(loc + 1); }

  // Computes the entries of a longitude square, of a latitude square or of
  // both where that was not done yet; not while another thread reads the
  // table.
  void compute_lon(std::size_t lon_square) {
    if (!lon_done_[lon_square]) fill_lon(lon_square);
  }
  void compute_lat(std::size_t lat_square) {
    if (!lat_done_[lat_square]) fill_lat(lat_square);
  }
  void compute(std::size_t lon_square, std::size_t lat_square) {
    compute_lon(lon_square);
    compute_lat(lat_square);
  }
  // Whether the entries of both squares are there.
  bool computed(std::size_t lon_square, std::size_t lat_square) const {
    return lon_done_[lon_square] && lat_done_[lat_square];
  }

  // The three terms of a longitude and a latitude index, and the cosine sum
  // they give before central_angle clamps it; only where the square of the
  // index is computed.
  long double lon_term(std::size_t lon) const { return lon_[lon]; }
  long double cos_term(std::size_t lat) const { return cos_lat_[lat]; }
  long double sin_term(std::size_t lat) const { return sin_lat_[lat]; }
  long double cosine_sum(std::size_t lon, std::size_t lat) const {
    return lon_term(lon) * cos_term(lat) + sin_term(lat);
  }
  // Ent (km, with circumference U) of a cosine sum.
  float distance(long double sum, float U) const;

  // Per square (index / 24), in double: at least the largest lon entry; at
  // most the smallest and at least the largest cos entry; at least the
  // largest sin entry. Where a bound comes from the ends of a square it is
  // widened by kBoundMargin, so it holds whatever the rounding of the
  // entries between them; otherwise it is the entry rounded to double.
  struct Squares {
    double lon_max[kSquares], cos_min[kSquares], cos_max[kSquares], sin_max[kSquares];
  };
  const Squares& squares() const { return *squares_; }
  static constexpr double kBoundMargin = 1e-14;

  // Whether the table was built for this own locator and pi.
  bool built_for(const char* own, float pi) const;
  float pi() const { return pi_; }

 private:
  // The radians of the centre of longitude or latitude index k.
  long double lon_radians(std::size_t k) const;
  long double lat_radians(std::size_t k) const;
  void fill_lon(std::size_t square);
  void fill_lat(std::size_t square);
  void bound_lon(std::size_t square);
  void bound_lat(std::size_t square);

  char own_[6];
  float pi_;
  // The own longitude, and the cosine and sine of the own latitude, as the
  // terms take them.
  long double le_, cos_be_, sin_be_;
  // cos |own - other longitude| * cos(own latitude); cos(other latitude);
  // sin(own latitude) * sin(other latitude). Only the squares marked done
  // hold all their entries.
  std::unique_ptr<long double[]> lon_, cos_lat_, sin_lat_;
  bool lon_done_[kSquares] = {}, lat_done_[kSquares] = {};
  std::unique_ptr<Squares> squares_;
};

// The squares whose records may lie inside a radius, so that a far record
// is passed over without touching the tables. Every square is judged once,
// when the mask is made, and the table's entries of every square it lets
// through are computed then; from then on the mask and the table are only
// read, by any thread.
class SquareMask {
 public:
  // outside: a cosine sum below which a record lies outside for certain.
  SquareMask(DistanceTable& table, long double outside);
  // By the square indices of a valid locator.
  bool may_be_inside(std::size_t lon_square, std::size_t lat_square) const {
    return maybe_[lon_square * DistanceTable::kSquares + lat_square] != 0;
  }
  // One byte a square (32 KB), 1 where a record may lie inside, indexed by
  // lon_square * kSquares + lat_square; three more bytes of 0 after the last.
  const std::uint8_t* bytes() const { return maybe_.get(); }

 private:
  std::unique_ptr<std::uint8_t[]> maybe_;
};

// Below which cosine sum a record lies outside radius umk for certain, at
// circumference U: every sum below it gives a distance above umk, whatever
// the rounding of the arc cosine and the float steps. A value no sum can
// reach below (-2) where that cannot be shown, for an odd U or umk.
long double cosine_sum_outside(float U, long double umk, float pi);

// The decision of one radius-search step: whether a valid locator's
// distance, as Entf computes it at circumference U, is at most umk. Only a
// record that may lie inside gets its arc cosine.
class RadiusTest {
 public:
  // Computes the entries of table that the radius needs.
  RadiusTest(DistanceTable& table, float U, long double umk);
  bool inside(const char* loc) const {
    using T = DistanceTable;
    if (!mask_.may_be_inside(T::lon_square(loc), T::lat_square(loc))) return false;
    return measured_inside(loc);
  }
  // The first of `records` records in lines of 75 bytes (the last one may
  // lack its line end) with a valid locator that is inside; kNoRecord when
  // none is. The same decisions as valid_locator and inside, record by
  // record, with a filter over many records at a time in front.
  std::size_t first_inside(const char* lines, std::size_t records) const;
  // The first of `lines` whole lines of 75 bytes whose line end is not LF,
  // or whose record has a valid locator that is inside; `lines` when there
  // is none. The line end comes first: a faulty line's record is not
  // tested. So it stops where first_inside stops over the records before
  // the first faulty line end, or at that line, in one pass.
  std::size_t first_stop(const char* lines, std::size_t count) const;

 private:
  // The tests of first_inside after the field table's.
  bool candidate_inside(const char* loc) const;
  // inside() without the mask.
  bool measured_inside(const char* loc) const {
    using T = DistanceTable;
    const long double sum = table_.cosine_sum(T::lon_index(loc), T::lat_index(loc));
    return !(sum < outside_) && table_.distance(sum, U_) <= umk_;
  }

  const DistanceTable& table_;
  float U_;
  long double umk_, outside_;
  SquareMask mask_;
  // By the low five bits of a record's first two bytes: 1 where they are
  // those of a valid field pair with a square of the mask in it. Most
  // records of a list spread over the globe are turned away by this one
  // look; what passes (small letters too) gets all the tests. The two bytes
  // are read as one 16-bit value and masked at once (one load and one mask
  // a record, where shifting and adding them cost the scan more); the table
  // is filled through the same reading, so the byte order does not matter.
  static constexpr std::size_t kFieldSlots = 0x1f1f + 1;
  static std::size_t field_slot(const char* loc) {
    std::uint16_t two;
    std::memcpy(&two, loc, sizeof two);
    return two & 0x1f1fu;
  }
  std::unique_ptr<std::uint8_t[]> fields_;
};

}  // namespace qth::search

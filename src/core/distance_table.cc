#include "core/distance_table.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/great_circle.h"
#include "core/locator.h"
#include "core/station_record.h"

namespace qth::search {

namespace {

// Whether the true cosine is monotone between the double arguments x and y:
// no multiple of pi lies between them, with a margin far beyond the
// rounding of the quotients. False for values that are not finite.
bool cos_monotone(double x, double y) {
  const double lo = std::min(x, y) / M_PI, hi = std::max(x, y) / M_PI;
  return std::isfinite(lo) && std::isfinite(hi) && std::floor(lo - 1e-9) == std::floor(hi + 1e-9);
}

// The same for the sine: no odd multiple of pi / 2 between them.
bool sin_monotone(double x, double y) { return cos_monotone(x + M_PI / 2, y + M_PI / 2); }

}  // namespace

DistanceTable::DistanceTable(const char* own, float pi)
    : pi_(pi),
      lon_(new long double[kHalves]),
      cos_lat_(new long double[kHalves]),
      sin_lat_(new long double[kHalves]),
      squares_(new Squares) {
  std::memcpy(own_, own, sizeof own_);
  char own_loc[7] = {};
  std::memcpy(own_loc, own, sizeof own_);
  const Position o = locator_centre(own_loc);
  le_ = radians(pi, o.lon);
  const long double be = radians(pi, o.lat);
  cos_be_ = dcos(be);
  sin_be_ = dsin(be);
  for (std::size_t q = 0; q < kSquares; ++q) {
    bound_lon(q);
    bound_lat(q);
  }
}

// The same three characters once as a longitude, once as a latitude.
long double DistanceTable::lon_radians(std::size_t k) const {
  const char field = static_cast<char>('A' + k / 240),
             square = static_cast<char>('0' + k / 24 % 10), sub = static_cast<char>('A' + k % 24);
  const char loc[7] = {field, 'A', square, '0', sub, 'A', 0};
  return radians(pi_, locator_centre(loc).lon);
}

long double DistanceTable::lat_radians(std::size_t k) const {
  const char field = static_cast<char>('A' + k / 240),
             square = static_cast<char>('0' + k / 24 % 10), sub = static_cast<char>('A' + k % 24);
  const char loc[7] = {'A', field, '0', square, 'A', sub, 0};
  return radians(pi_, locator_centre(loc).lat);
}

void DistanceTable::fill_lon(std::size_t square) {
  for (std::size_t k = square * 24; k < square * 24 + 24; ++k)
    lon_[k] = longitude_term(le_, lon_radians(k), cos_be_);
  lon_done_[square] = true;
}

void DistanceTable::fill_lat(std::size_t square) {
  for (std::size_t k = square * 24; k < square * 24 + 24; ++k) {
    const long double bf = lat_radians(k);
    cos_lat_[k] = dcos(bf);
    sin_lat_[k] = latitude_term(sin_be_, bf);
  }
  lat_done_[square] = true;
}

// Within a square the centres, their radians and the double arguments of
// the terms' cosine and sine follow the sub-square letter, each step
// rounded monotonically. Where the true function does not turn between the
// arguments of the first and the last entry, it lies between its values
// there; the library's results stay within an ulp or two of the true ones
// (well below 1e-15 for values of magnitude at most 1, as are the own
// latitude's factors), so every entry between lies within kBoundMargin of
// the range of the two ends. Where the function may turn (the longitude of
// the own locator and the one half a turn from it) the square is computed
// whole.
void DistanceTable::bound_lon(std::size_t square) {
  const std::size_t k0 = square * 24, k1 = k0 + 23;
  const long double l0 = lon_radians(k0), l1 = lon_radians(k1);
  // The differences as longitude_term forms them.
  const long double d0 = le_ - l0, d1 = le_ - l1;
  const bool one_side = (d0 > 0 && d1 > 0) || (d0 < 0 && d1 < 0);
  if (one_side &&
      cos_monotone(static_cast<double>(std::fabs(d0)), static_cast<double>(std::fabs(d1)))) {
    lon_[k0] = longitude_term(le_, l0, cos_be_);
    lon_[k1] = longitude_term(le_, l1, cos_be_);
    squares_->lon_max[square] = static_cast<double>(std::max(lon_[k0], lon_[k1])) + kBoundMargin;
    return;
  }
  fill_lon(square);
  squares_->lon_max[square] = static_cast<double>(*std::max_element(&lon_[k0], &lon_[k1 + 1]));
}

void DistanceTable::bound_lat(std::size_t square) {
  const std::size_t k0 = square * 24, k1 = k0 + 23;
  const long double b0 = lat_radians(k0), b1 = lat_radians(k1);
  const double x0 = static_cast<double>(b0), x1 = static_cast<double>(b1);
  Squares& q = *squares_;
  if (cos_monotone(x0, x1) && sin_monotone(x0, x1)) {
    cos_lat_[k0] = dcos(b0);
    cos_lat_[k1] = dcos(b1);
    sin_lat_[k0] = latitude_term(sin_be_, b0);
    sin_lat_[k1] = latitude_term(sin_be_, b1);
    q.cos_min[square] = static_cast<double>(std::min(cos_lat_[k0], cos_lat_[k1])) - kBoundMargin;
    q.cos_max[square] = static_cast<double>(std::max(cos_lat_[k0], cos_lat_[k1])) + kBoundMargin;
    q.sin_max[square] = static_cast<double>(std::max(sin_lat_[k0], sin_lat_[k1])) + kBoundMargin;
    return;
  }
  fill_lat(square);
  q.cos_min[square] = static_cast<double>(*std::min_element(&cos_lat_[k0], &cos_lat_[k1 + 1]));
  q.cos_max[square] = static_cast<double>(*std::max_element(&cos_lat_[k0], &cos_lat_[k1 + 1]));
  q.sin_max[square] = static_cast<double>(*std::max_element(&sin_lat_[k0], &sin_lat_[k1 + 1]));
}

float DistanceTable::distance(long double sum, float U) const {
  return distance_km(central_angle(sum), pi_, U);
}

bool DistanceTable::built_for(const char* own, float pi) const {
  return std::memcmp(own_, own, sizeof own_) == 0 && pi_ == pi;
}

SquareMask::SquareMask(DistanceTable& table, long double outside)
    : maybe_(new std::uint8_t[DistanceTable::kSquares * DistanceTable::kSquares + 3]()) {
  // A sum is lon * cos + sin with cos > 0 (no latitude reaches a pole), and
  // rounding keeps the order of products and sums. So the table's bound on
  // the lon entries of a square times the cos bound that maximises that
  // product, plus the bound on the sin entries, bounds every sum of the
  // square as computed. In double, with entries of magnitude at most 1,
  // that bound is off by less than 1e-15; a square is passed over only when
  // it stays 1e-12 below outside.
  //
  // The entries of every longitude square and every latitude square that
  // has a square of the mask in it are computed; the bounds already hold
  // for entries not yet computed.
  const DistanceTable::Squares& q = table.squares();
  const double limit = static_cast<double>(outside) - 1e-12;
  // A row is judged in a local buffer, which the compiler knows the bounds
  // are not in, so that it takes many squares at a time.
  std::uint8_t lat_used[DistanceTable::kSquares] = {};
  for (std::size_t lon = 0; lon < DistanceTable::kSquares; ++lon) {
    const double m = q.lon_max[lon];
    const double* cos = m >= 0 ? q.cos_max : q.cos_min;
    std::uint8_t row[DistanceTable::kSquares];
    std::uint8_t any = 0;
    for (std::size_t lat = 0; lat < DistanceTable::kSquares; ++lat) {
      row[lat] = !(m * cos[lat] + q.sin_max[lat] < limit);
      any |= row[lat];
      lat_used[lat] |= row[lat];
    }
    std::memcpy(&maybe_[lon * DistanceTable::kSquares], row, sizeof row);
    if (any) table.compute_lon(lon);
  }
  for (std::size_t lat = 0; lat < DistanceTable::kSquares; ++lat)
    if (lat_used[lat]) table.compute_lat(lat);
}

RadiusTest::RadiusTest(DistanceTable& table, float U, long double umk)
    : table_(table),
      U_(U),
      umk_(umk),
      outside_(cosine_sum_outside(U, umk, table.pi())),
      mask_(table, outside_),
      fields_(new std::uint8_t[kFieldSlots]()) {
  for (std::size_t lon = 0; lon < 18; ++lon)
    for (std::size_t lat = 0; lat < 18; ++lat) {
      std::uint8_t any = 0;
      for (std::size_t lon_digit = 0; lon_digit < 10; ++lon_digit)
        for (std::size_t lat_digit = 0; lat_digit < 10; ++lat_digit)
          any |=
              mask_
                  .bytes()[(lon * 10 + lon_digit) * DistanceTable::kSquares + lat * 10 + lat_digit];
      const char pair[2] = {static_cast<char>('A' + lon), static_cast<char>('A' + lat)};
      fields_[field_slot(pair)] = any;
    }
}

// Whether a record whose first two bytes the field table passed has a
// valid locator that is inside.
bool RadiusTest::candidate_inside(const char* loc) const {
  const auto* r = reinterpret_cast<const unsigned char*>(loc);
  // The field and square characters, as their values: all four in range
  // is the common case to reject quickly, by the mask.
  const unsigned lon_field = r[0] - 'A', lat_field = r[1] - 'A';
  const unsigned lon_digit = r[2] - '0', lat_digit = r[3] - '0';
  if (!((lon_field < 18) & (lat_field < 18) & (lon_digit < 10) & (lat_digit < 10))) return false;
  if (mask_.bytes()[(lon_field * 10 + lon_digit) * DistanceTable::kSquares + lat_field * 10 +
                    lat_digit] == 0)
    return false;
  return valid_locator({loc, 6}) && measured_inside(loc);
}

std::size_t RadiusTest::first_inside(const char* lines, std::size_t records) const {
  const std::uint8_t* fields = fields_.get();
  for (std::size_t i = 0; i < records; ++i) {
    const char* loc = lines + i * station_record::kLineSize;
    if (fields[field_slot(loc)] != 0 && candidate_inside(loc)) return i;
  }
  return kNoRecord;
}

std::size_t RadiusTest::first_stop(const char* lines, std::size_t count) const {
  const std::uint8_t* fields = fields_.get();
  for (std::size_t i = 0; i < count; ++i) {
    const char* loc = lines + i * station_record::kLineSize;
    const auto* r = reinterpret_cast<const unsigned char*>(loc);
    if (r[station_record::kLineSize - 1] != '\n') return i;
    if (fields[field_slot(loc)] != 0 && candidate_inside(loc)) return i;
  }
  return count;
}

long double cosine_sum_outside(float U, long double umk, float pi) {
  constexpr long double kNone = -2;
  if (!(U > 0) || !(umk > 0)) return kNone;
  // The central angle of a distance 0.1 % beyond umk, with Entf's pi. For a
  // sum below its cosine, the double the arc cosine gets is at most one
  // rounding above that cosine, and the arc cosine, the float steps and pi
  // each err by far less than 0.1 % together, so the distance stays above
  // umk. The bounds on the angle keep cos monotone and the rounding of the
  // sum small against the margin; they also turn away infinite values.
  const long double theta = 2 * static_cast<long double>(pi) * umk / U * 1.001L;
  if (!(theta >= 1e-5L && theta < 3)) return kNone;
  return std::cos(theta);
}

}  // namespace qth::search

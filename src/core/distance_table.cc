#include "core/distance_table.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/great_circle.h"
#include "core/locator.h"
#include "core/station_record.h"

namespace qth::search {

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
  const long double le = radians(pi, o.lon), be = radians(pi, o.lat);
  const long double cos_be = dcos(be), sin_be = dsin(be);
  for (char field = 'A'; field <= 'R'; ++field) {
    for (char square = '0'; square <= '9'; ++square) {
      for (char sub = 'A'; sub <= 'X'; ++sub) {
        // The same three characters once as a longitude, once as a latitude.
        const char lon_loc[7] = {field, 'A', square, '0', sub, 'A', 0};
        const char lat_loc[7] = {'A', field, '0', square, 'A', sub, 0};
        const std::size_t k = lon_index(lon_loc);
        const long double lf = radians(pi, locator_centre(lon_loc).lon);
        const long double bf = radians(pi, locator_centre(lat_loc).lat);
        lon_[k] = longitude_term(le, lf, cos_be);
        cos_lat_[k] = dcos(bf);
        sin_lat_[k] = latitude_term(sin_be, bf);
      }
    }
  }
  for (std::size_t q = 0; q < kSquares; ++q) {
    const std::size_t k0 = q * 24, k1 = k0 + 24;
    squares_->lon_max[q] = static_cast<double>(*std::max_element(&lon_[k0], &lon_[k1]));
    squares_->cos_min[q] = static_cast<double>(*std::min_element(&cos_lat_[k0], &cos_lat_[k1]));
    squares_->cos_max[q] = static_cast<double>(*std::max_element(&cos_lat_[k0], &cos_lat_[k1]));
    squares_->sin_max[q] = static_cast<double>(*std::max_element(&sin_lat_[k0], &sin_lat_[k1]));
  }
}

float DistanceTable::distance(long double sum, float U) const {
  return distance_km(central_angle(sum), pi_, U);
}

bool DistanceTable::built_for(const char* own, float pi) const {
  return std::memcmp(own_, own, sizeof own_) == 0 && pi_ == pi;
}

SquareMask::SquareMask(const DistanceTable& table, long double outside)
    : maybe_(new std::uint8_t[DistanceTable::kSquares * DistanceTable::kSquares + 3]()) {
  // A sum is lon * cos + sin with cos > 0 (no latitude reaches a pole), and
  // rounding keeps the order of products and sums. So the largest lon entry
  // of a square times the cos that maximises that product, plus the largest
  // sin, bounds every sum of the square as computed. In double, with entries
  // of magnitude at most 1, that bound is off by less than 1e-15; a square
  // is passed over only when it stays 1e-12 below outside.
  const DistanceTable::Squares& q = table.squares();
  const double limit = static_cast<double>(outside) - 1e-12;
  for (std::size_t lon = 0; lon < DistanceTable::kSquares; ++lon) {
    const double m = q.lon_max[lon];
    for (std::size_t lat = 0; lat < DistanceTable::kSquares; ++lat) {
      const double cos = m >= 0 ? q.cos_max[lat] : q.cos_min[lat];
      maybe_[lon * DistanceTable::kSquares + lat] = !(m * cos + q.sin_max[lat] < limit);
    }
  }
}

RadiusTest::RadiusTest(const DistanceTable& table, float U, long double umk)
    : table_(table),
      U_(U),
      umk_(umk),
      outside_(cosine_sum_outside(U, umk, table.pi())),
      mask_(table, outside_),
      fields_(new std::uint8_t[kFieldSlots]()) {
  for (std::size_t lon = 0; lon < 18; ++lon)
    for (std::size_t lat = 0; lat < 18; ++lat)
      for (std::size_t lon_digit = 0; lon_digit < 10; ++lon_digit)
        for (std::size_t lat_digit = 0; lat_digit < 10; ++lat_digit)
          if (mask_.may_be_inside(lon * 10 + lon_digit, lat * 10 + lat_digit)) {
            const char pair[2] = {static_cast<char>('A' + lon), static_cast<char>('A' + lat)};
            fields_[field_slot(pair)] = 1;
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

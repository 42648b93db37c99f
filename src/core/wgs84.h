// Distance and headings on the WGS84 ellipsoid (Karney's geodesic, from
// GeographicLib), for comparison with the program's spherical figures.
#pragma once

#include "core/locator.h"

namespace qth {

struct Geodesic {
  double distance_km;
  double heading_own_deg;      // at the own station, towards the foreign one: 0 to 360
  double heading_foreign_deg;  // at the foreign station, towards the own one: 0 to 360
};

// own and foreign in degrees, east and north positive.
Geodesic wgs84_geodesic(const Position& own, const Position& foreign);

}  // namespace qth

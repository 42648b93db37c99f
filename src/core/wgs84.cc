#include "core/wgs84.h"

#include <GeographicLib/Geodesic.hpp>
#include <cmath>

namespace qth {

namespace {

double compass(double azimuth) {
  double a = std::fmod(azimuth, 360.0);
  if (a < 0) a += 360.0;
  return a == 360.0 || a == 0.0 ? 0.0 : a;  // and never -0
}

}  // namespace

Geodesic wgs84_geodesic(const Position& own, const Position& foreign) {
  const GeographicLib::Geodesic& g = GeographicLib::Geodesic::WGS84();
  double s12 = 0, azi1 = 0, azi2 = 0;
  g.Inverse(static_cast<double>(own.lat), static_cast<double>(own.lon),
            static_cast<double>(foreign.lat), static_cast<double>(foreign.lon), s12, azi1, azi2);
  // azi2 is the direction of travel on arrival; the way back starts opposite.
  return {s12 / 1000.0, compass(azi1), compass(azi2 + 180.0)};
}

}  // namespace qth

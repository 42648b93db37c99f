// The peer of `qthcalc --pairs --format csv` in the benchmark: the same
// loop over Hamlib's locator2longlat and qrb. Reads one pair of six-
// character locators per line and prints a CSV line each: both positions,
// the distance in km and nautical miles, the long path above 1000 km and
// the beam headings there and back.
#include <hamlib/rig.h>
#include <hamlib/rotator.h>

#include <cstdio>
#include <cstring>

int main() {
  rig_set_debug(RIG_DEBUG_NONE);  // Hamlib traces every call otherwise
  char a[32], b[32];
  std::printf(
      "from,to,from_lat,from_lon,to_lat,to_lon,distance_km,distance_nm,long_path_km,"
      "heading_own_deg,heading_foreign_deg\r\n");
  while (std::scanf("%31s %31s", a, b) == 2) {
    double lon1, lat1, lon2, lat2, km, az, back_km, back;
    if (locator2longlat(&lon1, &lat1, a) != RIG_OK || locator2longlat(&lon2, &lat2, b) != RIG_OK)
      continue;
    qrb(lon1, lat1, lon2, lat2, &km, &az);
    qrb(lon2, lat2, lon1, lat1, &back_km, &back);
    std::printf("%s,%s,%.17g,%.17g,%.17g,%.17g,%.9g,%.17g,", a, b, lat1, lon1, lat2, lon2, km,
                km / 1.852);
    if (km > 1000) std::printf("%.17g", distance_long_path(km));
    std::printf(",%.9g,%.9g\r\n", az, back);
  }
  return 0;
}

// The great-circle figures against reference values worked out apart from
// the program, each with the tolerance it is held to.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "core/great_circle.h"
#include "core/locator.h"
#include "core/wgs84.h"

namespace qth::testing {
namespace {

// The difference of two compass headings, the short way round.
double heading_error(double got, double want) {
  return std::fabs(std::remainder(got - want, 360.0));
}

struct SpherePair {
  const char* name;
  long double own_lon, own_lat, foreign_lon, foreign_lat;  // degrees, east and north positive
  float U;                                                 // circumference, km
  double km, km_tolerance;
  double own_heading, foreign_heading, heading_tolerance;  // degrees
};

// The reference figures are the exact ones on the program's sphere, from
// tests/great_circle_reference.py (40 digits, the exact pi, the formulas
// written there). The program's figures are single-precision results, with
// pi rounded to single precision (2.8e-8 of itself too large); they are
// held to:
// - the distance: a few units in the last place of a float (3e-5 km at
//   300 km, 1e-3 km at 10000 km), unless the row says more;
// - the headings: 1e-4 degree, unless the row says more.
const SpherePair kSpherePairs[] = {
    {"JO61QM to JN59NM, the start-up pair", 13.375L, 51.520833333333333L, 11.125L,
     49.520833333333333L, 40029, 273.386248302926, 5e-5, 216.448467000886, 34.7114366752973, 1e-4},
    {"JO61QM to FN31PR, across the Atlantic", 13.375L, 51.520833333333333L, -72.708333333333333L,
     41.729166666666667L, 40029, 6275.8731727201, 1e-3, 296.686721679129, 48.1538276193906, 1e-4},
    {"the same on a larger circumference", 13.375L, 51.520833333333333L, -72.708333333333333L,
     41.729166666666667L, 40070, 6282.30128234266, 1e-3, 296.686721679129, 48.1538276193906, 1e-4},
    {"JO61QM to JO61RM, the next sub-square east", 13.375L, 51.520833333333333L,
     13.458333333333333L, 51.520833333333333L, 40029, 5.76556587290471, 1e-6, 89.9673818953645,
     270.032618104635, 1e-4},
    // The longitudes are 359 degrees apart the long way round; the rounded
    // pi moves that by 1e-5 degree, 1.1 m at this latitude.
    {"across the 180 degree meridian", 179.5L, 10, -179.5L, 10, 40029, 109.502373493415, 1.5e-3,
     89.9131737735526, 270.086826226447, 1e-4},
    // The rounded pi moves each station 0.28 m nearer the pole.
    {"JR99XX to AR09AX, round the north pole", 19.958333333333333L, 89.979166666666667L,
     -179.958333333333333L, 89.979166666666667L, 40029, 4.56318448818413, 1e-3, 9.95833397846329,
     350.041666021537, 1e-4},
    // 16 km from the antipode the headings turn fast with the position.
    {"nearly antipodal", 13.375L, 51.520833333333333L, -166.5L, -51.4L, 40029, 19998.5153443084,
     3e-3, 327.147706439262, 32.7545212538301, 1e-3},
    // Due north or south the arccos argument is kept off +-1: the headings
    // stop 0.0026 degree short.
    {"along one meridian", 13.375L, 51.520833333333333L, 13.375L, 40, 40029, 1281.02065972222, 1e-3,
     180, 0, 3e-3},
    {"along the equator", 10, 0, 40, 0, 40029, 3335.75, 5e-4, 90, 270, 1e-4},
    {"southern hemisphere, across the date line", -58.38L, -34.6L, 151.21L, -33.87L, 40029,
     11801.0064593795, 2e-3, 205.264773305442, 154.96843820524, 1e-4},
    {"south-east to north-west across the equator", 18.42L, -33.92L, -74.0L, 40.71L, 40029,
     12563.2482777728, 2e-3, 304.646851713682, 115.763964184779, 1e-4},
};

TEST(GreatCircleTable, DistanceAndHeadingsOnTheProgramsSphere) {
  for (const SpherePair& c : kSpherePairs) {
    SCOPED_TRACE(c.name);
    const GreatCircle g =
        great_circle(c.own_lon, c.own_lat, c.foreign_lon, c.foreign_lat, kPi, c.U);
    EXPECT_NEAR(g.Ent, c.km, c.km_tolerance);
    const BeamHeadings h =
        beam_headings(g.E, c.own_lon, c.own_lat, c.foreign_lon, c.foreign_lat, kPi);
    EXPECT_LE(heading_error(h.own, c.own_heading), c.heading_tolerance) << h.own;
    EXPECT_LE(heading_error(h.foreign, c.foreign_heading), c.heading_tolerance) << h.foreign;
    EXPECT_GE(h.own, 0);
    EXPECT_LT(h.own, 360);
    EXPECT_GE(h.foreign, 0);
    EXPECT_LT(h.foreign, 360);
  }
}

// Headings whose last shown digit depends on the rounding of the final step
// (radians to degrees): formed in extended precision and rounded to single
// once, they show these figures at U 40029; rounded after the product and
// again after the quotient, each would be one off in the last digit (the
// 0-decimal rows sit exactly on .5 when rounded twice).
struct HeadingFigure {
  const char* own;
  const char* foreign;
  bool own_side;  // the own heading, else the foreign one
  int decimals;
  const char* figure;  // as "%10.Nf" shows it
};

const HeadingFigure kHeadingFigures[] = {
    {"PI44ME", "DE62IC", false, 1, "240.0"}, {"JC34OK", "BA91QU", true, 1, "182.3"},
    {"GE78CT", "AB63VG", true, 1, "193.7"},  {"JO61QM", "AB23MM", false, 3, "192.244"},
    {"QC30IA", "OJ24HF", false, 0, "167"},   {"BG69XD", "JG88JG", true, 0, "157"},
};

TEST(GreatCircleTable, HeadingFiguresRoundedOnce) {
  for (const HeadingFigure& c : kHeadingFigures) {
    SCOPED_TRACE(std::string(c.own) + " to " + c.foreign);
    const Position own = locator_centre(c.own), foreign = locator_centre(c.foreign);
    const std::string want = std::string(10 - std::strlen(c.figure), ' ') + c.figure + " \xF8";
    const GreatCircle g = great_circle(own.lon, own.lat, foreign.lon, foreign.lat, kPi, 40029);
    const BeamHeadings plain = beam_headings(g.E, own.lon, own.lat, foreign.lon, foreign.lat, kPi);
    EXPECT_EQ(degrees_figure(c.own_side ? plain.own : plain.foreign, c.decimals), want);
    // The form with each latitude worked out once gives the same bits.
    const Latitude own_lat = latitude(own.lat, kPi), foreign_lat = latitude(foreign.lat, kPi);
    const GreatCircle gm = great_circle(own.lon, own_lat, foreign.lon, foreign_lat, kPi, 40029);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(gm.E), std::bit_cast<std::uint32_t>(g.E));
    const BeamHeadings memo = beam_headings(gm.E, own.lon, own_lat, foreign.lon, foreign_lat, kPi);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(memo.own), std::bit_cast<std::uint32_t>(plain.own));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(memo.foreign),
              std::bit_cast<std::uint32_t>(plain.foreign));
  }
}

// Rows of GeographicLib's geodesic test set (GeodTest.dat, worked out in
// high precision by C. Karney), as published: lat1, lon1, azi1, lat2, lon2,
// azi2 (the direction of travel on arrival), s12 in metres.
struct GeodTestRow {
  double lat1, lon1, azi1, lat2, lon2, azi2, s12;
};

const GeodTestRow kGeodTest[] = {
    {35.60777, -139.44815, 111.098748429560326, -11.17491, -69.95921, 129.289270889708762,
     8935244.5604818305},
    {-21.97856, 142.59065, -32.44456876433189, 41.84138, 98.56635, -41.84359951440466,
     8394328.894657671},
    {-17.42761, 173.34268, -159.033557661192928, -15.84784, 5.93557, -20.787484651536988,
     16076603.1631180673},
    {-50.56724, -16.30485, -105.439679907590164, -33.56571, -94.97412, -47.348547835650331,
     6455670.5118668696},
    {-87.85331, 85.66836, -65.120313040242748, 66.48646, 16.09921, -4.888658719272296,
     17286615.3147144645},
};

TEST(GreatCircleTable, Wgs84AgainstGeographicLibsTestSet) {
  for (const GeodTestRow& r : kGeodTest) {
    SCOPED_TRACE(::testing::Message()
                 << r.lat1 << " " << r.lon1 << " to " << r.lat2 << " " << r.lon2);
    const Geodesic g = wgs84_geodesic({r.lon1, r.lat1}, {r.lon2, r.lat2});
    EXPECT_NEAR(g.distance_km, r.s12 / 1000, 1e-6);  // 1 mm
    // The own heading is the start azimuth on the compass; the foreign
    // station looks back, opposite to the direction of arrival.
    EXPECT_LE(heading_error(g.heading_own_deg, r.azi1), 1e-6) << g.heading_own_deg;
    EXPECT_LE(heading_error(g.heading_foreign_deg, r.azi2 + 180), 1e-6) << g.heading_foreign_deg;
    EXPECT_GE(g.heading_own_deg, 0);
    EXPECT_LT(g.heading_own_deg, 360);
    EXPECT_GE(g.heading_foreign_deg, 0);
    EXPECT_LT(g.heading_foreign_deg, 360);
  }
}

// The arc cosine of the headings, by way of the double one, against the
// extended one rounded to single: the same float everywhere, also next to
// the halfway points between floats and near the ends.
TEST(AcosSingle, AsTheExtendedOneRounded) {
  std::mt19937_64 rng(22);
  std::uniform_real_distribution<double> unit(-1, 1), tiny(-1e-12, 1e-12);
  for (int i = 0; i < 300000; ++i) {
    long double x = 0;
    switch (i % 3) {
      case 0: x = unit(rng); break;
      case 1: {
        // Next to the halfway point above a float angle.
        const float f = static_cast<float>(std::fabs(unit(rng)) * 3.14159);
        const long double half = (static_cast<long double>(f) + std::nextafter(f, 4.0f)) / 2;
        x = std::cos(half) + static_cast<long double>(tiny(rng)) * 1e-7L;
        break;
      }
      case 2:
        x = (i % 2 ? 1 : -1) *
            (1 - std::ldexp(std::fabs(unit(rng)), -static_cast<int>(rng() % 40)));
        break;
    }
    if (x > 1 || x < -1) continue;
    ASSERT_EQ(std::bit_cast<std::uint32_t>(acos_single(x)),
              std::bit_cast<std::uint32_t>(static_cast<float>(std::acos(x))))
        << static_cast<double>(x);
  }
}

// The headings as they were worked out before the double shortcuts: the
// extended cosine, sine and arc cosine, and the library's remainder.
BeamHeadings extended_headings(float E, long double elgrad, const Latitude& own, long double flgrad,
                               const Latitude& foreign, float pi) {
  const auto west_of = [](long double lon, long double ref) {
    long double d = std::remainder(lon - ref, 360.0L);
    if (d == -180) d = 180;
    return d < 0;
  };
  const auto heading = [pi](long double cos_E, long double sin_E, const Latitude& from,
                            const Latitude& to, bool west) {
    long double G = (to.sin - from.sin * cos_E) / (from.cos * sin_E);
    if (std::isnan(G) || G >= 1) G = 0.999999999L;
    if (G <= -1) G = -0.999999999L;
    float W = static_cast<float>(std::acos(G));
    W = static_cast<float>(180.0L * W / pi);
    if (west) W = W * -1.0f + 360.0f;
    return W;
  };
  const long double e = E;
  const long double c = std::cos(e), s = std::sin(e);
  return {heading(c, s, own, foreign, west_of(flgrad, elgrad)),
          heading(c, s, foreign, own, west_of(elgrad, flgrad))};
}

TEST(BeamHeadings, AsWithTheExtendedTrigonometry) {
  std::mt19937_64 rng(22);
  std::uniform_real_distribution<double> lat(-90, 90), lon(-180, 180), near(-1e-3, 1e-3);
  for (int i = 0; i < 400000; ++i) {
    long double a = lat(rng), b = lon(rng), c = lat(rng), d = lon(rng);
    switch (i % 6) {
      case 1: c = a + near(rng), d = b + near(rng); break;                     // close together
      case 2: c = -a + near(rng), d = b + 180 + near(rng); break;              // almost antipodal
      case 3: d = b; break;                                                    // on one meridian
      case 4: a = (i % 12 < 6 ? 1 : -1) * (90 - std::fabs(near(rng))); break;  // at a pole
      case 5:
        c = a;
        d = b;
        break;  // the same place
      default: break;
    }
    if (c > 90 || c < -90) continue;
    const Latitude own = latitude(a, kPi), foreign = latitude(c, kPi);
    const float E = great_circle(b, own, d, foreign, kPi, 40000).E;
    const BeamHeadings got = beam_headings(E, b, own, d, foreign, kPi),
                       want = extended_headings(E, b, own, d, foreign, kPi);
    ASSERT_EQ(std::bit_cast<std::uint32_t>(got.own), std::bit_cast<std::uint32_t>(want.own))
        << static_cast<double>(a) << " " << static_cast<double>(b) << " " << static_cast<double>(c)
        << " " << static_cast<double>(d);
    ASSERT_EQ(std::bit_cast<std::uint32_t>(got.foreign), std::bit_cast<std::uint32_t>(want.foreign))
        << static_cast<double>(a) << " " << static_cast<double>(b) << " " << static_cast<double>(c)
        << " " << static_cast<double>(d);
  }
}

}  // namespace
}  // namespace qth::testing

// The coordinate display: decimal and deg-min-sec fields of both stations.
#include <gtest/gtest.h>

#include <string>

#include "core/locator.h"
#include "test_support.h"
#include "tui/coord_display.h"

namespace qth::testing {
namespace {

struct Fields {
  long double lon, lat;
  // The four fields as shown, each from its first column: decimal longitude
  // (column 43) and latitude (58), deg-min-sec longitude (43) and latitude (58).
  const char* dec_lon;
  const char* dec_lat;
  const char* dms_lon;
  const char* dms_lat;
};

const Position kJO61QM = locator_centre("JO61QM");
const Position kAA00AA = locator_centre("AA00AA");
const Position kAB01AR = locator_centre("AB01AR");  // latitude -78.2708333

const Fields kCases[] = {
    // The latitude centre of M is held a hair below 31'15'': 14 seconds.
    {kJO61QM.lon, kJO61QM.lat, " 13.37500° O", "51.52083° N", " 13°22'30''O ", "51°31'14''N  "},
    // The stored centre of the first sub-square lies a hair east of 1/24 deg.
    {kAA00AA.lon, kAA00AA.lat, "179.95833° W", "89.97917° S", "179°57'29''W ", "89°58'45''S  "},
    {5.0L, 5.0L, "  5.00000° O", " 5.00000° N", "  5° 0' 0''O ", " 5° 0' 0''N  "},
    // Zero counts as west and south.
    {0.0L, 0.0L, "  0.00000° W", " 0.00000° S", "  0° 0' 0''W ", " 0° 0' 0''S  "},
    {kAB01AR.lon, kAB01AR.lat, "179.95833° W", "78.27083° S", "179°57'29''W ", "78°16'14''S  "},
    {-99.5L, -9.75L, " 99.50000° W", " 9.75000° S", " 99°30' 0''W ", " 9°45' 0''S  "},
    {100.25L, 45.999999L, "100.25000° O", "46.00000° N", "100°15' 0''O ", "45°59'59''N  "},
};

TEST(Anzgrad, FieldsOfBothStations) {
  const int n = sizeof kCases / sizeof kCases[0];
  for (int i = 0; i < n; ++i) {
    // Each case once as the own and once as the foreign station.
    const Fields& own = kCases[i];
    const Fields& foreign = kCases[(i + 1) % n];
    SCOPED_TRACE(own.dec_lon);
    Program p;
    p.start();
    p.app.elgrad = own.lon, p.app.ebgrad = own.lat;
    p.app.flgrad = foreign.lon, p.app.fbgrad = foreign.lat;
    anzgrad(p.app);
    EXPECT_EQ(p.row(11, 43, 12), own.dec_lon);
    EXPECT_EQ(p.row(11, 58, 11), own.dec_lat);
    EXPECT_EQ(p.row(12, 43, 13), own.dms_lon);
    EXPECT_EQ(p.row(12, 58, 13), own.dms_lat);
    EXPECT_EQ(p.row(14, 43, 12), foreign.dec_lon);
    EXPECT_EQ(p.row(14, 58, 11), foreign.dec_lat);
    EXPECT_EQ(p.row(15, 43, 13), foreign.dms_lon);
    EXPECT_EQ(p.row(15, 58, 13), foreign.dms_lat);
    // Display only: the coordinates are untouched.
    EXPECT_EQ(p.app.elgrad, own.lon);
    EXPECT_EQ(p.app.ebgrad, own.lat);
    EXPECT_EQ(p.app.flgrad, foreign.lon);
    EXPECT_EQ(p.app.fbgrad, foreign.lat);
  }
}

TEST(Anzgrad, WholeRowsAtStartUp) {
  Program p;
  p.start();
  EXPECT_EQ(p.row(11),
            "║   Eigener Locator: JO61QM  dez. Koord.:  13.37500° O   51.52083° N           ║");
  EXPECT_EQ(p.row(12),
            "║                                oder so:  13°22'30''O   51°31'14''N           ║");
  EXPECT_EQ(p.row(14),
            "║   Fremder Locator: JN59NM  dez. Koord.:  11.12500° O   49.52083° N           ║");
  EXPECT_EQ(p.row(15),
            "║                                oder so:  11° 7'30''O   49°31'14''N           ║");
  // Written in the colour in force, which is white.
  EXPECT_EQ(p.colours(11, 43, 12) + p.colours(11, 58, 11), std::string(23, 'f'));
  EXPECT_EQ(p.colours(15, 43, 13) + p.colours(15, 58, 13), std::string(26, 'f'));
}

}  // namespace
}  // namespace qth::testing

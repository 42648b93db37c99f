// Great-circle distance and beam headings on a sphere of circumference U,
// with the precision of every step as the program has always computed them:
// products and sums in extended precision, the trigonometry in double,
// the central angle, the distance and the headings in single precision.
// The display of the figures is here too, so that every front end shows
// the same numbers.
#pragma once

#include <string>

namespace qth {

// pi as the program holds it: rounded to single precision.
inline constexpr float kPi = 3.1415927f;

// pi * degrees / 180, in extended precision, with pi as the program holds it.
long double radians(float pi, long double degrees);
// Double-precision sine and cosine of an extended argument.
long double dsin(long double x);
long double dcos(long double x);

// The cosine of the central angle between (le, be) and (lf, bf), in
// radians, is  cos|le - lf| * cos be * cos bf + sin be * sin bf,  formed in
// that order. Each term depends on the own position and on either the
// other longitude or the other latitude, so a search over many stations
// can keep them in tables and still get the same bits.
long double longitude_term(long double le, long double lf, long double cos_be);
long double latitude_term(long double sin_be, long double bf);
inline long double cosine_sum(long double lon_term, long double cos_bf, long double lat_term) {
  return lon_term * cos_bf + lat_term;
}

// The extended arc cosine of x (-1 to 1) rounded to single precision, by
// way of the double one wherever that gives the same float.
float acos_single(long double x);

// The central angle E in radians of a cosine sum; rounding that carries the
// sum of (almost) coinciding positions past +-1 is clamped.
float central_angle(long double cosine_sum);
// The short-path distance in km for a central angle on circumference U.
float distance_km(float E, float pi, float U);

struct GreatCircle {
  float E;    // central angle, radians
  float Ent;  // distance, km
};
// Between two positions in degrees, east and north positive.
GreatCircle great_circle(long double elgrad, long double ebgrad, long double flgrad,
                         long double fbgrad, float pi, float U);

// Beam headings in degrees (0 to 360, never exactly 0 or 180): from the own
// station towards the foreign one, and back; E from great_circle.
struct BeamHeadings {
  float own, foreign;
};
BeamHeadings beam_headings(float E, long double elgrad, long double ebgrad, long double flgrad,
                           long double fbgrad, float pi);

// The same two computations for many pairs of positions: what depends on
// one latitude alone is worked out once for it (its radians, the double
// sine and cosine of the distance, the extended ones of the headings) and
// handed in; the results are the same to the bit.
struct Latitude {
  long double degrees, radians;
  long double dsin, dcos;  // double precision, for the distance
  long double sin, cos;    // extended precision, for the headings
};
Latitude latitude(long double degrees, float pi);
GreatCircle great_circle(long double elgrad, const Latitude& own, long double flgrad,
                         const Latitude& foreign, float pi, float U);
BeamHeadings beam_headings(float E, long double elgrad, const Latitude& own, long double flgrad,
                           const Latitude& foreign, float pi);

// The figures of the result rows, in CP437, with 0 to 3 decimals; empty for
// any other number of decimals.
std::string km_figure(long double km, int decimals);         // "%10.Nf Km"
std::string sea_miles_figure(long double km, int decimals);  // " %10.Nf nautische Seemeilen"
std::string degrees_figure(long double deg, int decimals);   // "%10.Nf °"
// Above this short path (km) the long path is shown too.
inline constexpr float kLongPathFrom = 1000;
inline bool long_path_shown(float Ent) { return Ent > kLongPathFrom; }
// The long path on circumference U for a short path of Ent km.
inline long double long_path_km(float U, float Ent) { return static_cast<long double>(U) - Ent; }
// Kilometres per nautical mile.
inline constexpr double kKmPerSeaMile = 1.8551;

}  // namespace qth

#include "core/great_circle.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace qth {

long double radians(float pi, long double degrees) {
  return static_cast<long double>(pi) * degrees / 180;
}

// The argument is rounded to double before the call, so the result differs in its last digits from
// the long double sine. DistanceTable uses these same helpers, which keeps its sums in step with
// great_circle.
long double dsin(long double x) { return std::sin(static_cast<double>(x)); }
long double dcos(long double x) { return std::cos(static_cast<double>(x)); }

long double longitude_term(long double le, long double lf, long double cos_be) {
  return dcos(std::fabs(le - lf)) * cos_be;
}

long double latitude_term(long double sin_be, long double bf) { return sin_be * dsin(bf); }

// Rounding can push the sum just past 1 or -1, where the arc cosine is NaN. The negated test also
// catches a NaN sum and turns it into angle 0.
float central_angle(long double sum) {
  if (!(sum < 1)) sum = 1;
  if (sum < -1) sum = -1;
  return static_cast<float>(std::acos(static_cast<double>(sum)));
}

// The angle in degrees is rounded to float before it is scaled, and that rounding is part of the
// result. A quarter circle (90 degrees) with U = 40000 gives 10000 km.
float distance_km(float E, float pi, float U) {
  const float E1 = static_cast<float>(E * 180.0L / pi);
  return static_cast<float>(U / 360.0L * E1);
}

Latitude latitude(long double degrees, float pi) {
  const long double b = radians(pi, degrees);
  return {degrees, b, dsin(b), dcos(b), std::sin(b), std::cos(b)};
}

GreatCircle great_circle(long double elgrad, const Latitude& own, long double flgrad,
                         const Latitude& foreign, float pi, float U) {
  const long double le = radians(pi, elgrad), lf = radians(pi, flgrad);
  // The latitude term sin be * dsin(bf), with the foreign latitude's sine
  // as it was worked out once.
  const long double sum =
      cosine_sum(longitude_term(le, lf, own.dcos), foreign.dcos, own.dsin * foreign.dsin);
  const float E = central_angle(sum);
  return {E, distance_km(E, pi, U)};
}

GreatCircle great_circle(long double elgrad, long double ebgrad, long double flgrad,
                         long double fbgrad, float pi, float U) {
  return great_circle(elgrad, latitude(ebgrad, pi), flgrad, latitude(fbgrad, pi), pi, U);
}

float acos_single(long double x) {
  // The double arc cosine of x rounded to double lies within err of the
  // true one: x's rounding (half a double step, times the slope
  // 1/sqrt(1 - x^2), taken twice for the step's width), the arc cosine's
  // own step, and far less than that for the extended one. Where no
  // halfway point between two floats lies within err, both round to the
  // same float; only there is the extended arc cosine worked out.
  const double d = static_cast<double>(x);
  if (d > -0.9999999999 && d < 0.9999999999) {
    const double w = std::acos(d);
    const double slope = 1 / std::sqrt((1 - d) * (1 + d));
    const double err = std::fabs(d) * 0x1p-52 * slope + w * 0x1p-50 + 0x1p-58;
    const float f = static_cast<float>(w);
    const double below = (static_cast<double>(f) + std::nextafter(f, -1.0f)) / 2;
    const double above = (static_cast<double>(f) + std::nextafter(f, 4.0f)) / 2;
    if (w - err > below && w + err < above) return f;
  }
  return static_cast<float>(std::acos(x));
}

namespace {

// Whether lon lies west of ref, the shorter way round the globe.
bool west_of(long double lon, long double ref) {
  long double d = lon - ref;
  // The remainder by 360 for the differences of positions on the globe,
  // exact as the library's: within 540 degrees it takes 360 off or adds
  // it, both exact, where the quotient rounds to 1 or -1.
  if (d > -540 && d < 540) {
    if (d > 180)
      d -= 360;
    else if (d < -180)
      d += 360;
  } else {
    d = std::remainder(d, 360.0L);
  }
  if (d == -180) d = 180;
  return d < 0;
}

// An arc cosine W in degrees, turned round when the target lies west.
float to_degrees(float W, bool target_west, float pi) {
  // To degrees in extended precision, rounded to single once (as the
  // distance's E1): two single steps would round the product as well.
  W = static_cast<float>(180.0L * W / pi);
  if (target_west) W = W * -1.0f + 360.0f;
  return W;
}

// Heading in degrees from the station at latitude `from` towards the one at
// `to`, with the cosine and sine of the central angle E between them;
// flipped when the target lies west.
float heading(long double cos_E, long double sin_E, const Latitude& from, const Latitude& to,
              bool target_west, float pi) {
  const long double A = to.sin, B = from.sin, C = cos_E;
  const long double D = from.cos, F = sin_E;
  const long double H = A - B * C;
  const long double I = D * F;
  long double G = H / I;
  // Keeping G off +-1 keeps arccos out of trouble; with a zero central angle
  // (G = 0/0) there is no direction, and the upper limit gives a finite 0 deg.
  if (std::isnan(G) || G >= 1) G = 0.999999999L;
  if (G <= -1) G = -0.999999999L;
  return to_degrees(acos_single(G), target_west, pi);
}

// The same from the double cosine and sine of E, where that provably
// gives the same float: the double ones lie within 2^-51 of the extended
// ones (relative), which moves G by at most err_G; its arc cosine is then
// judged as acos_single judges one. nullopt elsewhere.
std::optional<float> quick_heading(double cos_E, double sin_E, const Latitude& from,
                                   const Latitude& to, bool target_west, float pi) {
  const long double A = to.sin, B = from.sin, C = cos_E;
  const long double D = from.cos, F = sin_E;
  const long double H = A - B * C;
  const long double I = D * F;
  // Far from zero, so that I in double keeps its precision.
  if (!(std::fabs(I) > 0x1p-1000L)) return std::nullopt;
  const long double G = H / I;
  const long double BC = std::fabs(B * C);
  // The bound in double, by a reciprocal (the extended division takes
  // longer): each of its few roundings moves it by at most 2^-53 of
  // itself, and the factor 1 + 2^-46 keeps it above the exact one.
  const double err_G = (static_cast<double>(BC * 0x1p-51L + (std::fabs(A) + BC) * 0x1p-61L) *
                            (1 / static_cast<double>(std::fabs(I))) +
                        static_cast<double>(std::fabs(G)) * 0x1p-49) *
                       (1 + 0x1p-46);
  // Well inside the limits heading() keeps G in, as for heading()'s G.
  if (!(std::fabs(G) + err_G < 0.9999999L)) return std::nullopt;
  const double d = static_cast<double>(G);
  const double w = std::acos(d);
  const double g = std::fabs(d) + static_cast<double>(err_G) + 0x1p-52;
  const double slope = 1 / std::sqrt((1 - g) * (1 + g));
  const double err =
      (static_cast<double>(err_G) + std::fabs(d) * 0x1p-52) * slope * 2 + w * 0x1p-50 + 0x1p-58;
  const float f = static_cast<float>(w);
  // f lies between acos(0.9999999) and pi, a positive normal float below
  // 4: the floats next to it are those of the bits one below and one above.
  const auto bits = std::bit_cast<std::uint32_t>(f);
  const double below = (static_cast<double>(f) + std::bit_cast<float>(bits - 1)) / 2;
  const double above = (static_cast<double>(f) + std::bit_cast<float>(bits + 1)) / 2;
  if (!(w - err > below && w + err < above)) return std::nullopt;
  return to_degrees(f, target_west, pi);
}

std::string figure(const char* format, double v) {
  char buf[64];
  const int n = std::snprintf(buf, sizeof buf, format, v);
  // snprintf returns the length the full text needs, which may exceed the buffer, so the copy is
  // capped at the 63 characters that fit.
  return n < 0 ? std::string() : std::string(buf, std::min<std::size_t>(n, sizeof buf - 1));
}

// Guards the index into the four-entry format tables; any other number of decimals gives an empty
// string.
bool shown(int decimals) { return decimals >= 0 && decimals <= 3; }

}  // namespace

BeamHeadings beam_headings(float E, long double elgrad, const Latitude& own, long double flgrad,
                           const Latitude& foreign, float pi) {
  const bool own_west = west_of(elgrad, flgrad), foreign_west = west_of(flgrad, elgrad);
  // The extended cosine and sine of E only where the double ones cannot do.
  const double cos_d = std::cos(static_cast<double>(E)), sin_d = std::sin(static_cast<double>(E));
  std::optional<float> to_own = quick_heading(cos_d, sin_d, foreign, own, own_west, pi);
  std::optional<float> to_foreign = quick_heading(cos_d, sin_d, own, foreign, foreign_west, pi);
  if (!to_own || !to_foreign) {
    const long double e = E;
    const long double cos_E = std::cos(e), sin_E = std::sin(e);
    if (!to_own) to_own = heading(cos_E, sin_E, foreign, own, own_west, pi);
    if (!to_foreign) to_foreign = heading(cos_E, sin_E, own, foreign, foreign_west, pi);
  }
  return {*to_foreign, *to_own};
}

BeamHeadings beam_headings(float E, long double elgrad, long double ebgrad, long double flgrad,
                           long double fbgrad, float pi) {
  return beam_headings(E, elgrad, latitude(ebgrad, pi), flgrad, latitude(fbgrad, pi), pi);
}

std::string km_figure(long double km, int decimals) {
  static const char* const kFormats[] = {"%10.0f Km", "%10.1f Km", "%10.2f Km", "%10.3f Km"};
  return shown(decimals) ? figure(kFormats[decimals], static_cast<double>(km)) : std::string();
}

std::string sea_miles_figure(long double km, int decimals) {
  static const char* const kFormats[] = {
      " %10.0f nautische Seemeilen", " %10.1f nautische Seemeilen", " %10.2f nautische Seemeilen",
      " %10.3f nautische Seemeilen"};
  const long double miles = km / static_cast<long double>(kKmPerSeaMile);
  return shown(decimals) ? figure(kFormats[decimals], static_cast<double>(miles)) : std::string();
}

std::string degrees_figure(long double deg, int decimals) {
  static const char* const kFormats[] = {"%10.0f \xF8", "%10.1f \xF8", "%10.2f \xF8",
                                         "%10.3f \xF8"};  // CP437 degree sign
  return shown(decimals) ? figure(kFormats[decimals], static_cast<double>(deg)) : std::string();
}

}  // namespace qth

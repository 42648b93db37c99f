// Entf and Wink: great-circle distance and the two beam headings.
#include <cmath>
#include <string>
#include <string_view>

#include "core/cp437.h"
#include "tui/geo.h"

namespace qth {

namespace {

constexpr std::string_view kKm[] = {"%10.0f Km", "%10.1f Km", "%10.2f Km", "%10.3f Km"};
constexpr std::string_view kSeaMiles[] = {
    " %10.0f nautische Seemeilen", " %10.1f nautische Seemeilen", " %10.2f nautische Seemeilen",
    " %10.3f nautische Seemeilen"};
constexpr std::string_view kDegrees[] = {"%10.0f °"_cp, "%10.1f °"_cp, "%10.2f °"_cp,
                                         "%10.3f °"_cp};
constexpr double kKmPerSeaMile = 1.8551;

// Writes v with the format for the current number of decimals; a number of
// decimals outside 0-3 writes nothing.
void show(App& a, const std::string_view (&formats)[4], long double v) {
  if (a.stelle >= 0 && a.stelle <= 3) a.con.cprintf(formats[a.stelle], static_cast<double>(v));
}

long double radians(const App& a, long double degrees) {
  return static_cast<long double>(a.pi) * degrees / 180;
}

// Double-precision trigonometry on extended arguments.
long double dsin(long double x) { return std::sin(static_cast<double>(x)); }
long double dcos(long double x) { return std::cos(static_cast<double>(x)); }

// Whether lon lies west of ref, the shorter way round the globe.
bool west_of(long double lon, long double ref) {
  long double d = std::remainder(lon - ref, 360.0L);
  if (d == -180) d = 180;
  return d < 0;
}

// Heading in degrees from the station at latitude phi_from towards the one at
// phi_to, central angle E between them; flip when the target lies west.
float heading(const App& a, long double phi_from, long double phi_to, bool target_west) {
  const long double E = a.E;
  const long double A = std::sin(phi_to), B = std::sin(phi_from), C = std::cos(E);
  const long double D = std::cos(phi_from), F = std::sin(E);
  const long double H = A - B * C;
  const long double I = D * F;
  long double G = H / I;
  // Keeping G off +-1 keeps arccos out of trouble; with a zero central angle
  // (G = 0/0) there is no direction, and the upper limit gives a finite 0 deg.
  if (std::isnan(G) || G >= 1) G = 0.999999999L;
  if (G <= -1) G = -0.999999999L;
  float W = static_cast<float>(std::acos(G));
  W = 180.0f * W / a.pi;
  if (target_west) W = W * -1.0f + 360.0f;
  return W;
}

}  // namespace

void Entf(App& a) {
  Console& c = a.con;
  const long double le = radians(a, a.elgrad), be = radians(a, a.ebgrad);
  const long double lf = radians(a, a.flgrad), bf = radians(a, a.fbgrad);
  long double sum = dcos(std::fabs(le - lf)) * dcos(be) * dcos(bf) + dsin(be) * dsin(bf);
  // Rounding can carry the sum of (almost) coinciding positions past 1.
  if (!(sum < 1)) sum = 1;
  if (sum < -1) sum = -1;
  a.E = static_cast<float>(std::acos(static_cast<double>(sum)));
  const float E1 = static_cast<float>(a.E * 180.0L / a.pi);
  a.Ent = static_cast<float>(a.U / 360.0L * E1);
  if (a.eanz != 1) return;

  c.gotoxy(23, 22);
  show(a, kKm, a.Ent);
  c.textcolor(kGreen);
  c.cputs(" oder");
  c.textcolor(kWhite);
  show(a, kSeaMiles, a.Ent / static_cast<long double>(kKmPerSeaMile));
  c.gotoxy(12, 25);
  if (a.Ent > 1000) {
    c.textcolor(kLightGreen);
    c.cputs("Long Path: ");
    c.textcolor(kWhite);
    show(a, kKm, static_cast<long double>(a.U) - a.Ent);
    c.textcolor(kGreen);
    c.cputs(" Hierbei eigene/fremde Beamri. vertauschen!");
  } else {
    c.cputs(std::string(68, ' '));
  }
  c.textcolor(kWhite);
}

void Wink(App& a) {
  Console& c = a.con;
  const long double be = radians(a, a.ebgrad), bf = radians(a, a.fbgrad);
  const float foreign = heading(a, bf, be, west_of(a.elgrad, a.flgrad));
  c.gotoxy(23, 24);
  show(a, kDegrees, foreign);
  const float own = heading(a, be, bf, west_of(a.flgrad, a.elgrad));
  c.gotoxy(23, 23);
  show(a, kDegrees, own);
}

}  // namespace qth

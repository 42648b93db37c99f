// The figures of CSV and JSON: the quick path of the fixed conversion
// against the C library's, over the values the commands write.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "cli/output.h"

namespace qth::cli {
namespace {

// printf's digits, trailing zeros and a bare point dropped, no "-0".
std::string reference(double v, int decimals) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  if (s.find('.') != std::string::npos) {
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

TEST(FixedFigures, AsTheLibraryRoundsThem) {
  std::mt19937_64 rng(22);
  std::vector<double> values = {0,     -0.0,   0.5,    1.5,    2.5,   -0.5,        -2.5,
                                0.125, 0.375,  -0.125, 1e-7,   -1e-7, 359.9999995, 180,
                                1e300, -1e300, 1e-300, 0x1p62, NAN,   INFINITY};
  for (int i = 0; i < 200000; ++i) {
    // Floats of every size, as the distances and headings are, the
    // headings turned by 180 degrees, and doubles.
    const float f =
        std::ldexp(static_cast<float>(rng() % (1 << 24)), static_cast<int>(rng() % 48) - 40);
    values.push_back(f);
    values.push_back(-static_cast<double>(f));
    values.push_back(static_cast<double>(f) + 180.0);
    values.push_back(
        std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 80) - 70));
  }
  // Exact halves at each number of decimals.
  for (int k = 0; k < 2000; ++k) values.push_back((2 * k + 1) / 1024.0);
  // The doubles nearest to a decimal half way between two figures, and
  // their neighbours: the product with the power of ten may round to the
  // half exactly, and only what rounding took off decides.
  for (int d = 0; d <= 9; ++d)
    for (int k = 0; k < 3000; ++k) {
      const double half = (2 * static_cast<double>(rng() % 100000000) + 1) / 2 / std::pow(10.0, d);
      double v = half;
      for (int step = 0; step < 3; ++step) v = std::nextafter(v, 0.0);
      for (int step = 0; step < 7; ++step, v = std::nextafter(v, INFINITY)) {
        values.push_back(v);
        values.push_back(-v);
      }
    }
  for (const double v : values)
    for (int d = 0; d <= 9; ++d) {
      std::string got;
      append_fixed(got, v, d);
      ASSERT_EQ(got, reference(v, d)) << v << " with " << d << " decimals";
      ASSERT_EQ(fixed(v, d), got);
    }
}

}  // namespace
}  // namespace qth::cli

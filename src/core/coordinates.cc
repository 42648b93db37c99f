#include "core/coordinates.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace qth::coord {

namespace {

// Place values of the decimal digits; a latitude starts at the second.
constexpr double kPlaces[] = {100, 10, 1, 0.1, 0.01, 0.001, 0.0001, 0.00001};

// Lifts v to the first value at or above it whose truncating splits reach
// the given whole seconds and 0.00001-degree units. A value rebuilt from
// digits can land a hair below its exact value, and a plain truncation would
// then show one second or one last decimal less than was typed.
long double settle(long double v, long long seconds, long long units) {
  for (int step = 0; step < 64; ++step) {
    if (truncate_dms(v).total_seconds() >= seconds && decimal_units(v) >= units) break;
    v = std::nextafter(v, std::numeric_limits<long double>::infinity());
  }
  return v;
}

}  // namespace

Dms truncate_dms(long double magnitude) {
  // Coordinates are finite; anything else splits as zero rather than
  // overflowing the whole numbers.
  if (!(std::fabs(magnitude) < 1e15L)) return {};
  const long double deg = std::floor(magnitude);
  const long double minutes = (magnitude - deg) * 60;
  const long double min = std::floor(minutes);
  const long double sec = std::floor((minutes - min) * 60);
  return {static_cast<long long>(deg), static_cast<long long>(min), static_cast<long long>(sec)};
}

long long decimal_units(long double magnitude) {
  return static_cast<long long>(std::floor(magnitude * 100000.0L));
}

long double dms_magnitude(long long deg, long long min, long long sec) {
  const long double v = (static_cast<long double>(min) / 60 + static_cast<long double>(deg)) +
                        static_cast<long double>(sec) / 3600;
  const long long seconds = deg * 3600 + min * 60 + sec;
  // seconds / 3600 degrees are seconds * 250 / 9 units of 0.00001 degrees.
  return settle(v, seconds, seconds * 250 / 9);
}

long double decimal_magnitude(const float* digits, bool longitude) {
  const double* place = longitude ? kPlaces : kPlaces + 1;
  const int places = longitude ? 8 : 7;
  long double sum = 0;
  long long units = 0;
  for (int i = 0; i < places; ++i) {
    sum += static_cast<long double>(digits[i]) * static_cast<long double>(place[i]);
    units = units * 10 + static_cast<long long>(digits[i]);
  }
  // units * 0.00001 degrees are units * 9 / 250 seconds.
  return settle(sum, units * 9 / 250, units);
}

long double with_sign(long double magnitude, float sign) {
  const long double v = magnitude * static_cast<long double>(sign);
  return v == 0 ? 0.0L : v;
}

namespace {

std::string printed(const char* format, long double a, long double b, long double c) {
  char buf[64];
  const int n = std::snprintf(buf, sizeof buf, format, a, b, c);
  return n < 0 ? std::string() : std::string(buf, std::min<std::size_t>(n, sizeof buf - 1));
}

}  // namespace

// The degree sign is CP437 byte 0xF8.
std::string dms_field(long double deg, long double min, long double sec, bool longitude,
                      bool positive) {
  if (longitude)
    return printed(positive ? "%3.0Lf\xF8%2.0Lf'%2.0Lf''O " : "%3.0Lf\xF8%2.0Lf'%2.0Lf''W ", deg,
                   min, sec);
  return printed(positive ? "%2.0Lf\xF8%2.0Lf'%2.0Lf''N  " : "%2.0Lf\xF8%2.0Lf'%2.0Lf''S  ", deg,
                 min, sec);
}

std::string decimal_field(long double v, bool longitude, bool positive) {
  char buf[64];
  int n;
  if (longitude) {
    const char* lead = v >= 0 && v < 10 ? "  " : v >= 10 && v < 100 ? " " : "";
    n = std::snprintf(buf, sizeof buf, positive ? "%s%3.5Lf\xF8 O" : "%s%3.5Lf\xF8 W", lead, v);
  } else {
    const char* lead = v >= 0 && v < 10 ? " " : "";
    n = std::snprintf(buf, sizeof buf, positive ? "%s%2.5Lf\xF8 N" : "%s%2.5Lf\xF8 S", lead, v);
  }
  return n < 0 ? std::string() : std::string(buf, std::min<std::size_t>(n, sizeof buf - 1));
}

}  // namespace qth::coord

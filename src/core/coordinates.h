// Coordinates as digits and as text: the exact truncating splits into
// degrees, minutes and seconds and into decimal units, the rebuilds from
// digits, and the fields the entry rows show.
#pragma once

#include <string>

namespace qth::coord {

// Whole degrees, minutes and seconds of a magnitude, truncated step by step
// exactly as the coordinate display truncates them.
struct Dms {
  long long deg = 0, min = 0, sec = 0;
  long long total_seconds() const { return deg * 3600 + min * 60 + sec; }
};
Dms truncate_dms(long double magnitude);

// The magnitude in units of 0.00001 degrees, truncated.
long long decimal_units(long double magnitude);

// The magnitude D deg M' S''. Like every rebuilt value it is settled: lifted
// by the few units in the last place that rounding may have cost, so that
// both truncating splits give back exactly the digits it was built from.
long double dms_magnitude(long long deg, long long min, long long sec);

// The magnitude of decimal digits, largest place first (a longitude has 8
// places from 100, a latitude 7 from 10), summed in extended precision with
// double place values, and settled.
long double decimal_magnitude(const float* digits, bool longitude);

// sign * magnitude; a zero stays +0.
long double with_sign(long double magnitude, float sign);

// The text of a coordinate's fields on the entry rows, in CP437, for its
// magnitude and hemisphere (positive: O or N, else W or S):
// the degrees-minutes-seconds field, 13 characters ("%3.0Lf°%2.0Lf'%2.0Lf''O "
// for a longitude, "%2.0Lf°%2.0Lf'%2.0Lf''N  " for a latitude), and the
// decimal field with the lead-in blanks that keep its point and letter in
// place (" 13.37500° O", " 5.25000° N").
std::string dms_field(long double deg, long double min, long double sec, bool longitude,
                      bool positive);
std::string decimal_field(long double magnitude, bool longitude, bool positive);

}  // namespace qth::coord

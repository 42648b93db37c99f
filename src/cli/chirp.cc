/*
 * Turns a station's two frequencies and its mode field into the values of a CHIRP memory.
 * Frequencies stay whole hertz through the band test and the shift, so both are exact, and mhz
 * splits them into text without rounding. The functions keep no changing state, so the order of
 * calls is free.
 */
#include "cli/chirp.h"

#include <cctype>
#include <cstdio>

#include "core/ascii.h"

namespace qth::cli::chirp {

namespace {

constexpr Hz kKHz = 1000, kMHz = 1'000'000;

// The amateur bands from 10 m up, each from the lowest edge any ITU region
// gives it to the highest: a repeater's input and output lie in one.
struct Band {
  Hz low, high;
};
constexpr Band kBands[] = {
    {28'000 * kKHz, 29'700 * kKHz}, {50 * kMHz, 54 * kMHz},     {70 * kMHz, 70'500 * kKHz},
    {144 * kMHz, 148 * kMHz},       {222 * kMHz, 225 * kMHz},   {420 * kMHz, 450 * kMHz},
    {902 * kMHz, 928 * kMHz},       {1240 * kMHz, 1300 * kMHz}, {2300 * kMHz, 2450 * kMHz},
};

// Both band edges count as inside, and a single entry must hold both frequencies: 145 and 435 MHz
// each lie in a band, yet give false.
bool one_band(Hz a, Hz b) {
  for (const Band& band : kBands)
    if (a >= band.low && a <= band.high && b >= band.low && b <= band.high) return true;
  return false;
}

}  // namespace

const std::vector<std::string>& keys() {
  static const std::vector<std::string> k = {
      "Location",  "Name",     "Frequency",    "Duplex",     "Offset",    "Tone",     "rToneFreq",
      "cToneFreq", "DtcsCode", "DtcsPolarity", "RxDtcsCode", "CrossMode", "Mode",     "TStep",
      "Skip",      "Power",    "Comment",      "URCALL",     "RPT1CALL",  "RPT2CALL", "DVCODE"};
  return k;
}

std::string mhz(Hz hz) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld.%06lld", static_cast<long long>(hz / kMHz),
                static_cast<long long>(hz % kMHz));
  return buf;
}

Duplex duplex(Hz rx, Hz tx) {
  if (rx == tx) return {"", 0};
  const Hz shift = tx > rx ? tx - rx : rx - tx;
  // Receiving on 438.650 and sending on 431.050 MHz gives "-" and 7'600'000. 1270 and 1242 MHz
  // share a band, but their 28 MHz shift makes a split, whose second value is the transmit
  // frequency itself.
  if (shift <= 10 * kMHz && one_band(rx, tx)) return {tx > rx ? "+" : "-", shift};
  return {"split", tx};
}

// Blanks go before the comparison, so "d-s" becomes DV and "FM " matches; an empty field matches
// nothing and gives FM.
std::string mode(std::string_view field) {
  std::string m;
  for (const char c : field)
    if (c != ' ') m += ascii_upper(c);
  struct Same {
    std::string_view list, chirp;
  };
  static constexpr Same kModes[] = {
      {"FM", "FM"}, {"NFM", "NFM"}, {"WFM", "WFM"}, {"AM", "AM"},  {"USB", "USB"}, {"LSB", "LSB"},
      {"CW", "CW"}, {"DV", "DV"},   {"D-S", "DV"},  {"DST", "DV"}, {"DMR", "DMR"}, {"P25", "P25"},
  };
  for (const Same& s : kModes)
    if (m == s.list) return std::string(s.chirp);
  return "FM";
}

}  // namespace qth::cli::chirp

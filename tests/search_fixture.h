// Fixtures for the station search tests: station list files and channel
// tables built from their lines, written into a program directory.
#pragma once

#include <fstream>
#include <string>
#include <string_view>

#include "core/cp437.h"
#include "test_support.h"

namespace qth::testing {

// A header line of a station list or channel table: free text up to "TX:".
inline const std::string kHeader = "Loc    QTH                          Call      Kanal TX:\r\n";

// A station record: the text (UTF-8) in CP437, padded with blanks to 73
// characters, then CR LF.
inline std::string record(std::string_view utf8) {
  std::string r = cp437(utf8);
  r.resize(73, ' ');
  return r + "\r\n";
}

// A record with the fields in their columns: locator 0-5, place 7-34,
// call 36-44, channel 46-50, the rest from 53.
inline std::string station(std::string_view loc, std::string_view place, std::string_view call,
                           std::string_view channel,
                           std::string_view rest = "FM  C4F QX1AB  S01 1") {
  std::string r =
      pad(loc, 7) + pad(place, 29) + pad(call, 10) + pad(channel, 7) + std::string(rest);
  return record(r);
}

// A channel table line: name (18), RX (20), TX (8), three blanks, CR LF.
inline std::string channel_line(std::string_view name, std::string_view rx, std::string_view tx) {
  std::string l = pad(name, 18) + pad(rx, 20) + pad(tx, 8) + "   ";
  return l + "\r\n";
}

// n box-drawing double lines, as UTF-8.
inline std::string doubles(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "═";
  return s;
}

// A program whose directory is a fresh temporary one.
struct SearchFixture {
  TempDir dir;
  Program p{dir.path};

  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir.file(name), std::ios::binary) << bytes;
  }
  App& app() { return p.app; }
};

}  // namespace qth::testing

// Fixtures for the station search tests: station list files and channel
// tables built from their lines, written into a program directory.
#pragma once

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include "core/channel_line.h"
#include "core/cp437.h"
#include "core/station_record.h"
#include "test_support.h"

namespace qth::testing {

// A header line of a station list or channel table: free text up to "TX:".
inline const std::string kHeader = "Loc    QTH                          Call      Kanal TX:\r\n";

// A station record with the values (UTF-8) in their fields, in CP437, then
// CR LF. Kind, mode, operator, district and status are the same for every
// station: "FM", "C4F", "QX1AB", "S01", "1".
inline std::string station(std::string_view loc, std::string_view place, std::string_view call,
                           std::string_view channel) {
  const std::string l = cp437(loc), p = cp437(place), c = cp437(call), k = cp437(channel);
  return station_record::make({l, p, c, k, "FM", "C4F", "QX1AB", "S01", "1"}) + "\r\n";
}

// A channel table line with the values in their fields, then CR LF.
inline std::string channel_line(std::string_view name, std::string_view rx, std::string_view tx) {
  return qth::channel_line::make(name, rx, tx) + "\r\n";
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

  // ort as a hit leaves it (the record from the place on), all blanks but
  // the channel in its field.
  void put_channel(std::string_view channel) {
    constexpr Field kOrt = station_record::kAfterLocator;
    constexpr Field kChannel = station_record::kChannel.within(kOrt);
    std::memset(app().ort, ' ', kOrt.width);
    std::memcpy(app().ort + kChannel.offset, channel.data(),
                std::min(channel.size(), kChannel.width));
  }
};

}  // namespace qth::testing

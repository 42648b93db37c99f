// Fixtures for the station search tests: station list files and channel
// tables built from their lines, written into a program directory.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include "core/channel_line.h"
#include "core/cp437.h"
#include "core/station_record.h"
#include "test_support.h"
#include "tui/codes.h"
#include "tui/distance.h"
#include "tui/locators.h"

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

// Texts of the station panel that the tests look for.
inline const std::string kNormalText =
    "Normale Locator / Grad - Eingabe! Kein besonderer Ort ausgewählt!";
inline const std::string kEndText =
    "Das Ende des Such-Files ist erreicht! Nach 5 sec. geht es weiter!";
inline const std::string kNoFrequency = "Es war keine Frequenz-Angabe für den Kanal zu finden!";

// A channel line as the channel box shows it from column 8: the name in 18
// columns, RX in 20, then TX.
inline std::string shown_channel(std::string_view name, std::string_view rx, std::string_view tx) {
  return pad(name, 18) + pad(rx, 20) + std::string(tx);
}

// Distances measured the way the calculator measures them: the locators
// into eloc and floc, gradber and Entf with the display off.
struct Calculator {
  TestConsole con;
  App a{con};
  explicit Calculator(const char* own, float U = 40029.0f) {
    std::strcpy(a.eloc, own);
    a.U = U;
  }
  // Entf's distance to loc; E is left in a.E.
  float distance(const std::string& loc) {
    std::memcpy(a.floc, loc.data(), 6);
    a.eanz = 0;
    gradber(a);
    Entf(a);
    return a.Ent;
  }
};

// A program whose directory is a fresh temporary one.
struct SearchFixture {
  TempDir dir;
  Program p{dir.path};

  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir.file(name), std::ios::binary) << bytes;
  }
  App& app() { return p.app; }
  std::string floc() const { return std::string(p.app.floc); }

  // F1 (or F2), the text and Return; the code of the last key.
  std::uint8_t text_search(const std::string& text, std::uint8_t scan = kF1) {
    p.con.ext(scan);
    p.con.type(text);
    p.con.key(kReturn);
    return p.run_keys();
  }
  // One key (F3 as the function key it is); the code it gives.
  std::uint8_t key(std::uint8_t k) {
    if (k == kF3)
      p.con.ext(kF3);
    else
      p.con.key(k);
    return p.run_keys();
  }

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

// Helpers for the configuration file tests: whole-file reads and writes,
// the file of the start values, and the failed-save message.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "test_support.h"
#include "tui/state.h"

namespace qth::testing {

inline std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  return names;
}

// The 147 bytes of the file for the start values, written out by hand.
inline const std::string kDefaultFile =
    std::string("JO61QM\0JN59NM\0", 14) + std::string("\x00\x5D\x1C\x47", 4) + "\x01" +
    std::string("\0\0\0\0\0\0\0\x96\x06\x40", 10) + "\r\n\r\n" +
    " In dieser Datei sind die Locatoren zwischengespeichert.\r\n" +
    " ACHTUNG: Datei nicht \x84ndern, nur im Men\x81 \x84ndern!       ";

// The same layout with other values: a foreign locator and three decimals.
inline std::string file_with(const char* floc, std::int8_t stelle) {
  std::string f = kDefaultFile;
  f.replace(7, 6, floc);
  f[18] = static_cast<char>(stelle);
  return f;
}

inline const char kFailureText[] = " Datei \"qthcalc.cfg\" läßt sich nicht speichern!";

inline void expect_failure_message(const Program& p) {
  for (int row = 1; row <= 7; ++row) EXPECT_EQ(p.row(row), std::string(80, ' ')) << row;
  EXPECT_EQ(p.row(8), pad(kFailureText, 80));
  EXPECT_EQ(p.colours(8, 1, 47), std::string(47, '7'));  // light grey, as the shutdown left it
  // The shell goes on at the start of the next line, as after the sign-off.
  EXPECT_EQ(p.con.wherex(), 1);
  EXPECT_EQ(p.con.wherey(), 9);
  EXPECT_EQ(p.con.waits(), std::vector<unsigned>{5000});
}

inline void expect_start_values(const App& a) {
  EXPECT_STREQ(a.eloc, "JO61QM");
  EXPECT_STREQ(a.floc, "JN59NM");
  EXPECT_EQ(a.U, 40029.0f);
  EXPECT_EQ(a.stelle, 1);
  EXPECT_EQ(a.umk, 150.0L);
}

}  // namespace qth::testing

// Helpers for screen tests: a fresh program on the test console.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/cp437.h"
#include "core/utf8.h"
#include "testing/test_console.h"
#include "tui/dispatch.h"
#include "tui/main_loop.h"
#include "tui/state.h"

namespace qth::testing {

// The screen tests call the full screen's routines by their own names.
using namespace qth::tui;

// A program on a test console. By default its program directory is one
// that holds no files, so no configuration is read.
struct Program {
  TestConsole con;
  App app{con};

  explicit Program(std::string dir = "/nonexistent-qthcalc-dir") {
    app.program_dir = std::move(dir);
  }

  void start() { startup(app); }

  // Feeds the scripted keys to ein() and the main loop's handling, one key
  // press at a time, until the script is used up. Returns the last code.
  std::uint8_t run_keys() {
    std::uint8_t last = 0;
    while (con.keys_left() > 0) {
      app.bb = last = ein(app);
      if (!act(app)) break;
    }
    return last;
  }
  // One key press through ein() alone: the result code, main loop not run.
  std::uint8_t ein_only() { return ein(app); }

  // Row y from column x, n characters, as UTF-8.
  std::string row(int y, int x = 1, int n = 80) const { return con.screen().utf8(y, x, n); }
  // The colours of row y from column x, n characters, one hex digit each.
  std::string colours(int y, int x = 1, int n = 80) const {
    std::string out;
    for (int k = 0; k < n && x + k <= 80; ++k)
      out.push_back("0123456789abcdef"[con.screen().at(x + k, y).colour]);
    return out;
  }
  int cursor_x() const { return con.screen().wherex(); }
  int cursor_y() const { return con.screen().wherey(); }
};

// A fresh directory, removed with everything in it at the end of the test.
struct TempDir {
  std::string path;
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qthcalc-test-XXXXXX").string();
    path = ::mkdtemp(tmpl.data()) ? tmpl : std::string();
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string file(const std::string& name) const { return path + "/" + name; }
};

// Pads UTF-8 text with blanks to n characters (glyphs, not bytes).
inline std::string pad(std::string_view utf8, std::size_t n) {
  std::string s(utf8);
  std::size_t len = utf8::length(s);
  if (len < n) s.append(n - len, ' ');
  return s;
}

}  // namespace qth::testing

// Fuzzes the channel lookup: arbitrary bytes as "kanal.txt" and as the
// station text it takes the channel name from, checked against a plain
// model of the table layout.
//
// Input: a byte n, then n % 68 bytes of station text (the rest of it NUL),
// then the table.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/cp437.h"
#include "testing/fuzz_support.h"
#include "testing/test_console.h"
#include "tui/channel_box.h"
#include "tui/codes.h"

namespace {

using qth::operator""_cp;

using qth::fuzz::require;

const std::string& program_dir() {
  static const std::string dir = qth::fuzz::make_temp_dir("channel-table-fuzz");
  return dir;
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// The first line that holds the name, cut to 46 characters and upper-cased;
// empty when none does. The header ends two bytes after the first "TX:" (no
// data when a "TX:" after the first three bytes ends the file); then come
// 51-byte blocks, of which a last one of at least 49 bytes still counts.
std::string model_lookup(const std::string& s, const std::string& name) {
  const std::size_t n = s.size();
  std::size_t j = 2;
  for (;; ++j) {
    if (j >= n) return {};
    if (j > 2 && j + 1 == n) return {};
    if (s[j] == ':' && s[j - 1] == 'X' && s[j - 2] == 'T') break;
  }
  for (std::size_t pos = std::min(j + 3, n); pos < n && n - pos >= 49; pos += 51) {
    const std::string line = upper(std::string_view(s).substr(pos, 46));
    if (line.find(name) != std::string::npos) return line;
  }
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  const std::size_t ort_size = size == 0 ? 0 : std::min<std::size_t>(data[0] % 68, size - 1);
  const std::size_t table_at = size == 0 ? 0 : 1 + ort_size;
  const std::string table(bytes + table_at, size - table_at);

  const std::string path = program_dir() + "/kanal.txt";
  qth::fuzz::write_file(path, table);

  qth::TestConsole con;
  qth::tui::App a{con};
  a.program_dir = program_dir();
  std::memcpy(a.ort, bytes + 1, ort_size);
  const std::string column(a.ort + 40, 5);
  const std::string name = upper(column);

  qth::tui::kan(a);

  // Upper-cased once the first block is read.
  const std::string_view skanal(a.skanal, 5);
  require(skanal == column || skanal == name, "skanal is not the channel column");
  require(a.skanal[5] == 0, "skanal lost its terminator");
  const std::string want = model_lookup(table, name);
  const qth::Screen& s = con.screen();
  const std::string row19 = s.text(19, 8, 53);
  if (want.empty()) {
    require(row19 == qth::cp437("Es war keine Frequenz-Angabe für den Kanal zu finden!"),
            "a channel was shown that the table does not hold");
    require(s.text(20, 2, 78) == std::string(78, "═"_cp[0]), "the no-frequency box is not closed");
  } else {
    require(std::string_view(a.kanal, 46) == want && a.kanal[46] == 0,
            "kanal is not the first line holding the channel");
    require(s.text(19, 8, 46) == want, "the channel line is not shown");
    require(s.text(20, 8, 5) == "Kanal", "the found box has no labels");
  }
  require(s.text(18, 1, 1) == "╠"_cp && s.text(18, 80, 1) == "╣"_cp, "the frame is not opened");
  require(s.text(19, 1, 1) == "║"_cp && s.text(19, 80, 1) == "║"_cp, "the box has no sides");
  require(s.text(20, 1, 1) == "╚"_cp && s.text(20, 80, 1) == "╝"_cp, "the box has no corners");
  require(s.colour() == qth::kWhite, "the lookup does not end in white");
  ::unlink(path.c_str());
  return 0;
}

// The channel table "kanal.txt": a header like the station list files', then
// 51-byte blocks of 49 characters and CR LF. The lookup shows the first line
// that holds the station's channel name.
#include <cstring>
#include <string>
#include <string_view>

#include "tui/config.h"
#include "core/cp437.h"
#include "tui/search.h"
#include "tui/station_file.h"

namespace qth {

namespace {

constexpr std::size_t kBlockSize = 51;
constexpr std::size_t kLineSize = 49;   // a block without its line end
constexpr std::size_t kShownSize = 46;  // name and both frequencies
constexpr std::size_t kNameSize = 5;    // the channel column of a record

void upper_case(char* s, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (s[i] >= 'a' && s[i] <= 'z') s[i] = static_cast<char>(s[i] - 'a' + 'A');
}

// Reads blocks until one holds skanal; kanal is then that line, cut and
// upper-cased.
bool find_channel(App& a, ReadFile& f) {
  if (!search::skip_header(f, [&] { a.con.check_stop(); })) return false;
  for (std::uint32_t n = 0; !f.at_end(); ++n) {
    if (n % 1024 == 1023) a.con.check_stop();
    std::memset(a.kanal, 0, sizeof a.kanal);
    // The last line counts with or without its line end; a shorter
    // remainder is no line.
    if (f.read(a.kanal, kBlockSize) < kLineSize) return false;
    a.kanal[kShownSize] = 0;
    upper_case(a.kanal, kShownSize);
    upper_case(a.skanal, kNameSize);
    if (std::string_view(a.kanal, kShownSize).find(std::string_view(a.skanal, kNameSize)) !=
        std::string_view::npos)
      return true;
  }
  return false;
}

std::string doubles(std::size_t n) { return std::string(n, "═"_cp[0]); }

// Opens the frame downwards and draws the empty box row 19.
void open_box(Console& c) {
  c.textcolor(kYellow);
  c.gotoxy(1, 18);
  c.cputs("╠"_cp);
  c.gotoxy(80, 18);
  c.cputs("╣"_cp);
  c.gotoxy(1, 19);
  c.cputs("║"_cp);
  c.cputs(std::string(78, ' '));
  c.cputs("║"_cp);
}

void found_box(App& a) {
  Console& c = a.con;
  open_box(c);
  // Row 20 follows by the wrap after column 80.
  c.cputs(std::string("╚"_cp) + doubles(5));
  c.textcolor(kLightRed);
  c.cputs(" Kanal ");
  c.textcolor(kYellow);
  c.cputs(doubles(11));
  c.textcolor(kLightRed);
  c.cputs(" RX in MHz ");
  c.textcolor(kYellow);
  c.cputs(doubles(9));
  c.textcolor(kLightRed);
  c.cputs(" TX in MHz ");
  c.textcolor(kYellow);
  c.cputs(doubles(24) + std::string("╝"_cp));
  c.gotoxy(8, 19);
  c.textcolor(kWhite);
  c.put_glyphs(std::string_view(a.kanal, kShownSize));
}

void no_frequency_box(App& a) {
  Console& c = a.con;
  open_box(c);
  c.gotoxy(1, 20);
  c.cputs(std::string("╚"_cp) + doubles(78) + std::string("╝"_cp));
  c.gotoxy(8, 19);
  c.textcolor(kWhite);
  c.cputs("Es war keine Frequenz-Angabe für den Kanal zu finden!"_cp);
}

}  // namespace

void kan(App& a) {
  std::memcpy(a.skanal, a.ort + 40, kNameSize);
  a.skanal[kNameSize] = 0;
  ReadFile table;
  // A table that cannot be opened is treated like one without the channel.
  if (table.open(data_path(a, "kanal", "txt")) && find_channel(a, table))
    found_box(a);
  else
    no_frequency_box(a);
}

}  // namespace qth

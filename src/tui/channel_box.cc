// kan: the channel box for the station in ort, with the frequencies of its
// channel from "kanal.txt".
#include "tui/channel_box.h"

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "core/channel_line.h"
#include "core/channel_table.h"
#include "core/cp437.h"
#include "core/station_record.h"
#include "tui/config.h"
#include "tui/screen_layout.h"
#include "tui/screen_text.h"
#include "tui/station_file.h"

namespace qth::tui {

namespace {

constexpr std::size_t kShownSize = channel_line::kShown.width;
// ort holds the record from the place on.
constexpr Field kChannelInOrt = station_record::kChannel.within(station_record::kAfterLocator);

// Opens the frame downwards and draws the empty box row 19.
void open_box(Console& c) {
  c.textcolor(kYellow);
  c.gotoxy(1, kPanelBorderRow);
  c.cputs("╠"_cp);
  c.gotoxy(80, kPanelBorderRow);
  c.cputs("╣"_cp);
  c.gotoxy(1, kChannelRow);
  c.cputs("║"_cp);
  c.cputs(std::string(78, ' '));
  c.cputs("║"_cp);
}

void found_box(App& a) {
  Console& c = a.con;
  open_box(c);
  // Row 20 follows by the wrap after column 80.
  c.cputs(std::string("╚"_cp) + double_line(5));
  c.textcolor(kLightRed);
  c.cputs(" Kanal ");
  c.textcolor(kYellow);
  c.cputs(double_line(11));
  c.textcolor(kLightRed);
  c.cputs(" RX in MHz ");
  c.textcolor(kYellow);
  c.cputs(double_line(9));
  c.textcolor(kLightRed);
  c.cputs(" TX in MHz ");
  c.textcolor(kYellow);
  c.cputs(double_line(24) + std::string("╝"_cp));
  c.gotoxy(kChannelColumn, kChannelRow);
  c.textcolor(kWhite);
  c.put_glyphs(std::string_view(a.kanal, kShownSize));
}

void no_frequency_box(App& a) {
  Console& c = a.con;
  open_box(c);
  c.gotoxy(1, kChannelBorderRow);
  c.cputs(std::string("╚"_cp) + double_line(78) + std::string("╝"_cp));
  c.gotoxy(kChannelColumn, kChannelRow);
  c.textcolor(kWhite);
  c.cputs("Es war keine Frequenz-Angabe für den Kanal zu finden!"_cp);
}

}  // namespace

void kan(App& a) {
  std::memcpy(a.skanal, a.ort + kChannelInOrt.offset, kChannelInOrt.width);
  a.skanal[kChannelInOrt.width] = 0;
  ReadFile table;
  // A table that cannot be opened is treated like one without the channel.
  std::optional<std::string> line;
  if (table.open(data_path(a, "kanal", "txt")))
    line = find_channel(table, std::string_view(a.skanal, kChannelInOrt.width),
                        [&] { a.con.check_stop(); });
  upper_case(a.skanal, kChannelInOrt.width);
  std::memset(a.kanal, 0, sizeof a.kanal);
  if (line) {
    std::memcpy(a.kanal, line->data(), kShownSize);
    found_box(a);
  } else {
    no_frequency_box(a);
  }
}

}  // namespace qth::tui

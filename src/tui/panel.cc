/*
 * Draws the station panel, one state at a time. stanz maps a state number to a sequence of small
 * helpers, each of which paints one part: title, message line, bottom border or channel box. The
 * texts depend on what the searches leave in App: ausw picks the title, umk the radius, ort the
 * station and sucht the search text. Parts a state doesn't paint stay on the screen, so callers
 * often draw several states in a row.
 */
#include "tui/panel.h"

#include <cstring>
#include <string>
#include <string_view>

#include "core/cp437.h"
#include "core/station_record.h"
#include "tui/channel_box.h"
#include "tui/screen_layout.h"
#include "tui/screen_text.h"
#include "tui/station_file.h"

namespace qth::tui {

namespace {

// Leaves the colour set, so text written right after it continues in the same colour.
void put(Console& c, int x, int y, std::uint8_t colour, std::string_view text) {
  c.gotoxy(x, y);
  c.textcolor(colour);
  c.cputs(text);
}

// Corners that close the frame, and the channel box rows blanked.
void close_frame(Console& c) {
  // Just the two corner columns are written; the border between them belongs to border_line or
  // column_labels.
  put(c, 1, kPanelBorderRow, kYellow, "╚"_cp);
  put(c, 80, kPanelBorderRow, kYellow, "╝"_cp);
  put(c, 1, kChannelRow, kYellow, std::string(80, ' '));
  put(c, 1, kChannelBorderRow, kYellow, std::string(80, ' '));
}

// The 24 columns from 30 cover both text titles, which start at 32 or 34 and end at 45.
void erase_text_title(Console& c) { put(c, 30, kPanelTitleRow, kYellow, double_line(24)); }
// Columns 12 to 68 cover the longest radius title: 52 characters from column 13 end at 64.
void erase_radius_title(Console& c) { put(c, 12, kPanelTitleRow, kYellow, double_line(57)); }
void border_line(Console& c) { put(c, kPanelColumn, kPanelBorderRow, kYellow, double_line(72)); }

// The pieces are 21, 10, 6, 4 and 31 columns wide, 72 together, the length border_line draws. Keep
// the sums equal, or parts of the labels outlast it.
void column_labels(Console& c) {
  put(c, kPanelColumn, kPanelBorderRow, kLightRed, "   QTH (vollständig) "_cp);
  c.textcolor(kYellow);
  c.cputs(double_line(10));
  c.textcolor(kLightRed);
  c.cputs(" Call ");
  c.textcolor(kYellow);
  c.cputs(double_line(4));
  c.textcolor(kLightRed);
  c.cputs(" Kanal  Art Mod Verant Dis S   ");
}

void station_line(App& a) {
  put(a.con, kPanelColumn, kPanelLineRow, kLightGreen, "  ");
  a.con.textcolor(kWhite);
  // The whole station text, whatever bytes it holds: a zero byte is a blank.
  a.con.put_glyphs(std::string_view(a.ort, station_record::kAfterLocator.width));
  // The channel box goes with the station; close_frame is what blanks its rows again.
  kan(a);
}

void text_title(App& a) {
  if (a.ausw == kTextRelais) put(a.con, 32, kPanelTitleRow, kLightCyan, " RELAIS-SUCHE ");
  if (a.ausw == kTextDigi) put(a.con, 34, kPanelTitleRow, kLightCyan, " DIGI-SUCHE ");
}

// with_value is false while the radius is still being chosen, as the prompt line shows the number
// then. The title without it is three columns shorter and starts one column further right.
void radius_title(App& a, bool with_value) {
  Console& c = a.con;
  if (!radius_search(a.ausw)) return;
  const bool relais = a.ausw == kRadiusRelais;
  c.textcolor(kLightCyan);
  if (with_value) {
    c.gotoxy(relais ? 13 : 15, kPanelTitleRow);
    // The width of 3 pads a radius of 50 to " 50", so the title keeps its length up to 999.
    c.cprintf(relais ? " %3.0LfKM-UMKREIS-RELAIS-SUCHE VOM EIGENEN LOCATOR AUS "
                     : " %3.0LfKM-UMKREIS-DIGI-SUCHE VOM EIGENEN LOCATOR AUS ",
              a.umk);
  } else {
    c.gotoxy(relais ? 14 : 16, kPanelTitleRow);
    c.cputs(relais ? " KM-UMKREIS-RELAIS-SUCHE VOM EIGENEN LOCATOR AUS "
                   : " KM-UMKREIS-DIGI-SUCHE VOM EIGENEN LOCATOR AUS ");
  }
}

constexpr std::string_view kEndOfFile =
    "Das Ende des Such-Files ist erreicht! Nach 5 sec. geht es weiter!";

}  // namespace

void stanz(App& a, std::uint8_t x) {
  Console& c = a.con;
  switch (x) {
    case kPanelNormal:
      close_frame(c);
      // The radius title and the column labels are not removed here; after a radius search
      // kPanelRadiusEnd does that.
      erase_text_title(c);
      put(c, kPanelColumn, kPanelLineRow, kWhite,
          "Normale Locator / Grad - Eingabe! Kein besonderer Ort ausgewählt!       "_cp);
      break;
    case kPanelClearLine: put(c, kPanelColumn, kPanelLineRow, kWhite, std::string(75, ' ')); break;
    case kPanelStation: station_line(a); break;
    case kPanelTextTitle:
      text_title(a);
      column_labels(c);
      return;  // leaves the labels' light red
    case kPanelTextBorder:
      close_frame(c);
      erase_text_title(c);
      border_line(c);
      break;
    case kPanelTextPrompt:
      text_title(a);
      put(c, kPanelColumn, kPanelLineRow, kLightGreen,
          "Zu suchenden Text eingeben (min. 2Zeich.) ==> ");
      break;
    case kPanelTextEnd:
      close_frame(c);
      erase_text_title(c);
      put(c, kPanelColumn, kPanelLineRow, kWhite, kEndOfFile);
      break;
    case kPanelTextScanning:
      text_title(a);
      close_frame(c);
      put(c, kPanelColumn, kPanelLineRow, kWhite, "ES DAUERT ETWAS, ES SUCHT NACH ==> ");
      c.textcolor(kLightRed);
      // The length is capped one below the buffer size, so a text without a zero byte is not read
      // past its end.
      c.put_glyphs(std::string_view(a.sucht, strnlen(a.sucht, sizeof a.sucht - 1)));
      border_line(c);
      break;
    case kPanelRadiusHit:
      radius_title(a, true);
      column_labels(c);
      station_line(a);
      break;
    case kPanelRadiusEnd:
      close_frame(c);
      erase_radius_title(c);
      put(c, kPanelColumn, kPanelLineRow, kWhite, kEndOfFile);
      border_line(c);
      break;
    case kPanelRadiusScanning:
      close_frame(c);
      c.gotoxy(kPanelColumn, kPanelLineRow);
      c.textcolor(kWhite);
      c.cprintf("ES DAUERT ETWAS. ES SUCHT IM %3.0Lf KM UMKREIS ! ", a.umk);
      border_line(c);
      break;
    case kPanelRadiusPrompt:
      radius_title(a, false);
      c.gotoxy(kPanelColumn, kPanelLineRow);
      c.textcolor(kLightGreen);
      c.cputs("Ändern mit "_cp);
      // 24 and 25 are the up and down arrows of code page 437, for the keys that change the
      // radius.
      c.cprintf("%c%c // Suchbeginn mit Return // ", 24, 25);
      c.textcolor(kLightRed);
      c.cputs("fuer den UMKREIS von ");
      c.textcolor(kWhite);
      c.cprintf("%3.0Lf KM", a.umk);
      close_frame(c);
      border_line(c);
      break;
    default: return;
  }
  // States that get here leave white behind for whatever is written next.
  c.textcolor(kWhite);
}

}  // namespace qth::tui

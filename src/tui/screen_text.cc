/*
 * Draws the fixed screen and the short messages over it, all through the console in the App. bild1
 * and bild2 mostly let the cursor run on from piece to piece, so they must be drawn in that order
 * from the top row; bild3 places each piece by coordinates. Every message is drawn at one shared
 * place and ends in beep_and_erase, which holds up the caller until the beeps are over and then
 * blanks the text.
 */
#include "tui/screen_text.h"

#include <string>

#include "core/cp437.h"
#include "core/pair_rule.h"
#include "core/settings.h"
#include "tui/screen_layout.h"

namespace qth::tui {

namespace {
// CP437 has arrow glyphs at these control codes, so they are printed as characters with %c.
constexpr char kUpArrow = 24, kDownArrow = 25, kRightArrow = 26, kLeftArrow = 27;

void seg(Console& c, std::uint8_t colour, std::string_view text) {
  c.textcolor(colour);
  c.cputs(text);
}
}  // namespace

// In CP437 the line is a single byte, so the first byte is the whole character and n is also the
// width in columns.
std::string double_line(std::size_t n) { return std::string(n, "═"_cp[0]); }

// Has to start on row 1: the lines follow each other by line ends alone, but the circumference
// goes to a fixed row. The last line end leaves the cursor on row 9 for bild2.
void bild1(App& a) {
  Console& c = a.con;
  c.textcolor(kLightGreen);
  c.cprintf("Strg- %c%c", kUpArrow, kDownArrow);
  seg(c, kGreen, " und");
  c.textcolor(kLightGreen);
  c.cprintf(" Strg- %c%c", kLeftArrow, kRightArrow);
  seg(c, kGreen, " - Cursor zur entsprechenden Änderung stellen. (Loc./Grd)"_cp);
  c.textcolor(kLightGreen);
  c.cprintf("\r\n                   %c%c", kLeftArrow, kRightArrow);
  seg(c, kGreen, " - Cursor einstell. innerhalb von Loc./Grad. (die Stelle)");
  seg(c, kLightGreen, "\r\n  N/S O/W A-X");
  seg(c, kGreen, " und");
  seg(c, kLightGreen, " 0-9");
  seg(c, kGreen, " - Bei Änderung direkt eintippbar."_cp);
  seg(c, kGreen, "\r\n      oder mittels ");
  c.textcolor(kLightGreen);
  c.cprintf("%c%c ", kUpArrow, kDownArrow);
  seg(c, kGreen, "- ändern (in normalen Loc.-Schritten, nicht bei Grad)"_cp);
  c.textcolor(kLightGreen);
  c.cprintf("\r\n              ALT- %c%c", kUpArrow, kDownArrow);
  seg(c, kGreen, " - Erd-Umfang einstellen: ");
  // The text before it ends in column 47, so the value placed at column 48 continues it. The
  // cursor stays on row 5, and the next line end leads to row 6.
  show_circumference(a);
  c.textcolor(kLightGreen);
  c.cprintf("\r\n          BILD%c BILD%c", kUpArrow, kDownArrow);
  seg(c, kGreen, " - Genauigkeits-Anzeige einstellen");
  seg(c, kLightGreen, "\r\n  F1/F4");
  seg(c, kGreen, "=Relais");
  seg(c, kLightGreen, " F2/F5");
  seg(c, kGreen, "=Digis");
  seg(c, kGreen, " - suchen nach Relais oder Digis (F4/F5 Km-Suche)");
  seg(c, kLightGreen, "\r\n  Return");
  seg(c, kGreen, "=weiter suchen");
  seg(c, kLightGreen, "  F3");
  seg(c, kGreen, "=Suchen beenden");
  seg(c, kLightGreen, "   ESC");
  seg(c, kGreen, " - Programm verlassen!");
  c.cputs("\r\n");
}

void show_circumference(App& a) {
  Console& c = a.con;
  c.gotoxy(kCircumferenceColumn, kCircumferenceRow);
  c.textcolor(kWhite);
  c.cprintf("%5.0f Km", static_cast<double>(a.U));
  c.textcolor(kGreen);
  // Both limits belong to the middle zone: 40032 and 39980 show "Mitte", 40033 "Äqua.", 39979
  // "Pol". The three texts are 24 columns wide, so a new one fully covers the old.
  if (a.U > 40032.0f)
    c.cputs(" ca. Äqua. Breite 0°-30°"_cp);
  else if (a.U >= 39980.0f)
    c.cputs(" ca. Mitte Breite30°-60°"_cp);
  else
    c.cputs(" ca. Pol   Breite60°-90°"_cp);
}

// Each frame line fills all 80 columns and the cursor wraps to the next row by itself; a line of
// another width would shift everything below. From row 9 the separator falls on row 16 and the
// bottom border on row 18.
void bild2(App& a) {
  Console& c = a.con;
  const std::string h = double_line(78);
  c.textcolor(kYellow);
  c.cputs("\xC9" + h + "\xBB");                                                 // ╔ ╗
  for (int i = 0; i < 6; ++i) c.cputs("\xBA" + std::string(78, ' ') + "\xBA");  // ║
  c.cputs("\xCC" + h + "\xB9");                                                 // ╠ ╣
  c.cputs("\xBA" + std::string(78, ' ') + "\xBA");
  c.cputs("\xC8" + h + "\xBC");  // ╚ ╝
  c.textcolor(kLightGreen);
  // From row 19, below the border, three line ends reach row 22, the distance row.
  c.cputs("\r\n\r\n\r\n");
  c.cputs(cp437(kPairTexts.distance) + "\r\n");
  c.cputs(cp437(kPairTexts.own_heading) + "\r\n");
  c.cputs(cp437(kPairTexts.foreign_heading));
  // Back up to the top border, to write the title over it.
  c.gotoxy(10, 9);
  c.textcolor(kLightCyan);
  c.cputs(" BERECHNUNG MITTELS LOCATOR ODER KOORDINATEN (hier einstellen) ");
}

void bild3(App& a) {
  Console& c = a.con;
  auto at = [&](int x, int y, std::uint8_t colour, std::string_view text) {
    c.gotoxy(x, y);
    c.textcolor(colour);
    c.cputs(text);
  };
  constexpr int lon = kLongitudeColumn, lat = kLatitudeColumn;
  at(lon, kOwnRow - 1, kLightGreen, "Länge          Breite"_cp);
  for (int row : {kOwnRow, kForeignRow}) {
    at(5, row, kLightGreen, row == kOwnRow ? "Eigener Locator: " : "Fremder Locator: ");
    at(kLocatorColumn, row, kWhite, kStartOwnLocator);
    at(30, row, kLightGreen, "dez. Koord.: ");
    at(lon, row, kWhite, "013.12345");
    at(kLongitudeHemisphere, row, kWhite, "O");
    at(lat, row, kWhite, "51.12345");
    at(kLatitudeHemisphere, row, kWhite, "N");
    at(34, row + 1, kLightGreen, "oder so: ");
    // Longitude degrees have three digits, latitude degrees two, so the offsets after them differ
    // by one. The longitude runs from column 43 to 53 and the latitude from 58 to 67, each ending
    // just before its hemisphere letter.
    at(lon, row + 1, kWhite, "013");
    at(lon + 3, row + 1, kWhite, "°"_cp);
    at(lon + 4, row + 1, kWhite, "52");
    at(lon + 6, row + 1, kWhite, "'");
    at(lon + 7, row + 1, kWhite, "22");
    at(lon + 9, row + 1, kWhite, "''");
    at(kLongitudeHemisphere, row + 1, kWhite, "O");
    at(lat, row + 1, kWhite, "51");
    at(lat + 2, row + 1, kWhite, "°"_cp);
    at(lat + 3, row + 1, kWhite, "52");
    at(lat + 5, row + 1, kWhite, "'");
    at(lat + 6, row + 1, kWhite, "22");
    at(lat + 8, row + 1, kWhite, "''");
    at(kLatitudeHemisphere, row + 1, kWhite, "N");
  }
}

void beep_and_erase(App& a, int erase_width) {
  Console& c = a.con;
  for (int i = 0; i < 8; ++i) {
    c.sound(750);
    c.delay(100);
    c.nosound();
    c.delay(100);
  }
  c.gotoxy(kMessageColumn, kMessageRow);
  c.textcolor(kLightGreen);
  // Blanks only; whatever the message covered is not drawn again.
  c.cputs(std::string(erase_width, ' '));
  c.textcolor(kWhite);
}

namespace {
void message(App& a, std::string_view text) {
  a.con.gotoxy(kMessageColumn, kMessageRow);
  a.con.textcolor(kLightRed);
  a.con.cputs(text);
  // The text is CP437, one byte per column, so its size is the width to erase.
  beep_and_erase(a, static_cast<int>(text.size()));
}
}  // namespace

void Beep(App& a) { message(a, "Falsche Eingabe!"); }
void Beep1(App& a) { message(a, cp437(note_text(PairNote::kEqualLocators))); }
void Beep2(App& a) { message(a, cp437(note_text(PairNote::kAlmostEqual))); }

void Beep3(App& a) {
  Console& c = a.con;
  c.gotoxy(kMessageColumn, kMessageRow);
  c.textcolor(kLightRed);
  c.cputs("Zuerst mit ");
  c.textcolor(kWhite);
  c.cputs("F3 ");
  c.textcolor(kLightRed);
  c.cputs("das Suchen verlassen!");
  // The three pieces take 11 + 3 + 21 = 35 columns; 40 covers them and ends at column 79, still on
  // the row.
  beep_and_erase(a, 40);
}

}  // namespace qth::tui

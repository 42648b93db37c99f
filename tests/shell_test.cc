// The fixed screen, the message routines and the start-up.
#include <gtest/gtest.h>

#include "test_support.h"
#include "tui/screen_text.h"

namespace qth::testing {
namespace {

// Expected text goes through pad(), which counts glyphs rather than bytes, so arrows and umlauts
// each fill one of the 80 columns. pad() never shortens, so a legend text longer than 80 glyphs
// fails the comparison.
TEST(StartupScreen, KeyLegendRowsWhole) {
  Program p;
  p.start();
  EXPECT_EQ(
      p.row(1),
      pad("Strg- ↑↓ und Strg- ←→ - Cursor zur entsprechenden Änderung stellen. (Loc./Grd)", 80));
  EXPECT_EQ(
      p.row(2),
      pad("                   ←→ - Cursor einstell. innerhalb von Loc./Grad. (die Stelle)", 80));
  EXPECT_EQ(p.row(3), pad("  N/S O/W A-X und 0-9 - Bei Änderung direkt eintippbar.", 80));
  EXPECT_EQ(p.row(4),
            pad("      oder mittels ↑↓ - ändern (in normalen Loc.-Schritten, nicht bei Grad)", 80));
  EXPECT_EQ(
      p.row(5),
      pad("              ALT- ↑↓ - Erd-Umfang einstellen: 40029 Km ca. Mitte Breite30°-60°", 80));
  EXPECT_EQ(p.row(6), pad("          BILD↑ BILD↓ - Genauigkeits-Anzeige einstellen", 80));
  EXPECT_EQ(p.row(7),
            pad("  F1/F4=Relais F2/F5=Digis - suchen nach Relais oder Digis (F4/F5 Km-Suche)", 80));
  EXPECT_EQ(p.row(8),
            pad("  Return=weiter suchen  F3=Suchen beenden   ESC - Programm verlassen!", 80));
}

// Each hex digit is the colour of one cell, blanks included. In row 1 the eight cells of "Strg-
// ↑↓" are a, the four of " und" are 2, and the blank before the second "Strg-" is already a.
TEST(StartupScreen, KeyLegendColours) {
  Program p;
  p.start();
  // Keys light green (a), explanations green (2), the circumference white (f).
  EXPECT_EQ(p.colours(1, 1, 22), "aaaaaaaa2222aaaaaaaaa2");
  // Columns 20 and 21 hold the arrows, 22 to 47 the explanation, and 48 starts "40029 Km", whose
  // white ends at column 55.
  EXPECT_EQ(p.colours(5, 20, 30), "aa" + std::string(26, '2') + "ff");
  EXPECT_EQ(p.colours(5, 55, 2), "f2");
  EXPECT_EQ(p.colours(8, 1, 50).substr(0, 8), "aaaaaaaa");
  EXPECT_EQ(p.colours(8, 23, 4), "aaaa");
  EXPECT_EQ(p.colours(8, 42, 7), "aaaaaa2");
}

TEST(StartupScreen, FrameRowsWhole) {
  Program p;
  p.start();
  // "═" takes several bytes in UTF-8, so the fill constructor of std::string, which repeats a
  // single char, can't build this bar.
  const std::string bar = [] {
    std::string s;
    for (int i = 0; i < 78; ++i) s += "═";
    return s;
  }();
  EXPECT_EQ(p.row(9),
            "╔════════ BERECHNUNG MITTELS LOCATOR ODER KOORDINATEN (hier einstellen) ═══════╗");
  EXPECT_EQ(p.row(10),
            "║" + pad("                                         Länge          Breite", 78) + "║");
  EXPECT_EQ(p.row(16), "╠" + bar + "╣");
  EXPECT_EQ(p.row(18), "╚" + bar + "╝");
  EXPECT_EQ(p.colours(9, 1, 10), std::string(9, 'e') + "b");
  EXPECT_EQ(p.colours(9, 72, 9), "beeeeeeee");
  EXPECT_EQ(p.colours(16, 1, 80), std::string(80, 'e'));
}

TEST(StartupScreen, ResultLabelsAndCursor) {
  Program p;
  p.start();
  EXPECT_EQ(p.row(22, 1, 21), "          ENTFERNUNG:");
  EXPECT_EQ(p.row(23, 1, 21), "eigene BEAM-RICHTUNG:");
  EXPECT_EQ(p.row(24, 1, 21), "fremde BEAM-RICHTUNG:");
  EXPECT_EQ(p.colours(22, 11, 11), std::string(11, 'a'));
  // The label with its blank takes 17 cells from column 5, so the locator starts at column 22,
  // where the cursor must stand in row 14.
  EXPECT_EQ(p.row(11, 5, 23), "Eigener Locator: JO61QM");
  EXPECT_EQ(p.row(14, 5, 23), "Fremder Locator: JN59NM");
  EXPECT_EQ(p.colours(14, 22, 6), "ffffff");
  EXPECT_EQ(p.cursor_x(), 22);
  EXPECT_EQ(p.cursor_y(), 14);
  // at() takes the column first, whereas row() and colours() take the row first.
  EXPECT_EQ(p.con.screen().at(22, 14).ch, 'J');
}

TEST(StartupScreen, NothingWaitsOrBeepsForDistinctLocators) {
  Program p;
  p.start();
  EXPECT_EQ(p.con.total_wait(), 0u);
  EXPECT_EQ(p.con.bells(), 0);
}

struct MessageCase {
  void (*routine)(App&);
  const char* text;
  const char* colours;  // of the message cells
  // Cells blanked from column 40 on, which can exceed the text: Beep3 shows 35 characters but
  // clears 40.
  int erase;
};

TEST(Messages, TextColourEraseWidthAndTiming) {
  const MessageCase cases[] = {
      {Beep, "Falsche Eingabe!", "cccccccccccccccc", 16},
      {Beep1, "Gleiche Locators nicht möglich!!", "cccccccccccccccccccccccccccccccc", 32},
      {Beep2, "FAST gleiche Gradzahlen nicht möglich!!", "ccccccccccccccccccccccccccccccccccccccc",
       39},
      {Beep3, "Zuerst mit F3 das Suchen verlassen!", "cccccccccccfffccccccccccccccccccccccc", 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A new console for each case keeps screen, colour and counters from carrying over.
    Program p;
    p.con.gotoxy(40, 24);
    // The 41 characters fill columns 40 to 80. With an erase width of 16, columns 40 to 55 turn
    // blank, 25 x remain and the cursor ends at column 56.
    p.con.cputs(std::string(41, 'x'));  // shows what the erase covers
    p.con.reset_counters();
    c.routine(p.app);
    EXPECT_EQ(p.con.bells(), 8);
    EXPECT_EQ(p.con.total_wait(), 1600u);
    EXPECT_EQ(p.con.waits().size(), 16u);
    EXPECT_EQ(p.row(24, 40, c.erase), std::string(c.erase, ' '));
    // The blanks are written in light green, yet the current colour must be white afterwards.
    EXPECT_EQ(p.colours(24, 40, c.erase), std::string(c.erase, 'a'));
    EXPECT_EQ(p.row(24, 40 + c.erase, 41 - c.erase), std::string(41 - c.erase, 'x'));
    EXPECT_EQ(p.con.screen().colour(), kWhite);
    EXPECT_EQ(p.cursor_x(), 40 + c.erase);
  }
}

}  // namespace
}  // namespace qth::testing

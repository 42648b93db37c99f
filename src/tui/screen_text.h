// The fixed screen (key legend, frame, entry fields) and the message routines.
#pragma once

#include <cstddef>
#include <string>

#include "tui/state.h"

namespace qth::tui {

void bild1(App& a);  // key legend, rows 1-8
void bild2(App& a);  // frame and result labels
void bild3(App& a);  // entry field labels and sample values

// n box-drawing double lines (═) in CP437, the frame's and the panel's.
std::string double_line(std::size_t n);

// Earth circumference in the key legend: the value in white, the zone text
// in green. Leaves the colour green; callers set what they need next.
void show_circumference(App& a);

// Messages at kMessageColumn, kMessageRow: text, eight beeps (1.6 s), erased again.
void Beep(App& a);   // "Falsche Eingabe!"
void Beep1(App& a);  // equal locators
void Beep2(App& a);  // almost equal positions
void Beep3(App& a);  // ESC during a search
// Steps 2-4 of every message, for one drawn at the message place: eight
// beeps, then erase_width columns blanked in light green; colour white.
void beep_and_erase(App& a, int erase_width);

}  // namespace qth::tui

// The locators of the program state: the coordinates from them, and back.
#pragma once

#include "tui/state.h"

namespace qth::tui {

// The four coordinates from eloc and floc (sub-square centres).
void gradber(App& a);
// eloc / floc from the coordinates, written in the own / foreign locator field.
void ELoc(App& a);
void FLoc(App& a);

}  // namespace qth::tui

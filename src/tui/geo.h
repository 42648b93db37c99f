// Locator geodesy: locators <-> coordinates, distance and headings, the
// coordinate display, locator editing and the display settings keys.
#pragma once

#include <cstdint>

#include "tui/state.h"

namespace qth {

// The four coordinates from eloc and floc (sub-square centres).
void gradber(App& a);
// eloc / floc from the coordinates, written at column 22, row 11 / 14.
void ELoc(App& a);
void FLoc(App& a);

// Distance (E, Ent) and, with eanz = 1, its display on rows 22 and 25.
void Entf(App& a);
// Both beam headings on rows 23 and 24.
void Wink(App& a);

// Both stations' decimal and deg-min-sec rows.
void anzgrad(App& a);

// A typed key with the cursor in the locator column: result 2 or 0.
std::uint8_t locator_key(App& a, std::uint8_t key);
// Up / Down (scan code): result 2, or 0 outside the locator column.
std::uint8_t locator_step(App& a, std::uint8_t scan);
// PgUp, PgDn, Alt-Up, Alt-Down (scan code): result 2, or 5 during a search.
std::uint8_t settings_key(App& a, std::uint8_t scan);

}  // namespace qth

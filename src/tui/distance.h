// The great-circle distance and the beam headings on the result rows.
#pragma once

#include "tui/state.h"

namespace qth::tui {

// Distance (E, Ent) and, with eanz = 1, its display on the distance row
// and the long-path row.
void Entf(App& a);
// Both beam headings on their rows; the own one is kept in own_heading.
void Wink(App& a);

}  // namespace qth::tui

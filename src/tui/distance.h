// The great-circle distance and the beam headings on the result rows.
#pragma once

#include "tui/state.h"

namespace qth::tui {

// Distance (E, Ent) and, with eanz = 1, its display on rows 22 and 25.
void Entf(App& a);
// Both beam headings on rows 23 and 24.
void Wink(App& a);

}  // namespace qth::tui

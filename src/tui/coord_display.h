// Both stations' coordinates in decimal and deg-min-sec form.
#pragma once

#include "tui/state.h"

namespace qth::tui {

// Both stations' decimal and deg-min-sec rows.
void anzgrad(App& a);

}  // namespace qth::tui

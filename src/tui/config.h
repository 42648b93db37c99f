// The settings file "qthcalc.cfg" in the program state, and the paths of
// the data files.
#pragma once

#include <string>
#include <string_view>

#include "core/program_dir.h"
#include "core/settings.h"
#include "tui/state.h"

namespace qth::tui {

// Restores eloc, floc, U, stelle, umk from the file (see read_settings);
// a missing file, or one the user may not write, is ignored. Redraws the
// circumference display.
void cfg(App& a);
// Saves the five values (see save_settings). A failure shows the message
// for 5 seconds (nothing after a hang-up) and makes the exit status 1.
void cfgs(App& a);

// Full path of a data file beside the program file, e.g.
// data_path(a, "relais", "dat"); empty when the program directory is unknown.
std::string data_path(const App& a, std::string_view name, std::string_view ext);

}  // namespace qth::tui

// The configuration file "qthcalc.cfg" and the rule that finds data files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/state.h"

namespace qth {

// Restores eloc, floc, U, stelle, umk from the file; a missing or
// write-protected file is ignored. Redraws the circumference display.
void cfg(App& a);
// Saves the five values; on failure shows the message for 5 seconds.
void cfgs(App& a);

// Full path of a data file beside the program file, e.g.
// data_path(a, "relais", "dat"); empty when the program directory is unknown.
std::string data_path(const App& a, std::string_view name, std::string_view ext);

// The directory of the program file "qthcalc": the current directory if it
// holds one, else the first PATH entry that does, else the directory of the
// running program (self_exe, e.g. from /proc/self/exe). Empty if none.
std::string locate_program_dir(const std::string& cwd, const char* path_env,
                               const std::string& self_exe);
// The same for this process (getcwd, getenv("PATH"), /proc/self/exe).
std::string locate_program_dir();

}  // namespace qth

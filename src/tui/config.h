// The configuration file "qthcalc.cfg" and the rule that finds data files.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/atomic_file.h"
#include "tui/state.h"

namespace qth {

// Restores eloc, floc, U, stelle, umk from the file; a missing file, or one
// the user may not write, is ignored. A U, stelle or umk outside the range
// of its keys gets its start value; the locators are taken as stored.
// Redraws the circumference display.
void cfg(App& a);
// Saves the five values in place of the file, or of the file a chain of
// symbolic links ends in; keeps that file's permission bits. A file the user
// may not write, or any failed step, shows the message for 5 seconds.
void cfgs(App& a);

// Full path of a data file beside the program file, e.g.
// data_path(a, "relais", "dat"); empty when the program directory is unknown.
std::string data_path(const App& a, std::string_view name, std::string_view ext);

// The user a program directory must be safe for: the effective user id and
// that user's primary group.
struct DirUser {
  uid_t uid;
  gid_t group;
};
// The effective user of this process, with the primary group of its
// account (the effective group id if it has none).
DirUser current_dir_user();

// The directory of the program file "qthcalc": the current directory if it
// holds one, else the first PATH entry that does, else the directory of the
// running program (self_exe, e.g. from /proc/self/exe). Empty if none.
// The current directory and PATH entries count only where the program file
// (links followed) and its directory are owned by `user` or root and no
// other user may write them: no write bit for others, a group write bit
// only for the user's primary group.
std::string locate_program_dir(const std::string& cwd, const char* path_env,
                               const std::string& self_exe,
                               const DirUser& user = current_dir_user());
// The same for this process (getcwd, getenv("PATH"), /proc/self/exe).
std::string locate_program_dir();

// Size of the file, and the part of it that is read back.
inline constexpr std::size_t kConfigSize = 147;
inline constexpr std::size_t kConfigValuesSize = 29;

// The 10-byte little-endian image of an 80-bit extended float: 64-bit
// significand with explicit integer bit, then sign and 15-bit exponent.
using Extended80 = std::array<std::uint8_t, 10>;
Extended80 encode_extended(long double x);
// Any ten bytes give a value; NaNs lose their payload, the sign is kept.
long double decode_extended(const Extended80& image);

}  // namespace qth

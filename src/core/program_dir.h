// Where the data files are: the directory of the program file "qthcalc",
// found in the current directory, along PATH, or beside the running program.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace qth {

// Full path of a data file in the program directory, e.g.
// data_file(dir, "relais", "dat"); empty when the directory is unknown.
std::string data_file(const std::string& program_dir, std::string_view name, std::string_view ext);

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

}  // namespace qth

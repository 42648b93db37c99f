// Where the data files are: the directory of the program file "qthcalc",
// found in the current directory, along PATH, or where the program was
// started from; and which places no other user can change.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qth {

// Full path of a data file in the program directory, e.g.
// data_file(dir, "relais", "dat"); empty when the directory is unknown.
std::string data_file(const std::string& program_dir, std::string_view name, std::string_view ext);

// The user a place must be safe for: the effective user id and, where the
// user has one, the user's private group (see is_private_group).
struct DirUser {
  uid_t uid;
  std::optional<gid_t> private_group;
  // The private group is that of this process's user, looked up when a
  // group-writable place first needs it (private_group is then unused).
  bool own_private_group = false;
};
// The effective user of this process. Its private group is looked for
// among the primary group of its account, which reads the whole user
// database: that waits until a place that its group can write is judged,
// which most starts never meet.
DirUser current_dir_user();

// An account and a group as the user database gives them.
struct Account {
  std::string name;
  uid_t uid;
  gid_t gid;  // primary group
};
struct Group {
  std::string name;
  gid_t gid;
  std::vector<std::string> members;
};
// Whether `group` is the private group of `user`: named like the user,
// with no member but the user, and the primary group of no account in
// `accounts` but the user's (accounts of the same user id count as the
// user's). A group write bit for such a group lets no one else in.
bool is_private_group(const Account& user, const Group& group,
                      const std::vector<Account>& accounts);

// Whether only `user` and root can change the file or directory at `path`
// (links followed): it belongs to one of them, others may not write it,
// and the group may write it only where the group is the user's private
// group and no access ACL is set (where one is, the group bits are its
// mask, which may grant other users). False if it cannot be examined.
bool safe_from_others(const std::string& path, const DirUser& user);

// The program file of this process: its path (empty if unknown) and the
// identity of the file, to tell whether another path names the same file.
struct RunningProgram {
  std::string path;
  dev_t dev = 0;
  ino_t ino = 0;
  bool known = false;
};
// The file at `path` as the running program (for tests: a stand-in).
RunningProgram program_at(const std::string& path);
// This process's own, from /proc/self/exe.
RunningProgram running_program();

// The directory of the program file: the current directory if its
// "qthcalc" is the running program, else the first PATH entry whose
// "qthcalc" is, else the directory of argv0 where it holds a slash (a
// start by path, through a link too, gives the link's directory), else the
// directory of self.path. Empty if none of them counts.
// A candidate counts only where its file, links followed, is the running
// program itself (so a start script or another copy of that name never
// does), and where the file and its directory are safe_from_others.
std::string locate_program_dir(const std::string& cwd, const char* path_env,
                               const std::string& argv0, const RunningProgram& self,
                               const DirUser& user = current_dir_user());
// The same for this process (getcwd, getenv("PATH"), /proc/self/exe).
std::string locate_program_dir(const char* argv0);

}  // namespace qth

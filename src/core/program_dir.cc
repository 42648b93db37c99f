#include "core/program_dir.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace qth {

std::string data_file(const std::string& program_dir, std::string_view name, std::string_view ext) {
  if (program_dir.empty()) return {};
  return program_dir + "/" + std::string(name) + "." + std::string(ext);
}

bool is_private_group(const Account& user, const Group& group,
                      const std::vector<Account>& accounts) {
  if (group.gid != user.gid || group.name != user.name) return false;
  if (std::any_of(group.members.begin(), group.members.end(),
                  [&](const std::string& m) { return m != user.name; }))
    return false;
  return std::none_of(accounts.begin(), accounts.end(),
                      [&](const Account& a) { return a.gid == group.gid && a.uid != user.uid; });
}

namespace {

// Calls a reentrant lookup of the user database with a buffer that grows
// until the entry fits; false if there is no entry.
template <typename Lookup>
bool look_up(Lookup lookup) {
  const long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(hint > 0 ? static_cast<std::size_t>(hint) : 1024);
  for (;;) {
    bool found = false;
    const int rc = lookup(buf, found);
    if (rc == ERANGE && buf.size() < (std::size_t{1} << 20)) {
      buf.resize(buf.size() * 2);
      continue;
    }
    return rc == 0 && found;
  }
}

// The accounts whose primary group is gid.
std::vector<Account> accounts_with_group(gid_t gid) {
  std::vector<Account> found;
  std::vector<char> buf(4096);
  ::setpwent();
  for (;;) {
    struct passwd pw {};
    struct passwd* entry = nullptr;
    const int rc = ::getpwent_r(&pw, buf.data(), buf.size(), &entry);
    if (rc == ERANGE && buf.size() < (std::size_t{1} << 20)) {
      buf.resize(buf.size() * 2);
      continue;
    }
    if (rc != 0 || entry == nullptr) break;
    if (pw.pw_gid == gid) found.push_back({pw.pw_name, pw.pw_uid, pw.pw_gid});
  }
  ::endpwent();
  return found;
}

// Whether the file at path carries an access ACL. Where the system cannot
// tell, it is taken to carry one.
bool has_access_acl(const std::string& path) {
  if (::getxattr(path.c_str(), "system.posix_acl_access", nullptr, 0) >= 0) return true;
  return errno != ENODATA && errno != ENOTSUP;
}

std::string directory_of(const std::string& file) {
  const std::string::size_type slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : file.substr(0, slash);
}

std::string without_trailing_slashes(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

// `file`, links followed, is the running program, with an execute bit, and
// neither it nor the directory that holds `file` can be changed by another
// user.
bool is_running_program(const std::string& file, const RunningProgram& self, const DirUser& user) {
  if (!self.known) return false;
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 0111) == 0 ||
      st.st_dev != self.dev || st.st_ino != self.ino || !safe_from_others(file, user))
    return false;
  const std::string dir = directory_of(file);
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && safe_from_others(dir, user);
}

// The private group of this process's effective user, looked up once.
std::optional<gid_t> own_private_group() {
  static const std::optional<gid_t> group = []() -> std::optional<gid_t> {
    const uid_t uid = ::geteuid();
    struct passwd pw {};
    std::string name;
    gid_t primary = 0;
    if (!look_up([&](std::vector<char>& buf, bool& found) {
          struct passwd* entry = nullptr;
          const int rc = ::getpwuid_r(uid, &pw, buf.data(), buf.size(), &entry);
          if (rc == 0 && entry != nullptr) {
            found = true;
            name = pw.pw_name;
            primary = pw.pw_gid;
          }
          return rc;
        }))
      return std::nullopt;
    Group group{"", primary, {}};
    if (!look_up([&](std::vector<char>& buf, bool& found) {
          struct group gr {};
          struct group* entry = nullptr;
          const int rc = ::getgrgid_r(primary, &gr, buf.data(), buf.size(), &entry);
          if (rc == 0 && entry != nullptr) {
            found = true;
            group.name = gr.gr_name;
            for (char** m = gr.gr_mem; m != nullptr && *m != nullptr; ++m)
              group.members.emplace_back(*m);
          }
          return rc;
        }))
      return std::nullopt;
    if (is_private_group({name, uid, primary}, group, accounts_with_group(primary))) return primary;
    return std::nullopt;
  }();
  return group;
}

}  // namespace

DirUser current_dir_user() { return DirUser{::geteuid(), std::nullopt, true}; }

bool safe_from_others(const std::string& path, const DirUser& user) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  if (st.st_uid != user.uid && st.st_uid != 0) return false;
  if (st.st_mode & S_IWOTH) return false;
  if ((st.st_mode & S_IWGRP) == 0) return true;
  const std::optional<gid_t> group =
      user.own_private_group ? own_private_group() : user.private_group;
  return group && st.st_gid == *group && !has_access_acl(path);
}

RunningProgram program_at(const std::string& path) {
  RunningProgram p;
  p.path = path;
  struct stat st {};
  if (!path.empty() && ::stat(path.c_str(), &st) == 0) {
    p.dev = st.st_dev;
    p.ino = st.st_ino;
    p.known = true;
  }
  return p;
}

RunningProgram running_program() {
  std::error_code ec;
  RunningProgram p;
  p.path = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (ec) p.path.clear();
  // The link's own status is that of the file that was started, even if
  // its name has since been replaced.
  struct stat st {};
  if (::stat("/proc/self/exe", &st) == 0) {
    p.dev = st.st_dev;
    p.ino = st.st_ino;
    p.known = true;
  }
  return p;
}

std::string locate_program_dir(const std::string& cwd, const char* path_env,
                               const std::string& argv0, const RunningProgram& self,
                               const DirUser& user) {
  const std::string here = cwd.empty() ? "." : cwd;
  if (is_running_program(here + "/qthcalc", self, user)) return without_trailing_slashes(here);
  if (path_env != nullptr) {
    // As in a shell: an empty entry is the current directory, a relative
    // one is taken from it.
    std::string_view rest = path_env;
    for (;;) {
      const std::string_view::size_type colon = rest.find(':');
      const std::string_view entry = rest.substr(0, colon);
      const std::string dir = entry.empty()          ? here
                              : entry.front() == '/' ? std::string(entry)
                                                     : here + "/" + std::string(entry);
      if (is_running_program(dir + "/qthcalc", self, user)) return without_trailing_slashes(dir);
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  // A start by path: the shell looked along no PATH, the path names the
  // program file (a link keeps its own directory).
  if (argv0.find('/') != std::string::npos) {
    const std::string file = argv0.front() == '/' ? argv0 : here + "/" + argv0;
    if (is_running_program(file, self, user)) {
      const std::string dir = std::filesystem::path(directory_of(file)).lexically_normal().string();
      return without_trailing_slashes(dir);
    }
  }
  if (!self.path.empty() && self.path.front() == '/' && is_running_program(self.path, self, user))
    return directory_of(self.path);
  return {};
}

std::string locate_program_dir(const char* argv0) {
  std::error_code ec;
  std::string cwd = std::filesystem::current_path(ec).string();
  if (ec) cwd.clear();
  return locate_program_dir(cwd, std::getenv("PATH"), argv0 != nullptr ? argv0 : "",
                            running_program());
}

}  // namespace qth

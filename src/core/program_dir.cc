#include "core/program_dir.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace qth {

std::string data_file(const std::string& program_dir, std::string_view name, std::string_view ext) {
  if (program_dir.empty()) return {};
  return program_dir + "/" + std::string(name) + "." + std::string(ext);
}

namespace {

// Only the user and root can change the file or directory: another user
// who could would be able to plant a program and files of their own.
bool safe_from_others(const struct stat& st, const DirUser& user) {
  if (st.st_uid != user.uid && st.st_uid != 0) return false;
  if (st.st_mode & S_IWOTH) return false;
  return (st.st_mode & S_IWGRP) == 0 || st.st_gid == user.group;
}

// A regular file named qthcalc with an execute bit, in a directory no other
// user can change; a directory of that name or a plain data file does not
// count.
bool holds_program(const std::string& dir, const DirUser& user) {
  struct stat st {};
  const std::string file = dir + "/qthcalc";
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 0111) == 0 ||
      !safe_from_others(st, user))
    return false;
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && safe_from_others(st, user);
}

std::string without_trailing_slashes(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

}  // namespace

DirUser current_dir_user() {
  DirUser user{::geteuid(), ::getegid()};
  const long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(hint > 0 ? static_cast<std::size_t>(hint) : 1024);
  struct passwd pw {};
  struct passwd* found = nullptr;
  int rc;
  while ((rc = ::getpwuid_r(user.uid, &pw, buf.data(), buf.size(), &found)) == ERANGE &&
         buf.size() < (std::size_t{1} << 20))
    buf.resize(buf.size() * 2);
  if (rc == 0 && found != nullptr) user.group = found->pw_gid;
  return user;
}

std::string locate_program_dir(const std::string& cwd, const char* path_env,
                               const std::string& self_exe, const DirUser& user) {
  const std::string here = cwd.empty() ? "." : cwd;
  if (holds_program(here, user)) return without_trailing_slashes(here);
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
      if (holds_program(dir, user)) return without_trailing_slashes(dir);
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  const std::string::size_type slash = self_exe.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : self_exe.substr(0, slash);
}

std::string locate_program_dir() {
  std::error_code ec;
  std::string cwd = std::filesystem::current_path(ec).string();
  if (ec) cwd.clear();
  std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (ec) self.clear();
  return locate_program_dir(cwd, std::getenv("PATH"), self);
}

}  // namespace qth

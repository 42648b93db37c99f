#include "core/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "core/program_dir.h"
#include "core/sys_retry.h"

namespace qth {

namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

std::string directory_of(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

int open_retrying(const std::string& path, int flags, mode_t mode = 0) {
  return retry_eintr([&] { return ::open(path.c_str(), flags, mode); });
}

}  // namespace

bool follow_links(const std::string& path, SaveOps& ops, std::string& target, struct stat& st,
                  bool& exists) {
  std::string at = path;
  for (int links = 0;; ++links) {
    if (::lstat(at.c_str(), &st) != 0) {
      if (errno != ENOENT) return false;
      exists = false;
      target = std::move(at);
      return true;
    }
    if (!S_ISLNK(st.st_mode)) {
      exists = true;
      target = std::move(at);
      return true;
    }
    if (links == kMaxLinks) {
      errno = ELOOP;
      return false;
    }
    std::error_code ec;
    std::string next = std::filesystem::read_symlink(at, ec).string();
    if (ec || next.empty()) {
      errno = ec ? ec.value() : ENOENT;
      return false;
    }
    // A relative link starts from the directory that holds it.
    at = next.front() == '/' ? std::move(next) : directory_of(at) + "/" + next;
    if (!ops.may_follow(at)) {
      // A link into a missing directory names no file at all.
      const bool missing = ::access(directory_of(at).c_str(), F_OK) != 0 && errno == ENOENT;
      errno = missing ? ENOENT : EACCES;
      return false;
    }
  }
}

Replacement::Replacement(std::string path, SaveOps& ops) : path_(std::move(path)), ops_(ops) {}

Replacement::~Replacement() {
  if (!temp_.empty()) ops_.remove(temp_);
}

bool Replacement::prepare(std::span<const std::string_view> pieces) {
  struct stat old {};
  bool exists = false;
  if (!temp_.empty() || !follow_links(path_, ops_, target_, old, exists)) return false;
  // Renaming over a file the user may not write would succeed; refuse it,
  // and anything but a regular file, here.
  if (exists && (!S_ISREG(old.st_mode) || !user_may_write(ops_, target_, old))) return false;

  const int fd = ops_.create(target_, temp_);
  if (fd < 0) return false;
  bool ok = !exists || ops_.adopt(fd, old);
  for (const std::string_view piece : pieces) {
    if (!ok) break;
    ok = ops_.write(fd, piece.data(), piece.size()) == static_cast<long>(piece.size());
  }
  ok = ok && ops_.flush(fd);
  ok = ops_.close(fd) && ok;
  if (!ok) {
    ops_.remove(temp_);
    temp_.clear();
  }
  return ok;
}

bool Replacement::commit() {
  if (temp_.empty() || !ops_.rename(temp_, target_)) return false;
  temp_.clear();
  return true;
}

bool replace_file(const std::string& path, std::span<const std::string_view> pieces, SaveOps& ops) {
  Replacement r(path, ops);
  return r.prepare(pieces) && r.commit();
}

// ---------------------------------------------------------------------------
// The real file operations.

uid_t SaveOps::euid() { return ::geteuid(); }

bool SaveOps::may_write(const std::string& path) {
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

bool SaveOps::may_follow(const std::string& target) {
  return safe_from_others(directory_of(target), current_dir_user());
}

bool user_may_write(SaveOps& ops, const std::string& path, const struct stat& st) {
  return ops.euid() == 0 ? (st.st_mode & 0222) != 0 : ops.may_write(path);
}

namespace {

// Whether s is a non-empty run of decimal digits.
bool digits(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// Removes what an earlier run killed before it could clean up (kill -9, a
// power cut) left of its new files for `target`: "NAME.tmpPID-N" of a
// process that no longer exists, a regular file of this user. A file of a
// process that still runs, or of another user, is left alone.
void remove_stale_temps(const std::string& target) {
  const std::string dir = directory_of(target);
  const std::string prefix = target.substr(target.rfind('/') + 1) + ".tmp";
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  const uid_t me = ::geteuid();
  while (const dirent* e = ::readdir(d)) {
    std::string_view rest = e->d_name;
    if (!rest.starts_with(prefix)) continue;
    rest.remove_prefix(prefix.size());
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos || !digits(rest.substr(0, dash)) ||
        !digits(rest.substr(dash + 1)) || dash > 9)
      continue;
    const pid_t pid = static_cast<pid_t>(std::stol(std::string(rest.substr(0, dash))));
    if (pid <= 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
    const std::string path = dir + "/" + e->d_name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == me)
      ::unlink(path.c_str());
  }
  ::closedir(d);
}

// The new files that exist under their temporary names, for the signal
// handler: fixed slots it can read without allocating.
constexpr int kTempSlots = 8;
constexpr std::size_t kTempPathMax = 4096;
char g_temp_paths[kTempSlots][kTempPathMax];
volatile sig_atomic_t g_temp_used[kTempSlots];

void track_temp(const std::string& path) {
  if (path.size() >= kTempPathMax) return;
  for (int i = 0; i < kTempSlots; ++i) {
    if (g_temp_used[i]) continue;
    path.copy(g_temp_paths[i], path.size());
    g_temp_paths[i][path.size()] = '\0';
    g_temp_used[i] = 1;
    return;
  }
}

void untrack_temp(const std::string& path) {
  for (int i = 0; i < kTempSlots; ++i)
    if (g_temp_used[i] && path == g_temp_paths[i]) g_temp_used[i] = 0;
}

constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

extern "C" void remove_temps_and_end(int sig) {
  for (int i = 0; i < kTempSlots; ++i)
    if (g_temp_used[i]) ::unlink(g_temp_paths[i]);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

}  // namespace

void remove_new_files_on_signals() {
  struct sigaction sa {};
  sa.sa_handler = remove_temps_and_end;
  sigemptyset(&sa.sa_mask);
  for (const int sig : kEndingSignals) sigaddset(&sa.sa_mask, sig);
  for (const int sig : kEndingSignals) ::sigaction(sig, &sa, nullptr);
}

int SaveOps::create(const std::string& target, std::string& temp_path) {
  remove_stale_temps(target);
  static unsigned serial = 0;
  const std::string stem = target + ".tmp" + std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = stem + std::to_string(serial++);
    // 0666: the umask decides, as for any new file.
    const int fd = open_retrying(candidate, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      track_temp(candidate);
      temp_path = std::move(candidate);
      return fd;
    }
    if (errno != EEXIST) break;
  }
  return -1;
}

bool SaveOps::adopt(int fd, const struct stat& old) {
  if (euid() == 0) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) return false;
  } else {
    // Allowed for a group the user belongs to; otherwise the user's own
    // group stays, as any file the user makes gets it.
    [[maybe_unused]] const int kept = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  }
  return ::fchmod(fd, old.st_mode & 0777) == 0;
}

long SaveOps::write(int fd, const void* data, std::size_t n) {
  return static_cast<long>(retry_eintr([&] { return ::write(fd, data, n); }));
}

bool SaveOps::flush(int fd) {
  return retry_eintr([&] { return ::fsync(fd); }) == 0;
}

// On Linux the descriptor is gone after EINTR as well.
bool SaveOps::close(int fd) { return ::close(fd) == 0 || errno == EINTR; }

bool SaveOps::rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return false;
  untrack_temp(from);
  // Make the new directory entry durable too; a failure here loses nothing
  // that a crash would not, so it does not count.
  const int fd = open_retrying(directory_of(to), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  return true;
}

void SaveOps::remove(const std::string& path) {
  if (path.empty()) return;
  ::unlink(path.c_str());
  untrack_temp(path);
}

bool SaveOps::place_new(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without it: a second name, which link() never gives
    // over an existing entry, then the first name removed.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
  }
  untrack_temp(from);
  const int fd = open_retrying(directory_of(to), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  return true;
}

// ---------------------------------------------------------------------------
// A new file written piece by piece.

namespace {
constexpr std::size_t kNewFileBuffer = 64 * 1024;
}

NewFile::NewFile(std::string path, SaveOps& ops) : path_(std::move(path)), ops_(ops) {
  fd_ = ops_.create(path_, temp_);
}

NewFile::~NewFile() {
  if (fd_ >= 0) ops_.close(fd_);
  if (!temp_.empty()) ops_.remove(temp_);
}

bool NewFile::flush_buffer() {
  std::size_t done = 0;
  while (ok_ && done < buffer_.size()) {
    const long n = ops_.write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n <= 0)
      ok_ = false;
    else
      done += static_cast<std::size_t>(n);
  }
  buffer_.clear();
  return ok_;
}

bool NewFile::write(std::string_view piece) {
  if (!ok()) return false;
  buffer_ += piece;
  return buffer_.size() < kNewFileBuffer || flush_buffer();
}

NewFile::Placed NewFile::place(bool replace) {
  if (!ok() || !flush_buffer() || !ops_.flush(fd_)) return Placed::kFailed;
  const int fd = fd_;
  fd_ = -1;
  if (!ops_.close(fd)) return Placed::kFailed;
  if (replace ? !ops_.rename(temp_, path_) : !ops_.place_new(temp_, path_))
    return !replace && errno == EEXIST ? Placed::kExists : Placed::kFailed;
  temp_.clear();
  return Placed::kPlaced;
}

}  // namespace qth

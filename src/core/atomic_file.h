// Replacing a file in one step: a new file beside it, written, forced to the
// disk and renamed over it, so that a reader sees the old bytes or the new.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace qth {

// The file operations of a replacement. The base class does them on the
// real file system; a test overrides any one of them to make that step fail,
// or the user checks to stand for another user.
struct SaveOps {
  virtual ~SaveOps() = default;
  // The effective user id; for root (0) only the mode bits tell whether a
  // file may be written.
  virtual uid_t euid();
  // Whether the effective user passes the system's write check on the
  // existing file `path` (faccessat with AT_EACCESS).
  virtual bool may_write(const std::string& path);
  // Whether a symbolic link may be followed to `target`: only into a
  // directory that no other user can change (safe_from_others for the
  // effective user), so that no one can turn the file that is replaced into
  // a link to another of the user's files.
  virtual bool may_follow(const std::string& target);
  // Creates a new, empty file with a unique name in the directory of
  // `target` (exclusively, mode 0666 less the umask). Returns its descriptor
  // and sets temp_path, or returns -1. First removes what a killed earlier
  // run left of such files for `target` (its process gone, this user's).
  virtual int create(const std::string& target, std::string& temp_path);
  // Gives the new file the permission bits of the file it replaces; root
  // also gives it that file's owner and group, anyone else its group where
  // the system allows.
  virtual bool adopt(int fd, const struct stat& old);
  // Writes n bytes once; returns the count written, or -1 on an error.
  virtual long write(int fd, const void* data, std::size_t n);
  // Forces the written bytes to the disk.
  virtual bool flush(int fd);
  virtual bool close(int fd);
  // Puts the file `from` in place of `to` in one step.
  virtual bool rename(const std::string& from, const std::string& to);
  // Puts the file `from` at `to` in one step where no entry of that name
  // exists (not even a dangling link); false otherwise, with errno EEXIST
  // when one does.
  virtual bool place_new(const std::string& from, const std::string& to);
  virtual void remove(const std::string& path);
};

// Makes SIGHUP, SIGINT, SIGQUIT and SIGTERM remove the new files that
// SaveOps::create made and that are not yet in place or removed, and then
// end the program as the signal does. For a program that handles none of
// these signals itself (the command line); kill -9 cannot be caught, and
// the next replacement of the file removes what it left.
void remove_new_files_on_signals();

// Whether the effective user may write the existing file `path` whose
// status is `st`: for root a write bit in the mode, for anyone else what
// ops.may_write says.
bool user_may_write(SaveOps& ops, const std::string& path, const struct stat& st);

// Follows the symbolic links from `path` to the name of the file they end
// in, which need not exist (exists false; else st is its lstat). Each link
// is followed only where ops.may_follow allows it. False for a link that is
// not followed (errno EACCES), a loop (ELOOP) or a link that cannot be read.
bool follow_links(const std::string& path, SaveOps& ops, std::string& target, struct stat& st,
                  bool& exists);

// Replaces the file `path` by the pieces, one after the other, each in one
// write that must take all of it. Where `path` is a symbolic link (or a
// chain of them) the file it finally names is replaced, in its own
// directory, or created if missing; a link ops.may_follow refuses fails. An existing file must be a
// regular file the user may write, and keeps its permission bits (and, replaced by root, its
// owner). False on any failure: the old file is then as it was and no new file is left.
bool replace_file(const std::string& path, std::span<const std::string_view> pieces, SaveOps& ops);

// replace_file in two steps, for files that change together: prepare every
// one, and commit them only when all are prepared, so that a file that
// cannot be written (write-protected, a full disk) is found before any
// changes. prepare checks and writes the new file beside its place and
// forces it to the disk; commit puts it in place in one step. A file
// prepared and not committed is removed.
class Replacement {
 public:
  Replacement(std::string path, SaveOps& ops);
  ~Replacement();
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  bool prepare(std::span<const std::string_view> pieces);
  bool commit();

 private:
  std::string path_, target_, temp_;
  SaveOps& ops_;
};

// A new file written piece by piece, as long as it may be, beside its
// place and put there in one step when it is whole: a reader of `path`
// sees no file or all of it. The name itself is taken: a symbolic link
// there is never followed, only replaced (with replace) or refused.
class NewFile {
 public:
  NewFile(std::string path, SaveOps& ops);
  ~NewFile();  // a file not placed is removed
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // False once creating or a write has failed.
  bool ok() const { return fd_ >= 0 && ok_; }
  bool write(std::string_view piece);
  enum class Placed { kPlaced, kExists, kFailed };
  // Forces the bytes to the disk and puts the file at path: over an entry
  // of that name only with replace (kExists otherwise).
  Placed place(bool replace);

 private:
  bool flush_buffer();

  std::string path_, temp_;
  SaveOps& ops_;
  int fd_ = -1;
  bool ok_ = true;
  std::string buffer_;
};

}  // namespace qth

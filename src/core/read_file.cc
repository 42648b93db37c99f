/*
 * Reads regular files through one descriptor and one buffer, and turns errno values into faults.
 * The logical position is buf_start_ + pos_, while fd_pos_ tracks the descriptor's own offset, so
 * the two may differ until the next read brings them together. Sequential reads empty the buffer
 * first and then refill it or bypass it; read_at uses neither the buffer nor the shared offset.
 * open() must succeed before any bytes come back, and a failed read stays in status_ until the
 * next close() or open().
 */
#include "core/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/sys_retry.h"

namespace qth {

namespace {
constexpr std::size_t kBufferSize = 64 * 1024;
}

FileStatus file_status_of(int error) {
  switch (error) {
    case 0: return {};
    case ENOENT:
    case ENOTDIR: return {FileFault::kMissing, error};
    case EACCES:
    case EPERM: return {FileFault::kNoPermission, error};
    case ENXIO:  // a socket, or a device with nothing behind it
    case ENODEV: return {FileFault::kNotRegular, error};
    default: return {FileFault::kReadError, error};
  }
}

FileStatus ReadFile::open(const std::string& path) {
  close();
  // Non-blocking, so that a FIFO of that name cannot wait for a writer;
  // only a regular file is taken, and then reads block as usual.
  const int fd =
      retry_eintr([&] { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); });
  if (fd < 0) return status_ = file_status_of(errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    status_ = file_status_of(errno);
  } else if (!S_ISREG(st.st_mode)) {
    status_ = {FileFault::kNotRegular, 0};
  } else if (const int flags = ::fcntl(fd, F_GETFL);
             flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    status_ = file_status_of(errno);
  }
  // close() above cleared status_, so a fault here comes from one of the three checks; fd_ is
  // still -1 and the descriptor must be closed by hand.
  if (!status_) {
    ::close(fd);
    return status_;
  }
  fd_ = fd;
  size_ = static_cast<std::uint64_t>(st.st_size);
  buf_.resize(kBufferSize);
  buf_start_ = 0;
  len_ = pos_ = 0;
  fd_pos_ = 0;
  return status_;
}

void ReadFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  status_ = {};
  size_ = 0;
  buf_start_ = 0;
  len_ = pos_ = 0;
  fd_pos_ = 0;
}

bool ReadFile::seek_fd(std::uint64_t offset) {
  // Skips the system call when reads follow each other; fd_pos_ must therefore be updated after
  // each read through fd_.
  if (offset == fd_pos_) return true;
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
    status_ = {FileFault::kReadError, errno};
    return false;
  }
  fd_pos_ = offset;
  return true;
}

bool ReadFile::fill() {
  // Moving pos_ into buf_start_ keeps tell() the same even if the read fails. After a full first
  // buffer, 0 + 65536 becomes 65536 + 0, which equals fd_pos_, so no lseek is needed.
  buf_start_ += pos_;
  len_ = pos_ = 0;
  if (fd_ < 0 || !seek_fd(buf_start_)) return false;
  const ssize_t n = retry_eintr([&] { return ::read(fd_, buf_.data(), buf_.size()); });
  if (n < 0) status_ = {FileFault::kReadError, errno};
  if (n <= 0) return false;
  len_ = static_cast<std::size_t>(n);
  fd_pos_ += len_;
  return true;
}

std::size_t ReadFile::read(void* dst, std::size_t n) {
  auto* out = static_cast<unsigned char*>(dst);
  std::size_t done = 0;
  while (done < n) {
    // Buffered bytes go out first, or they would be skipped: with 10 left, a read of 100000 copies
    // those 10, then asks for 99990 directly, as that is at least 32768.
    if (pos_ == len_ && n - done >= buf_.size() / 2 && fd_ >= 0) {
      // A large read goes straight to the caller: no second copy.
      buf_start_ += pos_;
      len_ = pos_ = 0;
      if (!seek_fd(buf_start_)) break;
      const ssize_t k = retry_eintr([&] { return ::read(fd_, out + done, n - done); });
      if (k < 0) status_ = {FileFault::kReadError, errno};
      if (k <= 0) break;
      done += static_cast<std::size_t>(k);
      buf_start_ += static_cast<std::uint64_t>(k);
      fd_pos_ = buf_start_;
      continue;
    }
    if (pos_ == len_ && !fill()) break;
    std::size_t k = std::min(n - done, len_ - pos_);
    std::memcpy(out + done, buf_.data() + pos_, k);
    pos_ += k;
    done += k;
  }
  return done;
}

int ReadFile::get() {
  if (pos_ == len_ && !fill()) return -1;
  return buf_[pos_++];
}

void ReadFile::seek(std::uint64_t offset) {
  // The buffer's end counts as inside: pos_ == len_ just makes the next read refill. Any other
  // offset is only noted, so a failing lseek shows up at that read.
  if (offset >= buf_start_ && offset <= buf_start_ + len_) {
    pos_ = static_cast<std::size_t>(offset - buf_start_);
    return;
  }
  buf_start_ = offset;
  len_ = pos_ = 0;
}

bool ReadFile::at_end() {
  if (fd_ < 0) return true;
  if (pos_ < len_) return false;
  return tell() >= current_size();
}

std::uint64_t ReadFile::current_size() {
  struct stat st {};
  if (fd_ >= 0 && ::fstat(fd_, &st) == 0) size_ = static_cast<std::uint64_t>(st.st_size);
  return size_;
}

ReadFile::ReadAt ReadFile::read_at(void* dst, std::size_t n, std::uint64_t offset) const {
  ReadAt r;
  if (fd_ < 0) return r;
  auto* out = static_cast<unsigned char*>(dst);
  while (r.bytes < n) {
    const ssize_t k = retry_eintr([&] {
      // pread leaves the descriptor's offset alone, so fd_pos_ stays true.
      return ::pread(fd_, out + r.bytes, n - r.bytes, static_cast<off_t>(offset + r.bytes));
    });
    if (k < 0) r.error = errno;
    if (k <= 0) break;
    r.bytes += static_cast<std::size_t>(k);
  }
  return r;
}

}  // namespace qth

/*
 * Moves bytes between a file descriptor and a 64 KiB stream buffer, in one direction per object,
 * and keeps the errno of a failure. Input is refilled by underflow; output gathers in the buffer
 * until it is full, flushed or destroyed, and drain sends it. They share error_, which is never
 * cleared, so after a failure nothing more is read or written. stream_fault turns it into message
 * text. occupy_closed_std_fds has to run before the program opens files of its own.
 */
#include "cli/fd_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "core/sys_retry.h"

namespace qth::cli {

FdBuf::FdBuf(int fd, Direction direction) : fd_(fd), buf_(1 << 16) {
  if (direction == Direction::kIn)
    setg(buf_.data(), buf_.data(), buf_.data());
  else
    setp(buf_.data(), buf_.data() + buf_.size());
}

FdBuf::~FdBuf() {
  if (pbase() != nullptr) drain();
}

FdBuf::int_type FdBuf::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (error_ != 0) return traits_type::eof();
  const ssize_t n = retry_eintr([&] { return ::read(fd_, buf_.data(), buf_.size()); });
  if (n < 0) {
    error_ = errno;
    throw std::system_error(error_, std::generic_category());
  }
  if (n == 0) return traits_type::eof();
  setg(buf_.data(), buf_.data(), buf_.data() + n);
  return traits_type::to_int_type(*gptr());
}

bool FdBuf::drain() {
  const char* p = pbase();
  // write may take fewer bytes than asked, so the loop goes on from where the last call stopped.
  while (p < pptr() && error_ == 0) {
    const ssize_t n =
        retry_eintr([&] { return ::write(fd_, p, static_cast<std::size_t>(pptr() - p)); });
    if (n < 0)
      error_ = errno;
    else
      p += n;
  }
  setp(buf_.data(), buf_.data() + buf_.size());
  return error_ == 0;
}

FdBuf::int_type FdBuf::overflow(int_type c) {
  if (!drain()) return traits_type::eof();
  // An eof argument asks only for a flush: not_eof reports success and no character is stored.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

std::streamsize FdBuf::xsputn(const char* s, std::streamsize n) {
  std::streamsize done = 0;
  while (done < n) {
    if (pptr() == epptr() && !drain()) break;
    // A piece as big as the buffer goes out without it, once what the
    // buffer holds has gone before.
    const auto left = static_cast<std::size_t>(n - done);
    if (left >= buf_.size() && pptr() == pbase() && error_ == 0) {
      const ssize_t w = retry_eintr([&] { return ::write(fd_, s + done, left); });
      if (w < 0) {
        error_ = errno;
        break;
      }
      done += w;
      continue;
    }
    const std::streamsize k = std::min<std::streamsize>(n - done, epptr() - pptr());
    std::memcpy(pptr(), s + done, static_cast<std::size_t>(k));
    pbump(static_cast<int>(k));
    done += k;
  }
  return done;
}

int FdBuf::sync() {
  if (pbase() == nullptr) return 0;
  return drain() ? 0 : -1;
}

std::string stream_fault(const std::ios& stream) {
  const auto* buf = dynamic_cast<const FdBuf*>(stream.rdbuf());
  if (buf == nullptr || buf->error() == 0) return {};
  return std::string(": ") + std::strerror(buf->error());
}

void occupy_closed_std_fds() {
  // Going upwards matters: open returns the lowest free descriptor, so once 0 is taken a closed 1
  // is normally hit directly, and dup2 covers the case where it is not.
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int got = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
    if (got >= 0 && got != fd) {
      ::dup2(got, fd);
      ::close(got);
    }
  }
}

}  // namespace qth::cli

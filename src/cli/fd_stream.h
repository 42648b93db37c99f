// The standard streams of the command line as stream buffers on their file
// descriptors, which keep the reason of a failed read or write, so that
// the command can end with a message that names it.
#pragma once

#include <ios>
#include <streambuf>
#include <string>
#include <vector>

namespace qth::cli {

class FdBuf : public std::streambuf {
 public:
  enum class Direction { kIn, kOut };
  // fd stays open; the buffer holds up to 64 KiB. A failed write sets the
  // stream's badbit and drops what the buffer held; a failed read is thrown
  // from underflow, which the input functions turn into badbit.
  FdBuf(int fd, Direction direction);
  ~FdBuf() override;
  FdBuf(const FdBuf&) = delete;
  FdBuf& operator=(const FdBuf&) = delete;

  // The errno of the first failed read or write; 0 while none has failed.
  int error() const { return error_; }

 protected:
  int_type underflow() override;
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  bool drain();

  int fd_;
  std::vector<char> buf_;
  int error_ = 0;
};

// Why a read of in or a write of out failed, after "Lesefehler" or
// "Schreibfehler": ": " and the system's reason where the stream buffer is
// an FdBuf that kept it, else nothing.
std::string stream_fault(const std::ios& stream);

// Gives each of the descriptors 0, 1 and 2 that is closed a stand-in that
// fails every read or write of the program's own (0 opened for writing
// only, 1 and 2 for reading only), so that no file the program opens takes
// its place and a closed stream shows as a failure.
void occupy_closed_std_fds();

}  // namespace qth::cli

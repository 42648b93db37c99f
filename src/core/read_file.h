// Raw byte files, owned by RAII types so that every way out closes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qth {

// Why a file could not be opened or read.
enum class FileFault {
  kNone,
  kMissing,       // no file of that name (a dangling link or a missing folder too)
  kNotRegular,    // a folder, FIFO, device or socket
  kNoPermission,  // the user may not read it
  kReadError,     // the system refused otherwise (error tells why)
};

// The outcome at the file boundary: no fault, or the fault with the errno
// behind it (0 for a file that opened but is not regular). True when there
// is no fault.
struct FileStatus {
  FileFault fault = FileFault::kNone;
  int error = 0;
  explicit operator bool() const { return fault == FileFault::kNone; }
};

// The fault that an errno of open(), read() or lseek() stands for.
FileStatus file_status_of(int error);

// A file opened read-only as raw bytes and read forward through a buffer.
// The position can be queried and set (a seek inside the buffer costs
// nothing), and at_end() tells whether the position is the end of the file.
class ReadFile {
 public:
  ReadFile() = default;
  ~ReadFile() { close(); }
  ReadFile(const ReadFile&) = delete;
  ReadFile& operator=(const ReadFile&) = delete;

  // Opens a regular file; anything else (a FIFO among them) is refused
  // without waiting. The status tells why it failed.
  FileStatus open(const std::string& path);
  bool is_open() const { return fd_ >= 0; }
  void close();
  // The open's outcome, or kReadError once a read or seek of the open file
  // has failed (the reads then end early, as at the end of the file).
  FileStatus status() const { return status_; }

  // Reads up to n bytes; returns how many were read (fewer only at the end
  // of the file or on a read error).
  std::size_t read(void* dst, std::size_t n);
  // One byte, or -1 at the end.
  int get();
  std::uint64_t tell() const { return buf_start_ + pos_; }
  void seek(std::uint64_t offset);
  bool at_end();
  std::uint64_t size() const { return size_; }
  // The file's size as it is now (it may have changed since open()).
  std::uint64_t current_size();

  // Reads up to n bytes at offset, leaving the position and the buffer
  // alone; safe from several threads at once. Fewer bytes only at the end
  // of the file or on a failure, whose errno is then given (0 otherwise).
  struct ReadAt {
    std::size_t bytes = 0;
    int error = 0;
  };
  ReadAt read_at(void* dst, std::size_t n, std::uint64_t offset) const;
  // Takes a failure of read_at as the status, as a failed read() would.
  void note_failure(int error) { status_ = {FileFault::kReadError, error}; }

 private:
  bool fill();
  bool seek_fd(std::uint64_t offset);

  int fd_ = -1;
  FileStatus status_;
  std::uint64_t size_ = 0;
  std::vector<unsigned char> buf_;
  std::uint64_t buf_start_ = 0;  // file offset of buf_[0]
  std::size_t len_ = 0;          // valid bytes in buf_
  std::size_t pos_ = 0;          // read position inside buf_
  std::uint64_t fd_pos_ = 0;     // where the descriptor's own offset stands
};

}  // namespace qth

// Reading a station list file many records at a time: blocks of whole lines,
// so that a search step can look at the records of a block in one go.
// Blocks are read with pread into a buffer that stays in the processor's
// cache, each at the place in the buffer's pages that its offset has in the
// file's pages. A map of the file, released behind the scan, measured slower:
// the tests then wait for memory themselves, and every piece of the page
// cache mapped costs a fault and its release. Reading also leaves nothing
// to guard against a file that shrinks meanwhile: the read only comes back
// short, where a map would fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/read_file.h"
#include "core/station_record.h"

namespace qth::search {

// One block of whole lines read at an offset. Record i of the block starts
// at line(i). A block that the file ends in (it got fewer bytes than it has
// room for) may end with a record of 73 characters and no line end, which
// counts as complete, or with a remainder of 74 bytes, which counts as a
// record with a faulty line end; shorter remainders are the end. Blocks
// read at different offsets of one file may be read by different threads.
class LineBlock {
 public:
  static constexpr std::size_t kLines = 873 * 4;  // just below 256 KiB of lines

  explicit LineBlock(std::size_t lines = kLines);

  // Reads the lines from `start` on; the errno of a failed read, else 0.
  // After a failure the block holds what was read before it and is last.
  int read(const ReadFile& f, std::uint64_t start);
  // Whether the file ends in this block.
  bool last() const { return last_; }
  std::size_t capacity() const { return capacity_; }
  // Records in the block, a record with a faulty line end included.
  std::size_t records() const { return records_; }
  // The first record of the block whose line end is faulty, else records().
  std::size_t first_faulty() const { return first_faulty(0, records_); }
  // The same among the records from `from` up to `to`: `to` when none is.
  std::size_t first_faulty(std::size_t from, std::size_t to) const;
  // The whole lines (75 bytes each, a line end last) at the block's start:
  // all its records but one the file ends in.
  std::size_t whole_lines() const { return lines_; }
  const char* line(std::size_t i) const { return data_ + i * station_record::kLineSize; }
  std::uint64_t offset(std::size_t i) const { return start_ + i * station_record::kLineSize; }
  // Offset of the line after record i (for a last record without line end:
  // the end of the file).
  std::uint64_t next_line(std::size_t i) const {
    return i < lines_ ? offset(i + 1) : offset(i) + station_record::kSize;
  }

 private:
  std::size_t capacity_;  // lines
  std::unique_ptr<char[]> buf_;
  char* page_;            // the first page boundary in buf_
  char* data_ = nullptr;  // the lines: at the place of `start` in its page
  std::uint64_t start_ = 0;
  std::size_t lines_ = 0, tail_ = 0, records_ = 0;
  bool last_ = false;
};

}  // namespace qth::search

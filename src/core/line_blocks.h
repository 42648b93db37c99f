// Reading a station list file many records at a time: blocks of whole lines,
// so that a search step can look at the records of a block in one go.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/read_file.h"
#include "core/station_record.h"

namespace qth::search {

// Reads forward from a start offset, one block of whole lines at a time.
// Record i of a block starts at line(i). Only the last block can be short;
// it may end with a record of 73 characters and no line end, which counts
// as complete, or with a remainder of 74 bytes, which counts as a record
// with a faulty line end. Holds one block; memory does not grow with the file.
class LineBlocks {
 public:
  static constexpr std::size_t kLines = 873 * 8;  // just below 512 KiB of lines
  static constexpr std::size_t kBlockSize = kLines * station_record::kLineSize;

  LineBlocks(ReadFile& f, std::uint64_t start);

  // Reads the next block; false when the previous block was the last one.
  bool next();
  // Records in the current block, a record with a faulty line end included.
  std::size_t records() const { return records_; }
  // The first record of the block whose line end is faulty, else records().
  std::size_t first_faulty() const;
  const char* line(std::size_t i) const { return buf_.get() + i * station_record::kLineSize; }
  std::uint64_t offset(std::size_t i) const { return start_ + i * station_record::kLineSize; }
  // Offset of the line after record i (for a last record without line end:
  // the end of the file).
  std::uint64_t next_line(std::size_t i) const {
    return i < lines_ ? offset(i + 1) : offset(i) + station_record::kSize;
  }

 private:
  ReadFile& f_;
  std::unique_ptr<char[]> buf_;
  std::uint64_t start_;  // file offset of the current block
  std::size_t lines_ = 0, tail_ = 0, records_ = 0;
  bool last_ = false;
};

}  // namespace qth::search

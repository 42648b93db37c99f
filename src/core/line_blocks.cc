#include "core/line_blocks.h"

namespace qth::search {

LineBlock::LineBlock(std::size_t lines)
    // Three bytes more than the lines: a filter may load four bytes at the
    // LF of the last line.
    : capacity_(lines), buf_(new char[lines * station_record::kLineSize + 3]()) {}

int LineBlock::read(const ReadFile& f, std::uint64_t start) {
  const std::size_t room = capacity_ * station_record::kLineSize;
  const ReadFile::ReadAt got = f.read_at(buf_.get(), room, start);
  start_ = start;
  lines_ = got.bytes / station_record::kLineSize;
  tail_ = got.bytes % station_record::kLineSize;
  last_ = got.bytes < room;
  records_ = lines_ + (tail_ >= station_record::kSize ? 1 : 0);
  return got.error;
}

std::size_t LineBlock::first_faulty() const {
  // Only the LF is tested: a record of 74 characters puts its last one there.
  for (std::size_t i = 0; i < lines_; ++i)
    if (line(i)[station_record::kLineSize - 1] != '\n') return i;
  return tail_ == station_record::kLineSize - 1 ? lines_ : records_;
}

}  // namespace qth::search

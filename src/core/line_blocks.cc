#include "core/line_blocks.h"

namespace qth::search {

LineBlocks::LineBlocks(ReadFile& f, std::uint64_t start)
    : f_(f), buf_(new char[kBlockSize]), start_(start) {
  f_.seek(start);
}

bool LineBlocks::next() {
  if (last_) return false;
  start_ += lines_ * station_record::kLineSize;
  const std::size_t got = f_.read(buf_.get(), kBlockSize);
  lines_ = got / station_record::kLineSize;
  tail_ = got % station_record::kLineSize;
  last_ = got < kBlockSize;
  records_ = lines_ + (tail_ >= station_record::kSize ? 1 : 0);
  return records_ > 0;
}

std::size_t LineBlocks::first_faulty() const {
  // Only the LF is tested: a record of 74 characters puts its last one there.
  for (std::size_t i = 0; i < lines_; ++i)
    if (line(i)[station_record::kLineSize - 1] != '\n') return i;
  return tail_ == station_record::kLineSize - 1 ? lines_ : records_;
}

}  // namespace qth::search

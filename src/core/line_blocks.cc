#include "core/line_blocks.h"

#include <algorithm>

namespace qth::search {

namespace {
// The kernel copies a read page by page of the file; a buffer that lies in
// its pages as the bytes lie in the file's takes each page in one piece,
// which makes the copy about a twentieth faster.
constexpr std::size_t kPage = 4096;
}  // namespace

LineBlock::LineBlock(std::size_t lines)
    // Three bytes more than the lines: a filter may load four bytes at the
    // LF of the last line. Two pages more: one to start on a page, one for
    // the place of the lines in their first page.
    : capacity_(lines), buf_(new char[lines * station_record::kLineSize + 3 + 2 * kPage]()) {
  const auto at = reinterpret_cast<std::uintptr_t>(buf_.get());
  page_ = buf_.get() + ((kPage - at % kPage) % kPage);
}

int LineBlock::read(const ReadFile& f, std::uint64_t start) {
  const std::size_t room = capacity_ * station_record::kLineSize;
  data_ = page_ + start % kPage;
  const ReadFile::ReadAt got = f.read_at(data_, room, start);
  start_ = start;
  lines_ = got.bytes / station_record::kLineSize;
  tail_ = got.bytes % station_record::kLineSize;
  last_ = got.bytes < room;
  records_ = lines_ + (tail_ >= station_record::kSize ? 1 : 0);
  return got.error;
}

std::size_t LineBlock::first_faulty(std::size_t from, std::size_t to) const {
  // Only the LF is tested: a record of 74 characters puts its last one there.
  // Eight lines a time without a branch each; a fault among them is then
  // looked for one by one.
  constexpr std::size_t kStep = 8;
  const std::size_t whole = std::min(to, lines_);
  const char* lf = data_ + station_record::kLineSize - 1;
  std::size_t i = from;
  for (; i + kStep <= whole; i += kStep) {
    unsigned bad = 0;
    for (std::size_t j = 0; j < kStep; ++j)
      bad |= static_cast<unsigned char>(lf[(i + j) * station_record::kLineSize] ^ '\n');
    if (bad != 0) break;
  }
  for (; i < whole; ++i)
    if (lf[i * station_record::kLineSize] != '\n') return i;
  // A last record without a line end is complete with 73 characters and
  // faulty with 74.
  if (to > lines_ && records_ > lines_ && tail_ == station_record::kLineSize - 1) return lines_;
  return to;
}

}  // namespace qth::search

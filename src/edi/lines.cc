/*
 * Cuts a byte stream into lines through one fixed buffer, so memory stays constant however long a
 * line is. next() looks for LF between begin_ and end_ and calls fill() when it finds none. A
 * line's text usually points into that buffer, so it must be used before the following call.
 * read_memory supplies the same kind of stream from bytes in memory.
 */
#include "edi/lines.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace qth::edi {

namespace {

constexpr std::size_t kBuffer = 64 * 1024;
// A full buffer without LF must already count as too long, or next() would call fill() forever
// without progress.
static_assert(kBuffer > kMaxLine + 2);

void judge(Line& line) {
  for (std::size_t i = 0; i < line.text.size(); ++i) {
    const auto b = static_cast<unsigned char>(line.text[i]);
    if (b >= 0x80 || (b < 0x20 && b != '\t') || b == 0x7F) {
      // The first bad byte ends the check: "AB" followed by 0x07 gives column 3.
      line.fault = b >= 0x80 ? LineFault::kNonAscii : LineFault::kControl;
      line.column = i + 1;
      return;
    }
  }
}

}  // namespace

LineReader::LineReader(ReadBytes read) : read_(std::move(read)), buf_(kBuffer) {}

bool LineReader::fill() {
  if (eof_) return false;
  if (begin_ > 0) {
    std::memmove(buf_.data(), buf_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == buf_.size()) return true;  // full: the caller decides
  const std::size_t n = read_(buf_.data() + end_, buf_.size() - end_);
  if (n == 0) {
    eof_ = true;
    return false;
  }
  end_ += n;
  return true;
}

bool LineReader::next(Line& line) {
  line = Line{};
  std::size_t scanned = 0;  // bytes after begin_ known to hold no LF
  for (;;) {
    const char* from = buf_.data() + begin_;
    const auto* lf =
        static_cast<const char*>(std::memchr(from + scanned, '\n', end_ - begin_ - scanned));
    if (lf != nullptr) {
      const std::size_t n = static_cast<std::size_t>(lf - from);
      const bool cr = n > 0 && from[n - 1] == '\r';
      line.number = ++number_;
      line.text = std::string_view(from, cr ? n - 1 : n);
      line.end = std::string_view(from + line.text.size(), cr ? 2 : 1);
      line.length = line.text.size();
      begin_ += n + 1;
      if (line.length > kMaxLine) {
        line.fault = LineFault::kTooLong;
        line.text = {};
      } else {
        judge(line);
      }
      return true;
    }
    scanned = end_ - begin_;
    // A line of kMaxLine bytes may have its CR read and its LF still to come, hence the one spare
    // byte.
    if (scanned > kMaxLine + 1) {
      // Too long: pass over the rest of the line without keeping it.
      line.number = ++number_;
      line.fault = LineFault::kTooLong;
      std::size_t length = scanned;
      bool cr = buf_[end_ - 1] == '\r';
      begin_ = end_ = 0;
      while (fill()) {
        const auto* end = static_cast<const char*>(std::memchr(buf_.data(), '\n', end_));
        if (end != nullptr) {
          const std::size_t n = static_cast<std::size_t>(end - buf_.data());
          length += n;
          // An LF that opens a chunk leaves cr as the previous chunk set it, so a split CR LF is
          // recognised.
          if (n > 0) cr = buf_[n - 1] == '\r';
          line.end = cr ? "\r\n" : "\n";
          begin_ = n + 1;
          break;
        }
        length += end_;
        cr = buf_[end_ - 1] == '\r';
        end_ = 0;
      }
      line.length = line.end == "\r\n" ? length - 1 : length;
      return true;
    }
    if (!fill()) {
      if (begin_ == end_) return false;
      const std::string_view rest(buf_.data() + begin_, end_ - begin_);
      begin_ = end_;
      line.number = ++number_;
      // A final CR without LF stays in the text, and judge treats it as a control byte.
      line.text = rest;
      line.length = rest.size();
      if (rest == "\x1a")
        line.end_mark = true;
      else
        judge(line);
      return true;
    }
  }
}

ReadBytes read_memory(std::string_view bytes, std::size_t piece) {
  // Copies of the returned function share this position; the bytes must outlive them.
  auto at = std::make_shared<std::size_t>(0);
  return [bytes, piece, at](char* dst, std::size_t n) {
    std::size_t k = std::min(n, bytes.size() - *at);
    if (piece > 0) k = std::min(k, piece);
    std::memcpy(dst, bytes.data() + *at, k);
    *at += k;
    return k;
  };
}

}  // namespace qth::edi

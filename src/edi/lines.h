// Text lines read one after the other from a stream of bytes, in a buffer
// of fixed size: a file of any length is read with the same memory, and a
// line longer than kMaxLine is skipped and reported, never held.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qth::edi {

// Reads up to n bytes into dst and returns how many; 0 at the end (or
// after a read error, which the caller's source remembers).
using ReadBytes = std::function<std::size_t(char* dst, std::size_t n)>;

// Longest line taken, in bytes without its line end.
inline constexpr std::size_t kMaxLine = 1024;

enum class LineFault {
  kNone,
  kTooLong,   // more than kMaxLine bytes; text is empty
  kNonAscii,  // a byte above 0x7F at column
  kControl,   // a control byte (other than TAB) or DEL at column
};

struct Line {
  std::size_t number = 0;  // 1-based
  std::string_view text;   // without the line end; valid until the next read
  std::string_view end;    // "\r\n", "\n", or "" for a last line without one
  LineFault fault = LineFault::kNone;
  std::size_t column = 0;  // 1-based, where fault is kNonAscii or kControl
  std::size_t length = 0;  // bytes without the line end, also of a line too long
  // A Ctrl-Z alone after the last line end: the end mark of old DOS files,
  // no line of the text (text holds it, so that a copy keeps it).
  bool end_mark = false;
};

class LineReader {
 public:
  explicit LineReader(ReadBytes read);
  // The next line; false at the end of the bytes. LF ends a line, and a CR
  // before it belongs to the end.
  bool next(Line& line);

 private:
  bool fill();  // more bytes after end_; false at the end of the input

  ReadBytes read_;
  std::vector<char> buf_;
  std::size_t begin_ = 0, end_ = 0;  // unread bytes
  bool eof_ = false;
  std::size_t number_ = 0;
};

// A ReadBytes over bytes in memory, handed out in pieces of at most
// `piece` bytes (0: as many as asked for).
ReadBytes read_memory(std::string_view bytes, std::size_t piece = 0);

}  // namespace qth::edi

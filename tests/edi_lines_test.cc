// Reading lines in a buffer of fixed size: line ends, the longest line
// taken and the first refused, faults with their columns, and the same
// lines whatever pieces the bytes come in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edi/lines.h"

namespace qth::edi {
namespace {

// "number:length:end:fault@column" of each line.
std::vector<std::string> read_all(const std::string& bytes, std::size_t piece) {
  LineReader reader(read_memory(bytes, piece));
  std::vector<std::string> out;
  // One Line object serves the whole loop, so next() has to reset the fault, column and mark of
  // the line before: after the 200000-byte line with its fault, "3:1:LF" must come out plain.
  for (Line l; reader.next(l);) {
    const char* end = l.end == "\r\n" ? "CRLF" : l.end == "\n" ? "LF" : "-";
    std::string s = std::to_string(l.number) + ":" + std::to_string(l.length) + ":" + end;
    if (l.fault != LineFault::kNone)
      s += ":" + std::to_string(static_cast<int>(l.fault)) + "@" + std::to_string(l.column);
    if (l.end_mark) s += ":mark";
    // A line over the limit hands out no text, yet still reports its full length and its line end.
    if (l.fault == LineFault::kTooLong) {
      EXPECT_TRUE(l.text.empty());
    }
    out.push_back(s);
  }
  return out;
}

TEST(EdiLines, EndsLengthsAndFaultsInAnyPieces) {
  const std::string longest(kMaxLine, 'a');
  const std::string huge(200000, 'b');
  const struct {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"CR LF, LF and none", "ab\r\ncd\nef", {"1:2:CRLF", "2:2:LF", "3:2:-"}},
      {"empty lines", "\r\n\n", {"1:0:CRLF", "2:0:LF"}},
      {"nothing", "", {}},
      {"the longest line and one more",
       longest + "\r\n" + longest + "a\n",
       {"1:1024:CRLF", "2:1025:LF:1@0"}},
      {"a line over many buffers",
       "x\n" + huge + "\r\ny\n",
       {"1:1:LF", "2:200000:CRLF:1@0", "3:1:LF"}},
      {"a long last line without an end", huge, {"1:200000:-:1@0"}},
      {"a byte above 0x7F", "ok\nab\xE4\n", {"1:2:LF", "2:3:LF:2@3"}},
      {"a lone CR and a NUL", std::string("a\rb\n\0\n", 6), {"1:3:LF:3@2", "2:1:LF:3@1"}},
      {"a tab is text", "a\tb\n", {"1:3:LF"}},
      {"Ctrl-Z after the last line", "a\r\n\x1a", {"1:1:CRLF", "2:1:-:mark"}},
      {"Ctrl-Z within a line", "a\x1a\r\n", {"1:2:CRLF:3@2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Pieces of one byte part each CR from its LF, and the pair must still count as a single line
    // end.
    for (const std::size_t piece : {0, 1, 3, 1000}) {
      SCOPED_TRACE(piece);
      EXPECT_EQ(read_all(c.bytes, piece), c.lines);
    }
  }
}

}  // namespace
}  // namespace qth::edi

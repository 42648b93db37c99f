// Outside text in messages: nothing in it may act on the terminal.
#include "core/printable.h"

#include <gtest/gtest.h>

namespace qth {
namespace {

TEST(EscapeControls, EscapesWhatCouldActOnATerminal) {
  struct Case {
    std::string_view in, out;
  };
  const Case cases[] = {
      {"xterm-256color", "xterm-256color"},
      {"\x1b]2;x\x07", "\\e]2;x\\x07"},  // would retitle the window
      {"a\tb\nc\rd\x7f", "a\\x09b\\x0ac\\x0dd\\x7f"},
      {"back\\slash", "back\\\\slash"},  // an escape in the text cannot pose as ours
      {"M\xc3\xbcnchen", "M\\xc3\\xbcnchen"},
      {std::string_view("\0", 1), "\\x00"},
  };
  for (const Case& c : cases) EXPECT_EQ(escape_controls(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace qth
